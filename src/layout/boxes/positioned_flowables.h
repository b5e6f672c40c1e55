#pragma once
// The two wrappers that carry CSS positioning. AbsolutePositionedFlowable (position absolute or fixed) takes no
// room in the flow and places its content by its offsets inside the nearest containing block, or the page area
// inside the margins when no ancestor is positioned; between a top and a bottom offset a box of auto height is
// stretched to the room they leave.
// RelativePositionedFlowable lays out exactly like its content and only shifts it when drawn.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/types.h"
#include "layout/boxes/drawn_extent_memo.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/pagination/page_continuations.h"
#include "layout/paint/ancestor_groups.h"

namespace vellumdex::flowable {

class AbsolutePositionedFlowable final : public FlowableClone<AbsolutePositionedFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::AbsolutePositionedFlowable";

  explicit AbsolutePositionedFlowable(FlowableBox inner_flowable) : inner(std::move(inner_flowable)) {}
  AbsolutePositionedFlowable(const AbsolutePositionedFlowable& other);
  AbsolutePositionedFlowable(AbsolutePositionedFlowable&&) = default;
  AbsolutePositionedFlowable& operator=(const AbsolutePositionedFlowable&) = delete;

  // Takes no room in the flow.
  Size wrap(Pt, Pt) const override { return Size{}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  // (x, y) is the static position, where the box would stand in flow; the available size is not consulted.
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  bool out_of_flow() const override { return true; }
  int32_t z_index() const override { return z; }
  Pagination pagination() const override { return pagination_record; }
  bool is_fixed_positioned() const override { return fixed; }
  bool uses_static_y() const override;
  // Placed by its bottom offset alone: in a box split over pages it belongs to the last part.
  bool placed_from_bottom() const override;
  bool shows_content() const override { return inner->shows_content(); }
  std::optional<SourcePlace> source_place() const override { return structure_place; }
  void set_source_place(SourcePlace p) override { structure_place = p; }

  // Offsets and sizes: Auto (that tag alone) means not set.
  LengthSpec left, top, right, bottom;
  LengthSpec width, height;
  Pagination pagination_record;
  FlowableBox inner;
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);
  int32_t z = 0;
  bool fixed = false;
  // A fixed box met inside other boxes is drawn apart from them, on every page; the groups of those of them that
  // are translucent or filtered still apply to it, outermost first.
  std::vector<AncestorGroup> ancestor_groups;
  // Its place in the structure: opened whenever it draws, so that its elements read where the source puts it.
  std::optional<SourcePlace> structure_place;

 private:
  // Where and how large the box is drawn in the containing block the canvas holds now.
  struct Placement;
  Placement place(const canvas::Canvas& canvas, Pt x, Pt y) const;
  // Drawn aside with a box going on to a later page: draws itself on the page's own canvas when it lands above
  // the page that box lands on.
  void draw_if_landing_earlier(canvas::Canvas& aside, Pt x, Pt y, Pt avail_w, Pt avail_h,
                               const EarlierLanding& landing) const;
  // The content at its place, cut or carried over at the page's bottom edge when it runs past it.
  // `placing`: what the box split over pages that places this child says of it, when one does; `let_in`: what
  // the off-area test found the box draws, when its own rectangle stands out of the page area; `clip_left`:
  // whether it is clipped to the page area's left edge (carried with it to the page where it lands).
  void draw_placed(canvas::Canvas& canvas, const Flowable& content, Pt px, Pt py, Pt w, Pt h, Size wrapped,
                   bool height_from_content, const std::optional<WholeBoxPlacing>& placing,
                   const std::optional<Rect>& let_in, bool clip_left) const;

  std::shared_ptr<DrawnExtentMemo> drawn_extent_memo_ = std::make_shared<DrawnExtentMemo>();
};

class RelativePositionedFlowable final : public FlowableClone<RelativePositionedFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::RelativePositionedFlowable";

  explicit RelativePositionedFlowable(FlowableBox inner_flowable) : inner(std::move(inner_flowable)) {}
  RelativePositionedFlowable(const RelativePositionedFlowable& other);
  RelativePositionedFlowable(RelativePositionedFlowable&&) = default;
  RelativePositionedFlowable& operator=(const RelativePositionedFlowable&) = delete;

  Size wrap(Pt avail_w, Pt avail_h) const override { return inner->wrap(avail_w, avail_h); }
  // The content's split, each half wrapped again with the same offsets, pagination and font sizes.
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  // Draws the content shifted by the offsets; the space the box takes in the flow does not change.
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  // The same for a piece of a line drawn `avail_w` wide in a line of `line_width`: percentages of `left` and
  // `right` are of the line's block, not of the piece (so too in the pieces moved again inside it).
  void draw_in_line(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h, Pt line_width) const;
  std::optional<Pt> intrinsic_width() const override { return inner->intrinsic_width(); }
  std::optional<IntrinsicWidths> intrinsic_widths() const override { return inner->intrinsic_widths(); }
  std::optional<IntrinsicWidths> contribution_widths() const override { return inner->contribution_widths(); }
  std::optional<Pt> min_content_width() const override { return inner->min_content_width(); }
  // Its place in a line is its content's: a line of boxes sets it on the baseline its last line of text gives.
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override {
    return inner->last_line_bottom(avail_w, avail_h);
  }
  bool out_of_flow() const override { return inner->out_of_flow(); }
  // Its own z-index when it has one: the box then stacks above (or below) the flow around it.
  int32_t z_index() const override { return z != 0 ? z : inner->z_index(); }
  bool is_positioned() const override { return true; }
  bool uses_static_y() const override { return inner->uses_static_y(); }
  bool placed_from_bottom() const override { return inner->placed_from_bottom(); }
  bool shows_content() const override { return inner->shows_content(); }
  Pagination pagination() const override { return pagination_record; }
  // A container draws it with the height it offers its children rather than the measured height.
  bool prefers_containing_block_draw_space() const override { return true; }
  Pt leading_margin(Pt avail_w) const override { return inner->leading_margin(avail_w); }
  // The content's copy, wrapped again as a split half is.
  FlowableBox without_leading_margin(Pt avail_w) const override;
  Pt trailing_margin(Pt avail_w) const override { return inner->trailing_margin(avail_w); }
  FlowableBox without_trailing_margin(Pt avail_w) const override;
  FlowableBox stretched_to(Pt avail_w, Pt outer_height) const override;
  std::optional<SourcePlace> source_place() const override { return structure_place; }
  void set_source_place(SourcePlace p) override { structure_place = p; }

  LengthSpec left, top, right, bottom;
  Pagination pagination_record;
  int32_t z = 0;
  // Its place in the structure, as for an absolutely positioned box: stacked by its z-index (or after one), it is
  // drawn apart from the flow.
  std::optional<SourcePlace> structure_place;
  FlowableBox inner;
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);

 private:
  RelativePositionedFlowable with_inner(FlowableBox content) const;

  // Where the content drew when its shift moved it out of the page area (each copy its own).
  mutable DrawnExtentMemo drawn_extent_memo_;
};

}  // namespace vellumdex::flowable

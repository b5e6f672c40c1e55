#pragma once
// ContainerFlowable: the block box of the layout. It holds its children as boxed flowables, stacks them
// vertically at its content width, and carries the box model and paint properties of its element.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/page_matrix.h"
#include "core/paint_filter.h"
#include "core/types.h"
#include "layout/background_spec.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/clip_rect_spec.h"
#include "layout/boxes/container_layout.h"
#include "layout/boxes/drawn_extent_memo.h"
#include "layout/boxes/page_area_reach.h"
#include "layout/flowable.h"
#include "layout/intrinsic_widths_memo.h"
#include "layout/length_spec.h"
#include "layout/transform_op.h"

namespace vellumdex::flowable {

// Four edge lengths in the order top, right, bottom, left.
struct EdgeSpecs {
  LengthSpec top = LengthSpec::Points(Pt{});
  LengthSpec right = LengthSpec::Points(Pt{});
  LengthSpec bottom = LengthSpec::Points(Pt{});
  LengthSpec left = LengthSpec::Points(Pt{});
  bool operator==(const EdgeSpecs&) const = default;
};

// The horizontal box of a container at one available width: the twelve resolved edges, the content width and
// the border-box width.
struct ResolvedBox {
  Edges margin;
  Edges border;
  Edges padding;
  Pt content_width;
  Pt border_box_width;
  bool operator==(const ResolvedBox&) const = default;
};

// The one-entry layout cache of a container, shared by all copies of it, with the container's intrinsic widths.
class ContainerLayoutCache {
 public:
  std::optional<ContainerLayout> find(int64_t key_width, int64_t key_height) const;
  void store(ContainerLayout layout);

  IntrinsicWidthsMemo intrinsic;

 private:
  mutable std::mutex mu_;
  std::optional<ContainerLayout> entry_;
};

// The children of a container: a run of a store shared by every copy and split part of the container, with at
// most one part of a split child before the run and one after it. Children never change once built, so copies
// and split parts share them, and a long container split page after page copies no children.
class FlowableList {
 public:
  FlowableList() = default;
  FlowableList(std::vector<FlowableBox> items);  // NOLINT: a list is its items

  size_t size() const { return (head_ ? 1 : 0) + (end_ - begin_) + (tail_ ? 1 : 0); }
  bool empty() const { return size() == 0; }
  const Flowable& operator[](size_t i) const;

  class Iterator {
   public:
    Iterator(const FlowableList* list, size_t i) : list_(list), i_(i) {}
    const Flowable& operator*() const { return (*list_)[i_]; }
    const Flowable* operator->() const { return &(*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }

   private:
    const FlowableList* list_;
    size_t i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  // Children [from, to) of this list, with `head` put before them and `tail` after them when given. The
  // result holds at most one part before and one after its run: `head` only when `from` is past this list's
  // own head, `tail` only when `to` stops before this list's own tail.
  FlowableList slice(size_t from, size_t to, FlowableBox head, FlowableBox tail) const;
  // Child i, held with the children it shares a store with.
  std::shared_ptr<const Flowable> shared(size_t i) const;
  // These children with child i replaced by `with`.
  FlowableList replaced(size_t i, FlowableBox with) const;
  // The index of the first or the last in-flow child; none when every child is out of flow.
  std::optional<size_t> first_in_flow() const;
  std::optional<size_t> last_in_flow() const;

  // The forced breaks before the first in-flow child and after the last one; Auto where the break is not forced.
  // Found when the list is made: the children never change.
  struct EdgeBreaks {
    BreakAfter before = BreakAfter::Auto;
    BreakAfter after = BreakAfter::Auto;
  };
  EdgeBreaks edge_breaks() const { return edges_; }

  // The in-flow height of the children, measured at (avail_w, avail_h), and the forced breaks between them.
  struct Extent {
    Pt height;
    int64_t forced_breaks = 0;
  };
  Extent measure(Pt avail_w, Pt avail_h) const;
  // The height of child i at (avail_w, avail_h) (0 for an out-of-flow child), from the store's memo.
  Pt child_height(size_t i, Pt avail_w, Pt avail_h) const;

  struct Store;

 private:
  void find_edge_breaks();

  std::shared_ptr<const Store> store_;
  size_t begin_ = 0;  // the run: store positions [begin_, end_)
  size_t end_ = 0;
  std::shared_ptr<const Flowable> head_;
  std::shared_ptr<const Flowable> tail_;
  EdgeBreaks edges_;
};

// What the tag of a table's part says beyond its role: the table's id, which makes the table and its row groups
// one element each over every page they are drawn on; for a cell its column, by which a data cell names its
// column's header cell, and a header cell's scope (as written, "col").
struct TablePartTag {
  uint32_t table_id = 0;
  std::optional<uint16_t> col_index;
  std::optional<std::string> scope;
  // On a row's last cell: the table's column count, filled once every row is built. The cell's structure element
  // spans the columns up to it, so a short row is as wide as the others.
  std::shared_ptr<const size_t> span_to;
  // The row's number in its table: a row and its cells cut by a page break stay one element each.
  std::optional<uint32_t> row_index;
};

// The tag a table part opens: its role, column, scope, row and the columns it spans.
canvas::cmd::BeginTag table_part_begin_tag(std::string_view role, const TablePartTag& part);

// Every field of a container but its children. Lengths are resolved with the container's own font sizes;
// per-side quadruples are in the order top, right, bottom, left.
enum class OverflowClipAxes : uint8_t { Both, X, Y };

struct ContainerFields {
  // Content and identity.
  Pt font_size;       // base of every em length of this box
  Pt root_font_size;  // base of every rem length
  std::shared_ptr<const std::string> tag_role;  // structure role for tagged output
  // A name for readers (an icon link's hidden label): the box is then a picture of that name, its decorations its
  // content rather than artifacts.
  std::shared_ptr<const std::string> alt;
  std::shared_ptr<const TablePartTag> table_part;  // set on the boxes of a table built from boxes
  // Children drawn in structure slots given by the box drawing this one (the items a grid stacks in one cell,
  // whose places the grid notes among its other items'): child i in slot child_slots[i].
  std::shared_ptr<const std::vector<uint32_t>> child_slots;
  Pagination pagination_record;
  // Shared by every copy of one container; each half of a split gets a new one.
  std::shared_ptr<ContainerLayoutCache> layout_cache = std::make_shared<ContainerLayoutCache>();
  // Where the box drew when its own transform moved it out of the page area (each copy its own).
  mutable DrawnExtentMemo drawn_extent_memo;

  // Box model.
  EdgeSpecs margin;        // percentages of the available width, also top and bottom; Auto left/right centre
  EdgeSpecs border_width;  // percentages of the available width
  EdgeSpecs padding;       // percentages of the available width
  LengthSpec width;
  LengthSpec max_width;  // Auto, Inherit and Initial: no limit
  LengthSpec min_width;
  LengthSpec height;
  LengthSpec min_height;
  LengthSpec max_height;
  types::BoxSizingMode box_sizing = types::BoxSizingMode::ContentBox;
  // The width of a control that is as wide as it is made for, not as its content (a text field's characters),
  // in the box's sizing. When its width or maximum is a percentage, which has nothing to refer to while the
  // widths of the box around it are found, it adds this width at most and its edges at least: it shrinks with
  // that box. Auto: a box like any other.
  LengthSpec natural_width = LengthSpec::Auto();

  // Borders and outline.
  std::array<OutlineLineStyle, 4> border_style{OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                                               OutlineLineStyle::Solid, OutlineLineStyle::Solid};
  std::array<Color, 4> border_color{Color::black(), Color::black(), Color::black(), Color::black()};
  // Sides (top, right, bottom, left) that keep their width but paint nothing (a colour with alpha 0).
  std::array<bool, 4> border_transparent{};
  BorderRadiiSpec border_radius;
  LengthSpec outline_width = LengthSpec::Points(Pt{});  // percentages of the border-box width
  LengthSpec outline_offset = LengthSpec::Points(Pt{});
  OutlineLineStyle outline_style = OutlineLineStyle::Solid;
  Color outline_color = Color::black();
  bool outline_visible = false;

  // Backgrounds and shadows; the per-layer lists may be shorter than the layer list.
  std::optional<Color> background_color;
  std::optional<BackgroundPaint> background_paint;  // the first layer, kept beside the list
  std::vector<BackgroundPaint> background_layers;
  std::vector<BackgroundSizeSpec> background_sizes;
  std::vector<BackgroundPositionSpec> background_positions;
  std::vector<BackgroundRepeatSpec> background_repeats;
  std::vector<MixBlendMode> background_blend_modes;
  std::vector<BackgroundBox> background_origins;
  std::vector<BackgroundBox> background_clips;
  std::vector<BoxShadowSpec> box_shadows;
  std::optional<BoxShadowSpec> box_shadow;  // a copy of the first entry of box_shadows

  // Effects.
  std::optional<ClipPathShapeSpec> clip_path;
  ClipPathBox clip_path_box = ClipPathBox::BorderBox;
  std::optional<ClipRectSpec> clip_rect;  // the clip property of an absolutely positioned box
  std::optional<PaintFilterSpec> paint_filter;     // never an identity filter
  std::optional<PaintFilterSpec> backdrop_filter;  // never an identity filter
  std::vector<TransformOp> transforms;
  LengthSpec transform_origin_x = LengthSpec::Percent(0.5f);  // against the border-box width
  LengthSpec transform_origin_y = LengthSpec::Percent(0.5f);  // against the border-box height
  float opacity = 1.0f;                                       // painting clamps it to 0..1
  MixBlendMode mix_blend_mode = MixBlendMode::Normal;
  bool isolation = false;
  bool will_change_backdrop_root = false;
  bool mask_backdrop_root = false;
  bool overflow_clip = false;     // children are clipped to the padding box
  // The axes that clip: both, or one alone (overflow: clip beside visible), the other showing its overflow.
  OverflowClipAxes overflow_clip_axes = OverflowClipAxes::Both;
  bool clips_x() const { return overflow_clip && overflow_clip_axes != OverflowClipAxes::Y; }
  bool clips_y() const { return overflow_clip && overflow_clip_axes != OverflowClipAxes::X; }
  bool visible = true;            // the box's own decorations are painted; children are painted either way
  bool containing_block = false;  // the box is the containing block of absolutely positioned descendants
  // The parts of a box split over pages. In a box whose content decides its height, out-of-flow children placed
  // by a top offset are drawn with the first part and those placed by a bottom offset with the last, wherever their
  // place in the flow fell: a part with a part before it skips its own top-placed ones, a part with one after it
  // its bottom-placed ones, and `moved_positioned` holds those from other parts that this part draws.
  bool part_before = false;
  bool part_after = false;
  std::shared_ptr<const std::vector<std::shared_ptr<const Flowable>>> moved_positioned;
  // A box whose height is given knows where a child placed by an offset stands before it is cut: split over pages,
  // it places those children as the whole box would. Its first part draws them all against the whole padding box
  // (this tall, and clipping them there when the box clips), so that each lands on the page where its place falls;
  // later parts draw none. None for a box whose content decides its height, and for one that is no containing
  // block.
  std::optional<Pt> whole_padding_height;
  // The border-box height of the whole box a part split over pages was cut from, set when the box has a clip path:
  // each part is clipped as a box this tall standing at the part's top, as browsers print a clipped box that
  // breaks: an inset of the lower half shows the top half of the whole box's height on each page, not half of the
  // part, which would hide rows the whole box shows. None for a box met whole.
  std::optional<Pt> whole_clip_height;
  // Set only on the temporary copies drawn into forms, so that a copy does not open the same layer again.
  bool clip_root_applied = false;
  bool will_change_root_applied = false;
  bool mask_root_applied = false;
};

class ContainerFlowable final : public FlowableClone<ContainerFlowable>, public ContainerFields {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::ContainerFlowable";

  // The children and font sizes given, every other field at its default, a new empty layout cache.
  static ContainerFlowable new_pt(std::vector<FlowableBox> children, Pt font_size, Pt root_font_size);

  // Copies share the children, the layout cache and the tag role.
  ContainerFlowable(const ContainerFlowable&) = default;
  ContainerFlowable(ContainerFlowable&&) noexcept = default;
  ContainerFlowable& operator=(const ContainerFlowable&) = default;
  ContainerFlowable& operator=(ContainerFlowable&&) noexcept = default;

  // Builders: take the container by value, replace the named fields, return it.
  ContainerFlowable with_tag_role(std::string_view role) &&;
  ContainerFlowable with_clip_path(std::optional<ClipPathShapeSpec> shape) &&;
  ContainerFlowable with_box_shadows(std::vector<BoxShadowSpec> shadows) &&;
  // An identity filter is stored as no filter, so a present filter always changes something.
  ContainerFlowable with_paint_filter(std::optional<PaintFilterSpec> filter) &&;
  ContainerFlowable with_backdrop_filter(std::optional<PaintFilterSpec> filter) &&;
  // The layer list becomes just this paint (empty when absent); the other per-layer lists are left alone.
  ContainerFlowable with_background_paint(std::optional<BackgroundPaint> paint) &&;
  // Replaces the six lists; background_paint becomes a copy of the first layer. Blend modes are assigned
  // directly.
  ContainerFlowable with_background_layers(std::vector<BackgroundPaint> layers, std::vector<BackgroundSizeSpec> sizes,
                                           std::vector<BackgroundPositionSpec> positions,
                                           std::vector<BackgroundRepeatSpec> repeats,
                                           std::vector<BackgroundBox> origins, std::vector<BackgroundBox> clips) &&;

  // The colour as the container's filter would show it; unchanged when there is no filter.
  Color apply_paint_filter_color(Color color) const;

  // The transform list as commands, one per function in list order, against a box of width x height.
  void apply_transforms(canvas::Canvas& canvas, Pt width, Pt height) const;
  // The map of the box's own transform (about its origin) when it is drawn at (x, y) with the available size.
  canvas::PageMatrix own_transform_map(Pt x, Pt y, Pt avail_w, Pt avail_h) const;

  // Margins, borders, paddings, content width and border-box width at the available width.
  ResolvedBox resolve_box(Pt avail_w) const;

  // The layout at (avail_w, avail_h), from the cache when it holds that key.
  ContainerLayout cached_layout(Pt avail_w, Pt avail_h) const;

  // Flowable
  Size wrap(Pt avail_w, Pt avail_h) const override;
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override;
  // The children's widest widths with this box's own width, its limits and its edges; none when a child has
  // none, and for a percentage width, which takes its size from the space offered. A percentage limit has
  // nothing to refer to and counts as none; percentage edges take the children's width as their base.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  // The same widths, a percentage width counting as auto.
  std::optional<IntrinsicWidths> contribution_widths() const override;
  // The own record, with a forced break before the first in-flow child or after the last one carried out as a
  // break before or after the box itself.
  Pagination pagination() const override;
  // A width, a width limit or a horizontal edge given as a percentage.
  bool width_relative_to_available() const override;
  // A height or height limit given as a percentage refers to the height the parent offers, not to the slot it
  // measured for this box; drawn in that slot, it would be taken a second time.
  bool prefers_containing_block_draw_space() const override;
  // The first line of its in-flow children below the box's top edges, passing over children that hold none.
  std::optional<FirstLine> first_line(Pt avail_w, Pt avail_h) const override;
  // The last line of its in-flow children below the box's top edges, where it stands even past a given height;
  // none when the box clips its overflow.
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override;
  // The own top margin when positive, with the first in-flow child's when no top border or padding parts them.
  Pt leading_margin(Pt avail_w) const override;
  // A copy with those margins at 0 and its own layout cache.
  FlowableBox without_leading_margin(Pt avail_w) const override;
  // The own bottom margin when positive, with the last in-flow child's when no bottom border, padding or given
  // height parts them.
  Pt trailing_margin(Pt avail_w) const override;
  // A copy with those margins at 0 and its own layout cache.
  FlowableBox without_trailing_margin(Pt avail_w) const override;
  // A child that shows content, or a background image of its own; its borders and colours alone are no content.
  bool shows_content() const override;
  // A copy whose minimum height makes it that tall, within its maximum, with its own layout cache; none for a box
  // of given height.
  FlowableBox stretched_to(Pt avail_w, Pt outer_height) const override;

  FlowableList children;  // in document order

 private:
  ContainerFlowable(const ContainerFields& fields, FlowableList kids)
      : ContainerFields(fields), children(std::move(kids)) {}
  ContainerLayout compute_layout(Pt avail_w, Pt avail_h) const;
  // A min-height or max-height that applies at this available height.
  bool height_limited(Pt avail_h) const;
  // The content height that `height`, or a min-height or max-height that binds, gives at this available size;
  // none when the content decides it.
  std::optional<Pt> given_content_height(const ResolvedBox& box, Pt avail_w, Pt avail_h) const;
  // Draws in-flow children from `first` on at `cursor` down to the page's bottom edge and hands the rest to the
  // next pages; used when children overflowing the box's height would run past the page.
  void continue_overflow(canvas::Canvas& canvas, const ContainerLayout& layout, size_t first, Pt cursor, Pt cx,
                         Pt bottom) const;
  std::optional<IntrinsicWidths> measure_intrinsic_widths() const;
  // The outer width of this box around content of width `content`: its own width or limits, then its edges.
  Pt outer_width_around(Pt content) const { return outer_width_around(content, width); }
  // The same with `given` in place of its width.
  Pt outer_width_around(Pt content, const LengthSpec& given) const;
  // When the box needs a form (group opacity or blending, isolation, a filter, a clip-path root, a backdrop
  // root), draws a copy without that need into a form, records the form and its painting, and returns true.
  bool draw_into_form(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const;
  // When the box's own transform moves it wholly out of the page area: what lies past the area's bottom edge for
  // it (see PastBottom); none when it stays in.
  std::optional<PastBottom> transformed_out_of_page_area(const canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w,
                                                         Pt avail_h) const;
  // The box itself: tag, transforms, clip path, shadows, backgrounds, borders, outline, overflow clip, children.
  void paint_box(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const;
  // Sets which parts come before and after `first` and `rest`, the halves split before child `at`, and hands
  // each the out-of-flow children of the other that it draws.
  // `whole`: the padding-box height of the whole box when it places those children as one (see
  // whole_padding_height).
  void place_positioned_in_parts(ContainerFlowable& first, ContainerFlowable& rest, size_t at,
                                 std::optional<Pt> whole) const;
  // Whether this part skips its own out-of-flow child: one that another part draws.
  bool positioned_drawn_elsewhere(const Flowable& child) const;
  // The first part of a box that places its offset-placed children as the whole box would.
  bool draws_whole_positioned() const { return whole_padding_height && !part_before; }
  // Records the children in stacking order: out-of-flow below zero, in-flow, z-index 0, above zero.
  void draw_children(canvas::Canvas& canvas, const ContainerLayout& layout, Pt x, Pt y) const;
};

}  // namespace vellumdex::flowable

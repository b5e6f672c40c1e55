#pragma once
// Flowable: the one layout interface. Everything block layout places on a page says how big it would be in a
// given space (wrap), cuts itself in two at a given height (split) and records its drawing at a position (draw).
// Flowables are owned as boxed objects with a single owner and copied only through clone_box.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// Break wanted before or after a flowable (one enumeration serves both sides).
enum class BreakAfter : uint8_t {
  Auto, Avoid, Always, All, AvoidPage, Page, Left, Right, Recto, Verso, AvoidColumn, Column, AvoidRegion, Region,
};
const char* break_after_name(BreakAfter b);
// True for the values that start a new page: Always, All, Page, Left, Right, Recto, Verso. Left/right parity
// adds no blank page, and there are no columns or regions to break.
bool break_forces_page(BreakAfter b);

// Whether a flowable should avoid being broken.
enum class BreakInside : uint8_t { Auto, Avoid, AvoidPage, AvoidColumn, AvoidRegion };
const char* break_inside_name(BreakInside b);
// True for Avoid and AvoidPage, the values frame placement honours.
bool break_inside_avoids_page(BreakInside b);

// What `pagination` returns.
struct Pagination {
  uint64_t orphans = 2;  // read by the text flowables' split only
  uint64_t widows = 2;
  BreakAfter break_before = BreakAfter::Auto;
  BreakAfter break_after = BreakAfter::Auto;
  BreakInside break_inside = BreakInside::Auto;
  // Avoiding breaks inside moves the flowable to the next page only when it fits one there: the keep that every
  // table has by default, which must not push a long table off the page it starts on.
  bool avoid_only_when_fitting = false;
  bool operator==(const Pagination&) const = default;
};

// The first line of a flowable, measured from its top edge: the top of the line box and, for a line of text, its
// baseline.
struct FirstLine {
  Pt top;
  std::optional<Pt> baseline;  // none: a line of boxes (a table, a row of images), met at its top
  bool operator==(const FirstLine&) const = default;
};

class Flowable;
using FlowableBox = std::unique_ptr<Flowable>;

// The two parts of a split: the part that fits the available height, then the rest.
struct SplitParts {
  FlowableBox first;
  FlowableBox rest;
};

// The two widths a flowable's content has when nothing stretches it: the narrowest it can be laid out in without
// overflowing (every soft wrap taken, the widest unbreakable piece) and the width it takes when no line wraps.
// Both are outer widths: margins, borders and padding included.
struct IntrinsicWidths {
  Pt min_content;
  Pt max_content;
  bool operator==(const IntrinsicWidths&) const = default;
};

// Where a box that may be drawn apart from the boxes beside it stands in the structure of tagged output: a
// positioned box held past a clip, stacked by its z-index, carried to a later page, or a fixed box drawn on every
// page. `number` (from canvas::cmd::kSourcePlaceBase on, unique in its document) is noted (Canvas::note_tag_slot)
// where the source puts the box, by whatever walks the boxes beside it in source order; the box opens it
// (TagSlotScope) whenever it draws, so that its elements read there. `noted_apart`: the place is noted by another
// box than the one walking this box's siblings (the flex or grid container it stands among, the note left where a
// fixed box was lifted out of the boxes around it).
struct SourcePlace {
  uint32_t number = 0;
  bool noted_apart = false;
  bool operator==(const SourcePlace&) const = default;
};

// (key, value) pairs describing where a flowable came from.
using DiagnosticMetadata = std::vector<std::pair<std::string, std::string>>;

// The layout interface. No operation fails: an impossible placement is reported by Frame::add.
// Flowables are read-only during layout; only a type's own layout cache (behind its own lock) may change.
class Flowable {
 public:
  virtual ~Flowable() = default;

  // A deep copy, boxed; reference-counted caches and immutable data are shared with the copy.
  virtual FlowableBox clone_box() const = 0;
  // The size the flowable would take in the available space; a height above avail_h means it does not fit.
  // Any number of calls with any sizes, no visible effect.
  virtual Size wrap(Pt avail_w, Pt avail_h) const = 0;
  // None, or (first, rest) so that drawing first and then rest shows all of it. The caller re-wraps `first` and
  // discards a part that is not above 0 or exceeds avail_h. Never changes the flowable itself.
  virtual std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const = 0;
  // Records the drawing with the top-left corner at (x, y); (avail_w, avail_h) is the space offered (a frame
  // passes its width and remaining height, not the wrapped size).
  virtual void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const = 0;
  // The width needed when not stretched (the max-content width); none when the type has no such notion.
  virtual std::optional<Pt> intrinsic_width() const { return std::nullopt; }
  // The min-content and max-content widths; none when the type has no such notion. A type that answers only
  // intrinsic_width is a box that cannot get narrower than it: both widths are that width.
  virtual std::optional<IntrinsicWidths> intrinsic_widths() const {
    const std::optional<Pt> w = intrinsic_width();
    if (!w) return std::nullopt;
    return IntrinsicWidths{*w, *w};
  }
  // The widths it adds to the intrinsic widths of the box around it, which are found before that box has a width
  // for percentages to refer to: a percentage width counts as auto (the box's content), and a picture whose width
  // or maximum is a percentage adds nothing to the least width, as it shrinks with its box. Its intrinsic widths
  // otherwise.
  virtual std::optional<IntrinsicWidths> contribution_widths() const { return intrinsic_widths(); }
  // The min-content width alone, for a caller that needs no more (a type may find it for less).
  virtual std::optional<Pt> min_content_width() const {
    const std::optional<IntrinsicWidths> w = intrinsic_widths();
    if (!w) return std::nullopt;
    return w->min_content;
  }
  virtual bool out_of_flow() const { return false; }
  // Stacking order among out-of-flow and fixed items.
  virtual int32_t z_index() const { return 0; }
  // A positioned box in the flow (relatively positioned): with a z-index of 0 or auto it paints among the
  // positioned boxes of its level in document order, so over an earlier absolutely positioned box.
  virtual bool is_positioned() const { return false; }
  virtual Pagination pagination() const = 0;
  // When drawn as a container's child, draw with the containing block's space instead of its own slot.
  virtual bool prefers_containing_block_draw_space() const { return false; }
  // Repeats on every page at a page-relative position.
  virtual bool is_fixed_positioned() const { return false; }
  // Its width is a share of the available width (a percentage): a row that sets it beside others draws it with the
  // width the row measured it in, not with the width it took there.
  virtual bool width_relative_to_available() const { return false; }
  // Its first line laid out at (avail_w, avail_h): where a list item sets its marker. By default a line of boxes
  // at the top edge; none for what holds no line at all (a block image, an empty box), which is passed over.
  virtual std::optional<FirstLine> first_line(Pt, Pt) const { return FirstLine{}; }
  // The bottom of its last line of text laid out at (avail_w, avail_h), from its top edge: past its own height
  // where text overflows a box of given height. An inline-block sits on the baseline of its last line, so the line
  // of boxes holding it grows to hold that line. None when it holds no line of text or clips what overflows.
  virtual std::optional<Pt> last_line_bottom(Pt, Pt) const { return std::nullopt; }
  // An out-of-flow box that takes its vertical place from where the flow stands (no top or bottom offset): the
  // pagination driver draws it on the page the flow has reached there, at that place.
  virtual bool uses_static_y() const { return false; }
  // An out-of-flow box placed by its bottom offset alone: in a box split over pages it stands against the last
  // part, where the box's bottom edge is (those placed by a top offset stand against the first part).
  virtual bool placed_from_bottom() const { return false; }
  // "vellumdex::flowable::" followed by the type name.
  virtual std::string_view debug_name() const = 0;
  // A new list on each call; the caller owns it.
  virtual DiagnosticMetadata diagnostic_metadata() const { return {}; }
  // The top margins that meet its top edge (a box's own, and through a top border and padding of zero its first
  // in-flow child's), which a page break there truncates; 0 when it has none.
  virtual Pt leading_margin(Pt) const { return Pt{}; }
  // A copy with those margins at 0; none when it has none.
  virtual FlowableBox without_leading_margin(Pt) const { return nullptr; }
  // The bottom margins that meet its bottom edge, likewise; 0 when it has none.
  virtual Pt trailing_margin(Pt) const { return Pt{}; }
  // A copy with those margins at 0, for the part before a break that truncates them; none when it has none.
  virtual FlowableBox without_trailing_margin(Pt) const { return nullptr; }
  // A copy laid out at `avail_w` as tall as `outer_height` (its margins included), for a grid item stretched to its
  // row; none when its height is not its content's (a given height, an image), or it is that tall already.
  virtual FlowableBox stretched_to(Pt /*avail_w*/, Pt /*outer_height*/) const { return nullptr; }
  // Whether it draws something a reader sees as content (text, an image, a drawing), not only boxes (rules,
  // borders, backgrounds): a page holding none of it is blank, so pagination never moves a box on whole to keep it
  // together when that would leave the page so. True unless a type knows better.
  virtual bool shows_content() const { return true; }
  // Its place in the structure, for a box that may be drawn apart (SourcePlace); wrappers give their content's.
  virtual std::optional<SourcePlace> source_place() const { return std::nullopt; }
  // Sets that place on a box that has one (wrappers on their content); others ignore it.
  virtual void set_source_place(SourcePlace) {}
};

// The width a box of auto width takes in `available` when it shrinks to fit its content: its max-content width,
// narrower when the space is, but never below its min-content width. The available width itself for a flowable
// without intrinsic widths. Measured for its preferred width (PreferredWidthScope).
Pt shrink_to_fit_width(const Flowable& f, Pt available);

// Whether the intrinsic widths measured now on this thread are for a box sized by its content, which takes the
// preferred width of what it holds: a table whose columns are given percentages is then as wide as those columns
// need to hold their content at their shares. A table measuring its cells, and a flex container its items, share
// out such widths themselves and measure without. Off unless a scope is open.
bool measuring_preferred_width();

// Sets measuring_preferred_width on this thread while alive.
class PreferredWidthScope {
 public:
  explicit PreferredWidthScope(bool preferred);
  ~PreferredWidthScope();
  PreferredWidthScope(const PreferredWidthScope&) = delete;
  PreferredWidthScope& operator=(const PreferredWidthScope&) = delete;

 private:
  bool outer_;
};

// The generic clone_box and debug_name of a concrete flowable type: copies through the type's own copy
// constructor (which decides what is deep-copied and what shared) and names it by `Derived::kDebugName`.
//   class Spacer final : public FlowableClone<Spacer> {
//    public: static constexpr std::string_view kDebugName = "vellumdex::flowable::Spacer"; ...
template <typename Derived>
class FlowableClone : public Flowable {
 public:
  FlowableBox clone_box() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  std::string_view debug_name() const override { return Derived::kDebugName; }
};

}  // namespace vellumdex::flowable

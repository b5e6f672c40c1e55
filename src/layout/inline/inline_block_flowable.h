#pragma once
// InlineBlockLayoutFlowable: a run of inline-level boxes set side by side in lines, like words in a paragraph.
// Each child keeps its own size, a box of auto width shrinking to fit its content; a child that does not fit on
// the current line starts a new one, unless it is bound to the child before it; a child may end its line (a
// forced break: a line feed of text whose white space is kept). Each child is aligned vertically within its
// line. A row of several lines splits between lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/intrinsic_widths_memo.h"

namespace vellumdex::flowable {

enum class VerticalAlign : uint8_t { Top, Middle, Bottom };

struct InlineChild {
  // Flowables never change after construction, so a row, its copies and its split parts share the children's
  // flowables. Never null.
  std::shared_ptr<const Flowable> flowable;
  // Top: on the line's baseline, where the last lines of text of the boxes on it stand level (a word beside a
  // box of several lines stands on that box's last line); with `at_line_top` (vertical-align: top, text-top) at
  // the line's top edge whatever its text.
  VerticalAlign valign = VerticalAlign::Top;
  // A part of a box cut between pages keeps the width its box was given in a row of this width (milli-points):
  // measuring the rest to shrink it again would cost the whole rest on every page, and could change its lines.
  int64_t kept_for_row_width = -1;
  Pt kept_width{};
  bool at_line_top = false;
  // The line ends after this child, as a forced line break ends it.
  bool ends_line = false;
  // The child stays on the line of the child before it however wide the line grows (text that does not wrap
  // running on beside a picture or a hidden piece).
  bool bound_to_previous = false;
};

struct InlineItemLayout {
  size_t child_index = 0;
  Pt x;       // from the row's left edge
  Pt width;   // as the child reported it
  Pt height;
  VerticalAlign valign = VerticalAlign::Top;
  // How far below the line's top a box on the baseline is set: its last line of text level with the line's
  // lowest, which a box of several lines beside it sets.
  Pt drop;
  bool operator==(const InlineItemLayout&) const = default;
};

struct InlineLineLayout {
  std::vector<InlineItemLayout> items;  // left to right
  Pt height;
  bool operator==(const InlineLineLayout&) const = default;
};

// How far below its line's top an item is drawn: by its alignment, or on the line's baseline.
Pt item_top_in_line(const InlineLineLayout& line, const InlineItemLayout& item);

// The layout for one available width.
struct InlineLayoutCache {
  std::vector<InlineLineLayout> lines;  // top to bottom
  int64_t width_key = 0;                // the available width in whole milli-points
  Pt width;                             // the right edge of the widest line
  Pt height;                            // the sum of the line heights
  bool operator==(const InlineLayoutCache&) const = default;
};

// The one-entry layout cache of a row, shared by its copies (a miss replaces the entry), with the row's intrinsic
// widths once they are measured.
class InlineLayoutSlot {
 public:
  std::shared_ptr<const InlineLayoutCache> find(int64_t width_key) const;
  void store(std::shared_ptr<const InlineLayoutCache> entry);

  IntrinsicWidthsMemo intrinsic;

 private:
  mutable std::mutex mu_;
  std::shared_ptr<const InlineLayoutCache> entry_;
};

class InlineBlockLayoutFlowable final : public FlowableClone<InlineBlockLayoutFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::InlineBlockLayoutFlowable";

  // The children, gap and minimum line height given, the default pagination and a new empty layout cache.
  static InlineBlockLayoutFlowable new_pt(std::vector<InlineChild> children, Pt gap,
                                          std::optional<Pt> min_line_height);

  // The layout for an available width; the available height plays no part in it.
  InlineLayoutCache cached_layout(Pt avail_w) const;

  // Flowable. Copies share the children and the layout cache.
  Size wrap(Pt avail_w, Pt avail_h) const override;
  // Between lines: the lines that fit the height, and the rest. A first line taller than the height is cut
  // inside itself when it can never fit a page or no content stands above it; a row that fits whole does not
  // split.
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override;
  // The widest line of children side by side between forced breaks (max-content) and the widest child, or run of
  // children bound together (min-content: lines break between the others); none when a child has none.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  // The last line of text of the boxes of its last line, below the lines before it.
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override;
  Pagination pagination() const override { return pagination_record; }
  // A box that shows content.
  bool shows_content() const override;

  std::vector<InlineChild> children;
  Pt gap;  // between neighbouring children on a line
  std::optional<Pt> min_line_height;
  // Where each line sits in the available width, as text-align places a line: the share of the room left beside
  // the line that goes before it (0 left, 0.5 centred, 1 right).
  float align_share = 0.0f;
  Pagination pagination_record;
  std::shared_ptr<InlineLayoutSlot> layout_cache = std::make_shared<InlineLayoutSlot>();

 private:
  std::shared_ptr<const InlineLayoutCache> shared_layout(Pt avail_w) const;
  std::shared_ptr<const InlineLayoutCache> compute_layout(Pt avail_w) const;
  // The width a child is laid out at in a row of width W.
  static Pt slot_width(const InlineChild& child, Pt W);
  // How far below its line's top the child's last line of text reaches, laid out at `slot` (0 when it has none
  // or is not set at the top).
  static Pt last_line_reach(const InlineChild& child, Pt slot);
  // Sets the boxes of a line on its baseline: each box's last line of text (a run of text's first) level with the
  // lowest of them, the line as tall as the boxes it dropped. `reaches`: last_line_reach of each item, in the
  // line's order.
  static void set_on_baseline(InlineLineLayout& line, const std::vector<Pt>& reaches,
                              const std::vector<InlineChild>& children);
  // A part holding the children of lines [from, to) of `layout`, its cache already holding those lines.
  InlineBlockLayoutFlowable make_part(const InlineLayoutCache& layout, size_t from, size_t to) const;
  // The first line cut at height H, every box through its own split (a box that fits goes whole into the first
  // part, one that cannot be cut moves whole into the rest), when that line can never fit a page.
  std::optional<SplitParts> cut_first_line(const InlineLayoutCache& layout, Pt W, Pt H) const;
};

}  // namespace vellumdex::flowable

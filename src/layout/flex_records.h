#pragma once
// The plain records of a flex container: its items, the layout of one line, the three layout shapes and the
// content of the layout cache.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "style/style_enums.h"

namespace vellumdex::flowable {

// Cross-axis alignment of an item. Stretch positions an item exactly like FlexStart: items are never resized on
// the cross axis.
enum class AlignItems : uint8_t { FlexStart, FlexEnd, Center, Stretch };

// The style's value, which has the same codes.
inline AlignItems align_items_from_style(style::AlignItemsMode m) { return static_cast<AlignItems>(m); }

struct FlexItem {
  // Absent, or a length without a value (auto and the other keyword forms): the basis comes from the content.
  std::optional<LengthSpec> basis;
  // The item's content. Flowables never change after construction, so a container, its copies and the parts
  // split from it share their items' flowables instead of deep-copying them. Never null.
  std::shared_ptr<const Flowable> flowable;
  float grow = 0;    // the item grows when above 0 or NaN
  float shrink = 1;  // kept and passed on to split parts; layout never shrinks an item
  std::optional<AlignItems> align_self;  // absent: the container's align_items
};

// One line of a row: one entry per item of the line, in line order.
struct FlexLineLayout {
  std::vector<Pt> main_sizes;      // the width each item is drawn with and the advance to the next item
  std::vector<Size> measured_sizes;  // what each item reported when wrapped at its main size
  Pt cross_size;                   // the tallest measured height (or the bounded height of a single line)
  bool operator==(const FlexLineLayout&) const = default;
};

// Row without wrapping: one line holding every item.
struct FlexSingleLine {
  FlexLineLayout line;
  bool operator==(const FlexSingleLine&) const = default;
};

struct FlexWrappedLine {
  std::vector<size_t> indices;  // into the container's items, increasing
  FlexLineLayout layout;
  bool operator==(const FlexWrappedLine&) const = default;
};

// Row with wrapping: the lines stacked without a gap between them.
struct FlexWrappedLines {
  std::vector<FlexWrappedLine> lines;
  Pt height;
  bool operator==(const FlexWrappedLines&) const = default;
};

// Column: every item wrapped at the full available size.
struct FlexColumnStack {
  std::vector<Size> sizes;  // one per item, in item order
  Pt height;
  bool operator==(const FlexColumnStack&) const = default;
};

using FlexLayout = std::variant<FlexSingleLine, FlexWrappedLines, FlexColumnStack>;

// The height a layout gives the container: the single line's cross size, else the layout's height.
Pt flex_layout_height(const FlexLayout& layout);

// The layout made for one available size.
struct FlexLayoutCache {
  std::optional<size_t> line_count;  // 1 for a single line, the line count when wrapping, absent for a column
  FlexLayout layout;
  int64_t width_key = 0;   // the available width in whole milli-points
  int64_t height_key = 0;  // the available height in whole milli-points
  bool operator==(const FlexLayoutCache&) const = default;
};

// The one-entry layout cache of a container, shared by its copies. A miss replaces the entry.
class FlexLayoutSlot {
 public:
  std::optional<FlexLayoutCache> find(int64_t width_key, int64_t height_key) const;
  // The height and line count of the entry for that size, without copying its lines.
  std::optional<std::pair<Pt, std::optional<size_t>>> find_height(int64_t width_key, int64_t height_key) const;
  void store(FlexLayoutCache entry);

 private:
  mutable std::mutex mu_;
  std::optional<FlexLayoutCache> entry_;
};

}  // namespace vellumdex::flowable

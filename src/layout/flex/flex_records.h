#pragma once
// The plain records of a flex container: its items, the layout of one line, the three layout shapes and the
// content of the layout cache.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/intrinsic_widths_memo.h"
#include "layout/length_spec.h"
#include "layout/flex_modes.h"

namespace vellumdex::flowable {

// A row item's own sizes beside its basis, as outer widths (margins, borders and padding included) resolved
// against the container's width like the basis.
struct FlexMainSizes {
  // The item's given width: when present, the automatic minimum is no larger than it.
  std::optional<LengthSpec> size;
  // Absent: the automatic minimum, the content's min-content width (so that an item never shrinks below its
  // longest word unless its style says so).
  std::optional<LengthSpec> min;
  std::optional<LengthSpec> max;  // absent: none
  bool operator==(const FlexMainSizes&) const = default;
};

// The columns a grid item covers, and the row it starts in (none for a part cut from a row on an earlier page,
// which the row's least height no longer concerns).
struct GridCell {
  uint32_t column = 0;  // from 0
  uint32_t span = 1;
  std::optional<uint32_t> row;
};

// A positioned child of a flex or grid container, which takes no item (or a child sharing an item with others): its
// place in the structure (SourcePlace) and its rank among the items' (FlexItem::source_rank), so that the container
// notes the place among its items.
struct FlexSiblingPlace {
  uint32_t rank = 0;
  uint32_t place = 0;
};

struct FlexItem {
  // Absent, or a length without a value (auto and the other keyword forms): the basis comes from the content.
  // An outer width in a row, like the sizes below.
  std::optional<LengthSpec> basis;
  // The item's content. Flowables never change after construction, so a container, its copies and the parts
  // split from it share their items' flowables instead of deep-copying them. Never null.
  std::shared_ptr<const Flowable> flowable;
  float grow = 0;    // the item grows when above 0 or NaN
  float shrink = 1;  // an overflowing row is taken back from its items in proportion to shrink × basis
  std::optional<AlignItems> align_self;  // absent: the container's align_items
  FlexMainSizes main_sizes;              // a row's; a column reads none of them
  // Drawn as tall as its line (a grid item its row stretches); a flex item keeps its content's height.
  bool stretch = false;
  // A grid's item: its width is its columns' (the basis is not read) and its row starts a line of its own.
  std::optional<GridCell> grid_cell;
  // Placed where it stands in a row but drawn after the line's other items: a table row's positioned child
  // paints above the cells after it, as a box placed by its offsets does above the flow.
  bool drawn_last = false;
  // An item drawn last that stands at the end of the content of the last item before it that is not, rather than
  // at that item's end: a table row's positioned child after the last of cells that share the line, where a table
  // fitted to its content would end.
  bool after_last_content = false;
  // Its place among the container's children in the source (none for what the source does not hold, a grid's
  // spacer): items laid out in another order (by `order`, a grid's placement) stand in the structure in this one.
  std::optional<uint32_t> source_rank;
  // An item holding several of the container's children (a grid cell they share, stacked in a box whose children
  // are drawn in these places: ContainerFields::child_slots): each one's place and rank, noted among the others'.
  std::shared_ptr<const std::vector<FlexSiblingPlace>> entry_places;
};


// The items of a flex container. Copies and slices share one store, so the parts of a split container cost no
// copying of the items they keep. A list is the items of its front, then a run of its store, then its back;
// slices keep that shape, and parts made by splitting an item sit in the front or back.
class FlexItemList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FlexItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const FlexItem*;
    using reference = const FlexItem&;
    const_iterator(const FlexItemList* list, size_t i) : list_(list), i_(i) {}
    reference operator*() const { return (*list_)[i_]; }
    pointer operator->() const { return &(*list_)[i_]; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++i_; return old; }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const FlexItemList* list_;
    size_t i_;
  };

  FlexItemList() = default;
  FlexItemList(std::vector<FlexItem> items);  // NOLINT(google-explicit-constructor): a list is its items
  FlexItemList(std::initializer_list<FlexItem> items) : FlexItemList(std::vector<FlexItem>(items)) {}

  size_t size() const { return front_.size() + (end_ - begin_) + back_.size(); }
  bool empty() const { return size() == 0; }
  const FlexItem& operator[](size_t i) const {
    if (i < front_.size()) return front_[i];
    i -= front_.size();
    if (i < end_ - begin_) return (*store_)[begin_ + i];
    return back_[i - (end_ - begin_)];
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Appends; a list that shares its store gets a store of its own first.
  void push_back(FlexItem item);

  // Items [a, b) of this list (clipped to its size), after `before` and followed by `after` when given.
  FlexItemList slice(size_t a, size_t b, std::optional<FlexItem> before = std::nullopt,
                     std::optional<FlexItem> after = std::nullopt) const;

  // This list with `lead` put before its first item.
  FlexItemList with_front(std::vector<FlexItem> lead) const;

  // The part of this list that lies in its store: list indices [first, first + length) hold the store's items
  // store_begin, store_begin + 1, ... Lists that slice one store have the same store identity.
  struct StoreRun {
    std::shared_ptr<const void> store;  // identity only; null when the list has no store
    size_t first = 0;
    size_t length = 0;
    size_t store_begin = 0;
    bool reaches_store_end = false;  // the run ends with the store's last item
  };
  StoreRun store_run() const;

 private:
  std::vector<FlexItem> front_;
  std::shared_ptr<std::vector<FlexItem>> store_;  // never changed once shared
  size_t begin_ = 0;
  size_t end_ = 0;
  std::vector<FlexItem> back_;
};

// One line of a row: one entry per item of the line, in line order.
struct FlexLineLayout {
  std::vector<Pt> main_sizes;      // the width each item is drawn with and the advance to the next item
  std::vector<Size> measured_sizes;  // what each item reported when wrapped at its main size
  Pt cross_size;                   // the tallest measured height (or the bounded height of a single line)
  bool grown_to_fill = false;      // growing items took all the free space (up to rounding)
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

  IntrinsicWidthsMemo intrinsic;  // the container's, which no available size changes

 private:
  mutable std::mutex mu_;
  std::optional<FlexLayoutCache> entry_;
};

}  // namespace vellumdex::flowable

#pragma once
// FlexFlowable: the flowable of a flex container. A reduced flexbox: in a row, items start from their basis
// (else their max-content width), grow into free space and shrink when they overflow, never below their
// min-content width unless their minimum says so; one gap separates neighbouring items on the main axis, items
// are aligned on the cross axis but not stretched (a grid's items that stretch are drawn as tall as their line),
// and wrapped lines are stacked without a gap. A row lays its items out in one line or breaks them into lines by
// their hypothetical sizes; a column stacks them, items that are not stretched shrinking to fit their content. The
// container splits between items (column) or lines (wrapping row).
//
// The story builder sets the fields directly before the first layout and never changes them afterwards. Copies
// and split parts share the items' flowables, the item store and a memo of measurements by position in that
// store, so that a long container split page after page measures each item a bounded number of times.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/flex/flex_measure_memo.h"
#include "layout/flex/flex_records.h"
#include "layout/flex/flex_sizes.h"
#include "layout/flex/grid_columns.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/flex_modes.h"

namespace vellumdex::flowable {

class FlexRowCursor;

// Where distributed free space puts the first thing, and the extra space between neighbours.
struct FlexDistribution {
  Pt start;
  Pt spacing;
  bool operator==(const FlexDistribution&) const = default;
};

// Distributes a free space (taken as at least 0) over `count` things by a justify-content or align-content value.
FlexDistribution distribute_flex_space(flowable::AlignContentMode mode, Pt free, size_t count);

// The offset of an item of cross size `size` in a cross space `space` (never negative).
Pt flex_cross_offset(AlignItems align, Pt space, Pt size);

class FlexFlowable final : public FlowableClone<FlexFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::FlexFlowable";

  // Copies share the items, the layout cache and the measurement memo.
  FlexFlowable() = default;
  FlexFlowable(const FlexFlowable&) = default;
  FlexFlowable(FlexFlowable&&) noexcept = default;
  FlexFlowable& operator=(const FlexFlowable&) = default;
  FlexFlowable& operator=(FlexFlowable&&) noexcept = default;

  // A container with these items and every setting of this one, a new empty layout cache and memo;
  // break-before Auto, break-after Auto for a first part and kept otherwise.
  FlexFlowable with_items(FlexItemList new_items, bool first_part) const;

  // The layout for (avail_w, avail_h), from the one-entry cache when it holds that size.
  FlexLayoutCache cached_layout(Pt avail_w, Pt avail_h) const;
  // The lines of a wrapping row: item indices in increasing order.
  std::vector<std::vector<size_t>> row_lines(Pt avail_w, Pt avail_h) const;
  // The layout of one line holding the given items.
  FlexLineLayout row_line_layout(const std::vector<size_t>& indices, Pt avail_w, Pt avail_h) const;
  // The gap resolved against the available width; 0 when negative.
  Pt resolved_gap(Pt avail_w) const;

  // Flowable
  Size wrap(Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override;
  // A row's items side by side (a wrapping row's min-content is its widest item's), a column's widest item;
  // none when an item has none.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  Pagination pagination() const override { return pagination_record; }
  // A column's first item's top margins, which meet the container's top edge; none in a row.
  Pt leading_margin(Pt avail_w) const override;
  // A copy whose first item goes without them; none when there are none.
  FlowableBox without_leading_margin(Pt avail_w) const override;
  // An item that shows content.
  bool shows_content() const override;

  FlexItemList items;  // in layout order
  LengthSpec gap = LengthSpec::Points(Pt{});  // between neighbouring items on the main axis
  Pagination pagination_record;
  std::shared_ptr<FlexLayoutSlot> layout_cache = std::make_shared<FlexLayoutSlot>();
  Pt font_size;       // em base of the gap and the bases
  Pt root_font_size;  // rem base
  flowable::FlexDirectionMode direction = flowable::FlexDirectionMode::Row;
  flowable::FlexWrapMode wrap_mode = flowable::FlexWrapMode::NoWrap;  // ignored for a column
  AlignItems align_items = AlignItems::Stretch;
  flowable::AlignContentMode justify_content = flowable::AlignContentMode::FlexStart;
  flowable::AlignContentMode align_content = flowable::AlignContentMode::FlexStart;
  // A grid's columns, shared by its copies and parts; none for a flex container (and a grid of equal columns
  // whose template gives no track sizes).
  std::shared_ptr<const GridColumns> grid;
  // The places of the positioned children among its items, by rank (see FlexSiblingPlace); shared by its copies
  // and parts.
  std::shared_ptr<const std::vector<FlexSiblingPlace>> sibling_places;

 private:
  friend class FlexRowCursor;
  class ItemPlaces;

  // Which items the shared memo describes: items [begin, end) are the item store's positions offset,
  // offset + 1, ... Items outside the range are parts made by splitting an item and are measured afresh. A view
  // without a memo describes nothing.
  struct MemoView {
    FlexMeasureMemo* memo = nullptr;
    size_t begin = 0;
    size_t end = 0;
    size_t offset = 0;
    bool reaches_store_end = false;  // the item before `end` is the store's last
    size_t position(size_t i) const { return offset + (i - begin); }
    bool covers(size_t i) const { return memo && i >= begin && i < end; }
  };
  MemoView memo_view() const;

  bool is_row_wrapping() const {
    return direction == flowable::FlexDirectionMode::Row && wrap_mode == flowable::FlexWrapMode::Wrap;
  }
  // A split part: these items and settings, the pagination of a first or second part, a new layout cache and
  // this container's memo.
  FlexFlowable make_part(FlexItemList part_items, bool first_part) const;

  std::optional<Pt> definite_basis(const FlexItem& item, Pt avail_w) const;
  // An item's base size, limits and factors in a row at this available size.
  FlexItemSizes item_sizes(const FlexItem& item, Pt avail_w, Pt avail_h) const;
  // What an item adds to a row's intrinsic widths, from its content's.
  IntrinsicWidths row_contribution(const FlexItem& item, IntrinsicWidths content) const;
  // The main sizes of a line holding items idx, with their sizes when already known (else empty).
  FlexLineSizes line_main_sizes(std::span<const size_t> idx, Pt avail_w, Pt avail_h, Pt gap,
                                std::span<const FlexItemSizes> known_sizes) const;
  // The line layout of items idx: their main sizes, then each item measured at its own.
  FlexLineLayout layout_line(std::span<const size_t> idx, Pt avail_w, Pt avail_h, Pt gap,
                             std::span<const FlexItemSizes> known_sizes) const;
  // The width a column item is laid out at: the column's, or its content's when it is not stretched.
  Pt column_item_width(const FlexItem& item, Pt avail_w) const;
  std::vector<Size> column_sizes(Pt avail_w, Pt avail_h) const;
  FlexLayoutCache compute_layout(Pt avail_w, Pt avail_h) const;
  // The content height of a wrapping row and its line count, or of a column (before the bounded-height rule),
  // without building the layout: only the height is needed to wrap.
  std::pair<Pt, size_t> wrapped_rows_extent(Pt avail_w, Pt avail_h) const;
  Pt column_extent(Pt avail_w, Pt avail_h) const;

  // The two parts of one line of a row cut at height H, every item through its own split: an item that fits
  // goes whole into the first part, one that cannot be cut moves whole into the rest. Each part keeps the
  // line's widths. None when no item shows anything in the first part.
  struct LineCut {
    std::vector<FlexItem> first;
    std::vector<FlexItem> rest;
  };
  std::optional<LineCut> cut_line(size_t begin, size_t end, const FlexLineLayout& line, Pt H) const;
  // The parts when the first item, alone on its line at main size `main`, is kept off this page or every page by
  // its top margins: they fill H, and the item goes on without them in the second part, followed by items [1, end).
  std::optional<SplitParts> margin_parts(size_t end, Pt main, Pt H) const;
  // The split result of a first and a second part holding these items.
  SplitParts parts_of(FlexItemList first, FlexItemList rest) const;

  std::optional<SplitParts> split_column(Pt avail_w, Pt avail_h) const;
  std::optional<SplitParts> split_single_line(Pt avail_w, Pt avail_h) const;
  std::optional<SplitParts> split_wrapped(Pt avail_w, Pt avail_h) const;

  // Places one line of a row with its top at `top`, distributing its free space by `justify`.
  void draw_line(canvas::Canvas& canvas, const FlexLineLayout& line, std::span<const size_t> idx, Pt x, Pt top,
                 Pt avail_w, Pt gap, flowable::AlignContentMode justify, ItemPlaces& places) const;

  // Shared by copies and split parts; with_items starts a new one.
  std::shared_ptr<FlexMeasureMemo> memo_ = std::make_shared<FlexMeasureMemo>();
};

// Lines of a wrapping row at one available size, one after another, through the container's memo.
struct FlexRowLine {
  size_t begin = 0;  // item indices [begin, end)
  size_t end = 0;
  std::shared_ptr<const FlexMeasureMemo::Line> line;
  const FlexLineLayout& layout() const { return line->layout; }
};

class FlexRowCursor {
 public:
  FlexRowCursor(const FlexFlowable& flex, Pt avail_w, Pt avail_h);
  // The next line, or none after the last.
  std::optional<FlexRowLine> next();
  // The index of the first item of the next line (the item count after the last line).
  size_t position() const { return at_; }

 private:
  FlexRowLine compute_line(size_t begin);

  const FlexFlowable& flex_;
  FlexFlowable::MemoView view_;
  Pt w_;
  Pt h_;
  Pt gap_;
  int64_t kw_;
  int64_t kh_;
  size_t n_;
  size_t at_ = 0;
  std::vector<FlexMeasureMemo::LinePtr> chain_;  // stored lines read ahead; the next one starts at at_
  size_t chain_pos_ = 0;
};

}  // namespace vellumdex::flowable

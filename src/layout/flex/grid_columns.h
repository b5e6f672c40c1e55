#pragma once
// The columns of a grid laid out as a flex row: the track list, the items of the whole grid with the columns
// each covers, and the column widths sized from them at each available width. A grid split over pages shares
// one record, so every part draws the columns the whole grid sized.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/types.h"
#include "layout/flex/grid_track_sizing.h"
#include "layout/flowable.h"
#include "layout/grid_tracks.h"
#include "layout/intrinsic_widths_memo.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

// The basis of an item spanning `span` of `columns` equal columns separated by `gap` (the columns and the gaps
// between them): n columns and n - 1 gaps fill the width exactly.
LengthSpec equal_column_basis(uint32_t columns, const LengthSpec& gap, uint32_t span = 1);

// An item of the grid as the track sizing reads it.
struct GridColumnItem {
  std::shared_ptr<const Flowable> flowable;  // never null
  uint32_t start = 0;
  uint32_t span = 1;
  std::optional<LengthSpec> min;  // its given minimum width as an outer width; absent: automatic
  bool scroll_box = false;        // overflow other than visible: no automatic minimum
};

class GridColumns {
 public:
  GridColumns(GridTrackList columns, uint32_t count, GridTrackList rows, std::vector<GridColumnItem> items,
              LengthSpec gap, Pt font_size, Pt root_font_size);

  uint32_t count() const { return count_; }
  // The width of the columns [start, start + span) and the gaps between them in a grid `avail_w` wide.
  Pt item_width(Pt avail_w, uint32_t start, uint32_t span) const;
  // The grid's own min-content and max-content widths: its tracks sized for each, with the gaps.
  IntrinsicWidths intrinsic_widths() const;
  // The least height the template gives row `row` (a length, or the minimum of a minmax()); none for content.
  std::optional<Pt> row_min_height(uint32_t row) const;

 private:
  struct Sized {
    int64_t key = 0;
    GridTrackWidths tracks;
    Pt gap;
  };
  std::vector<GridItemWidths> item_widths(Pt avail_w) const;
  Sized sized(Pt avail_w) const;

  GridTrackList columns_;
  uint32_t count_ = 1;
  GridTrackList rows_;
  std::vector<GridColumnItem> items_;
  LengthSpec gap_;
  Pt font_size_;
  Pt root_font_size_;

  mutable std::mutex mu_;
  mutable std::optional<Sized> last_;  // the widths of the last available width asked
  IntrinsicWidthsMemo intrinsic_;
};

}  // namespace vellumdex::flowable

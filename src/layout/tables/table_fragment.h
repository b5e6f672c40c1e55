#pragma once
// Measuring the rows of one table fragment for wrap, split and draw: from the row-layout cache when it serves
// the fragment's column space, otherwise from the memo of measured body-row heights, with the rows whose
// collapsed borders depend on the fragment (its first draw row, its last row, the header rows) measured at
// their own positions. Both ways give exactly the heights that measuring every row at its draw index gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/types.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_layout_cache.h"

namespace vellumdex::flowable {

// Body-row heights of a table at one column space (see BodyRowHeights).
std::shared_ptr<const BodyRowHeights> build_body_row_heights(const TableFlowable& table, Pt content_width,
                                                             size_t columns);

class FragmentRows {
 public:
  // The whole table shares the height its given height leaves below its rows among its body rows (see
  // TableFlowable::fill_height).
  FragmentRows(const TableFlowable& table, const TableGeometry& geometry);

  // The row-layout cache when it serves this fragment, else null.
  const TableLayoutCache* cache() const { return cache_.get(); }
  const std::vector<Pt>& widths() const { return cache_ ? cache_->column_widths : memo_->column_widths; }

  uint32_t visible_header_rows() const;
  // Visible body rows among [from, to).
  uint32_t visible_body_rows(size_t from, size_t to) const;
  // The first visible body row at or after `from`, before `to`; `to` when there is none.
  size_t first_visible_body_row(size_t from, size_t to) const;

  // The header rows' heights summed, for a piece of the fragment whose body rows end at `end`.
  Pt header_height(size_t end) const;
  // The heights of body rows [from, to) of a piece of the fragment whose body rows end at `end`.
  Pt body_height(size_t from, size_t to, size_t end) const;
  // The height wrap reports for a piece of the fragment whose body rows end at `end`.
  Pt piece_height(size_t end) const;
  // What body row r takes of the height the table's given height leaves over (0 when it takes none).
  Pt shared_extra(size_t r) const { return shares_ && r < shares_->extra.size() ? shares_->extra[r] : Pt{}; }
  // Whether the rows share such height.
  bool shares_fill() const { return shares_ != nullptr; }
  // Body row r's height with its share, which may be less than its own when rows at percentages give some back (0
  // when it takes none).
  Pt height_with_share(size_t r) const;

 private:
  RowPosition position_in_piece(size_t draw_index, size_t end) const;
  // Body row r's height as the cache or the memo holds it (measured between two draw rows).
  Pt held_height(size_t r) const { return cache_ ? cache_->body_row_heights[r] : memo_->heights[r]; }
  // Shares the room below the rows of the whole table among its body rows.
  std::shared_ptr<const FillShares> share_fill_height() const;
  const std::vector<uint32_t>& visible_prefix() const {
    return cache_ ? cache_->body_visible_prefix : memo_->visible_prefix;
  }

  const TableFlowable& t_;
  TableGeometry g_;
  std::shared_ptr<const TableLayoutCache> cache_;
  std::shared_ptr<const BodyRowHeights> memo_;
  std::shared_ptr<const FillShares> shares_;
};

}  // namespace vellumdex::flowable

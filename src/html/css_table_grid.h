#pragma once
// The column grid of a table made by display values: its rows share one set of columns, counted over all rows
// before any is built. Each cell of a row stands in the next column, and so does a positioned child standing on
// its own among or after them (a browser gives it an anonymous cell); a row with fewer cells than the
// table has columns ends where its last cell's column ends. Each column's width is decided once for the table: the
// width a cell in it gives, else an even share of the row. A column no row holds a cell in (a positioned child's
// alone) takes no room while a cell of the table holds content or gives a width: its content asks for none.
#include <cstddef>
#include <optional>
#include <vector>

#include "html/css_table_rows.h"
#include "html/css_table_styles.h"

namespace vellumdex::html {

// The grid column of each of a row's cells, in order. A run of positioned children standing together takes one
// column, as a browser's anonymous cell holds them all; an anonymous cell of content right after them stands in
// it too (the anonymous cell that holds them holds it).
std::vector<size_t> grid_columns_of(const std::vector<CssRowCell>& cells);

class CssColumnGrid {
 public:
  // What a column takes in every row: a flex basis, and whether it grows with the others for the room left.
  struct Room {
    flowable::LengthSpec basis;
    bool grows = false;
  };

  // Notes a row's cells, in order; `tree` tells a cell element holding nothing from one with content.
  void add_row(const std::vector<CssRowCell>& cells, const DomTree& tree);

  size_t size() const { return columns_.size(); }
  // The room of `column` in a row; none when it takes no room (or lies past the grid).
  std::optional<Room> room_of(size_t column) const;

 private:
  struct Column {
    bool holds_cell = false;  // a row holds a cell there, not only a positioned child
    flowable::LengthSpec given = flowable::LengthSpec::Auto();
  };
  std::vector<Column> columns_;
  size_t cell_columns_ = 0;
  bool holds_content_ = false;
  bool gives_width_ = false;
};

// The grid of the table `table`, from its rows as the build walks them: the same cells, anonymous cells and
// positioned children, in the same rows. Styles its parts through `styles`; counters are left as they were.
CssColumnGrid css_table_column_grid(NodeId table, const style::ComputedStyle& style, PartStyles& styles,
                                    WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html

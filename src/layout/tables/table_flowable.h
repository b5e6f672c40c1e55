#pragma once
// TableFlowable: a table (or a fragment of one made by splitting) as one flowable. The content lives in a
// TableFlowableData shared by every clone and fragment; a fragment differs only in its range of body rows and
// whether it draws the header rows. Rows are addressed by a draw index: the header rows first (when the
// fragment includes them), then the fragment's body rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/tables/table_cell.h"
#include "layout/tables/table_data.h"
#include "layout/tables/table_id_counter.h"
#include "layout/tables/table_layout_cache.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

class FragmentRows;

// The four resolved border sides of a cell under the collapsing model (top, right, bottom, left); Inset comes
// out as Ridge and Outset as Groove.
struct CollapsedBorders {
  std::array<Pt, 4> widths{};
  EdgeColors colors{Color::black(), Color::black(), Color::black(), Color::black()};
  EdgeStyles styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                    OutlineLineStyle::Solid};
  EdgeFlags transparent{};  // the winning side keeps its width and paints nothing
  bool operator==(const CollapsedBorders&) const = default;
};

// Column widths summed once per row, so that a span's width costs two lookups however many columns it covers.
// Few columns are summed directly (no running sums to allocate).
class ColumnSums {
 public:
  // `widths` must outlive this.
  explicit ColumnSums(const std::vector<Pt>& widths);
  // The width of `count` columns from `start`, cut at the last column.
  Pt span(size_t start, size_t count) const;
  Pt total() const { return total_; }

 private:
  static constexpr size_t kDirectColumns = 16;
  const std::vector<Pt>& widths_;
  std::vector<Pt> sums_;  // running sums, only past kDirectColumns columns
  Pt total_;
};

// The spacing and column space of a table at one available width.
struct TableGeometry {
  size_t columns = 1;
  Pt spacing_h;      // 0 with collapsed borders
  Pt spacing_v;      // 0 with collapsed borders
  Pt spacing_total;  // the spacing before, between and after the visible columns
  Pt content_width;  // the width the columns share
};

// Where a row stands in its fragment, which is all that collapsed borders need to know about its neighbours.
// How a part of a cut row reads cells it shares with the row it was cut from, rather than copies of them: each
// cell's least height less `shown` (what earlier pages drew of it) and at most `cap` (the height of a part that a
// cut ends), and in a part below a cut (`shells`) without text or content, only the cell's box going on.
struct RowPartReading {
  Pt shown;
  std::optional<Pt> cap;
  bool shells = false;
};

struct RowPosition {
  const TableRow* row = nullptr;       // the row itself
  bool first_draw_row = false;         // draw index 0: it takes the table's top border
  const TableRow* next_row = nullptr;  // the draw row after it; none for the fragment's last row
  const RowPartReading* part = nullptr;  // how the row's cells are read when it is a part sharing its cells
};

// What each body row takes of the room a table's given height leaves below its rows, at one column space.
struct FillShares {
  std::vector<Pt> extra;   // per body row
  std::vector<Pt> prefix;  // running sums of extra, one entry more
};

// A cell's least height and content as a part reads them (all the cell's own without a reading).
Pt part_least_height(const TableCell& cell, Pt least, const RowPartReading* part);
inline bool part_holds_shells(const RowPartReading* part) { return part && part->shells; }
// The lines of a cell without text: one empty line.
const LaidOutLines& empty_cell_lines();

class TableFlowable final : public FlowableClone<TableFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::TableFlowable";

  // A table of these body rows with the defaults of every other field; the id comes from `ids`, or from the
  // process-wide counter.
  TableFlowable(std::vector<TableRow> body_rows, TableIdCounter& ids);
  explicit TableFlowable(std::vector<TableRow> body_rows);

  // Builders, applied before the first layout. All but with_tag_role change the data (copying it first when it
  // is shared) and empty its caches.
  TableFlowable with_header(std::vector<TableRow> rows) &&;
  // Brought to the body row count: missing entries become empty lists, surplus ones are dropped.
  TableFlowable with_body_row_meta(std::vector<RowMeta> meta) &&;
  TableFlowable with_column_width_hints(std::vector<std::optional<ColumnWidthHint>> hints) &&;
  TableFlowable with_column_borders(std::vector<std::optional<ColumnBorderSpec>> borders) &&;
  TableFlowable with_column_group_borders(std::vector<std::optional<ColumnGroupBorderSpec>> borders) &&;
  TableFlowable with_collapsed_columns(std::vector<bool> collapsed) &&;
  TableFlowable with_width_given(bool given) &&;
  // Breaks past the last body row are dropped.
  TableFlowable with_row_breaks(std::vector<RowBreak> breaks) &&;
  // The body rows that avoid breaks inside; rows past the last body row are dropped.
  TableFlowable with_avoid_break_rows(std::vector<size_t> rows) &&;
  // Runs of body rows kept together (row groups that avoid breaks inside); runs of fewer than two rows, and
  // rows past the last body row, are dropped.
  TableFlowable with_kept_row_runs(std::vector<KeptRowRun> runs) &&;
  // The body rows of a footer group (they keep their content's height where a table's given height is shared)
  // and those at a percentage of it (they give back what they hold above their content where the rows pass it);
  // rows past the last body row are dropped.
  TableFlowable with_height_rows(std::vector<size_t> footer, std::vector<size_t> percent) &&;
  TableFlowable with_tag_role(std::string_view role) &&;

  // Flowable. The table always takes the whole available width.
  Size wrap(Pt avail_w, Pt avail_h) const override;
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  // The columns' summed minimum and maximum widths with the spacing around them: the widths the table's content
  // needs, though the table itself takes whatever width it is given.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  std::optional<Pt> intrinsic_width() const override;
  Pagination pagination() const override { return pagination_record; }

  // Spacing and column space at an available width.
  TableGeometry geometry(Pt avail_w) const;
  size_t header_row_count() const { return data->header_rows.size(); }
  // The end of this fragment's body rows, cut at the number of body rows.
  size_t body_end() const;
  // The draw index of body row r (r within this fragment).
  size_t draw_index_of_body_row(size_t r) const;
  // The row a draw index names in this fragment, or none.
  const TableRow* row_at_draw_index(size_t draw_index) const;
  RowPosition position_of(size_t draw_index) const;

  // The height of the row at a draw index for the column widths.
  Pt row_height_for_draw_index(size_t draw_index, const TableRow& cells, const std::vector<Pt>& widths) const;
  // The same with the lines each text cell draws.
  RowLayout row_height_and_lines_for_draw_index(size_t draw_index, const TableRow& cells,
                                                const std::vector<Pt>& widths) const;
  // A row measured at a known position (the form the two operations above reduce to).
  RowLayout measure_row(const TableRow& cells, const RowPosition& position, const std::vector<Pt>& widths) const;
  // The four border widths (top, right, bottom, left) a cell's box takes at a position, `width` being its box
  // width over its columns.
  std::array<Pt, 4> cell_border_widths(const TableCell& cell, const RowPosition& position, size_t start, size_t span,
                                       const std::vector<Pt>& widths, Pt width) const;
  // The same with the running sums of `widths` computed once for the row.
  std::array<Pt, 4> cell_border_widths(const TableCell& cell, const RowPosition& position, size_t start, size_t span,
                                       const std::vector<Pt>& widths, const ColumnSums& sums, Pt width) const;

  // Body row r as this fragment draws it: the part of a cut row that this fragment holds, else the data's row.
  const TableRow& body_row(size_t r) const;
  // True when body row r of this fragment is only a part of the data's row.
  bool body_row_is_part(size_t r) const;

  // The borders of one cell under the collapsing model.
  CollapsedBorders collapsed_border_for_cell(size_t draw_index, size_t start_col, size_t colspan,
                                             const std::vector<Pt>& widths, const TableCell& cell) const;
  CollapsedBorders collapsed_border_at(const RowPosition& position, size_t start_col, size_t colspan,
                                       const std::vector<Pt>& widths, const TableCell& cell) const;
  // The same with the running sums of `widths` computed once for the row.
  CollapsedBorders collapsed_border_at(const RowPosition& position, size_t start_col, size_t colspan,
                                       const std::vector<Pt>& widths, const ColumnSums& sums,
                                       const TableCell& cell) const;

  // Paints one row: its cells' tags, boxes and content, left to right from (x, y). `lines`, when given, holds
  // the lines of each text cell already laid out. `tagged`: the row and its cells open their structure tags (none in
  // a repeated header), numbered with `row_index` (header rows first, then the body rows; by default the draw
  // index, which is that row for the header rows). `continued_part`: the row is the rest of a cut row.
  // A part sharing its cells reads them as this fragment's reading of the row at `draw_index` says.
  void draw_row_at(canvas::Canvas& canvas, Pt x, Pt y, const std::vector<Pt>& widths, Pt column_spacing,
                   const TableRow& cells, Pt row_height, size_t draw_index, const RowLines* lines, bool tagged,
                   std::optional<size_t> row_index = std::nullopt, bool continued_part = false) const;

  std::shared_ptr<TableFlowableData> data;
  size_t row_start = 0;
  size_t row_end = 0;
  // A row taller than the page is cut across its cells: the fragment that ends with it holds its upper part
  // (last_row_part, in place of body row row_end - 1), the next fragment the rest (first_row_part, in place of
  // body row row_start). The last part wins where both name one row.
  std::shared_ptr<const TableRow> first_row_part;
  std::shared_ptr<const TableRow> last_row_part;
  // How each part reads its cells: a part cut where every cell's content fits above the cut shares the cells of
  // the row it was cut from, so that a row of many cells cut over many pages is held once.
  RowPartReading first_part_reading;
  RowPartReading last_part_reading;
  // The reading of body row r when this fragment holds a part of it that shares its cells; none otherwise.
  const RowPartReading* part_reading(size_t r) const;
  bool include_header = true;
  // This piece leaves out the header that pieces after it repeat again: its first row fits a page only without.
  bool header_held_back = false;
  // A later piece of a split table: the break between the header rows and the body, if any, was taken before it.
  bool is_continuation = false;
  bool repeat_header = false;
  bool shade_rows = false;
  BorderCollapseMode border_collapse = BorderCollapseMode::Separate;
  TableLayoutMode layout_mode = TableLayoutMode::Auto;
  bool rtl = false;
  LengthSpec border_spacing_h = LengthSpec::Points(Pt{});
  LengthSpec border_spacing_v = LengthSpec::Points(Pt{});
  EdgeLengths border_widths = zero_edge_lengths();
  EdgeColors border_colors{Color::black(), Color::black(), Color::black(), Color::black()};
  EdgeFlags border_hidden{};
  EdgeStyles border_styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                           OutlineLineStyle::Solid};
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);
  Pagination pagination_record;
  // The height the rows and the spacing around them fill when the table's own height leaves room below them: the
  // table box's content height. The whole table shares what is left among its body rows (none for a table taller
  // than a page, which the builder leaves without one); split hands the shares to its pieces as their rows' least
  // heights.
  std::optional<Pt> fill_height;
  SharedString tag_role;
  uint32_t table_id = 0;

 private:
  // The split that cuts body row r across its cells at `height` (see cut_table_row); none when nothing of it
  // fits above the cut or nothing is left below it, and with `content_above_only` also when only a share of the
  // row's height would stand above the cut (no line or box of a cell).
  std::optional<SplitParts> split_inside_row(size_t r, const std::vector<Pt>& widths, Pt height,
                                             std::optional<Pt> page_room = std::nullopt,
                                             bool content_above_only = false) const;
  // The data, copied first when another table shares it, with its caches emptied.
  TableFlowableData& data_for_change();
  // This table with the shares of its given height held as its rows' least heights (see fill_height), so that a
  // row taller than the room left is cut across its cells as any row of given height is.
  TableFlowable with_shares_as_least_heights(const FragmentRows& rows) const;
  // Whether the piece split off after this one draws the header rows.
  bool header_for_rest() const { return repeat_header && (include_header || header_held_back); }
  // The opening piece (body rows from 0) with its header rows drawn once as its first body rows, on a copy of
  // the data: for a header that leaves no room under it on a page.
  TableFlowable with_header_as_body_rows() const;
  // The forced breaks this piece holds: before a body row past its first, and between the header rows and the
  // body when this piece opens the table and draws its header.
  std::vector<RowBreak>::const_iterator first_row_break() const;
  std::vector<RowBreak>::const_iterator row_breaks_end() const;
};

// A row cut across its cells at one height: `head` holds what fits above the cut, `tail` the rest, empty when
// nothing is left below it.
struct RowCut {
  TableRow head;
  TableRow tail;
  bool tail_empty = false;
  // Every cell's content fits above the cut: the parts share the row's cells (head and tail stay empty), the
  // head read up to the cut height, the tail as shells below it.
  bool shared = false;
  // Some cell's content (a line, a box or a part of one) stands above the cut, not only a share of the row's
  // height.
  bool content_above = false;
};
// Cuts `row` (standing at `position`, read through its part reading) so that every cell fits `height` above the
// cut: a text cell at a line, a cell with content through the content's own split (whole below the cut when it
// cannot split). When every cell's content fits above the cut the parts share the row's cells (`shared`). None
// when the cut would leave nothing above it.
// `page_room`: the height the row would have on an empty page; content in a cell sees it less the cell's edges
// as its page, so that content which moving would not let fit whole is cut where it stands.
std::optional<RowCut> cut_table_row(const TableFlowable& table, const TableRow& row, const RowPosition& position,
                                    const std::vector<Pt>& widths, Pt height,
                                    std::optional<Pt> page_room = std::nullopt);

// A row is visible when it has no cells or its first cell is not collapsed.
inline bool table_row_visible(const TableRow& row) { return row.empty() || !row.front().row_collapsed; }

// The columns a cell starting at column k spans among N = max(1, ncols): min(max(1, colspan), max(1, N - k)).
size_t table_cell_span(size_t colspan, size_t start, size_t ncols);

}  // namespace vellumdex::flowable

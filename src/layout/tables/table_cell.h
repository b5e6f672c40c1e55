#pragma once
// TableCell: one cell of a table. It carries its own text style, box (padding, background, borders, inset
// shadow), the borders of its row and row group for the collapsing model, and either text, which it measures,
// breaks into lines and draws itself, or a nested flowable laid out in its place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/tables/table_cell_widths.h"
#include "layout/text/break_anywhere_ranges.h"
#include "layout/text/text_font_resolution.h"
#include "layout/text/text_layout_records.h"
#include "layout/text/text_runs.h"
#include "layout/text/text_style.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// Four lengths in the order top, right, bottom, left.
using EdgeLengths = std::array<LengthSpec, 4>;
inline EdgeLengths zero_edge_lengths() {
  const LengthSpec z = LengthSpec::Points(Pt{});
  return {z, z, z, z};
}
using EdgeColors = std::array<Color, 4>;
using EdgeStyles = std::array<OutlineLineStyle, 4>;
using EdgeFlags = std::array<bool, 4>;

// Horizontal text alignment codes of a cell; any other value is left.
inline constexpr uint8_t kCellAlignCenter = 1;
inline constexpr uint8_t kCellAlignRight = 2;
// Vertical placement codes of a cell; any other value is bottom.
inline constexpr uint8_t kCellVAlignTop = 0;
inline constexpr uint8_t kCellVAlignMiddle = 1;
inline constexpr uint8_t kCellVAlignBottom = 2;

// The border argument of a new cell: four widths and one colour for all sides.
struct CellBorder {
  EdgeLengths widths = zero_edge_lengths();
  Color color = Color::black();
};

// The borders of a cell's row or row group (collapsing model).
struct RowBorderSides {
  EdgeLengths widths = zero_edge_lengths();
  EdgeColors colors{Color::black(), Color::black(), Color::black(), Color::black()};
  EdgeStyles styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                    OutlineLineStyle::Solid};
  EdgeFlags hidden{};
};
// Both, equal for every cell of a row: held once and shared by the row's cells and by the parts of a row cut
// over pages, which copy every cell.
struct RowBorderSets {
  RowBorderSides row;
  RowBorderSides group;
};
const std::shared_ptr<const RowBorderSets>& no_row_borders();

class TableCell {
 public:
  // colspan 0 counts as 1. Every field not named here takes its default (below); line_height is the style's,
  // raised to the primary font's own spacing when the style's line height is normal and the font is known.
  TableCell(std::string text, TextStyle style, uint8_t text_align, uint8_t vertical_align, EdgeLengths padding,
            std::optional<Color> background, CellBorder border, std::optional<BoxShadowSpec> inset_shadow,
            SharedString tag_role, std::optional<std::string> scope, size_t colspan, Pt root_font_size,
            std::shared_ptr<const font::FontRegistry> font_registry, bool preserve_spaces, bool no_wrap);

  // Copies clone the nested content and share both text caches.
  TableCell(const TableCell& other) : TableCell(other, true) {}
  TableCell& operator=(const TableCell& other);
  TableCell(TableCell&&) noexcept = default;
  TableCell& operator=(TableCell&&) noexcept = default;
  ~TableCell() = default;

  // The width of a text in the cell's style, with spacing and tabs, through the width cache. Soft hyphens are
  // invisible and take no width. Never negative.
  Pt measure_text_width(std::string_view s) const { return measure_text_in_style(text_style_context(), s); }
  // The lines of the text for an available width (below 1 pt counts as 1 pt), through the layout cache.
  // Never empty.
  LaidOutLines layout_lines(Pt avail_w) const;
  // The widest line when breaking only at line feeds, or the nested content's intrinsic width (0 when none).
  Pt max_line_width() const;
  // The widest word of the text (runs without White_Space), 0 without words.
  Pt widest_word() const;
  // The narrowest the text gets when it wraps: its widest word (with white space kept, its widest piece between
  // breaks), where a word that may break anywhere (the cell's style says so, or the word lies in
  // `anywhere_ranges`) counts by its widest character; the whole text when it has no words. A word cut only where
  // it overflows (overflow-wrap: break-word) counts whole.
  Pt narrowest_text_width() const;
  // The widest character of a text in the cell's style (of the cell's text without one).
  Pt widest_character(std::string_view s) const;
  Pt widest_character() const;
  // The text's hard lines, words and space, measured once for the cell (words only for a cell that wraps at
  // spaces: neither no-wrap nor preserving spaces).
  std::shared_ptr<const CellTextWidths> text_widths() const;
  // Records one line starting at x, y being the top of the line box. The caller has set the font size.
  void draw_text_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view text) const;

  FontStackMemo::Ref font_stack() const { return font_stack_memo_.get(font_registry, style); }
  // Starts the cell's font stack memo from another one (cells of one table mostly share a style); the memo still
  // resolves again when the inputs differ.
  void seed_font_stack(const FontStackMemo& memo) { font_stack_memo_ = memo; }
  const FontStackMemo& font_stack_memo() const { return font_stack_memo_; }
  const font::FontRegistry* registry() const { return font_registry.get(); }
  // What measuring and drawing the cell's text reads.
  TextStyleContext text_style_context() const {
    return {style, font_registry, font_stack_memo_, width_cache, "layout.tablecell.width"};
  }
  size_t span() const { return colspan; }
  // The cell's box without its text or content (and with a text cache of its own): what the parts of a cut cell
  // start from.
  TableCell shell() const;

  // Content and text.
  std::string text;  // a line feed is always a hard line break
  TextStyle style;
  uint8_t text_align = 0;
  uint8_t vertical_align = kCellVAlignTop;
  EdgeLengths padding = zero_edge_lengths();  // percentages of the cell width
  std::optional<Color> background;
  // The background of the cell's row, else of its row group: painted behind the cell where the cell paints none.
  std::optional<Color> row_background;
  EdgeLengths border_widths = zero_edge_lengths();
  EdgeColors border_colors{Color::black(), Color::black(), Color::black(), Color::black()};  // top, right, bottom, left
  std::shared_ptr<const BoxShadowSpec> inset_shadow;  // none without one; shared by the copies of a cell
  SharedString tag_role;  // "TD" or "TH"; none for an untagged cell
  std::optional<std::string> scope;
  size_t colspan = 1;
  // The rows the source cell spans, for the tagged structure only: rows are laid out one by one.
  size_t rowspan = 1;
  // The columns the cell's structure element spans, when more than it takes in the layout (0: as laid out): the
  // last cell of a short row spans the table's remaining columns, so every row of the structure is as wide.
  size_t tag_colspan = 0;
  Pt root_font_size = Pt::new_pt(12);
  std::shared_ptr<const font::FontRegistry> font_registry;
  bool preserve_spaces = false;
  bool no_wrap = false;
  // The parts of the text held by inline elements whose words count by their pieces in min-content widths (they
  // may break anywhere, and not only where they overflow); none when there are none.
  std::shared_ptr<const BreakAnywhereRanges> anywhere_ranges;
  Pt line_height;
  std::optional<LengthSpec> width;
  Pt width_font_size;
  Pt width_root_font_size;
  bool width_border_box = false;  // `width` holds the padding and borders (else they come on top of it)
  Pt min_height;  // the least height of the cell's box: its row's given height
  // The cell's own given height, of its content box (of its border box when given_height_border_box); 0 when none.
  Pt given_height;
  bool given_height_border_box = false;
  FlowableBox content;  // measured, laid out and drawn in place of the text
  // The content is the cell's own text set in columns (a vertical writing mode), not block content: it is
  // marked as the cell's text is, inside the cell's own marked content.
  bool content_is_text = false;
  SharedTextLayoutCache layout_cache = new_text_layout_cache();
  SharedTextWidthCache width_cache = new_text_width_cache();
  EdgeStyles border_styles{OutlineLineStyle::Solid, OutlineLineStyle::Solid, OutlineLineStyle::Solid,
                           OutlineLineStyle::Solid};
  EdgeFlags border_hidden{};
  EdgeFlags border_transparent{};  // sides that keep their width and paint nothing

  // The borders of the cell's row and row group (collapsing model); equal for every cell of a row.
  std::shared_ptr<const RowBorderSets> row_borders = no_row_borders();
  // A copy of the row borders of this cell alone, to change.
  RowBorderSets& own_row_borders();
  bool first_in_row_group = false;
  bool last_in_row_group = false;
  bool row_collapsed = false;  // read on a row's first cell: the whole row is collapsed
  bool visible = true;
  bool empty_cells_hide = false;

 private:
  TableCell(const TableCell& other, bool with_content);

  FontStackMemo font_stack_memo_;
  CellTextWidthsMemo text_widths_;
};

// One row of cells.
using TableRow = std::vector<TableCell>;

// The word cut between characters into pieces whose summed character widths (measured in the cell's style)
// fit max_width; a single wider character stands alone, and an empty word gives one empty piece.
std::vector<std::string> split_long_word_by_width_paragraph(const TableCell& cell, std::string_view word,
                                                            Pt max_width);

}  // namespace vellumdex::flowable

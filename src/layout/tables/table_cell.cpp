// Table cells: construction (with the cell line height), copies, and the cell's own text layout: measuring,
// breaking into lines, the widest unbroken line and drawing one line.
#include "layout/tables/table_cell.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/canvas.h"
#include "layout/text/cached_text_lines.h"
#include "layout/text/text_font_access.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

Pt cell_line_height(const TextStyle& style, const font::FontRegistry* registry) {
  if (!style.line_height_normal || registry == nullptr || !style.font_name) return style.line_height;
  const auto m = registry_metrics(*registry, *style.font_name);
  if (!m) return style.line_height;
  const int32_t units = int32_t{m->ascent} - int32_t{m->descent} + int32_t{m->line_gap};
  if (units <= 0) return style.line_height;
  return pt_max(style.line_height, style.font_size.mul_ratio(units, 1000));
}

// The least width lines are laid out at: a cell with no room for its text lays it out at this width.
Pt no_room() { return Pt::new_pt(1); }

// Greedy fill of the words of one hard line (white space collapsing), from the widths measured for the cell. A
// word wider than the line is cut between its characters only where the cell's style (or an element inside it)
// breaks words anywhere; else it stands whole on a line of its own and runs past the column, as a paragraph's does
// (a column of a fixed table narrower than a word keeps the word readable).
void fill_words(const TableCell& cell, const TextStyleContext& ctx, const CellTextWidths& widths,
                const CellTextWidths::HardLine& line, Pt limit, std::vector<std::string>& out) {
  const bool anywhere = breaks_anywhere(ctx.style);
  std::string current;
  Pt current_w;
  // Letter spacing follows every character of a line but its last: each word's last (but a letter of a joining
  // script) and the space after it too.
  const Pt between = ctx.style.font_size > Pt{} ? ctx.style.letter_spacing : Pt{};
  const Pt space = widths.space + between;
  std::string_view previous;
  for (size_t i = line.first_word; i < line.first_word + line.word_count; ++i) {
    const std::string_view word = widths.word_text(widths.words[i]);
    const Pt ww = widths.words[i].width;
    const bool glued = widths.words[i].glued;
    const Pt after = letter_spacing_after(between, previous);
    previous = word;
    if (!current.empty()) {
      const Pt candidate = current_w + (glued ? widths.words[i].glued_advance : after + space + ww);
      if (candidate <= limit) {
        if (!glued) current += ' ';
        current.append(word);
        current_w = candidate;
        continue;
      }
      out.push_back(std::move(current));
      current.clear();
      current_w = Pt{};
    }
    const CellTextWidths::Word& w = widths.words[i];
    const bool cut = anywhere || contains_soft_hyphen(word) ||
                     (cell.anywhere_ranges && cell.anywhere_ranges->overlaps(w.start, w.start + w.size));
    if (ww > limit && cut) {
      for (std::string& piece : split_by_character_widths(ctx, word, limit)) out.push_back(std::move(piece));
    } else {
      current.assign(word);
      current_w = ww;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
}

// The lines of the cell's text for a width, each measured. A hard line that stays one line keeps the width
// measured for the cell.
std::vector<LineLayout> cell_lines(const TableCell& cell, Pt limit) {
  const std::shared_ptr<const CellTextWidths> widths = cell.text_widths();
  const TextStyleContext ctx = cell.text_style_context();
  // On the heap when wanted: an empty optional of the memo (2 KiB of slots) was set up for every cell.
  std::unique_ptr<CharWidthMemo> chars;
  if (cell.preserve_spaces && !cell.no_wrap) chars = std::make_unique<CharWidthMemo>(ctx);
  std::vector<LineLayout> lines;
  // A cell with no text holds no line: it is as tall as its padding and borders, as an empty block is.
  if (cell.text.empty()) return lines;
  std::vector<std::string> texts;
  for (const CellTextWidths::HardLine& hard : widths->lines) {
    const std::string_view line_text = widths->line_text(hard);
    texts.clear();
    if (cell.no_wrap || line_text.empty()) {
      texts.emplace_back(line_text);
    } else if (chars) {
      fill_preserved(line_text, cjk_breaking(cell.style), limit, *chars, texts);
    } else {
      fill_words(cell, ctx, *widths, hard, limit, texts);
    }
    const bool whole = texts.size() == 1 && texts.front() == line_text;
    for (std::string& t : texts) {
      LineLayout line;
      line.text_width = t.empty() ? Pt{} : whole ? hard.width : cell.measure_text_width(t);
      line.width = line.text_width;
      line.text = std::move(t);
      lines.push_back(std::move(line));
    }
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

TableCell::TableCell(std::string text_in, TextStyle style_in, uint8_t text_align_in, uint8_t vertical_align_in,
                     EdgeLengths padding_in, std::optional<Color> background_in, CellBorder border,
                     std::optional<BoxShadowSpec> inset_shadow_in, SharedString tag_role_in,
                     std::optional<std::string> scope_in, size_t colspan_in, Pt root_font_size_in,
                     std::shared_ptr<const font::FontRegistry> font_registry_in, bool preserve_spaces_in,
                     bool no_wrap_in)
    : text(std::move(text_in)),
      style(std::move(style_in)),
      text_align(text_align_in),
      vertical_align(vertical_align_in),
      padding(std::move(padding_in)),
      background(background_in),
      border_widths(std::move(border.widths)),
      border_colors{border.color, border.color, border.color, border.color},
      inset_shadow(inset_shadow_in ? std::make_shared<const BoxShadowSpec>(std::move(*inset_shadow_in)) : nullptr),
      tag_role(std::move(tag_role_in)),
      scope(std::move(scope_in)),
      colspan(colspan_in == 0 ? 1 : colspan_in),
      root_font_size(root_font_size_in),
      font_registry(std::move(font_registry_in)),
      preserve_spaces(preserve_spaces_in),
      no_wrap(no_wrap_in) {
  line_height = cell_line_height(style, font_registry.get());
  width_font_size = style.font_size;
  width_root_font_size = root_font_size;
}

TableCell::TableCell(const TableCell& other, bool with_content)
    : text(with_content ? other.text : std::string()),
      style(other.style),
      text_align(other.text_align),
      vertical_align(other.vertical_align),
      padding(other.padding),
      background(other.background),
      row_background(other.row_background),
      border_widths(other.border_widths),
      border_colors(other.border_colors),
      inset_shadow(other.inset_shadow),
      tag_role(other.tag_role),
      scope(other.scope),
      colspan(other.colspan),
      tag_colspan(other.tag_colspan),
      root_font_size(other.root_font_size),
      font_registry(other.font_registry),
      preserve_spaces(other.preserve_spaces),
      no_wrap(other.no_wrap),
      anywhere_ranges(other.anywhere_ranges),
      line_height(other.line_height),
      width(other.width),
      width_font_size(other.width_font_size),
      width_root_font_size(other.width_root_font_size),
      width_border_box(other.width_border_box),
      min_height(other.min_height),
      given_height(other.given_height),
      given_height_border_box(other.given_height_border_box),
      content(with_content && other.content ? other.content->clone_box() : nullptr),
      content_is_text(other.content_is_text),
      layout_cache(with_content ? other.layout_cache : new_text_layout_cache()),
      width_cache(other.width_cache),
      border_styles(other.border_styles),
      border_hidden(other.border_hidden),
      border_transparent(other.border_transparent),
      row_borders(other.row_borders),
      first_in_row_group(other.first_in_row_group),
      last_in_row_group(other.last_in_row_group),
      row_collapsed(other.row_collapsed),
      visible(other.visible),
      empty_cells_hide(other.empty_cells_hide),
      font_stack_memo_(other.font_stack_memo_),
      text_widths_(with_content ? other.text_widths_ : CellTextWidthsMemo()) {}

TableCell TableCell::shell() const { return TableCell(*this, false); }

const std::shared_ptr<const RowBorderSets>& no_row_borders() {
  static const std::shared_ptr<const RowBorderSets> none = std::make_shared<const RowBorderSets>();
  return none;
}

RowBorderSets& TableCell::own_row_borders() {
  auto copy = std::make_shared<RowBorderSets>(*row_borders);
  RowBorderSets& own = *copy;
  row_borders = std::move(copy);
  return own;
}

TableCell& TableCell::operator=(const TableCell& other) {
  if (this != &other) *this = TableCell(other);
  return *this;
}

LaidOutLines TableCell::layout_lines(Pt avail_w) const {
  const Pt limit = pt_max(avail_w, no_room());
  return cached_text_lines(layout_cache, limit, text.size(), {"layout.tablecell.counts", "layout.tablecell.lines"},
                           [&] { return cell_lines(*this, limit); });
}

Pt TableCell::max_line_width() const {
  if (content) return pt_max(content->intrinsic_width().value_or(Pt{}), Pt{});
  return text_widths()->widest_line;
}

std::shared_ptr<const CellTextWidths> TableCell::text_widths() const {
  // Every piece is measured once per cell: the cell's width cache would only hold copies of the texts.
  static const SharedTextWidthCache kNoWidthCache;
  const TextStyleContext ctx{style, font_registry, font_stack_memo_, kNoWidthCache, "layout.tablecell.width"};
  return text_widths_.get(text, ctx, !no_wrap && !preserve_spaces);
}

Pt TableCell::widest_word() const {
  const std::shared_ptr<const CellTextWidths> widths = text_widths();
  if (widths->with_words) return widths->widest_word;
  Pt widest;
  std::vector<std::string_view> words;
  append_words(text, words, nullptr, cjk_breaking(style));
  for (std::string_view w : words) widest = pt_max(widest, measure_text_width(w));
  return widest;
}

Pt TableCell::narrowest_text_width() const {
  // overflow-wrap: break-word leaves the column at the cell's widest word.
  const bool anywhere = breaks_anywhere(style) && !breaks_only_overflowing_words(style);
  const std::shared_ptr<const CellTextWidths> widths = text_widths();
  if (anywhere) return widest_character();
  if (preserve_spaces && !no_wrap) {
    // White space kept: the widest piece between the breaks the lines are cut at, as a paragraph's.
    const TextStyleContext ctx = text_style_context();
    CharWidthMemo chars(ctx);
    Pt widest;
    for (const CellTextWidths::HardLine& line : widths->lines) {
      const auto cut_before = [&](size_t pos) {
        return anywhere_ranges && anywhere_ranges->allows_cut(line.start + pos);
      };
      widest = pt_max(widest, widest_unbroken_piece(widths->line_text(line), cjk_breaking(style), chars.between(),
                                                    chars, cut_before));
    }
    return widest;
  }
  if (!widths->with_words || widths->words.empty()) return measure_text_width(text);
  if (!anywhere_ranges) return widths->widest_word;
  Pt narrowest;
  for (const CellTextWidths::Word& w : widths->words) {
    const bool cut = anywhere_ranges->overlaps(w.start, w.start + w.size);
    narrowest = pt_max(narrowest, cut ? widest_character(widths->word_text(w)) : w.width);
  }
  return narrowest;
}

Pt TableCell::widest_character(std::string_view s) const {
  Pt widest;
  for_each_cluster(s, [&](char32_t, size_t start, size_t end) {
    widest = pt_max(widest, measure_text_width(s.substr(start, end - start)));
  });
  return widest;
}

Pt TableCell::widest_character() const { return widest_character(text); }

std::vector<std::string> split_long_word_by_width_paragraph(const TableCell& cell, std::string_view word,
                                                            Pt max_width) {
  return split_by_character_widths(cell.text_style_context(), word, max_width);
}

void TableCell::draw_text_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  if (registry()) canvas.note_text_registry(registry());
  draw_text_in_style(canvas, text_style_context(), x, y, s);
}

}  // namespace vellumdex::flowable

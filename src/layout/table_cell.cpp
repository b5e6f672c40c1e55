// Table cells: construction (with the cell line height), copies, and the cell's own text layout: measuring,
// breaking into lines, the widest unbroken line and drawing one line.
#include "layout/table_cell.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "layout/cached_text_lines.h"
#include "layout/text_font_access.h"
#include "layout/text_measure.h"

namespace vellumdex::flowable {
namespace {

// The style's own line height is the floor. The font's metrics can only raise it, and they count
// only when the line height is normal and the registry knows the font.
Pt cell_line_height(const TextStyle& style, const font::FontRegistry* registry) {
  if (!style.line_height_normal || registry == nullptr || !style.font_name) return style.line_height;
  const auto m = registry_metrics(*registry, *style.font_name);
  if (!m) return style.line_height;
  // Descent is subtracted, so a negative one adds to the height: ascent 800, descent -200 and gap
  // 90 give 1090 units, which is 10.9 pt at a font size of 10 pt.
  const int32_t units = int32_t{m->ascent} - int32_t{m->descent} + int32_t{m->line_gap};
  if (units <= 0) return style.line_height;
  return pt_max(style.line_height, style.font_size.mul_ratio(units, 1000));
}

// Calls f(piece) for each piece of s between line feeds, empty pieces included.
template <typename F>
void for_each_hard_line(std::string_view s, F&& f) {
  // The loop ends only after a piece with no line feed behind it. Empty text therefore gives one
  // empty piece, and text that ends in a line feed gives an empty last piece.
  for (size_t pos = 0;;) {
    const size_t lf = s.find('\n', pos);
    f(s.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos));
    if (lf == std::string_view::npos) return;
    pos = lf + 1;
  }
}

// Greedy fill of the words of one hard line (white space collapsing).
void fill_words(const TextStyleContext& ctx, std::string_view hard_line, Pt limit, Pt space_width,
                std::unordered_map<std::string_view, Pt>& word_widths, std::vector<std::string>& out) {
  std::string current;
  Pt current_w;
  std::vector<std::string_view> words;
  append_words(hard_line, words);
  for (std::string_view word : words) {
    // The map is shared by all hard lines of the cell, so a repeated word is measured once. Its
    // keys are views, so the text they point into must outlive it.
    auto it = word_widths.find(word);
    if (it == word_widths.end()) it = word_widths.emplace(word, measure_text_in_style(ctx, word)).first;
    const Pt ww = it->second;
    if (!current.empty()) {
      // With a limit of 50, a space of 3 and words of 20, 25 and 10, the first two make 48 and
      // share a line. The third would make 61, so it starts the next one.
      const Pt candidate = current_w + space_width + ww;
      if (candidate <= limit) {
        current += ' ';
        current.append(word);
        current_w = candidate;
        continue;
      }
      out.push_back(std::move(current));
      // A moved-from string has no specified value, so it is cleared before it is used again.
      current.clear();
      current_w = Pt{};
    }
    // A word too wide for a line of its own is cut into pieces. Since `current` stays empty, the
    // next word does not join the last piece but starts a new line.
    if (ww > limit) {
      for (std::string& piece : split_by_character_widths(ctx, word, limit)) out.push_back(std::move(piece));
    } else {
      current.assign(word);
      current_w = ww;
    }
  }
  // A hard line in which no word was found adds nothing to `out`.
  if (!current.empty()) out.push_back(std::move(current));
}

// Breaks the text in one of three ways. With no_wrap the hard lines stay whole whatever the limit,
// and this is tested first, so it wins over preserve_spaces. With preserve_spaces lines fill
// character by character, and otherwise word by word.
std::vector<std::string> break_cell_text(const TableCell& cell, Pt limit) {
  std::vector<std::string> texts;
  if (cell.no_wrap) {
    for_each_hard_line(cell.text, [&](std::string_view line) { texts.emplace_back(line); });
    return texts;
  }
  const TextStyleContext ctx = cell.text_style_context();
  if (cell.preserve_spaces) {
    CharWidthMemo widths(ctx);
    for_each_hard_line(cell.text, [&](std::string_view line) {
      if (line.empty()) {
        texts.emplace_back();
      } else {
        fill_by_characters(line, limit, widths, texts);
      }
    });
  } else {
    const Pt space = measure_text_in_style(ctx, " ");
    std::unordered_map<std::string_view, Pt> word_widths;
    for_each_hard_line(cell.text, [&](std::string_view line) {
      // An empty hard line is kept as a blank line here, because fill_words would drop it.
      if (line.empty()) {
        texts.emplace_back();
      } else {
        fill_words(ctx, line, limit, space, word_widths, texts);
      }
    });
  }
  // Text without a single word still gets one empty line, so the cell keeps the height of one
  // line.
  if (texts.empty()) texts.emplace_back();
  return texts;
}

// The lines of the cell's text for a width, each measured.
std::vector<LineLayout> cell_lines(const TableCell& cell, Pt limit) {
  std::vector<std::string> texts = break_cell_text(cell, limit);
  std::vector<LineLayout> lines;
  lines.reserve(texts.size());
  for (std::string& t : texts) {
    LineLayout line;
    // The finished line is measured as a whole, and this must come before its text is moved out
    // below.
    line.text_width = t.empty() ? Pt{} : cell.measure_text_width(t);
    line.width = line.text_width;
    line.text = std::move(t);
    lines.push_back(std::move(line));
  }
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
      border_color(border.color),
      inset_shadow(std::move(inset_shadow_in)),
      tag_role(std::move(tag_role_in)),
      scope(std::move(scope_in)),
      colspan(colspan_in == 0 ? 1 : colspan_in),
      root_font_size(root_font_size_in),
      font_registry(std::move(font_registry_in)),
      preserve_spaces(preserve_spaces_in),
      no_wrap(no_wrap_in) {
  // This reads the members, not the parameters, because style_in and font_registry_in have been
  // moved from by now.
  line_height = cell_line_height(style, font_registry.get());
  width_font_size = style.font_size;
  width_root_font_size = root_font_size;
}

// Copies a cell with or without what it shows. Nested content is cloned, so the two cells do not
// own the same object. Without content the copy gets a new layout cache, since the lines cached
// for the other cell's text would not fit its empty text. A member added to the class must be
// added here too, or copies made this way silently lose its value.
TableCell::TableCell(const TableCell& other, bool with_content)
    : text(with_content ? other.text : std::string()),
      style(other.style),
      text_align(other.text_align),
      vertical_align(other.vertical_align),
      padding(other.padding),
      background(other.background),
      border_widths(other.border_widths),
      border_color(other.border_color),
      inset_shadow(other.inset_shadow),
      tag_role(other.tag_role),
      scope(other.scope),
      colspan(other.colspan),
      root_font_size(other.root_font_size),
      font_registry(other.font_registry),
      preserve_spaces(other.preserve_spaces),
      no_wrap(other.no_wrap),
      line_height(other.line_height),
      width(other.width),
      width_font_size(other.width_font_size),
      width_root_font_size(other.width_root_font_size),
      min_height(other.min_height),
      content(with_content && other.content ? other.content->clone_box() : nullptr),
      layout_cache(with_content ? other.layout_cache : new_text_layout_cache()),
      width_cache(other.width_cache),
      border_styles(other.border_styles),
      border_hidden(other.border_hidden),
      border_transparent(other.border_transparent),
      row_border_widths(other.row_border_widths),
      row_border_colors(other.row_border_colors),
      row_border_styles(other.row_border_styles),
      row_border_hidden(other.row_border_hidden),
      row_group_border_widths(other.row_group_border_widths),
      row_group_border_colors(other.row_group_border_colors),
      row_group_border_styles(other.row_group_border_styles),
      row_group_border_hidden(other.row_group_border_hidden),
      first_in_row_group(other.first_in_row_group),
      last_in_row_group(other.last_in_row_group),
      row_collapsed(other.row_collapsed),
      visible(other.visible),
      empty_cells_hide(other.empty_cells_hide),
      font_stack_memo_(other.font_stack_memo_) {}

// The result keeps the style, borders, padding and minimum height but has neither text nor nested
// content.
TableCell TableCell::shell() const { return TableCell(*this, false); }

TableCell& TableCell::operator=(const TableCell& other) {
  // The temporary is handed to move assignment; without one this line would call itself without
  // end. The copy is complete before this cell changes, so an exception while copying leaves the
  // cell as it was.
  if (this != &other) *this = TableCell(other);
  return *this;
}

LaidOutLines TableCell::layout_lines(Pt avail_w) const {
  // The raised limit goes both to the cache and to the line breaking, so available widths of 0 and
  // 0.5 pt ask for the same lines as 1 pt.
  const Pt limit = pt_max(avail_w, Pt::new_pt(1));
  return cached_text_lines(layout_cache, limit, text.size(), {"layout.tablecell.counts", "layout.tablecell.lines"},
                           [&] { return cell_lines(*this, limit); });
}

Pt TableCell::max_line_width() const {
  // Nested content takes precedence over the text, and content without an intrinsic width counts
  // as 0.
  if (content) return pt_max(content->intrinsic_width().value_or(Pt{}), Pt{});
  Pt widest;
  // Each hard line is measured as written, so runs of spaces count in full here even when
  // fill_words would collapse them.
  for_each_hard_line(text, [&](std::string_view line) { widest = pt_max(widest, measure_text_width(line)); });
  return widest;
}

std::vector<std::string> split_long_word_by_width_paragraph(const TableCell& cell, std::string_view word,
                                                            Pt max_width) {
  return split_by_character_widths(cell.text_style_context(), word, max_width);
}

void TableCell::draw_text_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  draw_text_in_style(canvas, text_style_context(), x, y, s);
}

}  // namespace vellumdex::flowable

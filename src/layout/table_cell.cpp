// Table cells: construction (with the cell line height), copies, and the cell's own text layout: measuring,
// breaking into lines, the widest unbroken line and drawing one line.
#include "layout/table_cell.h"

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/canvas.h"
#include "core/utf8.h"
#include "layout/perf_context.h"
#include "layout/text_font_access.h"
#include "layout/text_measure.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;

Pt cell_line_height(const TextStyle& style, const font::FontRegistry* registry) {
  if (!style.line_height_normal || registry == nullptr || !style.font_name) return style.line_height;
  const auto m = registry_metrics(*registry, *style.font_name);
  if (!m) return style.line_height;
  const int32_t units = int32_t{m->ascent} - int32_t{m->descent} + int32_t{m->line_gap};
  if (units <= 0) return style.line_height;
  return pt_max(style.line_height, style.font_size.mul_ratio(units, 1000));
}

// Calls f(piece) for each piece of s between line feeds, empty pieces included.
template <typename F>
void for_each_hard_line(std::string_view s, F&& f) {
  for (size_t pos = 0;;) {
    const size_t lf = s.find('\n', pos);
    f(s.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos));
    if (lf == std::string_view::npos) return;
    pos = lf + 1;
  }
}

// Character widths measured at most once per call.
class CharWidths {
 public:
  explicit CharWidths(const TableCell& cell) : cell_(cell) {}
  Pt operator()(char32_t c, std::string_view ch) {
    if (c < 128) {
      auto& slot = ascii_[c];
      if (!slot) slot = cell_.measure_text_width(ch);
      return *slot;
    }
    auto it = other_.find(c);
    if (it == other_.end()) it = other_.emplace(c, cell_.measure_text_width(ch)).first;
    return it->second;
  }

 private:
  const TableCell& cell_;
  std::array<std::optional<Pt>, 128> ascii_{};
  std::unordered_map<char32_t, Pt> other_;
};

// Fills pieces character by character up to `limit`; an empty text gives one empty piece.
void fill_by_characters(std::string_view s, Pt limit, CharWidths& widths, std::vector<std::string>& out) {
  std::string current;
  Pt running;
  for_each_char(s, [&](char32_t c, size_t start, size_t end) {
    const std::string_view ch = s.substr(start, end - start);
    const Pt w = widths(c, ch);
    const Pt candidate = running + w;
    if (!current.empty() && candidate > limit) {
      out.push_back(std::move(current));
      current.assign(ch);
      running = w;
    } else {
      current.append(ch);
      running = candidate;
    }
  });
  out.push_back(std::move(current));
}

// The words of a hard line: maximal runs of characters without the White_Space property.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> words;
  size_t word_start = std::string_view::npos;
  for_each_char(s, [&](char32_t c, size_t start, size_t) {
    if (utf8::is_white_space(c)) {
      if (word_start != std::string_view::npos) words.push_back(s.substr(word_start, start - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = start;
    }
  });
  if (word_start != std::string_view::npos) words.push_back(s.substr(word_start));
  return words;
}

// Greedy fill of the words of one hard line (white space collapsing).
void fill_words(const TableCell& cell, std::string_view hard_line, Pt limit, Pt space_width,
                std::unordered_map<std::string_view, Pt>& word_widths, std::vector<std::string>& out) {
  std::string current;
  Pt current_w;
  for (std::string_view word : words_of(hard_line)) {
    auto it = word_widths.find(word);
    if (it == word_widths.end()) it = word_widths.emplace(word, cell.measure_text_width(word)).first;
    const Pt ww = it->second;
    if (!current.empty()) {
      const Pt candidate = current_w + space_width + ww;
      if (candidate <= limit) {
        current += ' ';
        current.append(word);
        current_w = candidate;
        continue;
      }
      out.push_back(std::move(current));
      current.clear();
      current_w = Pt{};
    }
    if (ww > limit) {
      for (std::string& piece : split_long_word_by_width_paragraph(cell, word, limit)) out.push_back(std::move(piece));
    } else {
      current.assign(word);
      current_w = ww;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
}

std::vector<std::string> break_cell_text(const TableCell& cell, Pt limit) {
  std::vector<std::string> texts;
  if (cell.no_wrap) {
    for_each_hard_line(cell.text, [&](std::string_view line) { texts.emplace_back(line); });
    return texts;
  }
  if (cell.preserve_spaces) {
    CharWidths widths(cell);
    for_each_hard_line(cell.text, [&](std::string_view line) {
      if (line.empty()) {
        texts.emplace_back();
      } else {
        fill_by_characters(line, limit, widths, texts);
      }
    });
  } else {
    const Pt space = cell.measure_text_width(" ");
    std::unordered_map<std::string_view, Pt> word_widths;
    for_each_hard_line(cell.text, [&](std::string_view line) {
      if (line.empty()) {
        texts.emplace_back();
      } else {
        fill_words(cell, line, limit, space, word_widths, texts);
      }
    });
  }
  if (texts.empty()) texts.emplace_back();
  return texts;
}

void draw_string(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) {
  canvas.push_command(cmd::DrawString{x, y, std::string(s)});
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
  line_height = cell_line_height(style, font_registry.get());
  width_font_size = style.font_size;
  width_root_font_size = root_font_size;
}

TableCell::TableCell(const TableCell& other)
    : text(other.text),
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
      content(other.content ? other.content->clone_box() : nullptr),
      layout_cache(other.layout_cache),
      width_cache(other.width_cache),
      border_styles(other.border_styles),
      border_hidden(other.border_hidden),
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

TableCell& TableCell::operator=(const TableCell& other) {
  if (this != &other) *this = TableCell(other);
  return *this;
}

Pt TableCell::measure_text_width(std::string_view s) const {
  // A soft hyphen is an invisible break opportunity, never a drawn character, as in paragraphs.
  if (contains_soft_hyphen(s)) return measure_text_width(strip_soft_hyphens(s));

  const PerfContext* perf = current_perf_context();
  if (width_cache) {
    std::optional<Pt> hit;
    width_cache->with([&](TextWidthCache& cache) {
      if (const Pt* w = cache.find(s)) {
        hit = *w;
        if (perf) perf->logger.log_counts("layout.tablecell.width", perf->doc_index, {{"cache_hit", 1}});
      }
    });
    if (hit) return *hit;
  }

  Pt width;
  if (s.find('\t') != std::string_view::npos) {
    const Pt tab = resolve_tab_advance(style, measure_text_width(" "));
    Pt total;
    bool first = true;
    for (size_t pos = 0;;) {
      const size_t end = s.find('\t', pos);
      const std::string_view piece = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (!first) total = total + tab;
      first = false;
      if (!piece.empty()) total = total + measure_text_width(piece);
      if (end == std::string_view::npos) break;
      pos = end + 1;
    }
    width = pt_max(total, Pt{});
  } else {
    Pt base;
    if (const font::FontRegistry* reg = registry()) {
      const auto memo = font_stack();
      const FontStack& stack = memo->stack;
      base = stack.fallbacks.empty()
                 ? registry_measure(*reg, *stack.primary, style.font_size, s)
                 : registry_measure_with_fallbacks(*reg, stack.primary, stack.fallbacks, style.font_size, s);
    } else {
      const Pt per_char = pt_max(Pt::from_f32(style.font_size.to_f32() * 0.6f), Pt::new_pt(1));
      base = pt_times_count(per_char, char_count(s));
    }
    width = text_width_with_spacing(base, style.letter_spacing, style.word_spacing, s);
  }

  if (width_cache) width_cache->with([&](TextWidthCache& cache) { cache.insert(s, width); });
  if (perf) perf->logger.log_counts("layout.tablecell.width", perf->doc_index, {{"cache_miss", 1}});
  return width;
}

LaidOutLines TableCell::layout_lines(Pt avail_w) const {
  const PerfSpan span;
  const PerfContext* perf = span.context();
  const Pt limit = pt_max(avail_w, Pt::new_pt(1));
  const int64_t key = limit.to_millis();

  auto log_records = [&](size_t lines, bool hit) {
    if (!perf) return;
    perf->logger.log_counts("layout.tablecell.counts", perf->doc_index,
                            {{"bytes", text.size()}, {"lines", lines}, {hit ? "cache_hit" : "cache_miss", 1}});
    span.log("layout.tablecell.lines");
  };

  if (layout_cache) {
    LaidOutLines hit;
    layout_cache->with([&](TextLayoutCache& cache) {
      if (const LaidOutLines* lines = cache.find(key)) {
        hit = *lines;
        log_records(hit->size(), true);
      }
    });
    if (hit) return hit;
  }

  std::vector<std::string> texts = break_cell_text(*this, limit);
  std::vector<LineLayout> lines;
  lines.reserve(texts.size());
  for (std::string& t : texts) {
    LineLayout line;
    line.text_width = t.empty() ? Pt{} : measure_text_width(t);
    line.width = line.text_width;
    line.text = std::move(t);
    lines.push_back(std::move(line));
  }
  LaidOutLines shared = std::make_shared<const std::vector<LineLayout>>(std::move(lines));
  if (layout_cache) layout_cache->with([&](TextLayoutCache& cache) { cache.insert(key, shared); });
  log_records(shared->size(), false);
  return shared;
}

Pt TableCell::max_line_width() const {
  if (content) return pt_max(content->intrinsic_width().value_or(Pt{}), Pt{});
  Pt widest;
  for_each_hard_line(text, [&](std::string_view line) { widest = pt_max(widest, measure_text_width(line)); });
  return widest;
}

std::vector<std::string> split_long_word_by_width_paragraph(const TableCell& cell, std::string_view word,
                                                            Pt max_width) {
  CharWidths widths(cell);
  std::vector<std::string> pieces;
  fill_by_characters(word, max_width, widths, pieces);
  return pieces;
}

void TableCell::draw_text_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const {
  if (contains_soft_hyphen(s)) {
    draw_text_line(canvas, x, y, strip_soft_hyphens(s));
    return;
  }
  if (auto expanded = expanded_integer_tabs(style.tab_size, s)) {
    draw_text_line(canvas, x, y, *expanded);
    return;
  }
  if (s.find('\t') != std::string_view::npos) {
    // A tab is a fixed advance, not a tab stop.
    const Pt tab = resolve_tab_advance(style, measure_text_width(" "));
    bool first = true;
    for (size_t pos = 0;;) {
      const size_t end = s.find('\t', pos);
      const std::string_view piece = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      if (!first) x = x + tab;
      first = false;
      if (!piece.empty()) {
        draw_text_line(canvas, x, y, piece);
        x = x + measure_text_width(piece);
      }
      if (end == std::string_view::npos) break;
      pos = end + 1;
    }
    return;
  }

  const font::FontRegistry* reg = registry();
  if (!reg) {
    // Without a registry spacing is not drawn (measuring still counts it).
    canvas.set_font_name(*resolve_font_variant_name(nullptr, style.font_name, style.font_weight, style.font_style));
    draw_string(canvas, x, y, s);
    return;
  }
  const auto memo = font_stack();
  const FontStack& stack = memo->stack;
  std::vector<TextFontRun> runs;
  if (stack.fallbacks.empty()) {
    // A chain of one font gives every character to it: one run of the whole text.
    if (!s.empty()) runs.push_back(TextFontRun{std::string(s), stack.primary});
  } else {
    runs = registry_split_runs(*reg, stack.primary, stack.fallbacks, s);
  }

  if (style.letter_spacing == Pt{} && style.word_spacing == Pt{}) {
    for (size_t i = 0; i < runs.size(); ++i) {
      const TextFontRun& run = runs[i];
      emit_font_resolution_meta(canvas, *reg, style.font_name, *run.font_name, *stack.primary);
      canvas.set_font_name(*run.font_name);
      draw_string(canvas, x, y, run.text);
      if (i + 1 < runs.size()) x = x + registry_measure(*reg, *run.font_name, style.font_size, run.text);
    }
    return;
  }

  // With spacing each character is placed on its own, followed by its spacing unless it is the line's last.
  size_t chars_left = char_count(s);
  for (const TextFontRun& run : runs) {
    emit_font_resolution_meta(canvas, *reg, style.font_name, *run.font_name, *stack.primary);
    canvas.set_font_name(*run.font_name);
    if (!registry_knows(*reg, *run.font_name)) {
      draw_string(canvas, x, y, run.text);
      x = x + registry_measure(*reg, *run.font_name, style.font_size, run.text);
      const size_t n = char_count(run.text);
      chars_left = chars_left > n ? chars_left - n : 0;
      continue;
    }
    const std::string_view rt = run.text;
    for_each_char(rt, [&](char32_t c, size_t start, size_t end) {
      const std::string_view ch = rt.substr(start, end - start);
      draw_string(canvas, x, y, ch);
      Pt gap;
      if (chars_left >= 2) {
        gap = (c == U' ' && style.word_spacing != Pt{}) ? style.letter_spacing + style.word_spacing
                                                        : style.letter_spacing;
      }
      x = x + registry_measure(*reg, *run.font_name, style.font_size, ch) + gap;
      if (chars_left > 0) --chars_left;
    });
  }
}

}  // namespace vellumdex::flowable

// Measuring a cell's text once: hard lines, words and a space, and the memo that keeps the record with the cell.
#include "layout/tables/table_cell_widths.h"

#include <utility>

#include "core/bidi_runs.h"
#include "layout/text/cjk_line_breaks.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

CellTextWidths measure_cell_text(std::string_view text, const TextStyleContext& cell_ctx, bool with_words) {
  // Lines and words are pieces of the text: one scan of it spares one per piece.
  TextStyleContext ctx = cell_ctx;
  ctx.left_to_right_only = !ctx.style.right_to_left && !bidi::may_hold_right_to_left(text);
  CellTextWidths r;
  r.text.assign(text);
  r.with_words = with_words;
  const std::string_view t = r.text;
  bool needs_space = false;
  const CjkBreaking cjk = cjk_breaking(ctx.style);
  std::vector<size_t> cjk_breaks;
  for (size_t pos = 0;;) {
    const size_t lf = t.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? t.size() : lf;
    CellTextWidths::HardLine line{pos, end - pos, r.words.size(), 0, Pt{}};
    const std::string_view line_text = t.substr(pos, end - pos);
    line.width = measure_text_in_style(ctx, line_text);
    r.widest_line = pt_max(r.widest_line, line.width);
    if (with_words) {
      // The words as append_words finds them: maximal runs without collapsible white space, cut after a
      // typographic space that allows a break and inside CJK text where a line may break (the pieces glued).
      bool glued = false;
      bool holds_cjk = false;
      auto add_piece = [&](size_t start, size_t stop) {
        const std::string_view w = line_text.substr(start, stop - start);
        // A line of one word is that word: its width is already known.
        const Pt width = w.size() == line_text.size() ? line.width : measure_text_in_style(ctx, w);
        r.words.push_back({pos + start, w.size(), width, glued});
        r.widest_word = pt_max(r.widest_word, width);
        ++line.word_count;
        glued = false;
      };
      auto add_word = [&](size_t start, size_t stop) {
        if (holds_cjk) {
          holds_cjk = false;
          cjk_breaks.clear();
          append_cjk_breaks(line_text.substr(start, stop - start), cjk, cjk_breaks);
          size_t piece = start;
          for (const size_t at : cjk_breaks) {
            add_piece(piece, start + at);
            piece = start + at;
            glued = true;
          }
          start = piece;
        }
        add_piece(start, stop);
      };
      size_t word_start = std::string_view::npos;
      for_each_char(line_text, [&](char32_t c, size_t start, size_t end) {
        const bool ws = utf8::is_collapsible_space(c);
        if (ws) {
          if (word_start != std::string_view::npos) add_word(word_start, start);
          word_start = std::string_view::npos;
          glued = false;  // white space after a cut: the next word is set off by a space
        } else if (word_start == std::string_view::npos) {
          word_start = start;
        }
        if (c >= 0x80 && utf8::is_breaking_space(c)) {
          add_word(word_start, end);
          word_start = std::string_view::npos;
          glued = true;
        } else if (c >= 0x1100) {
          holds_cjk = holds_cjk || is_cjk_char(c);
        }
      });
      if (word_start != std::string_view::npos) add_word(word_start, line_text.size());
      needs_space = needs_space || line.word_count >= 2;
    }
    r.lines.push_back(line);
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  if (needs_space) r.space = measure_text_in_style(ctx, " ");
  return r;
}

std::shared_ptr<const CellTextWidths> CellTextWidthsMemo::get(std::string_view text, const TextStyleContext& ctx,
                                                              bool with_words) const {
  std::shared_ptr<const CellTextWidths> r = slot_.load(std::memory_order_acquire);
  if (r && r->with_words == with_words && r->text == text) return r;
  r = std::make_shared<const CellTextWidths>(measure_cell_text(text, ctx, with_words));
  slot_.store(r, std::memory_order_release);
  return r;
}

}  // namespace vellumdex::flowable

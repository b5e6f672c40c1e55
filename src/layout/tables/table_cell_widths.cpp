// Measuring a cell's text once: hard lines, words and a space, and the memo that keeps the record with the cell.
#include "layout/tables/table_cell_widths.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/bidi_runs.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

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
  std::vector<std::string_view> words;
  std::vector<bool> glued;
  const Pt between = ctx.style.font_size > Pt{} ? ctx.style.letter_spacing : Pt{};
  const auto measure = [&](std::string_view s) { return measure_text_in_style(ctx, s); };
  for (size_t pos = 0;;) {
    const size_t lf = t.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? t.size() : lf;
    CellTextWidths::HardLine line{pos, end - pos, r.words.size(), 0, Pt{}};
    const std::string_view line_text = t.substr(pos, end - pos);
    line.width = measure_text_in_style(ctx, line_text);
    r.widest_line = pt_max(r.widest_line, line.width);
    if (with_words) {
      // The words as paragraphs cut theirs, so that a cell and a paragraph break the same text alike.
      words.clear();
      glued.clear();
      append_words(line_text, words, &glued, cjk);
      for (size_t k = 0; k < words.size(); ++k) {
        const std::string_view w = words[k];
        // A line of one word is that word: its width is already known.
        const Pt width = w.size() == line_text.size() ? line.width : measure(w);
        const bool is_glued = !glued.empty() && glued[k];
        const Pt advance =
            is_glued ? glued_piece_advance(words[k - 1], r.words.back().width, w, width,
                                        letter_spacing_after(between, words[k - 1]), measure)
                    : Pt{};
        r.words.push_back({static_cast<size_t>(w.data() - t.data()), w.size(), width, is_glued, advance});
        r.widest_word = pt_max(r.widest_word, width);
      }
      line.word_count = words.size();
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

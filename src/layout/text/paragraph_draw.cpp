// Paragraph drawing: tags, colour and size, then each line aligned, justified between words or characters, or
// set in vertical columns, with its shadows, text and decorations.
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "core/bidi_runs.h"
#include "core/canvas.h"
#include "core/utf8.h"
#include "layout/text/word_line_breaks.h"
#include "layout/text/paragraph.h"
#include "layout/text/sideways_runs.h"
#include "layout/pagination/wide_content.h"
#include "layout/perf_context.h"
#include "layout/text/text_decoration.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {
namespace {

// Whether the line is drawn in runs (it holds text set right to left), not as one left-to-right run.
bool has_right_to_left_runs(std::string_view text, bool right_to_left) {
  if (!bidi::needs_runs(text, right_to_left)) return false;
  std::vector<bidi::BidiRun> runs;
  return bidi::visual_runs(text, right_to_left, runs);
}

// Room beyond the text width at or below which a justified line is set flush left.
const Pt kJustifyThreshold = Pt::from_millis(10);

int32_t clamp_count(size_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

// The milli-points of Pt::from_millis(a) + Pt::from_millis(b) given a and b. Within the range of Pt a milli-point
// count survives the round trip through Pt unchanged; past it the sum saturates as Pt addition does.
int64_t add_millis(int64_t a, int64_t b) {
  constexpr int64_t kSafe = (int64_t{1} << 31) * 1000 - 1;
  const int64_t s = a + b;
  return (s > -kSafe && s < kSafe) ? s : Pt::from_millis(s).to_millis();
}

struct LinePlace {
  const TextStyleContext& ctx;  // the paragraph's, with its font chain at hand
  const LineLayout& line;
  Pt x;  // the paragraph's left edge
  Pt y;  // top of the line box
  Pt avail;
};

// Where a line drawn as it stands starts, from the paragraph's left edge.
Pt plain_line_start(const Paragraph& p, const LinePlace& at, uint8_t align) {
  Pt offset;
  const Pt free = at.avail - at.line.width;
  if (free < Pt{}) {
    // A line too long for its box starts at its start edge and runs out past its end, whatever its alignment:
    // to the left in a right-to-left paragraph.
    if (p.style.right_to_left) offset = free;
  } else if (align == kAlignCenter || align == kAlignRight) {
    offset = align == kAlignCenter ? free / 2 : free;
  }
  return offset + at.line.indent;
}

void draw_plain(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at, uint8_t align) {
  const Pt xl = at.x + plain_line_start(p, at, align);
  p.draw_text_shadows_for_line(canvas, xl, at.y, at.line.text, at.line.text_width);
  draw_text_in_style(canvas, at.ctx, xl, at.y, at.line.text);
  draw_text_decorations(canvas, p.style, p.registry(), xl, at.y, at.line.text_width);
}

// The words of a justified line and their widths, kept from line to line to reuse their storage.
struct JustifyScratch {
  std::vector<std::string_view> words;
  std::vector<Pt> widths;
};

// Draws two or more words with `extra` room shared equally between their gaps.
void draw_words_spread(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at,
                       std::span<const std::string_view> words, std::span<const Pt> widths, Pt room, Pt extra) {
  // Words hold no tab; one look at the line for soft hyphens answers for all of them.
  const bool plain = !contains_soft_hyphen(at.line.text);
  // Sums and the pen move in milli-points, as Pt addition would move them, without a round trip through Pt per
  // step.
  int64_t sum_m = 0;
  for (Pt w : widths) sum_m = add_millis(sum_m, w.to_millis());
  // Each gap is the line's own white-space width plus the extra room, shared equally.
  const Pt gap = (pt_max(at.line.text_width - Pt::from_millis(sum_m), Pt{}) + extra) / clamp_count(words.size() - 1);
  const int64_t gap_m = gap.to_millis();
  int64_t xk_m = (at.x + at.line.indent).to_millis();
  // Most lines: no shadows, and every word one run in one font. The words are then recorded as drawing each
  // in turn records them, without asking again for each word which road it takes: the font is set before the
  // first word (setting it again would record nothing), and a note on the font, when one is due, still comes
  // before each word.
  const std::string* font = plain && p.style.text_shadow.empty() ? single_run_font(at.ctx) : nullptr;
  if (font != nullptr) {
    const bool note = p.style.font_name.get() != font || names_default_font(p.style.font_name);
    bool font_set = false;
    for (size_t i = 0; i < words.size(); ++i) {
      if (!words[i].empty()) {
        if (note) emit_font_resolution_meta(canvas, *p.registry(), p.style.font_name, *font, *font);
        if (!font_set) {
          canvas.set_font_name(*font);
          font_set = true;
        }
        canvas.push_command(canvas::cmd::DrawString{Pt::from_millis(xk_m), at.y, std::string(words[i])});
      }
      xk_m = add_millis(xk_m, widths[i].to_millis());
      if (i + 1 < words.size()) xk_m = add_millis(xk_m, gap_m);
    }
    draw_text_decorations(canvas, p.style, p.registry(), at.x + at.line.indent, at.y, room);
    return;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const Pt xk = Pt::from_millis(xk_m);
    p.draw_text_shadows_for_line(canvas, xk, at.y, words[i], widths[i]);
    if (plain) {
      draw_plain_text_in_style(canvas, at.ctx, xk, at.y, words[i]);
    } else {
      draw_text_in_style(canvas, at.ctx, xk, at.y, words[i]);
    }
    xk_m = add_millis(xk_m, widths[i].to_millis());
    if (i + 1 < words.size()) xk_m = add_millis(xk_m, gap_m);
  }
  draw_text_decorations(canvas, p.style, p.registry(), at.x + at.line.indent, at.y, room);
}

// Cuts t at every U+0020, keeping empty pieces.
// Measures the pieces of a line and draws them with the room left on the line shared between their gaps; false
// (nothing drawn) when too little room is left to spread.
bool spread_measured_pieces(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at,
                            std::span<const std::string_view> pieces, JustifyScratch& scratch) {
  const Pt room = pt_max(at.avail - at.line.indent, Pt{});
  const Pt extra = room - at.line.text_width;
  if (extra <= kJustifyThreshold) return false;
  std::vector<Pt>& widths = scratch.widths;
  widths.clear();
  for (std::string_view piece : pieces) widths.push_back(measure_text_in_style(at.ctx, piece));
  draw_words_spread(p, canvas, at, pieces, widths, room, extra);
  return true;
}

void cut_at_spaces(std::string_view t, std::vector<std::string_view>& out) {
  out.clear();
  // Words are a few letters long: a plain scan beats a library search started for each of them.
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ' ') {
      out.push_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(t.substr(start));
}

// The words of a line laid out with their widths: the line is those words joined by single spaces.
void split_at_spaces(std::string_view t, size_t count, std::vector<std::string_view>& words) {
  words.reserve(count);
  cut_at_spaces(t, words);
}

// A justified line with right-to-left runs: the gaps widened as draw_words_spread widens them, the words and
// gaps met in visual order, each run's pieces drawn in the run's direction. False when the line does not qualify
// (as for a line of one direction).
bool draw_bidi_word_justified(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at,
                              JustifyScratch& scratch, std::span<const bidi::BidiRun> runs) {
  const std::string_view t = at.line.text;
  std::vector<std::string_view>& words = scratch.words;
  cut_at_spaces(t, words);
  // Exactly one U+0020 between words: double, leading, trailing or other white space prevents justification.
  if (words.size() < 2) return false;
  for (std::string_view w : words) {
    if (w.empty()) return false;
  }
  bool other_space = false;
  for_each_char(t, [&](char32_t c, size_t, size_t) {
    other_space = other_space || (c != U' ' && is_white_space_char(c));
  });
  if (other_space) return false;
  const Pt room = pt_max(at.avail - at.line.indent, Pt{});
  const Pt extra = room - at.line.text_width;
  if (extra <= kJustifyThreshold) return false;
  int64_t sum_m = 0;
  if (at.line.word_widths.size() == words.size()) {
    for (Pt w : at.line.word_widths) sum_m = add_millis(sum_m, w.to_millis());
  } else {
    for (std::string_view w : words) sum_m = add_millis(sum_m, measure_text_in_style(at.ctx, w).to_millis());
  }
  const Pt gap = (pt_max(at.line.text_width - Pt::from_millis(sum_m), Pt{}) + extra) / clamp_count(words.size() - 1);
  Pt xk = at.x + at.line.indent;
  std::vector<std::string_view> pieces;
  for (size_t r = 0; r < runs.size(); ++r) {
    const bidi::BidiRun& run = runs[r];
    cut_at_spaces(t.substr(run.start, run.end - run.start), pieces);
    // Left to right on the page: a right-to-left run from its end.
    for (size_t k = 0; k < pieces.size(); ++k) {
      const std::string_view piece = run.right_to_left ? pieces[pieces.size() - 1 - k] : pieces[k];
      if (!piece.empty()) {
        const Pt w = measure_text_in_style(at.ctx, piece);
        p.draw_text_shadows_for_line(canvas, xk, at.y, piece, w);
        draw_run_in_style(canvas, at.ctx, xk, at.y, piece, run.right_to_left);
        xk = xk + w;
      }
      if (k + 1 < pieces.size()) xk = xk + gap;
    }
  }
  draw_text_decorations(canvas, p.style, p.registry(), at.x + at.line.indent, at.y, room);
  return true;
}

// Widens the gaps between words; false when the line does not qualify (then it is drawn flush left).
bool draw_word_justified(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at, JustifyScratch& scratch) {
  const std::string_view t = at.line.text;
  std::vector<bidi::BidiRun> runs;
  if (bidi::needs_runs(t, p.style.right_to_left) && bidi::visual_runs(t, p.style.right_to_left, runs)) {
    return draw_bidi_word_justified(p, canvas, at, scratch, runs);
  }
  std::vector<std::string_view>& words = scratch.words;
  const std::vector<Pt>& known = at.line.word_widths;
  if (!known.empty()) {
    // Measured while breaking the line: the words, single spaces between them, and their widths.
    const Pt room = pt_max(at.avail - at.line.indent, Pt{});
    const Pt extra = room - at.line.text_width;
    if (extra <= kJustifyThreshold) return false;
    split_at_spaces(t, known.size(), words);
    if (words.size() == known.size()) {
      draw_words_spread(p, canvas, at, words, known, room, extra);
      return true;
    }
  }
  words.clear();
  size_t spaces = 0;
  size_t start = 0;
  bool in_word = false;
  for_each_char(t, [&](char32_t c, size_t s, size_t) {
    spaces += c == U' ';
    const bool ws = is_white_space_char(c);
    if (ws && in_word) {
      words.push_back(t.substr(start, s - start));
      in_word = false;
    } else if (!ws && !in_word) {
      start = s;
      in_word = true;
    }
  });
  if (in_word) words.push_back(t.substr(start));
  // Exactly one U+0020 between words: double, leading, trailing or other white space prevents justification.
  if (words.size() < 2 || words.size() != spaces + 1) return false;

  return spread_measured_pieces(p, canvas, at, words, scratch);
}


// Draws the characters one by one, each at its measured width plus the spacing and the gap: the road without a
// font registry, where spacing is not drawn.
void draw_chars_spread(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at, std::string_view t, Pt gap) {
  const TextStyle& st = p.style;
  const size_t n = char_count(t);
  Pt xk = at.x + at.line.indent;
  size_t index = 0;
  for_each_char(t, [&](char32_t c, size_t s, size_t e) {
    const std::string_view ch = t.substr(s, e - s);
    const Pt w = measure_text_in_style(at.ctx, ch);
    p.draw_text_shadows_for_line(canvas, xk, at.y, ch, w);
    draw_text_in_style(canvas, at.ctx, xk, at.y, ch);
    xk = xk + w;
    if (++index < n) {
      const Pt spacing =
          (utf8::is_word_separator(c) && st.word_spacing != Pt{}) ? st.letter_spacing + st.word_spacing
                                                                  : st.letter_spacing;
      xk = xk + spacing + gap;
    }
  });
}

// Spreads the extra room between every pair of characters; false when the line does not qualify. The line is
// drawn as spaced text whose letter spacing holds the gap: its characters stand where they would stand drawn
// one by one, and text readers still see its words.
bool draw_char_justified(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at) {
  // Soft hyphens are invisible and take no room: the gaps stand between the characters drawn.
  std::string stripped;
  std::string_view t = at.line.text;
  if (contains_soft_hyphen(t)) {
    stripped = strip_soft_hyphens(t);
    t = stripped;
  }
  // Characters spread one by one would stand in the order they were written: such a line is set at its start.
  if (has_right_to_left_runs(t, p.style.right_to_left)) return false;
  // Text shaped as a whole is spread between its clusters, as its letter spacing is.
  const size_t gaps = at.ctx.registry ? letter_spacing_points(at.ctx, t) : char_count(t) - 1;
  if (char_count(t) < 2 || gaps == 0) return false;
  const Pt room = pt_max(at.avail - at.line.indent, Pt{});
  const Pt extra = room - at.line.text_width;
  if (extra <= kJustifyThreshold) return false;
  const Pt gap = extra / clamp_count(gaps);
  const TextStyle& st = p.style;
  const Pt xl = at.x + at.line.indent;
  if (!at.ctx.registry) {
    draw_chars_spread(p, canvas, at, t, gap);
  } else {
    TextStyle spread = st;
    spread.letter_spacing = st.letter_spacing + gap;
    // Nothing is measured in this style but character by character, without a cache: the paragraph's cache holds
    // the widths of its own style.
    static const SharedTextWidthCache kNoCache;
    TextStyleContext spread_ctx{spread, at.ctx.registry, at.ctx.font_stack_memo, kNoCache, at.ctx.width_counter};
    spread_ctx.stack = at.ctx.stack;
    spread_ctx.primary_draws_all = at.ctx.primary_draws_all;
    spread_ctx.left_to_right_only = true;
    p.draw_text_shadows_for_line(canvas, xl, at.y, t, room, &spread_ctx);
    draw_plain_text_in_style(canvas, spread_ctx, xl, at.y, t);
  }
  draw_text_decorations(canvas, st, p.registry(), xl, at.y, room);
  return true;
}

// A line without spaces holding Chinese or Japanese characters, which leave word justification nothing to widen:
// the room is spread beside each of those characters, as a browser spreads it, so that the line ends at the edge.
// Runs of other text between them (a number, a Latin word, Korean) stay whole. False when the line does not
// qualify.
bool draw_ideographic_justified(const Paragraph& p, canvas::Canvas& canvas, const LinePlace& at,
                                JustifyScratch& scratch) {
  const std::string_view t = at.line.text;
  if (t.find(' ') != std::string_view::npos) return false;
  std::vector<std::string_view>& pieces = scratch.words;
  pieces.clear();
  bool ideographic = false, previous = false, every_gap = true;
  size_t start = 0;
  for_each_char(t, [&](char32_t c, size_t s, size_t) {
    const bool here = is_cjk_char(c) && !is_hangul_char(c);
    if (s > 0) {
      if (here || previous) {
        pieces.push_back(t.substr(start, s - start));
        start = s;
      } else {
        every_gap = false;
      }
    }
    ideographic = ideographic || here;
    previous = here;
  });
  pieces.push_back(t.substr(start));
  if (!ideographic || pieces.size() < 2) return false;
  // Room beside every character: the line is drawn as one spaced text.
  if (every_gap) return draw_char_justified(p, canvas, at);
  if (has_right_to_left_runs(t, p.style.right_to_left)) return false;
  return spread_measured_pieces(p, canvas, at, pieces, scratch);
}

}  // namespace

void Paragraph::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  if (style.visible) {
    if (registry()) canvas.note_text_registry(registry());
    if (tag_role) canvas.begin_tag(*tag_role, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    canvas.set_fill_color(style.color);
    canvas.set_font_size(style.font_size);
    if (!is_vertical()) {
      draw_horizontal(canvas, x, y, avail_w);
    } else {
      draw_vertical(canvas, x, y, avail_w, avail_h);
    }
    if (tag_role) canvas.end_tag();
  }
  span.log("layout.text.draw");
}

std::optional<Pt> Paragraph::last_line_end(Pt avail_w) const {
  if (is_vertical() || style.right_to_left) return std::nullopt;
  const LineSpan lines = line_span(avail_w);
  if (lines.size() == 0) return std::nullopt;
  const LineLayout& line = lines[lines.size() - 1];
  // The last line of the block, unless a split part continues it: aligned as draw_horizontal aligns it.
  const uint8_t align = (!continues_after && text_align_last != kAlignLastAuto) ? text_align_last : text_align;
  if (align == kAlignJustify && !continues_after && text_align_last == kAlignJustify) {
    return types::pt_max(avail_w, line.width);
  }
  const TextStyleContext ctx = text_style_context();
  const LinePlace at{ctx, line, Pt{}, Pt{}, avail_w};
  return plain_line_start(*this, at, align == kAlignJustify ? kAlignLeft : align) + line.text_width;
}

void Paragraph::draw_horizontal(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w) const {
  const LineSpan lines = line_span(avail_w);
  const Pt lh = line_height();
  // The font chain is looked up once for all the pieces of all the lines.
  const FontStackMemo::Ref chain = registry() ? font_stack() : FontStackMemo::Ref();
  TextStyleContext ctx = text_style_context();
  if (chain) ctx.stack = &chain->stack;
  JustifyScratch scratch;
  // Each line's text stands on its strut's baseline.
  Pt yi = y + text_drop();
  Pt widest;
  size_t widest_line = 0;
  LinesPulledLeft pulled_left;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineLayout& line = lines[i];
    if (line.width > widest) {
      widest = line.width;
      widest_line = i;
    }
    // A line ends its segment before a forced break, and ends the block unless a split part continues it.
    const bool last = i + 1 < lines.size() ? lines[i + 1].after_forced_break : !continues_after;
    const uint8_t align = (last && text_align_last != kAlignLastAuto) ? text_align_last : text_align;
    // One split of the whole line tells whether its pieces need splitting over the chain at all.
    TextStyleContext line_ctx = ctx;
    line_ctx.primary_draws_all =
        chain && !chain->stack.fallbacks.empty() && primary_draws_all(*registry(), chain->stack, line.text);
    const LinePlace at{line_ctx, line, x, yi, avail_w};
    bool drawn = false;
    if (align == kAlignJustify && (!last || text_align_last == kAlignJustify)) {
      const bool eligible = !preserve_spaces && !line.text.empty() && line.text.find('\t') == std::string::npos;
      if (eligible) {
        switch (style.text_justify) {
          case flowable::TextJustifyMode::None:
            break;
          case flowable::TextJustifyMode::InterCharacter:
            drawn = draw_char_justified(*this, canvas, at);
            break;
          case flowable::TextJustifyMode::Auto:
            drawn = draw_word_justified(*this, canvas, at, scratch);
            // Chinese and Japanese are written without spaces: their lines are spread between characters, as a
            // browser spreads them, so that each ends at the edge.
            if (!drawn) drawn = draw_ideographic_justified(*this, canvas, at, scratch);
            break;
          case flowable::TextJustifyMode::InterWord:
            drawn = draw_word_justified(*this, canvas, at, scratch);
            break;
        }
      }
    }
    // A line left unjustified sits at the start: the right edge of a right-to-left paragraph.
    const uint8_t start = style.right_to_left ? kAlignRight : kAlignLeft;
    if (!drawn) draw_plain(*this, canvas, at, align == kAlignJustify ? start : align);
    const Pt line_start = x + plain_line_start(*this, at, align == kAlignJustify ? start : align);
    pulled_left.note(canvas, line_ctx, line.text, line_start, yi, lh);
    yi = yi + lh;
  }
  const Pt drawn_height = pt_times_count(lh, lines.size());
  pulled_left.report();
  // A right-to-left line wider than the box runs out to the left: its right end stays at the box's.
  const Pt left = style.right_to_left ? pt_min(avail_w - widest, Pt{}) : Pt{};
  if (const Pt right = right_on_page(canvas, Rect{x + left, y, widest, drawn_height}); past_right_edge(right)) {
    // Named by its start when no element with a selector holds it.
    const std::string what = text_line_name(lines[widest_line].text);
    // Lines wrapped at a width they were given are wide by their container; an unbreakable piece past the edge
    // is wide by itself.
    const Pt least = min_content_width().value_or(widest);
    const bool own = past_right_edge(right_on_page(canvas, Rect{x + left, y, least, drawn_height}));
    note_drawn_right_edge(right, what, own);
  }
}

void Paragraph::draw_vertical(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const LineSpan columns = column_span(avail_h);
  const size_t per_band = columns_per_band(avail_w);
  const Pt pitch = pt_max(line_height(), Pt::new_pt(1));
  const bool left_to_right = style.writing_mode == flowable::WritingModeMode::VerticalLr ||
                             style.writing_mode == flowable::WritingModeMode::SidewaysLr;
  // sideways-lr reads upwards: each column starts at the bottom of its band, as long as the band's longest column.
  const bool upwards = style.writing_mode == flowable::WritingModeMode::SidewaysLr;
  Pt band_top = y;
  Pt extent;
  std::vector<SidewaysRun> runs;
  for (size_t j = 0; j < columns.size(); ++j) {
    const size_t in_band = j % per_band;
    if (in_band == 0) {
      // A new band, a line height below the one before.
      if (j > 0) band_top = band_top + extent + pitch;
      extent = Pt{};
      const size_t end = j + std::min(per_band, columns.size() - j);
      for (size_t k = j; k < end; ++k) extent = pt_max(extent, columns[k].width);
    }
    const Pt step = pt_times_count(pitch, in_band);
    const Pt cx = left_to_right ? x + step : x + pt_max(avail_w - pitch - step, Pt{});
    Pt along;  // from the column's start
    // The top of a piece of the given length that starts `along` the column.
    auto top_of = [&](Pt length) { return upwards ? band_top + extent - along - length : band_top + along; };
    const std::string_view col = columns[j].text;
    auto upright = [&](std::string_view text) {
      for_each_char(text, [&](char32_t, size_t s, size_t e) {
        const std::string_view ch = text.substr(s, e - s);
        const Pt w = measure_text_width(ch);
        const Pt cy = top_of(pitch);
        draw_text_shadows_for_line(canvas, cx, cy, ch, w);
        draw_text_with_fallbacks(canvas, cx, cy, ch);
        along = along + pitch;
      });
    };
    runs.clear();
    append_sideways_runs(col, runs);
    size_t pos = 0;
    for (const SidewaysRun& run : runs) {
      upright(col.substr(pos, run.start - pos));
      // Drawn as a horizontal run turned a quarter clockwise: the tops of its letters face the column's right
      // edge, which is the top of its line box, the baseline one font size in from it as on a horizontal line.
      // sideways-lr turns it the other way, to read upwards, the tops of its letters facing the column's left edge.
      const std::string_view text = col.substr(run.start, run.end - run.start);
      const Pt w = measure_text_width(text);
      const Pt cy = top_of(w);
      canvas.save_state();
      if (upwards) {
        canvas.push_command(canvas::cmd::ConcatMatrix{0.0f, -1.0f, 1.0f, 0.0f, cx, cy + w});
      } else {
        canvas.push_command(canvas::cmd::ConcatMatrix{0.0f, 1.0f, -1.0f, 0.0f, cx + pitch, cy});
      }
      draw_text_shadows_for_line(canvas, Pt{}, Pt{}, text, w);
      draw_text_with_fallbacks(canvas, Pt{}, Pt{}, text);
      canvas.restore_state();
      along = along + w;
      pos = run.end;
    }
    upright(col.substr(pos));
  }
}

}  // namespace vellumdex::flowable

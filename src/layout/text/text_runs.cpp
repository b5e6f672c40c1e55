// Measuring and drawing text in one style: the width cache with its perf counts, tabs, soft hyphens, the font
// chain and spacing.
#include "layout/text/text_runs.h"

#include <utility>
#include <vector>

#include "core/bidi_runs.h"
#include "core/canvas.h"
#include "core/spaced_text.h"
#include "core/utf8.h"
#include "layout/pagination/wide_content.h"
#include "layout/perf_context.h"
#include "layout/text/text_font_access.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;

void draw_string(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, bool right_to_left = false) {
  canvas.push_command(cmd::DrawString{x, y, std::string(s), {}, {}, right_to_left});
}

// Calls f(piece, first) for each piece of s between tabs, empty pieces included.
template <typename F>
void for_each_tab_piece(std::string_view s, F&& f) {
  bool first = true;
  for (size_t pos = 0;;) {
    const size_t end = s.find('\t', pos);
    f(s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos), first);
    first = false;
    if (end == std::string_view::npos) return;
    pos = end + 1;
  }
}

// The calling thread's buffer for the direction runs of one text (measuring and drawing never nest here).
[[gnu::noinline]] std::vector<bidi::BidiRun>& scratch_bidi_runs() {
  thread_local std::vector<bidi::BidiRun> runs;
  return runs;
}

Pt spaced_line_width(const TextStyleContext& ctx, const font::FontRegistry& reg, const FontStack& stack,
                     std::string_view s);

Pt measure_uncached(const TextStyleContext& ctx, std::string_view s) {
  const TextStyle& style = ctx.style;
  if (s.find('\t') != std::string_view::npos) {
    const Pt tab = resolve_tab_advance(style, measure_text_in_style(ctx, " "));
    Pt total;
    for_each_tab_piece(s, [&](std::string_view piece, bool first) {
      if (!first) total = total + tab;
      if (!piece.empty()) total = total + measure_text_in_style(ctx, piece);
    });
    return pt_max(total, Pt{});
  }
  Pt base;
  if (const font::FontRegistry* reg = ctx.registry.get()) {
    FontStackMemo::Ref memo;
    if (!ctx.stack) memo = ctx.font_stack_memo.get(ctx.registry, style);
    const FontStack& stack = ctx.stack ? *ctx.stack : memo->stack;
    if ((style.letter_spacing != Pt{} || style.word_spacing != Pt{}) && !canvas::set_character_by_character(s)) {
      return pt_max(spaced_line_width(ctx, *reg, stack, s), Pt{});
    }
    auto measure = [&](std::string_view t) {
      return stack.fallbacks.empty()
                 ? registry_measure(*reg, *stack.primary, style.font_size, t)
                 : registry_measure_with_fallbacks(*reg, stack.primary, stack.fallbacks, style.font_size, t);
    };
    // A line of mixed directions is as wide as its runs, each shaped in its own direction, as they are drawn.
    // The thread's run buffer is reached only for text that may need runs: most text does not, and the
    // thread-local look-up would be paid on every measure.
    std::vector<bidi::BidiRun>* runs = nullptr;
    if (!ctx.left_to_right_only && bidi::needs_runs(s, style.right_to_left)) {
      runs = &scratch_bidi_runs();
      if (!bidi::visual_runs(s, style.right_to_left, *runs)) runs = nullptr;
    }
    if (runs) {
      for (const bidi::BidiRun& run : *runs) base = base + measure(s.substr(run.start, run.end - run.start));
    } else {
      base = measure(s);
    }
  } else {
    const Pt per_char = pt_max(Pt::from_f32(style.font_size.to_f32() * 0.6f), Pt::new_pt(1));
    base = pt_times_count(per_char, char_count(s));
  }
  return text_width_with_spacing(base, style.letter_spacing, style.word_spacing, s);
}

// Calls f(run, advance) for each font run of spaced text of one direction, in the order drawn, left to right: the
// run, and how far the pen moves on past it (its width and the spacing after it; for the last run its width when
// `last_width` asks for it, else nothing). Every run is recorded as written: right to left, the readers set its
// pieces from its end (text set character by character, each character in its mirror image where it has one). A
// font without a file (a standard PDF font) is measured by its published widths, character by character as well:
// its characters are spaced like those of any other.
template <typename F>
void for_each_spaced_run(const TextStyle& st, const font::FontRegistry& reg, const std::vector<TextFontRun>& runs,
                         bool right_to_left, bool last_width, F&& f) {
  std::string reversed;
  std::vector<size_t> bounds;
  canvas::ShapedPieces shaped;
  const size_t n = runs.size();
  for (size_t k = 0; k < n; ++k) {
    const TextFontRun& run = right_to_left ? runs[n - 1 - k] : runs[k];
    const bool last = k + 1 == n;
    const bool by_shaping =
        !canvas::set_character_by_character(run.text) &&
        canvas::shaped_spaced_pieces(&reg, *run.font_name, run.text, st.letter_spacing, st.word_spacing, shaped,
                                     right_to_left);
    // Set character by character, the characters in the order drawn: the rightmost has no spacing after it.
    std::string_view drawn = run.text;
    if (right_to_left && !by_shaping) {
      bounds.clear();
      for_each_char(drawn, [&](char32_t, size_t start, size_t) { bounds.push_back(start); });
      reversed.clear();
      for (size_t i = bounds.size(), end = drawn.size(); i-- > 0; end = bounds[i]) {
        reversed.append(drawn.substr(bounds[i], end - bounds[i]));
      }
      drawn = reversed;
    }
    Pt advance;
    if (by_shaping && (!last || last_width)) {
      advance = canvas::shaped_pieces_width(shaped, st.font_size);
      // The spacing on the right of its rightmost piece: its last left to right, its first right to left.
      if (!last) advance = advance + (right_to_left ? shaped.pieces.front().gap : shaped.pieces.back().gap);
    } else if (!last || last_width) {
      for_each_char(drawn, [&](char32_t c, size_t start, size_t end) {
        const std::string_view ch = drawn.substr(start, end - start);
        advance = advance + (!last || end < drawn.size()
                                 ? canvas::spaced_character_advance(&reg, *run.font_name, st.font_size, c, ch,
                                                                    st.letter_spacing, st.word_spacing)
                                 : registry_measure(reg, *run.font_name, st.font_size, ch));
      });
    }
    f(run, advance);
  }
}

// Runs with letter or word spacing: one DrawString for each font run, carrying the spacing, whose pieces every
// reader sets one by one (canvas::for_each_spaced_piece) so that text readers of the output still see words.
// The pen moves on over a run as its pieces are set, with spacing after each but the whole text's last.
void draw_spaced_runs(canvas::Canvas& canvas, const TextStyle& st, const font::FontRegistry& reg,
                      const FontStack& stack, const std::vector<TextFontRun>& runs, Pt x, Pt y, bool right_to_left) {
  const auto draw = [&](const TextFontRun& run, Pt advance) {
    emit_font_resolution_meta(canvas, reg, st.font_name, *run.font_name, *stack.primary);
    canvas.set_font_name(*run.font_name);
    canvas.push_command(
        cmd::DrawString{x, y, std::string(run.text), st.letter_spacing, st.word_spacing, right_to_left});
    x = x + advance;
  };
  for_each_spaced_run(st, reg, runs, right_to_left, false, draw);
}

// The width of spaced text of one direction as draw_run sets it (its font runs, and the spacing between them).
Pt spaced_run_width(const TextStyle& st, const font::FontRegistry& reg, const FontStack& stack, std::string_view s,
                    bool right_to_left) {
  if (s.empty()) return Pt{};
  std::vector<TextFontRun> runs;  // own buffer: the thread's may be in use by a drawing caller
  if (stack.fallbacks.empty()) {
    runs.push_back(TextFontRun{s, stack.primary.get()});
  } else {
    registry_split_runs(reg, stack.primary, stack.fallbacks, s, runs);
  }
  Pt width;
  for_each_spaced_run(st, reg, runs, right_to_left, true,
                      [&](const TextFontRun&, Pt advance) { width = width + advance; });
  return width;
}

// The spacing between two runs of a line that mixes directions, side by side: the spacing that follows the left
// run's rightmost character (its last left to right, its first right to left) stands on that character's right.
Pt spacing_between_runs(const TextStyle& st, std::string_view left, bool left_right_to_left) {
  return left_right_to_left ? canvas::spacing_after_first_letter(left, st.letter_spacing, st.word_spacing)
                            : canvas::spacing_after_text(left, st.letter_spacing, st.word_spacing);
}

// A line of spaced text not set character by character, as wide as draw_plain_text sets it: each run of one
// direction, and the spacing between runs.
Pt spaced_line_width(const TextStyleContext& ctx, const font::FontRegistry& reg, const FontStack& stack,
                     std::string_view s) {
  const TextStyle& st = ctx.style;
  std::vector<bidi::BidiRun> runs;
  if (ctx.left_to_right_only || !bidi::needs_runs(s, st.right_to_left) ||
      !bidi::visual_runs(s, st.right_to_left, runs)) {
    return spaced_run_width(st, reg, stack, s, false);
  }
  Pt width;
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string_view piece = s.substr(runs[i].start, runs[i].end - runs[i].start);
    width = width + spaced_run_width(st, reg, stack, piece, runs[i].right_to_left);
    if (i + 1 < runs.size()) width = width + spacing_between_runs(st, piece, runs[i].right_to_left);
  }
  return width;
}

// The calling thread's buffer for the runs of one piece (looked up once per piece: each access to a thread-local
// in a shared library is a call).
[[gnu::noinline]] std::vector<TextFontRun>& scratch_runs() {
  thread_local std::vector<TextFontRun> runs;
  return runs;
}

void draw_one_direction(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s,
                        bool right_to_left = false);

// A run of one direction, without soft hyphens or tabs, recorded as written: right to left, the readers shape it
// so (a run without letters too: its brackets turn round as they draw, never in the text).
void draw_run(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s,
              bool right_to_left) {
  draw_one_direction(canvas, ctx, x, y, s, right_to_left);
}

// Text without soft hyphens or tabs. A line that mixes directions is drawn run by run in visual order, left to
// right, each run at the pen and measured as measuring counts it.
void draw_plain_text(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s) {
  if (ctx.left_to_right_only || !bidi::needs_runs(s, ctx.style.right_to_left)) {
    draw_one_direction(canvas, ctx, x, y, s);
    return;
  }
  std::vector<bidi::BidiRun> runs;  // own copy: measuring a run below reuses the thread's buffer
  if (!bidi::visual_runs(s, ctx.style.right_to_left, runs)) {
    draw_one_direction(canvas, ctx, x, y, s);
    return;
  }
  // Letter spacing follows every character but the text's last, so also the last of each run but the line's.
  // Spaced text not set character by character moves on as spaced_line_width measures it.
  const Pt between = ctx.style.letter_spacing;
  const TextStyle& st = ctx.style;
  const bool by_pieces = ctx.registry && (st.letter_spacing != Pt{} || st.word_spacing != Pt{}) &&
                         !canvas::set_character_by_character(s);
  for (size_t i = 0; i < runs.size(); ++i) {
    const std::string_view piece = s.substr(runs[i].start, runs[i].end - runs[i].start);
    draw_run(canvas, ctx, x, y, piece, runs[i].right_to_left);
    if (i + 1 == runs.size()) break;
    if (by_pieces) {
      FontStackMemo::Ref memo;
      if (!ctx.stack) memo = ctx.font_stack_memo.get(ctx.registry, st);
      const FontStack& stack = ctx.stack ? *ctx.stack : memo->stack;
      x = x + spaced_run_width(st, *ctx.registry, stack, piece, runs[i].right_to_left) +
          spacing_between_runs(st, piece, runs[i].right_to_left);
    } else {
      x = x + measure_text_in_style(ctx, piece) + between;
    }
  }
}

// Text of one direction, without soft hyphens or tabs.
void draw_one_direction(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s,
                        bool right_to_left) {
  const TextStyle& style = ctx.style;
  const font::FontRegistry* reg = ctx.registry.get();
  if (!reg) {
    // Without a registry spacing is not drawn (measuring still counts it).
    canvas.set_font_name(*resolve_font_variant_name(nullptr, style.font_name, style.font_weight, style.font_style));
    draw_string(canvas, x, y, s, right_to_left);
    return;
  }
  FontStackMemo::Ref memo;
  if (!ctx.stack) memo = ctx.font_stack_memo.get(ctx.registry, style);
  const FontStack& stack = ctx.stack ? *ctx.stack : memo->stack;
  const bool spaced = style.letter_spacing != Pt{} || style.word_spacing != Pt{};
  if ((stack.fallbacks.empty() || ctx.primary_draws_all) && !spaced) {
    // One run of the whole text in the primary font, as the loop below would draw it, without the run buffer.
    if (s.empty()) return;
    const std::string* name = stack.primary.get();
    if (style.font_name.get() != name || names_default_font(style.font_name)) emit_font_resolution_meta(canvas, *reg, style.font_name, *name, *name);
    canvas.set_font_name(*name);
    draw_string(canvas, x, y, s, right_to_left);
    return;
  }
  // Reused from piece to piece on this thread: nothing below draws text again while the runs are in use.
  std::vector<TextFontRun>& runs = scratch_runs();
  runs.clear();
  if (stack.fallbacks.empty() || ctx.primary_draws_all) {
    // A chain of one font: every character goes to it (characters it lacks stay with the primary), so the
    // split is one run of the whole text. The same when the caller found the primary draws every character.
    if (!s.empty()) runs.push_back(TextFontRun{s, stack.primary.get()});
  } else {
    registry_split_runs(*reg, stack.primary, stack.fallbacks, s, runs);
  }
  if (spaced) {
    draw_spaced_runs(canvas, style, *reg, stack, runs, x, y, right_to_left);
    return;
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    // Right to left, the text's first font run stands rightmost: the runs are met from the last.
    const TextFontRun& run = right_to_left ? runs[runs.size() - 1 - i] : runs[i];
    // The same shared name asked for, drawn and primary: the note would be empty.
    if (style.font_name.get() != run.font_name || run.font_name != stack.primary.get() ||
        names_default_font(style.font_name)) {
      emit_font_resolution_meta(canvas, *reg, style.font_name, *run.font_name, *stack.primary);
    }
    canvas.set_font_name(*run.font_name);
    draw_string(canvas, x, y, run.text, right_to_left);
    if (i + 1 < runs.size()) x = x + registry_measure(*reg, *run.font_name, style.font_size, run.text);
  }
}

}  // namespace

bool primary_draws_all(const font::FontRegistry& registry, const FontStack& stack, std::string_view s) {
  if (s.find('\t') != std::string_view::npos) return false;  // tabs may be drawn as spaces
  std::vector<TextFontRun>& runs = scratch_runs();
  runs.clear();
  registry_split_runs(registry, stack.primary, stack.fallbacks, s, runs);
  return runs.size() == 1 && runs.front().font_name == stack.primary.get();
}

Pt letter_spacing_after(Pt between, std::string_view text) {
  if (between == Pt{} || text.empty()) return between;
  return canvas::spacing_after_text(text, between, Pt{});
}

size_t letter_spacing_points(const TextStyleContext& ctx, std::string_view s) {
  if (canvas::set_character_by_character(s)) {
    const size_t n = char_count(s);
    return n == 0 ? 0 : n - 1;
  }
  // The width grows by the count for each point of letter spacing, word spacing apart.
  FontStackMemo::Ref memo;
  if (!ctx.stack) memo = ctx.font_stack_memo.get(ctx.registry, ctx.style);
  const FontStack& stack = ctx.stack ? *ctx.stack : memo->stack;
  TextStyle one = ctx.style;
  one.letter_spacing = Pt::new_pt(1);
  one.word_spacing = Pt::new_pt(1);
  TextStyle two = one;
  two.letter_spacing = Pt::new_pt(2);
  TextStyleContext with_one{one, ctx.registry, ctx.font_stack_memo, ctx.width_cache, ctx.width_counter, &stack};
  TextStyleContext with_two{two, ctx.registry, ctx.font_stack_memo, ctx.width_cache, ctx.width_counter, &stack};
  with_one.left_to_right_only = with_two.left_to_right_only = ctx.left_to_right_only;
  const Pt grown =
      spaced_line_width(with_two, *ctx.registry, stack, s) - spaced_line_width(with_one, *ctx.registry, stack, s);
  const int64_t points = grown.to_millis() / 1000;
  return points > 0 ? static_cast<size_t>(points) : 0;
}

Pt measure_text_in_style(const TextStyleContext& ctx, std::string_view s) {
  // Text of size 0 is not drawn and takes no room.
  if (ctx.style.font_size <= Pt{}) return Pt{};
  if (contains_soft_hyphen(s)) return measure_text_in_style(ctx, strip_soft_hyphens(s));

  const PerfContext* perf = current_perf_context();
  const size_t hash = TextWidthCache::hash_text(s);  // hashed once for the lookup and the insert
  if (ctx.width_cache) {
    std::optional<Pt> hit;
    ctx.width_cache->with([&](TextWidthCache& cache) {
      if (const Pt* w = cache.find_hashed(s, hash)) {
        hit = *w;
        if (perf) perf->logger.log_counts(ctx.width_counter, perf->doc_index, {{"cache_hit", 1}});
      }
    });
    if (hit) return *hit;
  }

  const Pt width = measure_uncached(ctx, s);
  if (ctx.width_cache) ctx.width_cache->with([&](TextWidthCache& cache) { cache.insert_hashed(s, hash, width); });
  if (perf) perf->logger.log_counts(ctx.width_counter, perf->doc_index, {{"cache_miss", 1}});
  return width;
}

void draw_text_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s) {
  if (ctx.style.font_size <= Pt{}) return;
  if (contains_soft_hyphen(s)) {
    draw_text_in_style(canvas, ctx, x, y, strip_soft_hyphens(s));
    return;
  }
  // Most pieces have no tab: one scan answers for both tab cases below.
  if (s.find('\t') == std::string_view::npos) {
    draw_plain_text(canvas, ctx, x, y, s);
    return;
  }
  if (auto expanded = expanded_integer_tabs(ctx.style.tab_size, s)) {
    draw_text_in_style(canvas, ctx, x, y, *expanded);
    return;
  }
  // A tab is a fixed advance, not a tab stop.
  const Pt tab = resolve_tab_advance(ctx.style, measure_text_in_style(ctx, " "));
  for_each_tab_piece(s, [&](std::string_view piece, bool first) {
    if (!first) x = x + tab;
    if (!piece.empty()) {
      draw_text_in_style(canvas, ctx, x, y, piece);
      x = x + measure_text_in_style(ctx, piece);
    }
  });
}

const std::string* single_run_font(const TextStyleContext& ctx) {
  const TextStyle& style = ctx.style;
  if (style.font_size <= Pt{} || !ctx.registry || !ctx.stack) return nullptr;
  if (style.letter_spacing != Pt{} || style.word_spacing != Pt{}) return nullptr;
  if (!ctx.stack->fallbacks.empty() && !ctx.primary_draws_all) return nullptr;
  return ctx.stack->primary.get();
}

void draw_run_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s,
                       bool right_to_left) {
  if (ctx.style.font_size <= Pt{}) return;
  if (contains_soft_hyphen(s)) {
    draw_run(canvas, ctx, x, y, strip_soft_hyphens(s), right_to_left);
    return;
  }
  draw_run(canvas, ctx, x, y, s, right_to_left);
}

void draw_plain_text_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s) {
  if (ctx.style.font_size <= Pt{}) return;
  draw_plain_text(canvas, ctx, x, y, s);
}

void fill_by_characters(std::string_view s, Pt limit, CharWidthMemo& widths, std::vector<std::string>& out) {
  std::string current;
  Pt running;
  const Pt between = widths.between();
  for_each_cluster(s, [&](char32_t c, size_t start, size_t end) {
    const std::string_view ch = s.substr(start, end - start);
    const Pt w = widths(c, ch);
    const Pt candidate = current.empty() ? w : running + between + w;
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

void fill_preserved(std::string_view s, CjkBreaking mode, Pt limit, CharWidthMemo& widths,
                    std::vector<std::string>& out) {
  std::string current;
  Pt running;
  size_t break_pos = 0;  // the last break in `current`: after white space or inside a word; 0 when it has none
  Pt break_width;        // the width of `current` up to there
  const Pt between = widths.between();
  const WordBreakPoints word_breaks(s, mode);
  for_each_cluster(s, [&](char32_t c, size_t start, size_t end) {
    const std::string_view ch = s.substr(start, end - start);
    const Pt w = widths(c, ch);
    if (!current.empty() && word_breaks.before(start)) {
      break_pos = current.size();
      break_width = running;
    }
    if (!current.empty() && running + between + w > limit) {
      if (break_pos > 0 && break_pos < current.size()) {
        // What follows the break moves down; it holds no break of its own.
        out.push_back(current.substr(0, break_pos));
        current.erase(0, break_pos);
        running = pt_max(running - break_width - between, Pt{});
      } else {
        out.push_back(std::move(current));
        current.clear();
      }
      break_pos = 0;
    }
    running = current.empty() ? w : running + between + w;
    current.append(ch);
    if (utf8::is_breaking_space(c)) {
      break_pos = current.size();
      break_width = running;
    }
  });
  out.push_back(std::move(current));
}

std::vector<std::string> split_by_character_widths(const TextStyleContext& ctx, std::string_view word, Pt limit) {
  CharWidthMemo widths(ctx);
  std::vector<std::string> pieces;
  fill_by_characters(word, limit, widths, pieces);
  return pieces;
}

Pt leftward_reach(const TextStyleContext& ctx, std::string_view text) {
  const TextStyle& style = ctx.style;
  if (!(style.letter_spacing < Pt{}) && !(style.word_spacing < Pt{})) return Pt{};
  TextStyle unspaced = style;
  unspaced.letter_spacing = Pt{};
  unspaced.word_spacing = Pt{};
  const SharedTextWidthCache no_cache;
  const TextStyleContext unspaced_ctx{unspaced, ctx.registry, ctx.font_stack_memo, no_cache, ctx.width_counter,
                                      ctx.stack, ctx.primary_draws_all, ctx.left_to_right_only};
  Pt reach = measure_text_in_style(unspaced_ctx, text);
  const size_t characters = char_count(text);
  if (characters >= 2) reach = reach + pt_times_count(style.letter_spacing, characters - 1);
  if (style.word_spacing != Pt{}) reach = reach + pt_times_count(style.word_spacing, utf8::count_word_separators(text));
  return pt_min(reach, Pt{});
}

std::string text_line_name(std::string_view text) {
  // Its first 32 characters, cut at a character's start.
  size_t end = 0;
  for (int n = 0; n < 32 && end < text.size(); ++n) utf8::decode_next(text, end);
  std::string what = "the text line \"";
  what.append(text.substr(0, end));
  if (end < text.size()) what += "...";
  what += '"';
  return what;
}

void LinesPulledLeft::note(const canvas::Canvas& canvas, const TextStyleContext& ctx, std::string_view text,
                           Pt start, Pt y, Pt height) {
  const Pt reach = leftward_reach(ctx, text);
  // A line whose start is already off the sheet was put there on purpose (a large negative indent hides text a
  // picture replaces): only spacing that pulls text off is worth a line.
  if (!(reach < Pt{}) || left_on_page(canvas, Rect{start, y, Pt{}, height}) < Pt{}) return;
  const Pt left = left_on_page(canvas, Rect{start + reach, y, Pt{} - reach, height});
  if (!least_ || left < *least_) {
    least_ = left;
    text_ = text;
  }
}

void LinesPulledLeft::report() const {
  if (!least_ || !(*least_ < Pt{})) return;
  note_drawn_left_edge(*least_, text_line_name(text_));
}

}  // namespace vellumdex::flowable

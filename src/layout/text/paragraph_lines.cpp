// Paragraph line breaking: no-wrap (with ellipsis), preserve (wrap between characters, spaces kept) and
// collapse (wrap between words, white space collapsed) modes, text indent, the layout cache, the paragraph line
// height and vertical columns (their lengths, and the text broken into them).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

#include "core/bidi_runs.h"
#include "core/utf8.h"
#include "layout/text/cached_text_lines.h"
#include "layout/text/paragraph.h"
#include "layout/text/sideways_runs.h"
#include "layout/text/text_font_access.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {
namespace {

// How far the words of a line added one by one may pass its limit before the line is measured whole to see
// whether it fits after all: far more than their rounding and any kerning across spaces.
const Pt kWholeLineWindow = Pt::new_pt(1);

// The pagination driver's "unbounded" available height.
const Pt kUnboundedHeight = Pt::new_pt(1'000'000'000);
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

struct RawLine {
  std::string text;
  bool after_forced_break;
  std::vector<Pt> word_widths = {};  // see LineLayout::word_widths
};

// One segment of the text between line feeds, with the mark its first line carries.
struct Segment {
  std::string_view text;
  bool forced;  // the segment follows a forced line feed
};

std::vector<Segment> segments_of(const Paragraph& p) {
  std::vector<Segment> out;
  p.for_each_segment([&](std::string_view text, bool forced) { out.push_back({text, forced}); });
  return out;
}

// Where the text indent applies and the line limits that follow from it.
class IndentRule {
 public:
  IndentRule(const Paragraph& p, Pt avail, Pt indent)
      : avail_(avail), indent_(indent), continuation_(p.is_continuation),
        hanging_(p.style.text_indent_hanging), each_line_(p.style.text_indent_each_line) {}

  bool applies(size_t index, bool forced) const {
    if (index == 0 && !continuation_) return !hanging_;
    if (each_line_) return forced != hanging_;
    return hanging_;
  }
  Pt applied(size_t index, bool forced) const { return applies(index, forced) ? indent_ : Pt{}; }
  Pt limit(size_t index, bool forced) const {
    return pt_max(avail_ - applied(index, forced), Pt::new_pt(1));
  }
  // The limit of a word that follows a break in collapse mode.
  Pt wrap_limit() const { return pt_max(hanging_ ? avail_ - indent_ : avail_, Pt::new_pt(1)); }

 private:
  Pt avail_;
  Pt indent_;
  bool continuation_;
  bool hanging_;
  bool each_line_;
};

// Widths in the paragraph's style, with its font chain looked up once for the whole layout.
struct Measure {
  const TextStyleContext& ctx;
  Pt operator()(std::string_view s) const { return measure_text_in_style(ctx, s); }
};

// The letter spacing measuring counts after every character of a text but its last: a line pieced together from
// words and characters has it also after each piece but the last.
Pt spacing_between_characters(const TextStyle& style) {
  return style.font_size > Pt{} ? style.letter_spacing : Pt{};
}

LineLayout make_line(const Measure& measure, std::string text, Pt indent, bool forced,
                     std::vector<Pt> word_widths = {}) {
  LineLayout line;
  line.word_widths = std::move(word_widths);
  line.text_width = text.empty() ? Pt{} : measure(text);
  line.text = std::move(text);
  line.indent = indent;
  const Pt occupied = indent > Pt{} ? line.text_width + indent : line.text_width;
  line.width = pt_max(occupied, Pt{});
  line.after_forced_break = forced;
  return line;
}

// The longest prefix of `segment` that fits `limit` with an ellipsis after it, followed by the ellipsis; the
// ellipsis alone when not even that fits. Binary search over the character count.
std::string ellipsize(const Measure& measure, std::string_view segment, Pt limit) {
  if (!(measure(kEllipsis) < limit)) return std::string(kEllipsis);
  std::vector<size_t> ends;  // ends[k] = byte length of the first k characters
  ends.push_back(0);
  for_each_char(segment, [&](char32_t, size_t, size_t end) { ends.push_back(end); });
  auto with_ellipsis = [&](size_t chars) {
    std::string s(segment.substr(0, ends[chars]));
    s.append(kEllipsis);
    return s;
  };
  size_t low = 0, high = ends.size() - 1, best = 0;
  while (low <= high) {
    const size_t mid = (low + high) / 2;
    if (measure(with_ellipsis(mid)) <= limit) {
      best = mid;
      low = mid + 1;
    } else {
      if (mid == 0) break;
      high = mid - 1;
    }
  }
  return with_ellipsis(best);
}

std::vector<LineLayout> layout_no_wrap(const Paragraph& p, const Measure& measure,
                                       const std::vector<Segment>& segments, const IndentRule& rule) {
  std::vector<LineLayout> lines;
  lines.reserve(segments.size());
  for (size_t k = 0; k < segments.size(); ++k) {
    const Segment& seg = segments[k];
    const Pt limit = rule.limit(k, seg.forced);
    std::string text;
    if (!seg.text.empty()) {
      if (p.style.text_overflow == flowable::TextOverflowMode::Ellipsis && measure(seg.text) > limit) {
        text = ellipsize(measure, seg.text, limit);
      } else {
        text = std::string(seg.text);
      }
    }
    lines.push_back(make_line(measure, std::move(text), rule.applied(k, seg.forced), seg.forced));
  }
  return lines;
}

void break_preserve(const Paragraph& p, const Measure& measure, const std::vector<Segment>& segments,
                    const IndentRule& rule, std::vector<RawLine>& raw) {
  const BreakAnywhereRanges* ranges = p.anywhere_ranges_in_text();
  const bool anywhere = !ranges && breaks_anywhere(p.style);
  const Pt between = spacing_between_characters(p.style);
  const CjkBreaking cjk = cjk_breaking(p.style);
  for (const Segment& seg : segments) {
    // With ranges, the segments are views of the text they cover.
    const size_t seg_offset = ranges ? static_cast<size_t>(seg.text.data() - p.text.data()) : 0;
    // A segment that fits measured whole, as it is drawn, is one line, whatever its characters add up to one by
    // one (at its max-content width, say).
    if (seg.text.empty() || measure(seg.text) <= rule.limit(raw.size(), seg.forced)) {
      raw.push_back({std::string(seg.text), seg.forced});
      continue;
    }
    // Where a line may break before a character inside a word: in CJK text, after a hyphen or a dash.
    const WordBreakPoints word_breaks(seg.text, cjk);
    std::string current;
    Pt running;            // the width of `current` as drawn: its characters and the spacing between them
    bool has_break = false;
    size_t break_pos = 0;  // byte position of the last break in `current`: after white space, or inside a word
    Pt break_width;        // the width of `current` up to that position
    bool f = seg.forced;

    auto emit_all = [&]() {
      raw.push_back({std::move(current), f});
      current.clear();
      running = Pt{};
      has_break = false;
      f = false;
    };

    for_each_cluster(seg.text, [&](char32_t c, size_t start, size_t end) {
      const std::string_view ch = seg.text.substr(start, end - start);
      const Pt w = measure(ch);
      if (!current.empty() && word_breaks.before(start)) {
        has_break = true;
        break_pos = current.size();
        break_width = running;
      }
      if (!current.empty() && running + between + w > rule.limit(raw.size(), f)) {
        if (has_break && break_pos < current.size()) {
          raw.push_back({current.substr(0, break_pos), f});
          std::string rest = current.substr(break_pos);
          // Less the spacing that stood between the line's end and what moves down.
          running = pt_max(running - break_width - between, Pt{});
          current = std::move(rest);
          // The last white space of what moved down becomes the new break opportunity.
          has_break = false;
          Pt sum;
          for_each_cluster(current, [&](char32_t rc, size_t rs, size_t re) {
            if (rs > 0) sum = sum + between;
            sum = sum + measure(std::string_view(current).substr(rs, re - rs));
            if (utf8::is_breaking_space(rc)) {
              has_break = true;
              break_pos = re;
              break_width = sum;
            }
          });
          f = false;
        } else if (has_break) {
          emit_all();
        } else if (anywhere || (ranges && ranges->allows_cut(seg_offset + start))) {
          emit_all();
        }
      }
      running = current.empty() ? w : running + between + w;
      current.append(ch);
      if (utf8::is_breaking_space(c)) {
        has_break = true;
        break_pos = current.size();
        break_width = running;
      }
    });
    raw.push_back({std::move(current), f});
  }
}

// The widths of the words of one layout, each distinct word measured once: open addressing over views of the
// text, hashed once per word, grown at half full.
class WordWidthMemo {
 public:
  // Sizes the table for the first segment's words: most paragraphs are a few words (table cells), and a large
  // table cost each of them a big zeroed allocation. Long texts repeat words, so they start at kMaxInitialSlots.
  void expect(size_t words) {
    if (slots_.empty()) slots_.resize(std::bit_ceil(std::clamp<size_t>(2 * words + 2, kMinSlots, kMaxInitialSlots)));
  }

  Pt get(std::string_view word, const Measure& measure) {
    if (slots_.empty()) slots_.resize(kMinSlots);
    const size_t hash = std::hash<std::string_view>{}(word);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        const Pt width = measure(word);
        slot = Slot{word, width, hash, true};
        if (++count_ * 2 > slots_.size()) grow();
        return width;
      }
      if (slot.hash == hash && slot.word == word) return slot.width;
    }
  }

 private:
  struct Slot {
    std::string_view word;
    Pt width;
    size_t hash = 0;
    bool used = false;
  };
  static constexpr size_t kMinSlots = 8;
  static constexpr size_t kMaxInitialSlots = 128;

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.used) continue;
      size_t i = s.hash & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

void break_collapse(const Paragraph& p, const Measure& measure, const std::vector<Segment>& segments,
                    const IndentRule& rule, std::vector<RawLine>& raw) {
  const BreakAnywhereRanges* ranges = p.anywhere_ranges_in_text();
  const bool anywhere = !ranges && breaks_anywhere(p.style);
  // Between two words: the letter spacing after the first word's last character (none after a letter of a
  // joining script), the space, and the spacing after it; between glued words only the first.
  const Pt between = spacing_between_characters(p.style);
  const Pt space = measure(" ") + between;
  const Pt wrap_limit = rule.wrap_limit();
  const CjkBreaking cjk = cjk_breaking(p.style);
  WordWidthMemo word_widths;
  auto word_width = [&](std::string_view w) { return word_widths.get(w, measure); };

  // A word wider than its line: cut at soft hyphens, else between characters where allowed, else whole.
  auto cut_word = [&](std::string_view word, Pt max_width, bool first_mark) {
    bool mark = first_mark;
    if (auto pieces = split_word_by_soft_hyphen(p, word, max_width)) {
      for (std::string& piece : *pieces) {
        raw.push_back({std::move(piece), mark});
        mark = false;
      }
      return;
    }
    if (!anywhere) {
      // Words are views of the text the ranges cover.
      const size_t offset = ranges ? static_cast<size_t>(word.data() - p.text.data()) : 0;
      if (!ranges || !ranges->overlaps(offset, offset + word.size())) {
        raw.push_back({std::string(word), mark});
        return;
      }
      for (std::string& piece : split_long_word_within(p, word, offset, max_width, *ranges)) {
        raw.push_back({std::move(piece), mark});
        mark = false;
      }
      return;
    }
    for (std::string& piece : split_long_word_by_width(p, word, max_width)) {
      raw.push_back({std::move(piece), mark});
      mark = false;
    }
  };

  std::vector<std::string_view> words;
  std::vector<bool> glued;         // per word: it follows the word before with no space between them (empty: none)
  std::vector<Pt> current_widths;  // of the words on the line being filled
  for (const Segment& seg : segments) {
    if (seg.text.empty()) {
      raw.push_back({std::string(), seg.forced});
      continue;
    }
    words.clear();
    glued.clear();
    append_words(seg.text, words, &glued, cjk);
    word_widths.expect(words.size());

    std::string current;
    Pt line_w;
    bool f = seg.forced;
    // Words hold no collapsible white space, so `current` is its words joined by single spaces (none before a
    // glued word).
    auto emit_current = [&] {
      // Copied out at its size: `current_widths` keeps its storage for the next line. Kept only where every word
      // is set off by a space (none glued), as justification reads them.
      std::vector<Pt> kept;
      if (current_widths.size() >= 2 && glued.empty()) kept.assign(current_widths.begin(), current_widths.end());
      raw.push_back({std::move(current), f, std::move(kept)});
      current.clear();
      current_widths.clear();
    };
    auto start_current = [&](std::string_view word, Pt ww) {
      current.assign(word);
      current_widths.push_back(ww);
      line_w = ww;
    };
    // Whether the line so far with every word from k on fits `limit` as the line is drawn, measured whole: the
    // words' widths added one by one can round past a line that fits (its max-content width, say).
    const auto is_glued = [&](size_t k) { return !glued.empty() && glued[k]; };
    // The letter spacing after word k - 1 (none after a letter of a joining script).
    const auto after = [&](size_t k) { return letter_spacing_after(between, words[k - 1]); };
    const auto gap = [&](size_t k) { return is_glued(k) ? after(k) : after(k) + space; };
    // The width word k (of width ww) adds after word k - 1 on the same line.
    const auto advance = [&](size_t k, Pt ww) {
      if (!is_glued(k)) return after(k) + space + ww;
      return glued_piece_advance(words[k - 1], word_width(words[k - 1]), words[k], ww, after(k), word_width);
    };
    const auto join = [&](std::string& line, size_t k) {
      if (!is_glued(k)) line += ' ';
      line.append(words[k]);
    };
    auto rest_fits_whole = [&](size_t k, Pt limit) {
      Pt sum = line_w;
      for (size_t j = k; j < words.size(); ++j) {
        sum += gap(j) + word_width(words[j]);
        if (sum > limit + kWholeLineWindow) return false;
      }
      std::string whole = current;
      for (size_t j = k; j < words.size(); ++j) join(whole, j);
      return measure(whole) <= limit;
    };
    for (size_t k = 0; k < words.size(); ++k) {
      const std::string_view word = words[k];
      const Pt ww = word_width(word);
      const Pt limit = rule.limit(raw.size(), f);
      if (!current.empty()) {
        const Pt candidate = line_w + advance(k, ww);
        if (candidate <= limit) {
          join(current, k);
          current_widths.push_back(ww);
          line_w = candidate;
          continue;
        }
        if (rest_fits_whole(k, limit)) {
          for (; k < words.size(); ++k) {
            join(current, k);
            current_widths.push_back(word_width(words[k]));
          }
          break;
        }
        emit_current();
        f = false;
        if (ww > wrap_limit) {
          cut_word(word, wrap_limit, false);
        } else {
          start_current(word, ww);
        }
      } else if (ww > limit) {
        cut_word(word, limit, f);
        f = false;
      } else {
        start_current(word, ww);
      }
    }
    if (!current.empty()) emit_current();
  }
}

std::vector<LineLayout> break_lines(const Paragraph& p, Pt avail, Pt indent) {
  const std::vector<Segment> segments = segments_of(p);
  const IndentRule rule(p, avail, indent);
  const FontStackMemo::Ref chain = p.registry() ? p.font_stack() : FontStackMemo::Ref();
  TextStyleContext ctx = p.text_style_context();
  if (chain) ctx.stack = &chain->stack;
  // Everything measured below is cut from the segments, joined by spaces, or a hyphen or an ellipsis added: one
  // scan here spares one per word and line.
  const auto left_to_right = [&] {
    if (p.style.right_to_left) return false;
    if (p.style.hyphenate_character && bidi::may_hold_right_to_left(*p.style.hyphenate_character)) return false;
    for (const Segment& seg : segments) {
      if (bidi::may_hold_right_to_left(seg.text)) return false;
    }
    return true;
  };
  ctx.left_to_right_only = left_to_right();
  const Measure measure{ctx};
  if (p.no_wrap) return layout_no_wrap(p, measure, segments, rule);

  std::vector<RawLine> raw;
  if (p.preserve_spaces) {
    break_preserve(p, measure, segments, rule, raw);
  } else {
    break_collapse(p, measure, segments, rule, raw);
  }
  if (raw.empty()) raw.push_back({std::string(), false});

  std::vector<LineLayout> lines;
  lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const bool forced = raw[i].after_forced_break;
    lines.push_back(make_line(measure, std::move(raw[i].text), rule.applied(i, forced), forced,
                              std::move(raw[i].word_widths)));
  }
  return lines;
}

}  // namespace

LaidOutLines Paragraph::layout_lines(Pt avail_w) const {
  const Pt avail = pt_max(avail_w, Pt::new_pt(1));
  return cached_text_lines(layout_cache, avail, content_bytes(), {"layout.text.counts", "layout.text.lines"}, [&] {
    const Pt indent = style.text_indent.resolve_width(avail, style.font_size, style.root_font_size);
    return break_lines(*this, avail, indent);
  });
}

namespace {

// The height of a line of text in a font: a line height given, or for `normal` the font's own spacing where it
// asks for more than 1.2 em.
Pt used_text_line_height(const font::FontRegistry* reg, const SharedString& font_name, Pt font_size, Pt line_height,
                         bool normal) {
  if (!normal) return line_height;
  if (reg) {
    Pt metric;
    if (font_name) {
      if (auto m = registry_metrics(*reg, *font_name)) {
        const int32_t units = int32_t{m->ascent} - int32_t{m->descent} + int32_t{m->line_gap};
        if (units > 0) metric = font_size.mul_ratio(units, 1000);
      }
    }
    return pt_max(line_height, metric);
  }
  return font_size.mul_ratio(6, 5);
}

// A line of text as a browser stands it in its line box: its baseline lies the font's ascent and half the leading
// below the box's top (`above`), and the box reaches `line - above` below it. A font without metrics is taken as
// 0.8 em above the baseline and 0.2 em below.
struct BaselineSplit {
  Pt above;
  Pt below;
};

BaselineSplit baseline_split(const font::FontRegistry* reg, const SharedString& font_name, Pt font_size, Pt line) {
  int32_t ascent = 800;
  int32_t descent = 200;
  if (reg && font_name) {
    if (auto m = registry_metrics(*reg, *font_name); m && int32_t{m->ascent} - int32_t{m->descent} > 0) {
      ascent = m->ascent;
      descent = -int32_t{m->descent};
    }
  }
  const Pt content = font_size.mul_ratio(ascent + descent, 1000);
  const Pt above = font_size.mul_ratio(ascent, 1000) + (line - content) / 2;
  return {above, line - above};
}

// A line holding the strut and the text, both on one baseline: its height, and how far the text stands below the
// place it takes alone.
struct StrutLine {
  Pt height;
  Pt drop;
};

StrutLine strut_line(const font::FontRegistry* reg, const LineStrut& strut, const TextStyle& style, Pt own) {
  const Pt block_line =
      used_text_line_height(reg, strut.font_name, strut.font_size, strut.line_height, strut.line_height_normal);
  const BaselineSplit block = baseline_split(reg, strut.font_name, strut.font_size, block_line);
  const BaselineSplit text = baseline_split(reg, style.font_name, style.font_size, own);
  return {pt_max(block.above, text.above) + pt_max(block.below, text.below), pt_max(block.above - text.above, Pt{})};
}

}  // namespace

Pt Paragraph::line_height() const {
  const Pt own = used_text_line_height(registry(), style.font_name, style.font_size, style.line_height,
                                       style.line_height_normal);
  if (!strut || is_vertical()) return own;
  return strut_line(registry(), *strut, style, own).height;
}

Pt Paragraph::text_drop() const {
  if (!strut || is_vertical()) return Pt{};
  const Pt own = used_text_line_height(registry(), style.font_name, style.font_size, style.line_height,
                                       style.line_height_normal);
  return strut_line(registry(), *strut, style, own).drop;
}

namespace {

// The pieces a column is filled with where a segment holds sideways runs: an upright character, or a word of a
// run with the white space after it inside the run.
struct ColumnUnit {
  size_t start = 0;
  size_t end = 0;
  size_t core_end = 0;  // where the word ends, before its white space
  bool sideways = false;
};

void column_units(std::string_view seg, const std::vector<SidewaysRun>& runs, std::vector<ColumnUnit>& out) {
  size_t pos = 0;
  auto upright_until = [&](size_t end) {
    for_each_char(seg.substr(pos, end - pos), [&](char32_t, size_t s, size_t e) {
      out.push_back(ColumnUnit{pos + s, pos + e, pos + e, false});
    });
    pos = end;
  };
  for (const SidewaysRun& run : runs) {
    upright_until(run.start);
    // Words of the run: a column breaks at its spaces, as a line does.
    size_t i = run.start;
    while (i < run.end) {
      size_t core = i;
      while (core < run.end && !is_white_space_char(static_cast<unsigned char>(seg[core]))) ++core;
      size_t end = core;
      while (end < run.end && is_white_space_char(static_cast<unsigned char>(seg[end]))) ++end;
      out.push_back(ColumnUnit{i, end, core, true});
      i = end;
    }
    pos = run.end;
  }
  upright_until(seg.size());
}

}  // namespace

std::vector<std::string> Paragraph::vertical_columns(Pt avail_h) const {
  std::vector<std::string> out;
  for (LineLayout& column : column_lines(avail_h)) out.push_back(std::move(column.text));
  return out;
}

Pt Paragraph::column_length(Pt avail_h) const {
  if (column_limit > Pt{}) return column_limit;
  return avail_h > Pt{} && avail_h < kUnboundedHeight ? avail_h : kUnboundedHeight;
}

std::vector<LineLayout> Paragraph::column_lines(Pt length) const {
  const Pt advance = pt_max(line_height(), Pt::new_pt(1));
  const bool bounded = length > Pt{} && length < kUnboundedHeight;
  size_t per_column = SIZE_MAX;
  if (bounded) {
    const float n = std::floor(length.to_f32() / advance.to_f32());
    per_column = n >= 1 ? static_cast<size_t>(n) : 1;
  }
  std::vector<LineLayout> columns;
  // Each column with its length down the page; the first of a segment follows a forced break (or starts the text).
  auto push = [&](std::string_view text, bool first_of_segment, bool forced) {
    LineLayout& column = columns.emplace_back();
    column.text.assign(text);
    column.width = column.text_width = vertical_column_length(text);
    column.after_forced_break = first_of_segment && forced;
  };
  std::vector<SidewaysRun> runs;
  std::vector<ColumnUnit> units;
  for_each_segment([&](std::string_view seg, bool forced) {
    runs.clear();
    append_sideways_runs(seg, runs);
    if (seg.empty()) {
      push(seg, true, forced);
    } else if (runs.empty()) {
      size_t from = 0;
      size_t in_column = 0;
      bool first = true;
      for_each_char(seg, [&](char32_t, size_t start, size_t) {
        if (in_column == per_column) {
          push(seg.substr(from, start - from), first, forced);
          first = false;
          from = start;
          in_column = 0;
        }
        ++in_column;
      });
      push(seg.substr(from), first, forced);
    } else {
      // Upright characters take a step each, sideways words their measured length; a word longer than the
      // column stands alone in one and runs past its end, as a word wider than its line does.
      units.clear();
      column_units(seg, runs, units);
      size_t from = units.front().start;
      size_t kept_end = from;  // the column's text ends here: the spaces at a break are dropped
      Pt used;
      bool empty = true;
      bool first = true;
      for (const ColumnUnit& u : units) {
        const Pt core = u.sideways ? measure_text_width(seg.substr(u.start, u.core_end - u.start)) : advance;
        if (!empty && bounded && used + core > length) {
          push(seg.substr(from, kept_end - from), first, forced);
          first = false;
          from = u.start;
          used = Pt{};
        }
        used = used + (u.end > u.core_end ? measure_text_width(seg.substr(u.start, u.end - u.start)) : core);
        kept_end = u.core_end;
        empty = false;
      }
      push(seg.substr(from, seg.size() - from), first, forced);
    }
  });
  return columns;
}

Pt Paragraph::vertical_column_length(std::string_view column) const {
  const Pt advance = pt_max(line_height(), Pt::new_pt(1));
  std::vector<SidewaysRun> runs;
  append_sideways_runs(column, runs);
  if (runs.empty()) return pt_times_count(advance, char_count(column));
  // Summed unit by unit as vertical_columns fills a column, so that a column laid out again at its own length
  // keeps all it held.
  std::vector<ColumnUnit> units;
  column_units(column, runs, units);
  Pt length;
  for (const ColumnUnit& u : units) {
    length = length + (u.sideways ? measure_text_width(column.substr(u.start, u.end - u.start)) : advance);
  }
  return length;
}

}  // namespace vellumdex::flowable

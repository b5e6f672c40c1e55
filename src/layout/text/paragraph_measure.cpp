// Measuring text in a paragraph's style: spacing, tabs, soft hyphens, the per-paragraph width cache, and
// cutting words that are wider than a line.
#include <cmath>
#include <limits>

#include "layout/text/paragraph.h"
#include "layout/text/text_font_access.h"
#include "layout/text/text_font_resolution.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {

Pt pt_times_count(Pt v, uint64_t n) {
  // Widening both factors first keeps a negative v negative; multiplied directly by a uint64_t it
  // would be converted to unsigned. With -500 millis and n = 3 the result is -1500 millis.
  const __int128 product = static_cast<__int128>(v.to_millis()) * static_cast<__int128>(n);
  // Pt saturates far below the 64-bit milli-point range, so clamping the product first keeps it saturating.
  constexpr __int128 kMax = std::numeric_limits<int64_t>::max();
  constexpr __int128 kMin = std::numeric_limits<int64_t>::min();
  const __int128 clamped = product > kMax ? kMax : (product < kMin ? kMin : product);
  return Pt::from_millis(static_cast<int64_t>(clamped));
}

// Counts code points, not bytes or clusters: "aé" with a precomposed é is 3 bytes and counts 2.
// ASCII bytes skip the decoder; for the rest the loop relies on decode_next moving i forward.
size_t char_count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else {
      utf8::decode_next(s, i);
    }
    ++n;
  }
  return n;
}

bool breaks_anywhere(const TextStyle& s) { return words_may_be_cut(s.word_break, s.overflow_wrap, s.line_break); }

bool breaks_only_overflowing_words(const TextStyle& s) {
  return only_overflowing_words_cut(s.word_break, s.overflow_wrap, s.line_break);
}

bool contains_soft_hyphen(std::string_view s) { return s.find(kSoftHyphenUtf8) != std::string_view::npos; }

// Copies the stretches between soft hyphens, then the tail after the last one, so text without any
// comes back unchanged.
std::string strip_soft_hyphens(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0;;) {
    const size_t hit = s.find(kSoftHyphenUtf8, pos);
    if (hit == std::string_view::npos) {
      out.append(s.substr(pos));
      return out;
    }
    out.append(s.substr(pos, hit - pos));
    pos = hit + kSoftHyphenUtf8.size();
  }
}

// Letter spacing goes between characters and word spacing on each separator. Five characters with
// one separator, 2pt letter spacing and 3pt word spacing add 4 * 2 + 3 = 11pt. Negative spacing
// can shrink the width only to zero.
Pt text_width_with_spacing(Pt base, Pt letter_spacing, Pt word_spacing, std::string_view s) {
  Pt extra;
  if (letter_spacing != Pt{}) {
    const size_t n = char_count(s);
    // Fewer than two characters have no gap, and n - 1 would wrap for an empty string.
    if (n >= 2) extra = pt_times_count(letter_spacing, n - 1);
  }
  if (word_spacing != Pt{} && !s.empty()) {
    const size_t separators = utf8::count_word_separators(s);
    if (separators > 0) extra = extra + pt_times_count(word_spacing, separators);
  }
  const Pt total = base + extra;
  return total < Pt{} ? Pt{} : total;
}

namespace {

// n space advances as a 32-bit float product; a non-finite product gives 0.
Pt spaces_advance(float n, Pt space_advance) { return Pt::from_f32(n * space_advance.to_f32()); }

}  // namespace

Pt resolve_tab_advance(const TextStyle& style, Pt space_advance) {
  const flowable::TabSizeSpec& tab = style.tab_size;
  Pt advance;
  switch (tab.kind) {
    case flowable::TabSizeSpec::Kind::Spaces:
      // A negative count becomes 0, while a non-finite one falls back to 8 spaces, the same as
      // Inherit and Initial.
      advance = std::isfinite(tab.spaces) ? spaces_advance(std::fmax(tab.spaces, 0.0f), space_advance)
                                          : spaces_advance(8.0f, space_advance);
      break;
    case flowable::TabSizeSpec::Kind::Length:
      advance = tab.length.resolve_width(Pt{}, style.font_size, style.root_font_size);
      break;
    case flowable::TabSizeSpec::Kind::Inherit:
    case flowable::TabSizeSpec::Kind::Initial:
      advance = spaces_advance(8.0f, space_advance);
      break;
  }
  return advance < Pt{} ? Pt{} : advance;
}

// Replaces each tab with the same number of spaces, whatever its column. Returns nullopt when
// there is no tab or the size is not a whole number of spaces from 0 to 64, leaving the caller to
// handle it.
std::optional<std::string> expanded_integer_tabs(const flowable::TabSizeSpec& tab_size, std::string_view s) {
  if (s.find('\t') == std::string_view::npos) return std::nullopt;
  if (tab_size.kind != flowable::TabSizeSpec::Kind::Spaces || !std::isfinite(tab_size.spaces)) return std::nullopt;
  const float n = tab_size.spaces;
  const float r = std::round(n);
  // The tolerance accepts float noise: 3.00005 counts as 3, but 2.5 is refused.
  if (std::fabs(n - r) > 0.0001f || r < 0 || r > 64) return std::nullopt;
  const std::string spaces(static_cast<size_t>(r), ' ');
  std::string out;
  out.reserve(s.size() + s.size() / 4 * spaces.size());
  for (char c : s) {
    if (c == '\t') {
      out += spaces;
    } else {
      out += c;
    }
  }
  return out;
}

// Packs as many parts as fit into each piece. If "hyphen-" fits but "hyphenation" does not, the
// parts "hy", "phen", "ation" give "hyphen-" and "ation".
std::optional<std::vector<std::string>> split_word_by_soft_hyphen(const Paragraph& p, std::string_view word,
                                                                  Pt max_width) {
  if (p.style.hyphens == flowable::HyphensMode::None || !contains_soft_hyphen(word)) return std::nullopt;
  std::vector<std::string_view> parts;
  for (size_t pos = 0;;) {
    const size_t hit = word.find(kSoftHyphenUtf8, pos);
    if (hit == std::string_view::npos) {
      parts.push_back(word.substr(pos));
      break;
    }
    parts.push_back(word.substr(pos, hit - pos));
    pos = hit + kSoftHyphenUtf8.size();
  }
  if (parts.size() < 2) return std::nullopt;
  const std::string hyphen = p.style.hyphenate_character.value_or("-");
  const size_t n = parts.size();

  // next is the index of the first part left out of the chunk; the hyphen is added, and so
  // measured, only while such a part remains.
  auto candidate = [&](const std::string& chunk, size_t next) {
    return next < n ? chunk + hyphen : chunk;
  };

  std::vector<std::string> pieces;
  size_t i = 0;
  while (i < n) {
    std::string chunk(parts[i]);
    size_t j = i + 1;
    std::string best = candidate(chunk, j);
    // A part that cannot fit with its hyphen abandons the whole split. The final part is exempt
    // once pieces exist, so the last piece may exceed max_width.
    if (p.measure_text_width(best) > max_width && (j < n || pieces.empty())) return std::nullopt;
    while (j < n) {
      chunk.append(parts[j]);
      std::string next = candidate(chunk, j + 1);
      if (p.measure_text_width(next) > max_width) break;
      best = std::move(next);
      ++j;
    }
    pieces.push_back(std::move(best));
    // The part that did not fit starts the next piece; j is at least i + 1, so the loop always
    // advances.
    i = j;
  }
  return pieces;
}

std::vector<std::string> split_long_word_by_width(const Paragraph& p, std::string_view word, Pt max_width) {
  return split_by_character_widths(p.text_style_context(), word, max_width);
}

// offset is added to positions in word before ranges is asked, so both must count bytes of the
// same text.
std::vector<std::string> split_long_word_within(const Paragraph& p, std::string_view word, size_t offset,
                                                Pt max_width, const BreakAnywhereRanges& ranges) {
  const TextStyleContext ctx = p.text_style_context();
  CharWidthMemo widths(ctx);
  std::vector<std::string> pieces;
  std::string current;
  Pt running;
  const Pt between = widths.between();
  for_each_cluster(word, [&](char32_t c, size_t start, size_t end) {
    const std::string_view ch = word.substr(start, end - start);
    const Pt w = widths(c, ch);
    // With max_width 25, clusters 10 wide and 1 between them, widths run 10, 21, 32, so the cut
    // falls before the third. Where a cut is not allowed the piece grows past max_width until a
    // later cluster allows one. A single cluster that is too wide still gets a piece.
    if (!current.empty() && running + between + w > max_width && ranges.allows_cut(offset + start)) {
      pieces.push_back(std::move(current));
      current.clear();
      running = Pt{};
    }
    running = current.empty() ? w : running + between + w;
    current.append(ch);
  });
  // Runs even when nothing was cut, so the result is never empty.
  pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace vellumdex::flowable

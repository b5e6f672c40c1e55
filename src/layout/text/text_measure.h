#pragma once
// The pieces text measuring is built from, shared by paragraphs and table cells: spacing, tab advances, tab
// expansion, soft hyphens, and cutting a word that is wider than a line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/grapheme_clusters.h"
#include "core/types.h"
#include "core/utf8.h"
#include "layout/text/break_anywhere_ranges.h"
#include "layout/text/word_line_breaks.h"
#include "layout/text/text_style.h"

namespace vellumdex::flowable {

class Paragraph;

inline constexpr char32_t kSoftHyphen = 0x00AD;
inline constexpr std::string_view kSoftHyphenUtf8 = "\xC2\xAD";

// v times a whole number, computed on whole milli-points and saturating.
Pt pt_times_count(Pt v, uint64_t n);

// Calls f(code point, byte offset, byte end) for each character; invalid bytes read as one U+FFFD per maximal
// invalid subpart, so the byte ranges always cover the text.
template <typename F>
void for_each_char(std::string_view s, F&& f) {
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(s, i);
    f(c, start, i);
  }
}

// Calls f(first code point, byte offset, byte end) for each grapheme cluster (grapheme_clusters.h): where a line
// breaks between characters, it breaks between these. ASCII beside ASCII is a cluster per character, undecoded
// further.
template <typename F>
void for_each_cluster(std::string_view s, F&& f) {
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(s, i);
    if (i < s.size() && (c >= 0x80 || static_cast<unsigned char>(s[i]) >= 0x80 || (c == '\r' && s[i] == '\n'))) {
      i = text::grapheme_cluster_end(s, start);
    }
    f(c, start, i);
  }
}

// White space that collapses (ASCII only: a no-break or typographic space is part of its word, with its width).
inline bool is_white_space_char(char32_t c) { return utf8::is_collapsible_space(c); }

// Appends `word`, which holds a CJK character, a hyphen or a dash, cut where a line may break inside it
// (append_word_breaks), each piece after the first glued to the one before; `glued` and `first` as append_words
// keeps them.
void append_word_pieces(std::string_view word, CjkBreaking mode, std::vector<std::string_view>& out,
                        std::vector<bool>* glued, size_t first);

// Appends the words of s to out: maximal runs of characters that are not collapsible white space, cut as well
// after a typographic space that allows a break (an em space, say), which stays with the piece before the cut,
// and inside a run where Unicode line breaking allows a break beside a CJK character, a hyphen or a dash (with
// `cjk` for runs of CJK letters). Paragraphs and table cells, their lines and their least widths, all cut their
// text into words here.
// With `glued`, records for each word appended whether it follows the one before with no white space between
// them (it starts at such a cut); it is left empty when no word does, as in nearly all text, so that the common
// case pays no flag per word. Inline: line breaking calls it for every line of text.
//
// Read byte by byte, not decoded: collapsible white space is ASCII, and every breaking typographic space, every
// CJK character and every dash but the ASCII hyphen is led by a byte 0xD6, from 0xE1 to 0xED, 0xEF or 0xF0, bytes
// that never continue a character, so only those (and the hyphen) are decoded (Latin, Greek and Cyrillic text has
// next to none). An invalid byte is part of a word either way, as its U+FFFD would be.
namespace word_bytes {
// What a byte is to append_words: part of a word, collapsible white space, or a character (or the lead byte of
// one) that may be a breaking typographic space, a CJK character, a hyphen or a dash. A table: the word loop then
// costs one look-up per byte.
enum Kind : uint8_t { kWord = 0, kSpace = 1, kDecode = 2 };
inline constexpr std::array<uint8_t, 256> kKind = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 0x80; ++b) {
    if (utf8::is_collapsible_space(static_cast<char32_t>(b))) t[b] = kSpace;
  }
  t['-'] = kDecode;
  t[0xD6] = kDecode;
  for (int b = 0xE1; b <= 0xED; ++b) t[b] = kDecode;
  t[0xEF] = kDecode;
  t[0xF0] = kDecode;
  return t;
}();
}  // namespace word_bytes

inline void append_words(std::string_view s, std::vector<std::string_view>& out,
                         std::vector<bool>* glued = nullptr, CjkBreaking cjk = CjkBreaking::Normal) {
  using word_bytes::kKind;
  const size_t first = out.size();
  const size_t n = s.size();
  size_t i = 0;
  bool after_cut = false;
  while (i < n) {
    if (kKind[static_cast<unsigned char>(s[i])] == word_bytes::kSpace) {
      after_cut = false;
      ++i;
      continue;
    }
    if (glued && after_cut) {
      // The first glued word: the words before it are not glued.
      if (glued->empty()) glued->assign(out.size() - first, false);
      glued->push_back(true);
    } else if (glued && !glued->empty()) {
      glued->push_back(false);
    }
    const size_t word_start = i;
    after_cut = false;
    bool holds_breaks = false;
    while (i < n) {
      const uint8_t kind = kKind[static_cast<unsigned char>(s[i])];
      if (kind == word_bytes::kWord) {
        ++i;
      } else if (kind == word_bytes::kSpace) {
        break;
      } else {
        const char32_t c = utf8::decode_next(s, i);
        if (utf8::is_breaking_space(c)) {
          after_cut = true;
          break;
        }
        holds_breaks = holds_breaks || may_break_beside(c);
      }
    }
    const std::string_view word = s.substr(word_start, i - word_start);
    if (holds_breaks) {
      append_word_pieces(word, cjk, out, glued, first);
    } else {
      out.push_back(word);
    }
  }
}

// The width a piece of a word adds to a line after the piece before it, to which it is glued (append_words cut
// them apart, with nothing between them). Beside a hyphen or a dash, the two measured together less the one
// before, so that kerning across the join (`-t`, `-o`) counts as the line is drawn; elsewhere (CJK text and
// after typographic spaces, which the glyphs' own widths set side by side) the piece's width and the letter
// spacing `between`. `measure` gives the width of a text.
template <typename Measure>
Pt glued_piece_advance(std::string_view before, Pt before_width, std::string_view piece, Pt piece_width, Pt between,
                       Measure&& measure) {
  size_t last = before.size();
  while (last > 0 && (static_cast<unsigned char>(before[last - 1]) & 0xC0) == 0x80) --last;
  if (last > 0) --last;
  size_t pos = last;
  const char32_t a = before.empty() ? 0 : utf8::decode_next(before, pos);
  pos = 0;
  const char32_t b = piece.empty() ? 0 : utf8::decode_next(piece, pos);
  if ((!is_breaking_dash(a) && !is_breaking_dash(b)) || before.data() + before.size() != piece.data()) {
    return piece_width + between;
  }
  return pt_max(measure(std::string_view(before.data(), before.size() + piece.size())) - before_width, Pt{});
}

// The widest piece of a text whose white space is kept (white-space: pre-wrap) that no line break divides, as
// paragraphs and table cells wrap such text: a piece ends after white space that lets a line break, where a line
// may break inside a word (WordBreakPoints, CJK runs as `mode` says), and before each byte offset `cut_before`
// allows. Its characters are measured one by one by `width(code point, character)`, with `between` (the letter
// spacing) between them, as line breaking adds them up.
template <typename Width, typename CutBefore>
Pt widest_unbroken_piece(std::string_view s, CjkBreaking mode, Pt between, Width&& width, CutBefore&& cut_before) {
  const WordBreakPoints word_breaks(s, mode);
  Pt widest;
  Pt piece;
  bool piece_open = false;
  for_each_cluster(s, [&](char32_t c, size_t start, size_t end) {
    const Pt w = width(c, s.substr(start, end - start));
    if (cut_before(start) || word_breaks.before(start)) piece_open = false;
    piece = piece_open ? piece + between + w : w;
    piece_open = true;
    widest = pt_max(widest, piece);
    if (utf8::is_breaking_space(c)) piece_open = false;
  });
  return widest;
}

// How the style breaks runs of CJK text (word-break: keep-all keeps their letters together).
CjkBreaking cjk_breaking(const TextStyle& s);

// Lines may break between any two characters of a word (word-break and line-break values that say so).
bool breaks_anywhere(const TextStyle& s);
// The style cuts only a word too wide for its line (overflow-wrap: break-word): min-content widths keep every
// word whole, unlike the other values that break anywhere.
bool breaks_only_overflowing_words(const TextStyle& s);

// Characters (Unicode scalar values, invalid bytes read as U+FFFD per maximal subpart).
size_t char_count(std::string_view s);
bool contains_soft_hyphen(std::string_view s);
// The text with every U+00AD removed.
std::string strip_soft_hyphens(std::string_view s);

// base + letter spacing between characters + word spacing per word-separator character; never negative.
Pt text_width_with_spacing(Pt base, Pt letter_spacing, Pt word_spacing, std::string_view s);
// The advance of one tab for the style's tab size, given the advance of a space; never negative.
Pt resolve_tab_advance(const TextStyle& style, Pt space_advance);
// The text with every tab replaced by a whole number (0 to 64) of spaces; none when there is no tab or the tab
// size is not such a number.
std::optional<std::string> expanded_integer_tabs(const flowable::TabSizeSpec& tab_size, std::string_view s);

// The word cut at its soft hyphens into pieces that fit max_width, each piece but the last ending with the
// hyphenate character; none when hyphens are off, the word has no soft hyphen, or it cannot be cut that way.
std::optional<std::vector<std::string>> split_word_by_soft_hyphen(const Paragraph& p, std::string_view word,
                                                                  Pt max_width);
// The word cut between characters into pieces whose summed character widths fit max_width (a single wider
// character stands alone).
std::vector<std::string> split_long_word_by_width(const Paragraph& p, std::string_view word, Pt max_width);
// As split_long_word_by_width, but cut only where the ranges allow (the word starts at byte `offset` of the text
// they cover): a piece runs on past max_width until it may end.
std::vector<std::string> split_long_word_within(const Paragraph& p, std::string_view word, size_t offset,
                                                Pt max_width, const BreakAnywhereRanges& ranges);

}  // namespace vellumdex::flowable

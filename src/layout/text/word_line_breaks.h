#pragma once
// Line breaks inside a run of text without white space, by the break opportunities of Unicode line breaking (ICU's
// line break iterator): between the characters of Chinese, Japanese and Korean text, which is written without
// spaces between words, and after hyphens and dashes (`google-cloud-` / `cli`, `10-` / `20`; not in `-5` or `a -5`,
// where the hyphen is a sign, nor after a dash that opens a word). Only breaks beside a CJK character, a hyphen or
// a dash are taken: a slash, a question mark or the Thai the iterator cuts by dictionary keep the text whole as
// before, and words holding none of those characters pay nothing for the iterator.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vellumdex::flowable {

// A character of Chinese, Japanese or Korean text or of their punctuation: Hangul, the CJK radicals, symbols and
// punctuation, kana, Bopomofo, the ideographs of every plane, the vertical, small and full-width forms.
constexpr bool is_cjk_char(char32_t c) {
  if (c < 0x1100) return false;
  return c <= 0x11FF || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE1F) ||
         (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x16FE0 && c <= 0x16FFF) ||
         (c >= 0x1AFF0 && c <= 0x1B2FF) || (c >= 0x1F200 && c <= 0x1F2FF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Hangul: its jamo and syllables. Korean puts spaces between words, and justifying spreads those alone.
constexpr bool is_hangul_char(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF);
}

// How runs of CJK text break: `Normal` between characters as Unicode line breaking allows (Korean too, between
// its syllables, as browsers break it); `KeepAll` (word-break: keep-all) only where punctuation or a character of
// another kind stands on one side, never between two letters or ideographs, so Korean breaks at its spaces.
enum class CjkBreaking : uint8_t { Normal, KeepAll };

// A hyphen or dash after which Unicode line breaking lets a line break (before as well, for the em dashes): the
// hyphen-minus, the hyphen, figure, en and em dashes and the hyphens of other scripts. Not the no-break hyphen
// U+2011 nor the soft hyphen, which line breaking handles itself (it draws the hyphen where it breaks).
constexpr bool is_breaking_dash(char32_t c) {
  if (c == U'-') return true;
  if (c < 0x58A) return false;
  return c == 0x58A || c == 0x5BE || c == 0x1400 || c == 0x2010 || (c >= 0x2012 && c <= 0x2014) ||
         c == 0x2E17 || c == 0x2E3A || c == 0x2E3B || c == 0x2E40 || c == 0x2E5D || c == 0x10EAD;
}

// A character beside which a line may break inside a word: a CJK character, a hyphen or a dash.
constexpr bool may_break_beside(char32_t c) { return is_cjk_char(c) || is_breaking_dash(c); }

// Appends to `out`, in order, the byte offsets strictly inside `word` (a run of text without white space) where a
// line may break: the opportunities of Unicode line breaking with a CJK character, a hyphen or a dash on at least
// one side, less those the mode keeps shut. Nothing for a word without such characters or too long for the
// iterator; invalid UTF-8 is read leniently.
void append_word_breaks(std::string_view word, CjkBreaking mode, std::vector<size_t>& out);

// The in-word break opportunities (append_word_breaks) of a whole text whose white space is kept (white-space:
// pre-wrap), asked for by byte position. A text without CJK characters, hyphens or dashes costs one scan of its
// bytes and holds none.
class WordBreakPoints {
 public:
  WordBreakPoints(std::string_view text, CjkBreaking mode);
  // Whether a line may break before byte `pos` of the text.
  bool before(size_t pos) const;

 private:
  std::vector<size_t> breaks_;
};

}  // namespace vellumdex::flowable

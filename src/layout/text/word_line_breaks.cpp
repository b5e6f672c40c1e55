#include "layout/text/word_line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "core/utf8.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

struct BreakIteratorCloser {
  void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// The calling thread's line break iterator (root locale: nothing depends on the process locale), reused word
// after word; null when it cannot be opened.
UBreakIterator* thread_line_breaks() {
  thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> holder([] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* b = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    if (U_FAILURE(status) && b != nullptr) {
      ubrk_close(b);
      return static_cast<UBreakIterator*>(nullptr);
    }
    return b;
  }());
  return holder.get();
}

int32_t line_break_class(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK);
}

// A letter, ideograph or digit: what keep-all keeps together (punctuation and symbols still allow their breaks).
bool is_letter_unit(char32_t c) {
  switch (line_break_class(c)) {
    case U_LB_IDEOGRAPHIC:
    case U_LB_H2:
    case U_LB_H3:
    case U_LB_JL:
    case U_LB_JV:
    case U_LB_JT:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
    case U_LB_ALPHABETIC:
    case U_LB_AMBIGUOUS:
    case U_LB_NUMERIC:
      return true;
    default:
      return false;
  }
}

bool kept_shut(char32_t before, char32_t after, CjkBreaking mode) {
  return mode == CjkBreaking::KeepAll && is_letter_unit(before) && is_letter_unit(after);
}

// Whether a character standing after `previous` opens a word: at the start of the text, or after white space, a
// zero width space or a no-break space.
bool opens_word_after(char32_t previous) {
  if (previous == 0 || is_white_space_char(previous)) return true;
  switch (line_break_class(previous)) {
    case U_LB_SPACE:
    case U_LB_MANDATORY_BREAK:
    case U_LB_CARRIAGE_RETURN:
    case U_LB_LINE_FEED:
    case U_LB_NEXT_LINE:
    case U_LB_ZWSPACE:
    case U_LB_GLUE:
      return true;
    default:
      return false;
  }
}

// A hyphen or en dash that opens a word holds to the letter after it (`–benchmark_filter`, an option written
// with an en dash), as Unicode line breaking reads these dashes since version 16; the iterator at hand breaks
// after the en dash and the hyphen U+2010 (it holds the hyphen-minus itself).
bool opening_dash_holds(char32_t previous, char32_t dash, char32_t after) {
  if (dash != U'-' && dash != 0x2010 && dash != 0x2013) return false;
  if (!opens_word_after(previous)) return false;
  switch (line_break_class(after)) {
    case U_LB_ALPHABETIC:
    case U_LB_HEBREW_LETTER:
    case U_LB_AMBIGUOUS:
      return true;
    default:
      return false;
  }
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_alphanumeric(char32_t c) {
  return is_ascii_digit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Unicode line breaking keeps a hyphen-minus with the digit after it, as the sign of a number; after a letter or
// a digit it is rather a joint (`10-20`, `2024-01-15`, `dfsg-0+deb12u4`, `page-2`) and a line may break after it,
// as browsers break it. `-5`, `a -5` and `x=-5` still hold.
void append_hyphen_digit_breaks(std::string_view word, size_t from, std::vector<size_t>& out) {
  for (size_t at = 1; at + 1 < word.size(); ++at) {
    if (word[at] != '-') continue;
    if (is_ascii_alphanumeric(static_cast<unsigned char>(word[at - 1])) &&
        is_ascii_digit(static_cast<unsigned char>(word[at + 1]))) {
      out.push_back(at + 1);
    }
  }
  if (out.size() > from) {
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(from), out.end()), out.end());
  }
}

}  // namespace

void append_word_breaks(std::string_view word, CjkBreaking mode, std::vector<size_t>& out) {
  if (word.size() < 2 || word.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
  UBreakIterator* breaks = thread_line_breaks();
  if (breaks == nullptr) return;
  const size_t from = out.size();
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  // Indexes over UTF-8 text are its byte offsets.
  utext_openUTF8(&text, word.data(), static_cast<int64_t>(word.size()), &status);
  ubrk_setUText(breaks, &text, &status);
  if (U_SUCCESS(status)) {
    size_t cursor = 0;      // the end of `before`
    char32_t previous = 0;  // the character before `before`
    char32_t before = 0;    // the character that ends at `cursor`
    for (int32_t at = ubrk_following(breaks, 0); at != UBRK_DONE; at = ubrk_next(breaks)) {
      const auto pos = static_cast<size_t>(at);
      if (pos >= word.size()) break;
      while (cursor < pos) {
        previous = before;
        before = utf8::decode_next(word, cursor);
      }
      if (cursor != pos) continue;  // not on a character boundary as the engine reads invalid bytes
      size_t next = pos;
      const char32_t after = utf8::decode_next(word, next);
      if (!may_break_beside(before) && !may_break_beside(after)) continue;
      if (kept_shut(before, after, mode)) continue;
      if (opening_dash_holds(previous, before, after)) continue;
      out.push_back(pos);
    }
  }
  // The iterator still points at the word, but is read again only after the next word is set.
  utext_close(&text);
  append_hyphen_digit_breaks(word, from, out);
}

void append_word_pieces(std::string_view word, CjkBreaking mode, std::vector<std::string_view>& out,
                        std::vector<bool>* glued, size_t first) {
  thread_local std::vector<size_t> breaks;
  breaks.clear();
  append_word_breaks(word, mode, breaks);
  size_t start = 0;
  for (const size_t at : breaks) {
    out.push_back(word.substr(start, at - start));
    start = at;
    if (glued) {
      // The first glued word: the words before it are not glued.
      if (glued->empty()) glued->assign(out.size() - first, false);
      glued->push_back(true);
    }
  }
  out.push_back(word.substr(start));
}

WordBreakPoints::WordBreakPoints(std::string_view text, CjkBreaking mode) {
  bool holds_breaks = false;
  for (size_t pos = 0; pos < text.size() && !holds_breaks;) {
    // Only the bytes append_words decodes may start such a character.
    if (word_bytes::kKind[static_cast<unsigned char>(text[pos])] != word_bytes::kDecode) {
      ++pos;
      continue;
    }
    holds_breaks = may_break_beside(utf8::decode_next(text, pos));
  }
  if (holds_breaks) append_word_breaks(text, mode, breaks_);
}

bool WordBreakPoints::before(size_t pos) const {
  return !breaks_.empty() && std::binary_search(breaks_.begin(), breaks_.end(), pos);
}

CjkBreaking cjk_breaking(const TextStyle& s) {
  return s.word_break == WordBreakMode::KeepAll ? CjkBreaking::KeepAll : CjkBreaking::Normal;
}

}  // namespace vellumdex::flowable

/*
 * Turns text into forms that the accessibility checks can compare: a set of lower-case ASCII
 * tokens, a string with collapsed whitespace, and a verdict on a language value. The first two
 * decode UTF-8 one character at a time, with decode_next advancing the index. Non-ASCII characters
 * are lowered through ICU before the ASCII test, so one whose lower-case form is ASCII can still
 * join a token. No state is kept between calls.
 */
#include "audit/a11y/a11y_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

bool is_ascii_alnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Full lower-case mapping of one character in the root locale (up to three characters), as UTF-16 units.
int32_t lower_full(char32_t c, UChar (&out)[8]) {
  // Two units are enough, since a character above U+FFFF becomes a surrogate pair.
  UChar src[2];
  int32_t len = 0;
  U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strToLower(out, 8, src, len, "", &status);
  if (U_FAILURE(status) || n > 8) {
    // Cannot happen for one character; keep the character itself rather than drop it.
    out[0] = 0xFFFD;
    return 1;
  }
  return n;
}

}  // namespace

std::set<std::string> a11y_text_tokens(std::string_view text) {
  std::set<std::string> tokens;
  std::string current;
  const auto feed = [&](char32_t c) {
    if (is_ascii_alnum(c)) {
      current += static_cast<char>(c);
    } else if (!current.empty()) {
      tokens.insert(std::move(current));
      // The moved-from string has an unspecified value, so it is emptied before the next token
      // starts.
      current.clear();
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = utf8::decode_next(text, i);
    if (c < 0x80) {
      feed((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
      continue;
    }
    UChar lowered[8];
    const int32_t n = lower_full(c, lowered);
    for (int32_t k = 0; k < n;) {
      // Advances k itself. One character may lower to several: "İ" gives "i" and a combining dot,
      // so the dot then ends the token.
      UChar32 l;
      U16_NEXT(lowered, k, n, l);
      feed(static_cast<char32_t>(l));
    }
  }
  // Text that ends inside a token has no separator to flush it.
  if (!current.empty()) tokens.insert(std::move(current));
  return tokens;
}

std::string a11y_normalize_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (utf8::is_white_space(c)) {
      // Whitespace is only remembered, and written when another character follows, so " a  b "
      // becomes "a b" with nothing at either end.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) {
      out += ' ';
      pending_space = false;
    }
    if (c == utf8::kReplacement) {
      utf8::append(out, c);  // an invalid byte sequence reads as one U+FFFD
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

bool a11y_lang_value_is_valid(std::string_view value) {
  const std::string_view v = utf8::trim_white_space(value);
  if (v.empty() || v.front() == '-' || v.back() == '-') return false;
  for (char c : v) {
    if (!is_ascii_alnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

}  // namespace vellumdex::audit

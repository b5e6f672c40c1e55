/*
 * Converts between UTF-8 bytes and code points, and trims, repairs and reverses text. The decoding
 * loops share decode_next, which hands non-ASCII lead bytes to decode_next_multibyte. Each call
 * advances the index by at least one byte, so the loops end on malformed input too. append is the
 * writing side, and sanitize is decoding fed straight into it.
 */
#include "core/utf8.h"

namespace vellumdex::utf8 {

// Folds six payload bits per continuation byte into the bits of the lead: E2 82 AC goes 0x2, 0x82,
// 0x20AC.
char32_t decode_next_multibyte(std::string_view s, size_t& i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  unsigned char b0 = p[i];
  int len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out: they could only spell values below 0x80, which have a one-byte form.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3; cp = b0 & 0x0F;
    // A lower second byte would spell a value under 0x800, which fits in two bytes.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4; cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    // Anything higher would pass U+10FFFF.
    if (b0 == 0xF4) hi = 0x8F;
  } else { ++i; return kReplacement; }
  size_t j = i + 1;
  for (int k = 1; k < len; ++k, ++j) {
    unsigned char lo_k = k == 1 ? lo : 0x80, hi_k = k == 1 ? hi : 0xBF;
    // The offending byte is not consumed, as it may start the next character: E2 82 41 yields
    // U+FFFD, then 'A'.
    if (j >= n || p[j] < lo_k || p[j] > hi_k) { i = j; return kReplacement; }
    cp = (cp << 6) | (p[j] & 0x3F);
  }
  i = j;
  return cp;
}

std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(decode_next(s, i));
  return out;
}

void append(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so the output stays well formed for
  // any cp.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encode(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) append(out, c);
  return out;
}

bool is_valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t c = decode_next(s, i);
    // U+FFFD may also be really present, as EF BF BD. A failed decode from lead EF consumes at
    // most two bytes, so three bytes from EF mean the genuine character.
    if (c == kReplacement && !(i - start == 3 && static_cast<unsigned char>(s[start]) == 0xEF)) return false;
  }
  return true;
}

std::string sanitize(std::string_view s) {
  if (is_valid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) append(out, decode_next(s, i));
  return out;
}

std::string_view trim_white_space(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t j = b;
    if (!is_white_space(decode_next(s, j))) break;
    b = j;
  }
  size_t e = s.size();
  while (e > b) {
    // Step back to the start of the last scalar value.
    size_t k = e - 1;
    while (k > b && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80 && e - k < 4) --k;
    size_t j = k;
    char32_t c = decode_next(s, j);
    // A malformed tail ends the trimming: for 20 80 the decode from the space stops one byte short
    // of e, so both bytes stay.
    if (j != e || !is_white_space(c)) break;
    e = k;
  }
  return s.substr(b, e - b);
}

std::string_view trim_ascii_whitespace(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  size_t b = 0, e = s.size();
  while (b < e && ws(s[b])) ++b;
  while (e > b && ws(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string reversed_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t end = text.size();
  while (end > 0) {
    // Nothing is decoded here: continuation bytes just travel with the byte before them, so 61 C3
    // A9 becomes C3 A9 61.
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    out.append(text.substr(start, end - start));
    end = start;
  }
  return out;
}

}  // namespace vellumdex::utf8

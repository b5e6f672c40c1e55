/*
 * Rewrites raw CSS bytes as well-formed UTF-8 with uniform newlines, and converts between code
 * points and UTF-8. normalize_css_text scans for the first byte that needs a change and copies
 * only if there is one; nullopt means the input can be used as it is. decode_utf8 does not
 * validate, so it expects well-formed text.
 */
#include "css/text_input.h"

#include <cstdint>
#include <cstring>

namespace vellumdex::css {
namespace {

// Length of the well-formed UTF-8 sequence at `k`, or 0 when it is not well formed; `bad` then receives the length
// of the maximal subpart (the bytes that will become one U+FFFD).
std::size_t utf8_sequence(std::string_view in, std::size_t k, std::size_t& bad) {
  // Past the end this gives 0x100, above any upper bound, so a cut-off sequence fails like a wrong
  // byte.
  const auto byte = [&](std::size_t i) -> unsigned { return i < in.size() ? static_cast<unsigned char>(in[i]) : 0x100u; };
  const unsigned b0 = byte(k);
  unsigned lo = 0x80, hi = 0xBF;
  std::size_t need = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    // Only the second byte has a narrower range: after E0 and F0 it excludes overlong forms, after
    // ED surrogates, after F4 values above U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t j = 1; j <= need; ++j) {
    const unsigned b = byte(k + j);
    const unsigned l = j == 1 ? lo : 0x80u;
    const unsigned h = j == 1 ? hi : 0xBFu;
    if (b < l || b > h) {
      // The failing byte is not counted, so it is read again as a new start: E2 82 41 gives bad =
      // 2, then "A" survives.
      bad = j;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

// The code point is not checked. U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const auto b = [&](std::size_t i) -> char32_t {
    // Missing bytes read as 0x80, which adds zero bits. pos can then end beyond text.size(), so
    // loops must test with "<".
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x80u;
  };
  const char32_t b0 = b(pos);
  if (b0 < 0x80) {
    pos += 1;
    return b0;
  }
  if (b0 < 0xE0) {
    const char32_t cp = ((b0 & 0x1F) << 6) | (b(pos + 1) & 0x3F);
    pos += 2;
    return cp;
  }
  if (b0 < 0xF0) {
    const char32_t cp = ((b0 & 0x0F) << 12) | ((b(pos + 1) & 0x3F) << 6) | (b(pos + 2) & 0x3F);
    pos += 3;
    return cp;
  }
  const char32_t cp =
      ((b0 & 0x07) << 18) | ((b(pos + 1) & 0x3F) << 12) | ((b(pos + 2) & 0x3F) << 6) | (b(pos + 3) & 0x3F);
  pos += 4;
  return cp;
}

std::optional<std::string> normalize_css_text(std::string_view in) {
  const bool bom = in.size() >= 3 && in.substr(0, 3) == "\xEF\xBB\xBF";
  const std::size_t start = bom ? 3 : 0;
  std::size_t k = start;
  std::size_t bad = 0;
  // Fast scan: stop at the first byte that needs rewriting. Eight plain ASCII bytes at a time first.
  const auto plain_word = [](std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    // Detects a zero byte in x; XOR with a repeated character turns that character into zero
    // bytes. Byte order does not matter, as only the presence is asked.
    const auto has_byte = [&](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    return (w & kHigh) == 0 && !has_byte(w) && !has_byte(w ^ (kOnes * '\r')) && !has_byte(w ^ (kOnes * '\f'));
  };
  while (k + 8 <= in.size()) {
    std::uint64_t w;
    std::memcpy(&w, in.data() + k, 8);
    // The byte loop below takes over here to find the exact position.
    if (!plain_word(w)) break;
    k += 8;
  }
  while (k < in.size()) {
    const auto c = static_cast<unsigned char>(in[k]);
    if (c < 0x80) {
      if (c == '\r' || c == '\f' || c == 0) break;
      ++k;
      continue;
    }
    const std::size_t len = utf8_sequence(in, k, bad);
    if (len == 0) break;
    k += len;
  }
  // A byte order mark alone forces a copy, since it has to be dropped.
  if (k == in.size() && !bom) return std::nullopt;

  std::string out;
  out.reserve(in.size() + 16);
  out.append(in.substr(start, k - start));
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  while (k < in.size()) {
    const auto c = static_cast<unsigned char>(in[k]);
    if (c < 0x80) {
      if (c == '\r') {
        out.push_back('\n');
        // CRLF becomes one newline: "a\r\n\rb" gives "a\n\nb".
        k += (k + 1 < in.size() && in[k + 1] == '\n') ? 2 : 1;
      } else if (c == '\f') {
        out.push_back('\n');
        ++k;
      } else if (c == 0) {
        out.append(kReplacement);
        ++k;
      } else {
        out.push_back(static_cast<char>(c));
        ++k;
      }
      continue;
    }
    const std::size_t len = utf8_sequence(in, k, bad);
    if (len == 0) {
      out.append(kReplacement);
      // bad is at least 1, so the loop always advances.
      k += bad;
    } else {
      out.append(in.substr(k, len));
      k += len;
    }
  }
  return out;
}

}  // namespace vellumdex::css

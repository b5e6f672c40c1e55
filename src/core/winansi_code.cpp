/*
 * Maps characters to bytes and back through one 32-entry table for 0x80..0x9F; outside that range
 * byte and code point are equal. Encoding searches the table, decoding indexes it.
 */
#include "core/winansi_code.h"

#include <array>
#include <cstddef>

namespace vellumdex::winansi_code {
namespace {

// The characters of bytes 0x80..0x9F; 0 marks the unassigned bytes.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

}  // namespace

std::optional<uint8_t> winansi_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  // These bounds are the lowest and highest table entries, so most other characters skip the
  // search; U+0080..U+009F leave here as well.
  if (c < 0x0152 || c > 0x2122) return std::nullopt;
  for (size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] != 0 && kHighControlRange[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<uint8_t> winansi_drawn_byte(char32_t c) {
  if (std::optional<uint8_t> b = winansi_byte(c)) return b;
  // U+00A0 never gets this far: it already has its own byte, 0xA0.
  if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0x1680) return uint8_t{0x20};
  return std::nullopt;
}

std::optional<char32_t> winansi_char(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return char32_t{byte};
  // The early return leaves 0x80..0x9F, so the index stays within 0..31.
  const char16_t c = kHighControlRange[byte - 0x80];
  if (c == 0) return std::nullopt;
  return char32_t{c};
}


}  // namespace vellumdex::winansi_code

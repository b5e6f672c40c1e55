#include "pdf/winansi.h"

#include <array>

#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

// The characters of bytes 0x80..0x9F; 0 marks the unassigned bytes.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

void append_escaped_byte(std::string& out, uint8_t b) {
  switch (b) {
    case '\\': out += "\\\\"; return;
    case '(': out += "\\("; return;
    case ')': out += "\\)"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  if (b >= 0x20 && b <= 0x7E) {
    out += static_cast<char>(b);
    return;
  }
  const char octal[4] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                         static_cast<char>('0' + (b & 7))};
  out.append(octal, 4);
}

}  // namespace

std::optional<uint8_t> winansi_byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  if (c < 0x0152 || c > 0x2122) return std::nullopt;
  for (size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] != 0 && kHighControlRange[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<char32_t> winansi_char(uint8_t byte) {
  if (byte < 0x80 || byte >= 0xA0) return char32_t{byte};
  const char16_t c = kHighControlRange[byte - 0x80];
  if (c == 0) return std::nullopt;
  return char32_t{c};
}

WinAnsiText append_winansi_pdf_string(std::string& out, std::string_view text) {
  WinAnsiText counts;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      append_escaped_byte(out, lead);
      ++i;
      continue;
    }
    const char32_t c = utf8::decode_next(text, i);
    if (c == 0x2264 || c == 0x2265) {
      out += c == 0x2264 ? "<=" : ">=";
      ++counts.fallbacks;
    } else if (std::optional<uint8_t> b = winansi_byte(c)) {
      append_escaped_byte(out, *b);
    } else {
      out += '?';
      ++counts.replaced;
    }
  }
  return counts;
}

WinAnsiText encode_winansi_pdf_string(std::string_view text) {
  std::string body;
  body.reserve(text.size() + 8);
  WinAnsiText r = append_winansi_pdf_string(body, text);
  r.body = std::move(body);
  return r;
}

}  // namespace vellumdex::pdf

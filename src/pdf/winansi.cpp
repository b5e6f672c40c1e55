#include "pdf/winansi.h"

#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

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
    } else if (std::optional<uint8_t> b = winansi_code::winansi_drawn_byte(c)) {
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

#include "pdf/to_unicode.h"

#include <string_view>

#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

constexpr std::string_view kHead =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n"
    "/CMapType 2 def\n"
    "1 begincodespacerange\n"
    "<0000> <FFFF>\n"
    "endcodespacerange\n";

constexpr std::string_view kTail =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end\n"
    "end\n";

void append_hex4(std::string& out, uint32_t unit) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

void append_utf16_hex(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    if (c >= 0x10000) {
      append_hex4(out, ((c - 0x10000) >> 10) | 0xD800);
      append_hex4(out, (c & 0x3FF) | 0xDC00);
    } else {
      append_hex4(out, c);
    }
  }
}

}  // namespace

std::string to_unicode_cmap(const std::map<uint16_t, std::string>& glyph_texts) {
  std::string out(kHead);
  out.reserve(kHead.size() + kTail.size() + glyph_texts.size() * 16 + 32);
  auto it = glyph_texts.begin();
  size_t left = glyph_texts.size();
  while (left > 0) {
    const size_t block = left < kMaxBfcharBlockEntries ? left : kMaxBfcharBlockEntries;
    out += std::to_string(block);
    out += " beginbfchar\n";
    for (size_t i = 0; i < block; ++i, ++it) {
      out += '<';
      append_hex4(out, it->first);
      out += "> <";
      append_utf16_hex(out, it->second);
      out += ">\n";
    }
    out += "endbfchar\n";
    left -= block;
  }
  out += kTail;
  return out;
}

}  // namespace vellumdex::pdf

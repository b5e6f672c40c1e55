#include "pdf/to_unicode.h"

#include <string_view>

#include "pdf/pdf_text.h"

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
      append_utf16be_hex(out, it->second);
      out += ">\n";
    }
    out += "endbfchar\n";
    left -= block;
  }
  out += kTail;
  return out;
}

}  // namespace vellumdex::pdf

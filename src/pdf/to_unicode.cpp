/*
 * Builds the ToUnicode CMap as one string: fixed head, one entry per glyph, fixed tail. Each text
 * goes through with_readable_characters before it becomes UTF-16 hex, so the map and other callers
 * of that function replace the same characters.
 */
#include "pdf/to_unicode.h"

#include <string_view>

#include "core/utf8.h"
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

// U+0000, U+FEFF and U+FFFE are no text a reader can take (a NUL, a byte order mark, a non-character); the
// invisible word joiner stands for them, so the glyph still extracts as nothing visible.
constexpr char32_t kStandIn = 0x2060;

bool needs_stand_in(char32_t c) { return c == 0 || c == 0xFEFF || c == 0xFFFE; }

void append_text(std::string& out, const std::string& text) { append_utf16be_hex(out, with_readable_characters(text)); }

}  // namespace

std::string with_readable_characters(std::string_view text) {
  bool clean = true;
  // The first pass only looks, stopping at the first character to replace; text without one is
  // returned byte for byte, malformed UTF-8 included.
  for (size_t i = 0; i < text.size() && clean;) {
    // ASCII bytes skip the decoder: of them only NUL needs replacing.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      clean = text[i++] != 0;
    } else {
      clean = !needs_stand_in(utf8::decode_next(text, i));
    }
  }
  if (clean) return std::string(text);
  std::string replaced;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    utf8::append(replaced, needs_stand_in(c) ? kStandIn : c);
  }
  return replaced;
}

std::string to_unicode_cmap(const std::map<uint16_t, std::string>& glyph_texts) {
  std::string out(kHead);
  // An entry with one UTF-16 unit takes 14 bytes ("<0041> <0041>" and a line feed), so 16 leaves
  // some room.
  out.reserve(kHead.size() + kTail.size() + glyph_texts.size() * 16 + 32);
  auto it = glyph_texts.begin();
  size_t left = glyph_texts.size();
  while (left > 0) {
    // The count written must match the entries that follow: 250 entries give blocks of 100, 100
    // and 50, while the iterator runs on across them.
    const size_t block = left < kMaxBfcharBlockEntries ? left : kMaxBfcharBlockEntries;
    out += std::to_string(block);
    out += " beginbfchar\n";
    for (size_t i = 0; i < block; ++i, ++it) {
      out += '<';
      append_hex4(out, it->first);
      out += "> <";
      append_text(out, it->second);
      out += ">\n";
    }
    out += "endbfchar\n";
    left -= block;
  }
  out += kTail;
  return out;
}

}  // namespace vellumdex::pdf

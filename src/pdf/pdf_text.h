#pragma once
// Small text forms of the PDF writer: numbers, literal and text strings, names, colour operators.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace vellumdex::pdf {

// Number limits readers are built to: reals within +-32767 (older readers hold them as 16.16 fixed point, and
// the archival profiles based on PDF 1.4 require it) and integers within +-(2^31 - 1).
inline constexpr uint64_t kMaxPdfRealMillis = 32'767'000;
inline constexpr int64_t kMaxPdfInteger = 2'147'483'647;
inline constexpr uint64_t kMaxPdfIntegerMillis = uint64_t{kMaxPdfInteger} * 1000;

// A whole number of milli-points as decimal points: "0", "12", "-1.5", "0.005", "595.28". Past +-32767 the number
// is written as a whole number of points (rounded half away from zero), at most +-2147483647: pages end at 14400,
// so such numbers place drawing off the page, where half a point is not seen. One rule for every output keeps
// sane documents' bytes and needs no profile here.
std::string format_milli(int64_t millis);
void append_milli(std::string& out, int64_t millis);
// A length through its milli-points.
inline void append_pt(std::string& out, Pt v) { append_milli(out, v.to_millis()); }

// A 32-bit float rounded to thousandths in the form of format_milli; NaN and infinities give "0".
std::string fmt(float v);
void append_fmt(std::string& out, float v);

// The body of a PDF literal string (no parentheses): backslash and both parentheses escaped, line feed and
// carriage return as \n and \r; every other byte copied unchanged.
std::string escape_pdf_string(std::string_view text);
void append_escaped_pdf_string(std::string& out, std::string_view text);

// A complete PDF text string (the token with its delimiters) for document-level texts such as /Lang or
// /Title: a literal "(...)" when every byte is printable ASCII, tab, line feed or carriage return (which read
// the same in PDFDocEncoding); otherwise "<FEFF...>", the text as UTF-16BE with a byte-order mark, so readers
// never take UTF-8 bytes for PDFDocEncoding. Invalid UTF-8 is read leniently (U+FFFD per maximal invalid
// subpart).
std::string pdf_text_string(std::string_view text);

// A PDF name without the solidus. The text is decoded leniently (U+FFFD per maximal invalid subpart); ASCII
// letters, digits and "-" are copied, NUL is left out (a name may not hold it, and "#00" makes readers repair the
// file), every other character is written as "#XX" per byte of its UTF-8 form (upper-case hex). An empty result
// gives "Span". The same text always gives the same name.
std::string escape_pdf_name(std::string_view text);

// The writer's hex digits: upper case in names, hex strings and CMaps.
inline constexpr char kHexUpper[] = "0123456789ABCDEF";

// A 16-bit code (a glyph id, a UTF-16 unit) as four hex digits.
inline void append_hex4(std::string& out, uint16_t code) {
  const char digits[4] = {kHexUpper[code >> 12], kHexUpper[(code >> 8) & 0xF], kHexUpper[(code >> 4) & 0xF],
                          kHexUpper[code & 0xF]};
  out.append(digits, 4);
}
// The text as UTF-16BE units in hex (a surrogate pair above U+FFFF), without delimiters. Invalid UTF-8 is read
// leniently (U+FFFD per maximal invalid subpart).
void append_utf16be_hex(std::string& out, std::string_view text);

// Document metadata text (title, language) as XML 1.0 can hold it: decoded leniently, with every character XML
// forbids (C0 controls other than tab, line feed and carriage return; U+FFFE, U+FFFF) replaced by U+FFFD. Valid
// text without such characters comes back unchanged. The information dictionary and the XMP packet both take
// the title through it, so the two agree.
std::string xml_safe_text(std::string_view text);

// The first 80 characters followed by "..." when the text has more than 80; otherwise the text unchanged.
std::string truncate_preview(std::string_view text);

// Colour-setting operators with their line feed: "r g b rg\n" (fill) or "r g b RG\n" (stroke), or, with cmyk,
// the converted "c m y k k\n" / "c m y k K\n".
std::string color_to_pdf_fill(const Color& c, bool cmyk);
std::string color_to_pdf_stroke(const Color& c, bool cmyk);
// The naive RGB to CMYK conversion the writer uses for CMYK output: k = 1 - max(r, g, b), components clamped to
// 0..1 (NaN counts as 0).
struct CmykColor {
  float c = 0, m = 0, y = 0, k = 0;
};
CmykColor rgb_to_cmyk(const Color& color);

void append_color_operator(std::string& out, const Color& c, bool cmyk, bool stroke);

}  // namespace vellumdex::pdf

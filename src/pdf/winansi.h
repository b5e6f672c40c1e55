#pragma once
// WinAnsiEncoding (Windows code page 1252) as the PDF writer uses it for standard and simple fonts: the byte of
// a character, the character of a byte, and whole strings encoded as the body of a PDF literal string.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/winansi_code.h"

namespace vellumdex::pdf {

using winansi_code::winansi_byte;
using winansi_code::winansi_char;

struct WinAnsiText {
  std::string body;      // the escaped bytes, without the parentheses
  size_t replaced = 0;   // characters written as "?"
  size_t fallbacks = 0;  // characters written as a look-alike ("<=" for U+2264, ">=" for U+2265)
};

// Encodes the text (UTF-8, read leniently) for a literal string: characters outside WinAnsiEncoding become "?"
// (counted as replaced), but for the invisible ones (controls and default-ignorable characters), which are left
// out; U+2264 and U+2265 become "<=" and ">=" (counted as fallbacks); backslash and both
// parentheses are escaped, line feed and carriage return written as \n and \r, printable ASCII as itself and
// every other byte as a backslash and three octal digits.
WinAnsiText encode_winansi_pdf_string(std::string_view text);
// The same, appending the body to out and returning the counts (body left empty).
WinAnsiText append_winansi_pdf_string(std::string& out, std::string_view text);
// The text shown with Tj: "(...) Tj\n", where each run of characters written as "?" or as a look-alike is shown
// inside "/Span <</ActualText ...>> BDC" ... "EMC" with the characters themselves, so copying and searching the
// text find them. Without `spans` (text inside a sequence whose replacement text stands for all of it already, as
// a shadow's) the text is one "(...) Tj\n". A run of right-to-left letters written as "?" is shown in visual
// order, each with its own span, unless `in_drawn_order` says the text already stands as drawn, left to right (a
// run set right to left, turned by the caller): its "?" are then shown in the order given, each with its own span.
// Returns the counts (body left empty).
WinAnsiText append_winansi_text_showing(std::string& out, std::string_view text, bool spans = true,
                                        bool in_drawn_order = false);

}  // namespace vellumdex::pdf

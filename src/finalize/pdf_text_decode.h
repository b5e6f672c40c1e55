#pragma once
// The codes and the Unicode text of a string operand of a text-showing operator, read with the current font,
// and whether a code is a word space.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "finalize/pdf_font_resource.h"

namespace vellumdex::finalize {

// Two-byte fonts: one big-endian code per byte pair (a trailing odd byte dropped), nothing under two bytes.
// One-byte fonts: one code per byte.
std::optional<std::vector<uint16_t>> pdf_string_codes(std::string_view bytes, bool two_byte);

// The codes of a string operand (a null handle or another kind gives nothing).
std::optional<std::vector<uint16_t>> decode_operand_codes(QPDFObjectHandle operand, const PdfFontResource* font);

// The text of a string operand: through ToUnicode, then the font's one-byte encoding, then as a PDF text string.
// With `unit_ends`, where the text of each code ends (each character's, for a PDF text string) is appended to it,
// in bytes of the text.
std::optional<std::string> decode_text_operand(QPDFObjectHandle operand, const PdfFontResource* font,
                                               std::vector<uint32_t>* unit_ends = nullptr);

// The character a Windows-1252 byte stands for, else the byte's own code point.
char32_t winansi_or_latin1(uint8_t byte, bool win_ansi);

// Bytes as a PDF text string (UTF-16BE or UTF-8 after their byte-order marks, PDFDocEncoding otherwise), read
// as lenient UTF-8 when the marked form is invalid.
std::string pdf_text_string_to_utf8(std::string_view bytes);

bool code_is_space(const PdfFontResource& font, uint16_t code);

}  // namespace vellumdex::finalize

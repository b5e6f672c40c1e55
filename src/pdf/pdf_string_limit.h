#pragma once
// The reader limits that PDF/A-1 to -3 make rules of the file: strings of at most 32767 bytes, and nested
// graphics states (pdf_limits.h). Text longer than a string holds is cut, and the cut is said.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

inline constexpr size_t kMaxPdfStringBytes = 32767;
// A text string in UTF-16 takes two bytes for its byte order mark and two per code unit.
inline constexpr size_t kMaxPdfTextStringUnits = (kMaxPdfStringBytes - 2) / 2;

// Whether the profile makes the reader limits on strings and graphics-state nesting rules of the file.
bool caps_implementation_limits(PdfProfile profile);

// The text cut at a character boundary to what one text string holds: kMaxPdfStringBytes characters of printable
// ASCII (the literal form), else kMaxPdfTextStringUnits UTF-16 code units; none when it fits whole.
std::optional<std::string> cut_to_pdf_string_limit(std::string_view text);

// The standard-error line that says a text was cut: what it is, the profile, the characters kept of how many.
std::string cut_text_line(std::string_view what, PdfProfile profile, size_t kept_chars, size_t total_chars);

// Under a profile with the limits, cuts the text to one string's worth and says so on standard error (what
// names the text). Returns whether it was cut.
bool limit_pdf_string(std::string& text, std::string_view what, PdfProfile profile);

}  // namespace vellumdex::pdf

#pragma once
// What the PDF library says about a damaged file while reading it (a repaired cross-reference table, a stray
// token in page content), as the engine shows it: the library keeps such warnings to itself, and the engine
// reports the first few per file on its own warning lines and counts the rest. A warning may quote bytes of the
// file, so every byte outside printable ASCII is escaped before it is shown.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace vellumdex::finalize {

// Warnings shown per file and call; a damaged file of a few kilobytes can give hundreds, which say little more
// than the first ones.
inline constexpr size_t kMaxShownPdfWarnings = 5;
// Characters of one shown warning: the library's texts are a line long.
inline constexpr size_t kMaxPdfWarningChars = 200;

// One warning as shown: "{object}, offset {n}: {message}" (without the object when it names none), escaped and
// cut to kMaxPdfWarningChars.
std::string pdf_warning_text(const QPDFExc& warning);

// The warnings of one file: the first kMaxShownPdfWarnings texts and how many there were in all.
struct PdfReadWarnings {
  std::vector<std::string> shown;
  size_t count = 0;
  // Takes the warnings the library has collected for `pdf` so far (which clears its list).
  void take_from(QPDF& pdf);
  void add(const QPDFExc& warning);
  // The shown texts, then "{n} more warnings" when some were not shown.
  std::vector<std::string> texts() const;
};

// "[vellumdex][pdf] {label}: {text}" for each of the texts; the label is escaped as the texts are.
std::vector<std::string> pdf_warning_lines(std::string_view label, const PdfReadWarnings& warnings);
// Writes those lines to standard error.
void print_pdf_warning_lines(std::string_view label, const PdfReadWarnings& warnings);

// Bytes outside printable ASCII (and the backslash) as \xNN, so that no text from a file can end a line or drive
// a terminal.
std::string printable_ascii(std::string_view text);

}  // namespace vellumdex::finalize

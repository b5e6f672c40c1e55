/*
 * Turns warnings the PDF library collected into short ASCII lines and writes them to standard
 * error. take_from passes each warning to add, which formats the first few and counts them all;
 * the line builders then read that record without changing it.
 */
#include "finalize/pdf_read_warnings.h"

#include <cstdio>

namespace vellumdex::finalize {

std::string printable_ascii(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, byte 0xe9 would be negative and index kHex out of range; unsigned, it
    // gives \xe9.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string pdf_warning_text(const QPDFExc& warning) {
  std::string text = warning.getObject();
  if (!text.empty()) text += ", ";
  text += "offset " + std::to_string(warning.getFilePosition()) + ": " + warning.getMessageDetail();
  text = printable_ascii(text);
  // Cutting after escaping makes the limit hold for the characters shown: 250 become 197 plus
  // three dots, 200 in all.
  if (text.size() > kMaxPdfWarningChars) text = text.substr(0, kMaxPdfWarningChars - 3) + "...";
  return text;
}

void PdfReadWarnings::add(const QPDFExc& warning) {
  if (shown.size() < kMaxShownPdfWarnings) shown.push_back(pdf_warning_text(warning));
  // Counts warnings whose text was not kept too, so seven warnings give five texts and "2 more
  // warnings".
  ++count;
}

void PdfReadWarnings::take_from(QPDF& pdf) {
  if (!pdf.anyWarnings()) return;
  for (const QPDFExc& warning : pdf.getWarnings()) add(warning);
}

std::vector<std::string> PdfReadWarnings::texts() const {
  std::vector<std::string> out = shown;
  if (count > shown.size()) {
    const size_t more = count - shown.size();
    out.push_back(std::to_string(more) + (more == 1 ? " more warning" : " more warnings"));
  }
  return out;
}

std::vector<std::string> pdf_warning_lines(std::string_view label, const PdfReadWarnings& warnings) {
  const std::string prefix = "[vellumdex][pdf] " + printable_ascii(label) + ": ";
  std::vector<std::string> lines = warnings.texts();
  for (std::string& line : lines) line.insert(0, prefix);
  return lines;
}

void print_pdf_warning_lines(std::string_view label, const PdfReadWarnings& warnings) {
  for (std::string line : pdf_warning_lines(label, warnings)) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace vellumdex::finalize

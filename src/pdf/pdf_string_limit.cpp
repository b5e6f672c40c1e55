/*
 * Shortens text that one PDF string cannot hold: limit_pdf_string checks the profile first, then
 * asks for a cut copy, and only when it gets one reports the loss on standard error and replaces
 * the caller's string.
 */
#include "pdf/pdf_string_limit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/utf8.h"

namespace vellumdex::pdf {

bool caps_implementation_limits(PdfProfile profile) {
  switch (profile) {
    case PdfProfile::Pdfa1a: case PdfProfile::Pdfa1b: case PdfProfile::Pdfa2a: case PdfProfile::Pdfa2b:
    case PdfProfile::Pdfa2u: case PdfProfile::Pdfa3a: case PdfProfile::Pdfa3b: case PdfProfile::Pdfa3u:
      return true;
    // A profile not listed above lands here, and its text stays whole at any length.
    default:
      return false;
  }
}

std::optional<std::string> cut_to_pdf_string_limit(std::string_view text) {
  // Every UTF-8 byte is at most one UTF-16 unit: short texts fit without a look.
  if (text.size() <= kMaxPdfTextStringUnits) return std::nullopt;
  // Printable ASCII is written as a literal string, one byte per character.
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<uint8_t>(ch);
    return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r';
  });
  // 20000 ASCII letters stay whole here, though they exceed the 16382 units allowed below.
  if (plain) {
    if (text.size() <= kMaxPdfStringBytes) return std::nullopt;
    return std::string(text.substr(0, kMaxPdfStringBytes));
  }
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    units += c >= 0x10000 ? 2 : 1;
    // Cutting at start drops the whole character that overflows: a surrogate pair met at 16381
    // units would make 16383, so 16381 are kept and no pair is split.
    if (units > kMaxPdfTextStringUnits) return utf8::sanitize(text.substr(0, start));
  }
  return std::nullopt;
}

std::string cut_text_line(std::string_view what, PdfProfile profile, size_t kept_chars, size_t total_chars) {
  std::string line = "[vellumdex][pdf] ";
  line += what;
  line += " has " + std::to_string(total_chars) + " characters, more than a " + as_str(profile) +
          " string holds (" + std::to_string(kMaxPdfStringBytes) + " bytes): only the first " +
          std::to_string(kept_chars) + " are written";
  return line;
}

namespace {

size_t count_chars(std::string_view text) {
  size_t n = 0;
  // decode_next moves i on, so this counts decoded characters, not bytes or UTF-16 units.
  for (size_t i = 0; i < text.size(); ++n) utf8::decode_next(text, i);
  return n;
}

}  // namespace

bool limit_pdf_string(std::string& text, std::string_view what, PdfProfile profile) {
  if (!caps_implementation_limits(profile)) return false;
  std::optional<std::string> cut = cut_to_pdf_string_limit(text);
  if (!cut) return false;
  // Built before text is overwritten below, because the total is counted from the uncut text.
  const std::string line = cut_text_line(what, profile, count_chars(*cut), count_chars(text)) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  text = std::move(*cut);
  return true;
}

}  // namespace vellumdex::pdf

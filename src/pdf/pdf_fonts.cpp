/*
 * Cleans and compares font names, picks the kind of font resource a name gets, and builds the text
 * of a composite font's /W array. The standard-font test goes through normalize_font_key, so
 * quoting and ASCII case do not matter to it. No state is kept between calls. The widths are
 * written one array per glyph, and cid_width_runs takes over only when that form would pass the
 * entry limit.
 */
#include "pdf/pdf_fonts.h"

#include <array>

#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim_char(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view trim_font_name(std::string_view name) {
  // The order matters for nested quotes: "'Arial'" becomes Arial, while '"Arial"' loses only its
  // single quotes. Blanks inside the quotes stay.
  return trim_char(trim_char(utf8::trim_white_space(name), '"'), '\'');
}

std::string normalize_font_key(std::string_view name) {
  std::string key(trim_font_name(name));
  for (char& c : key) c = ascii_lower(c);
  return key;
}

bool is_base14_font(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kNames = {
      "times-roman",    "times-bold",        "times-italic",          "times-bolditalic", "helvetica",
      "helvetica-bold", "helvetica-oblique", "helvetica-boldoblique", "courier",          "courier-bold",
      "courier-oblique", "courier-boldoblique", "symbol",             "zapfdingbats"};
  const std::string key = normalize_font_key(name);
  for (std::string_view n : kNames) {
    if (key == n) return true;
  }
  return false;
}

std::string sanitize_font_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      out += c;
    } else if (c == ' ') {
      out += '-';
    }
  }
  if (out.empty()) return "Helvetica";
  return out;
}

uint64_t font_object_count(StreamFontKind kind) {
  switch (kind) {
    case StreamFontKind::Standard: return 1;
    case StreamFontKind::Simple: return 3;
    case StreamFontKind::Composite: return 5;
  }
  return 1;
}

FontKindChoice choose_font_kind(const FontKindInputs& in) {
  if (in.embedding_required) {
    if (!in.has_registry) return FontKindChoice::NoRegistry;
    if (!in.registered) return FontKindChoice::Unresolved;
    if (!in.unicode_support && !in.cid_keyed) return FontKindChoice::Simple;
    // Taken with Unicode support or CID-keyed outlines; a simple font needs both to be absent.
    return FontKindChoice::Composite;
  }
  // Without required embedding no choice is an error: a missing registry or an unregistered name
  // falls back to Standard.
  if (in.base14 || !in.unicode_support || !in.has_registry || !in.registered) return FontKindChoice::Standard;
  return FontKindChoice::Composite;
}

namespace {

// Codes at most this far apart share a run. Runs then start at most every kRunGap + 1 codes, so 65536 codes take
// under 2000 runs (two entries each), however they are spread.
constexpr uint32_t kRunGap = 32;

std::string cid_width_runs(const std::vector<std::pair<uint16_t, uint32_t>>& glyph_widths, size_t max_entries) {
  std::string out;
  uint32_t run_start = 0, next = 0;  // the run's first code and the code after its last
  for (const auto& [code, width] : glyph_widths) {
    // Testing code >= next first keeps the unsigned subtraction from wrapping; a repeated or lower
    // code starts a new run. Widths 500 and 600 at codes 3 and 5 leave a gap of 1 and give 3 [500
    // 0 600]. The last test holds a run to max_entries widths.
    const bool extend = next != 0 && code >= next && code - next < kRunGap && code - run_start < max_entries;
    if (extend) {
      for (; next < code; ++next) out += " 0";
      out += ' ';
    } else {
      if (next != 0) out += "] ";
      out += std::to_string(code);
      out += " [";
      run_start = code;
    }
    out += std::to_string(width);
    next = uint32_t{code} + 1;
  }
  if (next != 0) out += ']';
  return out;
}

}  // namespace

StreamFont::StreamFont() = default;
StreamFont::StreamFont(StreamFont&&) noexcept = default;
StreamFont& StreamFont::operator=(StreamFont&&) noexcept = default;
StreamFont::~StreamFont() = default;

std::string cid_widths_entries(const std::vector<std::pair<uint16_t, uint32_t>>& glyph_widths,
                               size_t max_entries) {
  // Each glyph costs two entries, its code and its array: 5 glyphs count as 10, so a limit of 8
  // switches to runs.
  if (max_entries != 0 && glyph_widths.size() * 2 > max_entries) return cid_width_runs(glyph_widths, max_entries);
  std::string out;
  out.reserve(glyph_widths.size() * 10);
  for (const auto& [glyph, width] : glyph_widths) {
    if (!out.empty()) out += ' ';
    out += std::to_string(glyph);
    out += " [";
    out += std::to_string(width);
    out += ']';
  }
  return out;
}

}  // namespace vellumdex::pdf

/*
 * Normalizes font names and looks them up in two fixed tables. The check for a standard name
 * normalizes its argument itself, while standard_variant_name compares the family as given, so its
 * caller must normalize first. The faces it returns keep their capitals and point to string
 * literals, so nobody frees them.
 */
#include "layout/standard_fonts.h"

#include <array>

#include "core/utf8.h"

namespace vellumdex::flowable {
namespace {

std::string_view strip_char(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// Entries must be in lower case, because they are compared with a normalized name.
constexpr std::array<std::string_view, 14> kBase14 = {
    "helvetica", "helvetica-bold", "helvetica-oblique", "helvetica-boldoblique",
    "times-roman", "times-bold", "times-italic", "times-bolditalic",
    "courier", "courier-bold", "courier-oblique", "courier-boldoblique",
    "symbol", "zapfdingbats",
};

struct StandardFamily {
  std::string_view family;
  const char* bold;
  const char* italic;
  const char* bold_italic;
};

// Symbol and ZapfDingbats have no row, so a bold or italic request for them gives null.
constexpr std::array<StandardFamily, 3> kFamilies = {{
    {"helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"times-roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
}};

}  // namespace

std::string normalize_font_name(std::string_view name) {
  std::string_view s = utf8::trim_white_space(name);
  // The order matters for nested quotes: "'Arial'" becomes arial, but '"Arial"' keeps its double
  // quotes, since they are uncovered only after this step.
  s = strip_char(s, '"');
  s = strip_char(s, '\'');
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_base14_name(std::string_view name) {
  const std::string n = normalize_font_name(name);
  for (std::string_view b : kBase14) {
    if (n == b) return true;
  }
  return false;
}

const char* standard_variant_name(std::string_view normalized_family, bool bold, bool italic) {
  if (!bold && !italic) return nullptr;
  for (const StandardFamily& f : kFamilies) {
    if (f.family != normalized_family) continue;
    if (bold && italic) return f.bold_italic;
    return bold ? f.bold : f.italic;
  }
  return nullptr;
}

}  // namespace vellumdex::flowable

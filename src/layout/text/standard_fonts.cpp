/*
 * Answers two questions about the standard PDF fonts from fixed tables: whether a name is one of
 * them, and which face name a bold or italic request on a standard family gives. Names are
 * compared exactly in lookup form, which is_base14_name produces itself and standard_variant_name
 * expects from its caller.
 */
#include "layout/text/standard_fonts.h"

#include <array>

#include "core/font_names.h"

namespace vellumdex::flowable {
namespace {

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

// Symbol and ZapfDingbats have no row, so a bold or italic request on them gives null.
constexpr std::array<StandardFamily, 3> kFamilies = {{
    {"helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"times-roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
}};

}  // namespace

bool is_base14_name(std::string_view name) {
  // Tested first, so an overlong name is never normalized.
  if (font::font_name_past_cap(name)) return false;
  const std::string n = font::normalize_name(name);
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

#include "engine/running_fonts.h"

#include "core/font.h"
#include "core/standard_font_widths.h"

namespace vellumdex::engine {

bool running_font_known(const font::FontRegistry& fonts, const std::string& name) {
  return fonts.resolve(name) != nullptr || font::standard_font_for_name(name) != nullptr;
}

std::string drawn_running_font(const font::FontRegistry* fonts, const std::string& name) {
  if (fonts != nullptr && fonts->resolve(name) != nullptr) return name;
  // A standard font goes under its standard name ("arial" is written /Helvetica), as the style sheet's does.
  if (const font::StandardFontWidths* standard = font::standard_font_for_name(name)) {
    return std::string(standard->name);
  }
  return "Helvetica";
}

}  // namespace vellumdex::engine

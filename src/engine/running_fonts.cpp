/*
 * Decides whether a font name can be used as given, from the registry or the standard fonts, and
 * otherwise substitutes Helvetica.
 */
#include "engine/running_fonts.h"

#include "core/font.h"
#include "core/standard_font_widths.h"

namespace vellumdex::engine {

bool running_font_known(const font::FontRegistry& fonts, const std::string& name) {
  return fonts.resolve(name) != nullptr || font::standard_font_for_name(name) != nullptr;
}

// Returns a reference to the caller's own string when the name is known, so that string must
// outlive the result.
const std::string& drawn_running_font(const font::FontRegistry* fonts, const std::string& name) {
  static const std::string kHelvetica = "Helvetica";
  const bool known = fonts != nullptr ? running_font_known(*fonts, name) : font::standard_font_for_name(name) != nullptr;
  return known ? name : kHelvetica;
}

}  // namespace vellumdex::engine

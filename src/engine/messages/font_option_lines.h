#pragma once
// The fonts the running elements' options name (header_font_name, footer_font_name, watermark_font_name) that the
// engine does not hold: said once when the engine is built, as their text is then set in Helvetica.
#include <string>
#include <vector>

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::engine {

struct VellumDexBuilder;

// One "[vellumdex][fonts] header_font_name: "Nope Sans" is neither a registered font nor a standard PDF font ..."
// line per option whose element draws text in a font that neither the registry nor the standard PDF fonts answer
// to, naming the registered families nearest the name.
std::vector<std::string> unknown_font_option_lines(const VellumDexBuilder& b, const font::FontRegistry& fonts);

}  // namespace vellumdex::engine

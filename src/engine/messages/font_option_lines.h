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

// Whether the registry or the standard PDF fonts answer to a running element's font name.
bool running_font_known(const font::FontRegistry& fonts, const std::string& name);

// Sets each running element's font that running_font_known denies to Helvetica, as its line says: the name itself
// would reach the file as a font no viewer has, measured with Helvetica's widths and drawn in a font of each
// viewer's choosing.
void draw_unknown_option_fonts_in_helvetica(VellumDexBuilder& b, const font::FontRegistry& fonts);

}  // namespace vellumdex::engine

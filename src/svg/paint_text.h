#pragma once
// The small value readers of SVG styling over raw text: colours, paints, url(#id) and href references, and the
// stop-color declarations of gradient stops.
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "core/utf8.h"
#include "svg/compiled_item.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

// "#rrggbb" and the five names red, green, blue, black and white (ASCII case ignored), then any other opaque colour
// of the CSS colour grammar; anything else, and a colour with transparency, is none.
std::optional<types::Color> parse_color(std::string_view text);

// The id of "url(#id)" (any case of "url", quotes allowed inside); references into other files give none.
std::optional<std::string> parse_url_ref(std::string_view text);

// The local id named by "href" (else "xlink:href"), which must begin with "#".
std::optional<std::string> href_id(const XmlNode& element);

// "none", a url reference or a colour written into the paint; any other text leaves it unchanged.
void parse_paint_into(std::string_view text, SvgPaint& paint);

// The last readable "stop-color" of the requested importance in a declaration text, or none.
std::optional<types::Color> parse_named_stop_color_decl(std::string_view text, bool important);

// Calls f(name, value), both trimmed of white space, for each "name: value" piece between semicolons of a
// declaration text; pieces without a colon are skipped.
template <typename F>
void for_each_declaration(std::string_view text, F&& f) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string_view::npos) semi = text.size();
    const std::string_view piece = utf8::trim_white_space(text.substr(start, semi - start));
    start = semi + 1;
    const size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    f(utf8::trim_white_space(piece.substr(0, colon)), utf8::trim_white_space(piece.substr(colon + 1)));
  }
}

// Text helpers shared by the SVG readers.
std::string ascii_lower_copy(std::string_view s);
bool equals_ascii_ci(std::string_view a, std::string_view lower);

}  // namespace vellumdex::svg

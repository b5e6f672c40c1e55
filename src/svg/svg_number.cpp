/*
 * Reads attribute text as floats, with unreadable input becoming none, zero or the caller's
 * fallback. Coordinates try a percentage first, then a plain attribute number.
 */
#include "svg/svg_number.h"

#include <cmath>

#include "core/utf8.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

std::optional<float> parse_number(std::string_view text) {
  std::string_view s = utf8::trim_white_space(text);
  // One pass in list order: "12ptpx" loses "px", then "pt", and gives 12, but "12pxpt" loses only
  // "pt", as "px" was already tried.
  for (std::string_view suffix : {"px", "pt", "mm", "cm", "in"}) {
    while (s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix) {
      s.remove_suffix(suffix.size());
    }
  }
  s = utf8::trim_white_space(s);
  return parse_finite_f32(s);
}

float number_or_zero(const XmlNode& node, const char* name) {
  std::optional<std::string_view> text = attribute(node, name);
  if (!text) return 0;
  return parse_number(*text).value_or(0.0f);
}

Coord parse_coord(std::optional<std::string_view> text, float fallback) {
  if (!text) return Coord{fallback, true};
  std::string_view s = utf8::trim_white_space(*text);
  // "50 %" gives 0.5, since space before the sign is trimmed too.
  if (!s.empty() && s.back() == '%') {
    s.remove_suffix(1);
    std::optional<float> v = parse_finite_f32(utf8::trim_white_space(s));
    if (!v) return Coord{fallback, true};
    return Coord{*v / 100.0f, true};
  }
  if (std::optional<float> v = parse_number(s)) return Coord{*v, false};
  return Coord{fallback, true};
}

}  // namespace vellumdex::svg

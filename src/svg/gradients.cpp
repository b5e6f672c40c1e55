/*
 * Builds the gradient table in two passes. The first reads each gradient that has an id into a
 * definition with its stops, coordinates and transform, and notes any local href in `pending`. The
 * second gives stops to gradients that have none of their own. It has to wait for the first to
 * finish, since an href may name a gradient that stands later in the document.
 */
#include "svg/gradients.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "core/utf8.h"
#include "svg/paint_text.h"
#include "svg/svg_number.h"
#include "svg/transform_list.h"

namespace vellumdex::svg {

namespace {

// "50%" and "0.5" both give 0.5. The range is not checked here: "150%" gives 1.5, which
// collect_stops clamps to 1. A missing or unreadable offset gives none, and the stop is then
// dropped.
std::optional<float> stop_offset(const pugi::xml_node& stop) {
  std::optional<std::string_view> text = attribute(stop, "offset");
  if (!text) return std::nullopt;
  std::string_view s = utf8::trim_white_space(*text);
  if (!s.empty() && s.back() == '%') {
    std::optional<float> v = parse_finite_f32(utf8::trim_white_space(s.substr(0, s.size() - 1)));
    if (!v) return std::nullopt;
    return *v / 100.0f;
  }
  return parse_finite_f32(s);
}

// Sources are read from weakest to strongest, each overwriting `color`: the attribute, the
// matching rules' normal declarations, their important ones, then the style attribute.
std::optional<types::Color> stop_color(const pugi::xml_node& stop, const std::vector<SvgCssRule>& rules) {
  std::optional<types::Color> color;
  if (std::optional<std::string_view> attr = attribute(stop, "stop-color")) color = parse_color(*attr);
  if (!rules.empty()) {
    const std::vector<const SvgCssRule*> matched = matching_rules(stop, rules);
    for (bool important : {false, true}) {
      for (const SvgCssRule* r : matched) {
        // A rule without a readable stop-color of this importance gives none, which must not wipe
        // out the colour found so far.
        if (auto c = parse_named_stop_color_decl(r->declarations, important)) color = c;
      }
    }
  }
  if (std::optional<std::string_view> style = attribute(stop, "style")) {
    std::string_view rest = *style;
    while (true) {
      const size_t semi = rest.find(';');
      // For the last piece `semi` is npos, and substr then takes all that remains, so a final
      // declaration needs no semicolon.
      const std::string_view piece = rest.substr(0, semi);
      const size_t colon = piece.find(':');
      if (colon != std::string_view::npos &&
          equals_ascii_ci(utf8::trim_white_space(piece.substr(0, colon)), "stop-color")) {
        color = parse_color(utf8::trim_white_space(piece.substr(colon + 1)));
      }
      if (semi == std::string_view::npos) break;
      rest.remove_prefix(semi + 1);
    }
  }
  return color;
}

// A stop needs both a readable offset and a colour; one lacking either is left out and the rest go
// on. Stops keep their document order.
std::vector<types::ShadingStop> collect_stops(const pugi::xml_node& gradient, const std::vector<SvgCssRule>& rules) {
  std::vector<types::ShadingStop> stops;
  for (pugi::xml_node child : gradient.children()) {
    if (local_name(child) != "stop") continue;
    std::optional<float> offset = stop_offset(child);
    if (!offset) continue;
    std::optional<types::Color> color = stop_color(child, rules);
    if (!color) continue;
    stops.push_back(types::ShadingStop{std::clamp(*offset, 0.0f, 1.0f), *color});
  }
  return stops;
}

std::optional<std::string_view> attr_or_none(const pugi::xml_node& n, const char* name) { return attribute(n, name); }

// Returns a reference into the variant, so the second pass can write to the table's own entry. The
// lambda spells out its return type because plain deduction would return a copy of the vector.
std::vector<types::ShadingStop>& stops_of(GradientDef& def) {
  return std::visit([](auto& d) -> std::vector<types::ShadingStop>& { return d.stops; }, def);
}

}  // namespace

GradientTable collect_gradients(const XmlNode& document, const std::vector<SvgCssRule>& rules) {
  GradientTable table;
  std::vector<std::pair<std::string, std::string>> pending;
  struct Walker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& n) override {
      const std::string_view name = local_name(n);
      if (name == "linearGradient" || name == "radialGradient") found.push_back(n);
      return true;
    }
  } walker;
  // traverse is not const, so it runs on a second handle to the same node.
  pugi::xml_node doc = document;
  doc.traverse(walker);

  for (const pugi::xml_node& g : walker.found) {
    std::optional<std::string_view> id = attribute(g, "id");
    if (!id) continue;
    if (std::optional<std::string_view> href = href_attribute(g)) {
      std::string_view h = utf8::trim_white_space(*href);
      while (!h.empty() && h.front() == '"') h.remove_prefix(1);
      while (!h.empty() && h.back() == '"') h.remove_suffix(1);
      while (!h.empty() && h.front() == '\'') h.remove_prefix(1);
      while (!h.empty() && h.back() == '\'') h.remove_suffix(1);
      // The size test turns away a bare "#", which names no id. The strings are copied, as the
      // pairs are used after this loop has moved on.
      if (h.size() >= 2 && h.front() == '#') pending.emplace_back(std::string(*id), std::string(h.substr(1)));
    }
    const std::optional<std::string_view> units = attribute(g, "gradientUnits");
    // Only this exact spelling selects user space; a missing or different value leaves the
    // gradient relative to the shape's box.
    const bool user_space = units && *units == "userSpaceOnUse";
    std::optional<Matrix> transform;
    if (auto t = attribute(g, "gradientTransform")) transform = parse_transform(*t);
    std::vector<types::ShadingStop> stops = collect_stops(g, rules);
    GradientDef def;
    if (local_name(g) == "linearGradient") {
      LinearGradientDef lin;
      lin.stops = std::move(stops);
      // The fallbacks run the line from (0, 0) to (1, 0): left to right across the box when no
      // coordinate is given.
      lin.x1 = parse_coord(attr_or_none(g, "x1"), 0);
      lin.y1 = parse_coord(attr_or_none(g, "y1"), 0);
      lin.x2 = parse_coord(attr_or_none(g, "x2"), 1);
      lin.y2 = parse_coord(attr_or_none(g, "y2"), 0);
      lin.transform = transform;
      lin.user_space = user_space;
      def = std::move(lin);
    } else {
      RadialGradientDef rad;
      rad.stops = std::move(stops);
      rad.cx = parse_coord(attr_or_none(g, "cx"), 0.5f);
      rad.cy = parse_coord(attr_or_none(g, "cy"), 0.5f);
      rad.r = parse_coord(attr_or_none(g, "r"), 0.5f);
      rad.transform = transform;
      rad.user_space = user_space;
      def = std::move(rad);
    }
    table.insert_or_assign(std::string(*id), std::move(def));
  }

  // References are settled in document order. If c has stops, and b naming c comes before a naming
  // b, then b is filled first and a receives the same stops from it.
  for (const auto& [id, ref] : pending) {
    auto src = table.find(ref);
    if (src == table.end()) continue;
    // The stops are copied, not moved, because the source gradient keeps its own and several
    // gradients may name it.
    std::vector<types::ShadingStop> copy = stops_of(src->second);
    auto dst = table.find(id);
    // A gradient with even one stop of its own inherits none.
    if (dst != table.end() && stops_of(dst->second).empty()) stops_of(dst->second) = std::move(copy);
  }
  return table;
}

}  // namespace vellumdex::svg

// Storing a declared custom-property value with its one typed reading.
#include "style/computed/custom_property_values.h"

#include <algorithm>
#include <cmath>

#include "core/utf8.h"
#include "style/computed_style.h"
#include "style/values/value_colors.h"
#include "style/values/value_fonts.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"

namespace vellumdex::style {

CustomPropertyMaps custom_property_reading(std::string_view name, std::string_view value) {
  CustomPropertyMaps maps;
  const std::string_view trimmed = utf8::trim_white_space(value);
  if (trimmed.empty()) return maps;
  const std::string key(name);
  maps.raw_values[key] = std::string(trimmed);
  // Colours keep their alpha apart and are not composited here: whoever stores the colour into a property
  // composites it once.
  if (const auto c = parse_color_string(trimmed)) {
    maps.colors[key] = c->color;
    maps.color_alphas[key] = std::isnan(c->alpha) ? 0.0f : std::clamp(c->alpha, 0.0f, 1.0f);
    return maps;
  }
  if (const auto c = parse_rgb_triplet_string(trimmed)) {
    maps.colors[key] = *c;
    maps.color_alphas[key] = 1.0f;
    return maps;
  }
  std::string lower = ascii_lower(trimmed);
  if (lower.find("var(") != std::string::npos) {
    maps.unresolved_values[key] = std::move(lower);
    return maps;
  }
  if (const auto l = length_spec_from_string(trimmed)) {
    maps.lengths[key] = *l;
    return maps;
  }
  if (auto stack = font_stack_from_string(trimmed)) {
    maps.font_stacks[key] = std::move(*stack);
    return maps;
  }
  maps.unresolved_values[key] = std::move(lower);
  return maps;
}

void ComputedStyle::set_custom_property_raw_value(std::string_view name, std::string_view value) {
  clear_custom_property_value(name);
  CustomPropertyMaps reading = custom_property_reading(name, value);
  if (reading.empty()) return;
  // The name is in none of the maps now: each entry moves over whole.
  CustomPropertyMaps& maps = custom_properties.edit();
  maps.lengths.merge(reading.lengths);
  maps.colors.merge(reading.colors);
  maps.color_alphas.merge(reading.color_alphas);
  maps.unresolved_values.merge(reading.unresolved_values);
  maps.raw_values.merge(reading.raw_values);
  maps.font_stacks.merge(reading.font_stacks);
}

}  // namespace vellumdex::style

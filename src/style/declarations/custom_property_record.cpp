#include "style/declarations/custom_property_record.h"

#include <cmath>
#include <string>

#include "core/string_map.h"
#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/token_serializer.h"
#include "style/values/value_colors.h"
#include "style/values/value_fonts.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {

namespace {

// A colour of the value: from the tokens, from the whole text, or from a bare "r, g, b" triple.
std::optional<ColorWithAlpha> custom_color(const css::TokenList& tokens, std::string_view text) {
  if (std::optional<ColorWithAlpha> c = color_with_alpha_from_tokens(tokens)) return c;
  if (std::optional<ColorWithAlpha> c = parse_color_string(text)) return c;
  if (std::optional<Color> c = parse_rgb_triplet_string(text)) return ColorWithAlpha{*c, 1.0f};
  return std::nullopt;
}

}  // namespace

void record_custom_property(std::string_view name, const css::TokenList& tokens, StyleDelta& delta) {
  CustomPropertyMaps& maps = delta.custom_properties_mut().edit();
  maps.remove(name);

  // Strings stay quoted, so a quoted value keeps its quotes in the raw text.
  const std::string text = tokens_debug_string_with_options(tokens, true);
  const std::string trimmed(utf8::trim_white_space(text));
  std::string lowered = css::ascii_lower(trimmed);
  // The raw text is CSS that reads back as the declared tokens (colours with their alpha, units as written):
  // var() substitution splices it into other values.
  string_map_entry(maps.raw_values, name) = std::string(utf8::trim_white_space(css::to_css(tokens)));

  if (std::optional<ColorWithAlpha> c = custom_color(tokens, text)) {
    string_map_entry(maps.colors, name) = c->color;
    string_map_entry(maps.color_alphas, name) = std::fmin(std::fmax(c->alpha, 0.0f), 1.0f);
    return;
  }
  if (lowered.find("var(") != std::string::npos) {
    string_map_entry(maps.unresolved_values, name) = std::move(lowered);
    return;
  }
  if (std::optional<std::string> referenced = var_name_from_tokens(tokens)) {
    string_map_entry(maps.unresolved_values, name) = css::ascii_lower(*referenced);
    return;
  }
  if (std::optional<flowable::LengthSpec> length = length_spec_from_custom_tokens(tokens)) {
    string_map_entry(maps.lengths, name) = *length;
    return;
  }
  if (std::optional<FontNameStack> stack = font_stack_from_tokens(tokens)) {
    string_map_entry(maps.font_stacks, name) = std::move(*stack);
    return;
  }
  string_map_entry(maps.unresolved_values, name) = std::move(lowered);
}

}  // namespace vellumdex::style

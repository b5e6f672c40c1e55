#pragma once
// Resolving deferred font texts (family, size, style, weight, line height and the font shorthand) that hold
// var() references against an element's custom properties. A font shorthand holding var() reaches each of its
// longhands as a marker text followed by the shorthand's value; every resolver here takes its own part of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/string_map.h"
#include "core/types.h"
#include "style/font_values.h"
#include "style/text_values.h"
#include "style/values/value_fonts.h"
#include "style/vars/var_reference.h"

namespace vellumdex::style {

struct ComputedStyle;

// Prefix of a longhand's deferred text set by a font shorthand that holds var().
inline constexpr std::string_view kFontShorthandMarker = "__vellumdex_font_shorthand__:";

std::optional<FontSpec> resolve_font_name_expr(const ComputedStyle& style, std::string_view text);
std::optional<FontSpec> resolve_custom_font_spec_from_maps_inner(const StringMap<FontNameStack>& font_stacks,
                                                                 const StringMap<std::string>& unresolved,
                                                                 std::string_view text, size_t depth,
                                                                 VarResolution& resolution);
std::optional<FontShorthandParts> resolve_font_shorthand_expr(const ComputedStyle& style, std::string_view text);
std::optional<FontShorthandParts> resolve_font_shorthand_expr_inner(const ComputedStyle& style, std::string_view text,
                                                                    size_t depth, VarResolution& resolution);

// A font size against the style's current size and root size; a negative size is nothing.
std::optional<Pt> resolve_font_size_expr_inner(const ComputedStyle& style, std::string_view text, Pt viewport_width,
                                               Pt viewport_height, size_t depth);
std::optional<FontStyleSpec> resolve_font_style_expr_inner(const ComputedStyle& style, std::string_view text,
                                                           size_t depth);
// bolder and lighter against the style's current weight.
std::optional<uint16_t> resolve_font_weight_expr_inner(const ComputedStyle& style, std::string_view text,
                                                       size_t depth);
// inherit gives the style's current line height, initial normal.
std::optional<LineHeightSpec> resolve_line_height_expr_inner(const ComputedStyle& style, std::string_view text,
                                                             size_t depth);

// The weight that bolder or lighter gives relative to `current`.
uint16_t bolder_weight(uint16_t current);
uint16_t lighter_weight(uint16_t current);

// Resolve the style's pending font-size or line-height text; a result replaces the value and clears the text,
// otherwise both stay.
void resolve_pending_font_size_var(ComputedStyle& style, Pt viewport_width, Pt viewport_height);
void resolve_pending_line_height_var(ComputedStyle& style);

}  // namespace vellumdex::style

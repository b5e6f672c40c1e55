#pragma once
// Resolving deferred texts of keyword and text properties that hold var() references against an element's
// custom properties. The white-space and text-wrap shorthands reach their longhands as marker texts followed
// by the shorthand's value.
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/box_shadow_spec.h"
#include "style/declared_values.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::style {

struct ComputedStyle;

inline constexpr std::string_view kTextWrapShorthandMarker = "__vellumdex_text_wrap_shorthand__:";
inline constexpr std::string_view kWhiteSpaceShorthandMarker = "__vellumdex_white_space_shorthand__:";

std::optional<HyphensMode> resolve_hyphens_expr_inner(const ComputedStyle& style, std::string_view text, size_t depth);
std::optional<LineBreakMode> resolve_line_break_expr_inner(const ComputedStyle& style, std::string_view text,
                                                           size_t depth);
std::optional<TextJustifyMode> resolve_text_justify_expr_inner(const ComputedStyle& style, std::string_view text,
                                                               size_t depth);
// A shadow colour that is itself a reference stays a reference in the list.
std::optional<std::vector<flowable::BoxShadowSpec>> resolve_text_shadow_expr_inner(const ComputedStyle& style,
                                                                                   std::string_view text,
                                                                                   size_t depth);
std::optional<HyphenateCharacterSpec> resolve_hyphenate_character_expr_inner(const ComputedStyle& style,
                                                                             std::string_view text, size_t depth);
std::optional<TextUnderlinePosition> resolve_text_underline_position_expr_inner(const ComputedStyle& style,
                                                                                std::string_view text, size_t depth);
// inherit gives the style's current value.
std::optional<VerticalAlignMode> resolve_vertical_align_expr_inner(const ComputedStyle& style, std::string_view text,
                                                                   size_t depth);
// The CSS-wide keywords but initial give the style's current value; initial gives Normal.
std::optional<WhiteSpaceMode> resolve_white_space_expr_inner(const ComputedStyle& style, std::string_view text,
                                                             size_t depth);
std::optional<TextWrapMode> resolve_text_wrap_mode_expr_inner(const ComputedStyle& style, std::string_view text,
                                                              size_t depth);
std::optional<TextWrapStyleMode> resolve_text_wrap_style_expr_inner(const ComputedStyle& style, std::string_view text,
                                                                    size_t depth);
std::optional<std::pair<TextWrapMode, TextWrapStyleMode>> resolve_text_wrap_shorthand_expr_inner(
    const ComputedStyle& style, std::string_view text, size_t depth);
std::optional<std::pair<WhiteSpaceMode, TextWrapMode>> resolve_white_space_shorthand_expr_inner(
    const ComputedStyle& style, std::string_view text, size_t depth);
// A variable holding a length is read through the typed custom lengths first; keywords such as auto still
// resolve.
std::optional<TextUnderlineOffsetSpec> resolve_text_underline_offset_expr_inner(const ComputedStyle& style,
                                                                                std::string_view text, size_t depth);
std::optional<TextDecorationThicknessSpec> resolve_text_decoration_thickness_expr_inner(const ComputedStyle& style,
                                                                                        std::string_view text,
                                                                                        size_t depth);

}  // namespace vellumdex::style

#pragma once
// Corner radii, border-spacing, and the keyword-or-number values of opacity, isolation and the blend modes.
#include <optional>
#include <string_view>

#include "core/types.h"
#include "layout/border_spec.h"
#include "style/box_values.h"
#include "style/declared_values.h"

namespace vellumdex::style {

// "10px 20px / 5px": one to four horizontal radii, optionally a slash and one to four vertical ones.
std::optional<flowable::BorderRadiiSpec> parse_border_radius_str(std::string_view text);
// One to four non-negative radii in corner order (top-left, top-right, bottom-right, bottom-left).
std::optional<flowable::BorderRadiusSpec> parse_border_radius_axis(std::string_view text);
// The horizontal and vertical spacing; one length gives both, words that are no length are skipped, and a
// percentage gives none.
std::optional<LengthPair> parse_border_spacing_str(std::string_view text);
// A number or percentage clamped to 0..1, none (1), or a CSS-wide keyword.
std::optional<OpacitySpec> parse_opacity_spec_str(std::string_view text);
std::optional<IsolationSpec> parse_isolation_spec_str(std::string_view text);
// The clip property: rect(top, right, bottom, left) (commas or, as older sheets write it, spaces between the four),
// each a length or auto; auto; or a CSS-wide keyword (unset and revert as initial: it is not inherited).
std::optional<ClipRectDeclared> parse_clip_rect_str(std::string_view text);
// One of the 18 blend-mode keywords.
std::optional<MixBlendMode> parse_mix_blend_mode_str(std::string_view text);

}  // namespace vellumdex::style

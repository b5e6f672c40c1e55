/*
 * Reads the text forms of corner radii, border spacing, opacity, isolation, clip and blend modes
 * into declared values. The parsers keep no state, and a text they cannot read gives an empty
 * optional. The keyword parsers trim and lower-case the text first, so plain string equality is
 * enough afterwards. Radii are read in two levels: the slash splits the text into axes, then each
 * axis is split into words that must be usable lengths.
 */
#include "style/values/value_effects.h"

#include <array>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "style/values/value_colors.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;

// Negative radii are refused where the sign is already known. A calc passes unchecked, since its
// sign can depend on sizes not known here; kinds not listed, such as auto, are refused.
bool is_usable_radius(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points: return l.points() >= Pt{};
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return l.factor() >= 0;
    case LengthKind::Calc: return true;
    default: return false;
  }
}

}  // namespace

std::optional<flowable::BorderRadiusSpec> parse_border_radius_axis(std::string_view text) {
  const std::vector<std::string> parts = split_top_level_whitespace(text);
  if (parts.empty() || parts.size() > 4) return std::nullopt;
  LengthSpec v[4];
  for (size_t i = 0; i < parts.size(); ++i) {
    auto l = length_spec_from_string(parts[i]);
    if (!l || !is_usable_radius(*l)) return std::nullopt;
    v[i] = *l;
  }
  // A corner left out copies the one diagonally opposite, or the first if that is missing too.
  // "1px 2px 3px" gives the bottom-left corner 2px, from the top-right.
  switch (parts.size()) {
    case 1: return flowable::BorderRadiusSpec{v[0], v[0], v[0], v[0]};
    case 2: return flowable::BorderRadiusSpec{v[0], v[1], v[0], v[1]};
    case 3: return flowable::BorderRadiusSpec{v[0], v[1], v[2], v[1]};
    default: return flowable::BorderRadiusSpec{v[0], v[1], v[2], v[3]};
  }
}

std::optional<flowable::BorderRadiiSpec> parse_border_radius_str(std::string_view text) {
  const std::vector<std::string> parts = split_top_level_delimited(text, U'/');
  if (parts.empty() || parts.size() > 2) return std::nullopt;
  auto horizontal = parse_border_radius_axis(parts[0]);
  if (!horizontal) return std::nullopt;
  // Without a slash both axes are equal. "10px 20px / 5px" gives 10, 20, 10, 20 horizontally and 5
  // at every corner vertically.
  if (parts.size() == 1) return flowable::BorderRadiiSpec{*horizontal, *horizontal};
  auto vertical = parse_border_radius_axis(parts[1]);
  if (!vertical) return std::nullopt;
  return flowable::BorderRadiiSpec{*horizontal, *vertical};
}

std::optional<LengthPair> parse_border_spacing_str(std::string_view text) {
  const std::vector<LengthSpec> lengths = length_specs_from_whitespace_list(text);
  if (lengths.empty()) return std::nullopt;
  // Border spacing takes lengths only: a percentage makes the declaration invalid, not a share of the table.
  for (const LengthSpec& l : lengths) {
    // Runs over every length read, so a percentage refuses the value even beyond the two that are
    // used.
    if (l.depends_on_reference()) return std::nullopt;
  }
  return LengthPair{lengths[0], lengths.size() > 1 ? lengths[1] : lengths[0]};
}

std::optional<OpacitySpec> parse_opacity_spec_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "inherit") return OpacitySpec::Inherit();
  // Opacity is not inherited, so unset means initial.
  if (t == "initial" || t == "unset" || t == "revert" || t == "revert-layer") return OpacitySpec::Initial();
  auto alpha = parse_alpha_component(t);
  if (!alpha) return std::nullopt;
  return OpacitySpec::of(*alpha);
}

std::optional<IsolationSpec> parse_isolation_spec_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "auto") return IsolationSpec::of(IsolationMode::Auto);
  if (t == "isolate") return IsolationSpec::of(IsolationMode::Isolate);
  if (t == "inherit") return IsolationSpec::Inherit();
  if (t == "initial" || t == "unset" || t == "revert" || t == "revert-layer") return IsolationSpec::Initial();
  return std::nullopt;
}

std::optional<ClipRectDeclared> parse_clip_rect_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "auto") return ClipRectDeclared::of(std::nullopt);
  if (t == "inherit") return ClipRectDeclared::Inherit();
  if (t == "initial" || t == "unset" || t == "revert" || t == "revert-layer") return ClipRectDeclared::Initial();
  constexpr std::string_view kOpen = "rect(";
  if (!t.starts_with(kOpen) || !t.ends_with(')')) return std::nullopt;
  // The text cannot be shorter than "rect()" here, because "rect(" does not itself end in ")". The
  // subtraction therefore cannot wrap around.
  const std::string_view inner = std::string_view(t).substr(kOpen.size(), t.size() - kOpen.size() - 1);
  std::vector<std::string_view> parts;
  // A single comma makes commas the only separators: "1px 2px, 3px 4px" splits into two parts and
  // is refused by the count below.
  const bool commas = inner.find(',') != std::string_view::npos;
  size_t from = 0;
  // The <= lets an empty part after a trailing comma be counted, so "1px,2px,3px,4px," has five
  // parts and is refused. When splitting at spaces, the break below ends the loop at trailing
  // space instead.
  while (from <= inner.size()) {
    size_t end = from;
    if (commas) {
      end = inner.find(',', from);
      if (end == std::string_view::npos) end = inner.size();
    } else {
      while (from < inner.size() && utf8::is_collapsible_space(static_cast<unsigned char>(inner[from]))) ++from;
      if (from == inner.size()) break;
      end = from;
      while (end < inner.size() && !utf8::is_collapsible_space(static_cast<unsigned char>(inner[end]))) ++end;
    }
    parts.push_back(utf8::trim_white_space(inner.substr(from, end - from)));
    from = end + 1;
  }
  if (parts.size() != 4) return std::nullopt;
  std::array<LengthSpec, 4> edges;
  for (size_t i = 0; i < 4; ++i) {
    // An auto edge keeps the default-constructed LengthSpec of the array.
    if (parts[i] == "auto") continue;
    const std::optional<LengthSpec> l = length_spec_from_string(parts[i]);
    // The edges are lengths: a percentage has nothing to be taken of.
    if (!l || l->kind() == LengthKind::Auto || l->kind() == LengthKind::Percent || l->kind() == LengthKind::Inherit ||
        l->kind() == LengthKind::Initial) {
      return std::nullopt;
    }
    edges[i] = *l;
  }
  return ClipRectDeclared::of(flowable::ClipRectSpec{edges[0], edges[1], edges[2], edges[3]});
}

std::optional<MixBlendMode> parse_mix_blend_mode_str(std::string_view text) {
  // The index of a name is cast straight to MixBlendMode, so this order must match the order of
  // the enumerators. The assertion below checks only the count; swapping two names would still
  // compile and select the wrong mode.
  static constexpr std::string_view kNames[] = {
      "normal",      "multiply",   "screen",     "overlay",    "darken", "lighten",
      "color-dodge", "color-burn", "hard-light", "soft-light", "difference", "exclusion",
      "hue",         "saturation", "color",      "luminosity", "plus-lighter", "plus-darker",
  };
  static_assert(std::size(kNames) == types::kMixBlendModeCount);
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (t == kNames[i]) return static_cast<MixBlendMode>(i);
  return std::nullopt;
}

}  // namespace vellumdex::style

/*
 * Reads visual-effect values and stores them on a StyleDelta. Typed shadows and numbers are
 * converted directly; other typed values and all token lists are turned into text and meet in
 * apply_effect_text, which picks a reader by property kind. The public setters can also be called
 * with text directly. A reader stores its result only after the whole value has been accepted, so
 * a failed parse leaves the earlier value in place.
 */
#include "style/declarations/decl_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "css/typed_value.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_effects.h"
#include "style/values/value_shadows_filters.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {
namespace {

using value_text::trim;

// Expects lower-cased text, since the search is case-sensitive. Callers give up on such values
// because the substituted content is not known yet.
bool holds_var(std::string_view lower) { return lower.find("var(") != std::string_view::npos; }

// The pieces between every comma, each trimmed; nothing when one is empty.
std::optional<std::vector<std::string_view>> comma_items(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a, b" gives two items;
  // "a,,b", a trailing comma and empty text give nothing.
  std::vector<std::string_view> items;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item = trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (item.empty()) return std::nullopt;
    items.push_back(item);
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

void apply_effect_text(css::PropertyKind kind, std::string_view text, StyleDelta& d) {
  using K = css::PropertyKind;
  switch (kind) {
    case K::BoxShadow:
      if (auto shadows = parse_box_shadow_list_str(text)) set_delta_box_shadows(d, std::move(*shadows));
      break;
    case K::Opacity:
      if (const auto o = parse_opacity_spec_str(text)) d.set_opacity(*o);
      break;
    case K::Filter: set_delta_paint_filter_from_raw(d, text); break;
    case K::BackdropFilter: set_delta_backdrop_filter_from_raw(d, text); break;
    case K::MaskImage:
    case K::Mask:
    case K::MaskBorderSource:
    case K::MaskBorder: set_delta_mask_backdrop_root_from_raw(d, text); break;
    default: break;
  }
}

// The branch is chosen by the type the value holds, not by the kind. A shadow list that fails to
// convert ends here and is not retried as text.
void typed_effect_arm(css::PropertyKind kind, const css::TypedValue& value, StyleDelta& d) {
  // Shadows and opacity convert directly; the rest goes through its text form.
  if (const auto* list = value.get<css::ShadowList>()) {
    if (auto shadows = box_shadow_list_from_typed(*list)) set_delta_box_shadows(d, std::move(*shadows));
    return;
  }
  if (const auto* n = value.get<css::NumberValue>()) {
    // The finite test comes before the clamp because NaN would pass through it; 1.4 is stored as 1
    // and -0.2 as 0.
    if (std::isfinite(n->value)) d.set_opacity(OpacitySpec::of(std::clamp(n->value, 0.0f, 1.0f)));
    return;
  }
  apply_effect_text(kind, css::to_css(value), d);
}

void token_effect_arm(css::PropertyKind kind, const css::TokenList& tokens, StyleDelta& d) {
  apply_effect_text(kind, tokens_debug_string_with_options(tokens, false), d);
}

}  // namespace

void set_delta_box_shadows(StyleDelta& d, std::vector<flowable::BoxShadowSpec> shadows) {
  // The first shadow must be copied out before the list is moved in the last statement.
  if (shadows.empty()) d.clear_box_shadow();
  else d.set_box_shadow(shadows.front());
  d.set_box_shadows(std::move(shadows));
}

void set_delta_paint_filter_from_raw(StyleDelta& d, std::string_view text) {
  // One base serves for both em and rem; the text kept below allows the lengths to be resolved
  // again later.
  const Pt base = Pt::from_millis(kProvisionalFilterFontSizeMillis);
  auto spec = parse_filter_spec_str_with_mode(text, base, base);
  if (!spec) return;
  d.set_filter(std::move(*spec));
  d.set_filter_text(std::string(trim(text)));
}

void set_delta_backdrop_filter_from_raw(StyleDelta& d, std::string_view text) {
  const Pt base = Pt::from_millis(kProvisionalFilterFontSizeMillis);
  auto spec = parse_filter_spec_str_with_mode(text, base, base);
  if (!spec) return;
  d.set_backdrop_filter(std::move(*spec));
  d.set_backdrop_filter_text(std::string(trim(text)));
}

void set_delta_mask_backdrop_root_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  // Empty text and unresolved var() leave the flag as it was, which differs from storing false.
  if (lower.empty() || holds_var(lower)) return;
  if (lower == "none" || lower == "auto" || lower == "unset" || lower == "revert" || lower == "initial") {
    d.set_mask_backdrop_root(false);
    return;
  }
  const auto layers = comma_items(lower);
  if (!layers) return;
  bool any_mask = false;
  for (std::string_view layer : *layers) {
    // "none no-repeat" still counts as none. Commas inside a function also split, but its first
    // piece is already not none, so the result stays true.
    const bool none = layer == "none" || layer.substr(0, 5) == "none ";
    any_mask = any_mask || !none;
  }
  d.set_mask_backdrop_root(any_mask);
}

void set_delta_will_change_backdrop_root_from_raw(StyleDelta& d, std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  if (holds_var(lower)) return;
  if (lower == "auto") {
    d.set_will_change_backdrop_root(false);
    return;
  }
  // Names match whole items: "scroll-position, opacity" stores true, "transform" stores false, and
  // an empty item stores nothing.
  const auto items = comma_items(lower);
  if (!items) return;
  bool root = false;
  for (std::string_view item : *items) {
    root = root || item == "mask" || item == "filter" || item == "opacity" || item == "clip-path" ||
           item == "mask-image" || item == "mask-border" || item == "mix-blend-mode" || item == "backdrop-filter";
  }
  d.set_will_change_backdrop_root(root);
}

// Every kind here gets the same pair of arms, so a new effect also needs a case in
// apply_effect_text.
void register_effect_arms(DeclarationArms& arms) {
  using K = css::PropertyKind;
  for (K kind : {K::BoxShadow, K::Opacity, K::Filter, K::BackdropFilter, K::MaskImage, K::Mask, K::MaskBorderSource,
                 K::MaskBorder}) {
    arms.set(kind, typed_effect_arm, token_effect_arm);
  }
}

}  // namespace vellumdex::style

/*
 * Turns text-decoration, its longhands and text-shadow into writes on a StyleDelta. Registration
 * gives the listed property kinds one pair of functions: the typed arm takes values the parser
 * already understood, and the token arm writes the tokens back to text and hands them to the text
 * readers. The readers try the CSS-wide keywords first, then a concrete value, then a var() text
 * to be kept for later, and their bool result says whether one of these matched. Both arms treat
 * the shorthand as a row of words offered to the colour, thickness and style readers in turn, and
 * then reset whichever of those three found nothing. The underline readers use the same template
 * but are reached only through their own functions, not through the registered arms.
 */
#include "style/declarations/decl_text_decoration.h"

#include <algorithm>
#include <string>

#include "css/typed_value.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_colors.h"
#include "style/values/value_lengths.h"
#include "style/values/value_shadows_filters.h"
#include "style/values/value_split.h"
#include "style/values/value_text_keywords.h"
#include "style/values/value_text_util.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;
using LinesSpec = DeclaredKeyword<TextDecorationLines>;
using StyleSpec = DeclaredKeyword<TextDecorationStyleMode>;
using ThicknessSpec = DeclaredKeyword<TextDecorationThicknessSpec>;
using PositionSpec = DeclaredKeyword<TextUnderlinePosition>;

// Expects lower-cased text, since the search is case-sensitive. It is a plain substring test, so a
// nested use such as calc(var(--x) * 2) counts as well.
bool holds_var(std::string_view lower) { return lower.find("var(") != std::string_view::npos; }

// The CSS-wide keywords of a decoration field (unset and revert inherit when `unset_inherits`), then its reader,
// then a deferred var() text when the field has one (`Deferred` equal to `Value`: none).
template <F Value, F Deferred, typename Reader>
bool apply_decoration_text(StyleDelta& d, std::string_view text, bool unset_inherits, Reader read) {
  using Spec = StyleDeltaType<Value>;
  const std::string k = ascii_lower(value_text::trim(text));
  // Empty text matches nothing and reports false, so the caller may still try another reader.
  if (k.empty()) return false;
  // With unset_inherits, as for text-shadow, unset gives Inherit; without it, as for
  // text-decoration-style, the same word falls through to the next branch and gives Initial. This
  // follows whether the CSS property is inherited.
  if (k == "inherit" || (unset_inherits && (k == "unset" || k == "revert"))) {
    d.set<Value>(Spec::Inherit());
  } else if (k == "initial" || k == "unset" || k == "revert") {
    d.set<Value>(Spec::Initial());
  } else if (k == "revert-layer") {
    // No value is written here, only a request under the flag that belongs to this field; it still
    // counts as handled.
    d.request_revert_layer(StyleDeltaFieldInfo<Value>::revert_flag);
  } else if (auto v = read(k)) {
    // The reader runs before the var() test, so a text it accepts is stored as a value and never
    // deferred.
    d.set<Value>(Spec::of(std::move(*v)));
  } else if (Deferred != Value && holds_var(k)) {
    // The runtime test in the condition is not enough: when both template fields are the same,
    // this call would still be compiled and would pass a string to the value field. The if
    // constexpr removes it.
    if constexpr (Deferred != Value) d.set<Deferred>(k);
  } else {
    return false;
  }
  return true;
}

// Auto and from-font map directly, and the remaining kind goes through the length conversion. An
// empty result means the length has no LengthSpec form, and the typed arm then leaves the delta as
// it was.
std::optional<TextDecorationThicknessSpec> thickness_of(const css::TextDecorationThickness& v) {
  switch (v.kind) {
    case css::TextDecorationThickness::Kind::Auto: return TextDecorationThicknessSpec::Auto();
    case css::TextDecorationThickness::Kind::FromFont: return TextDecorationThicknessSpec::FromFont();
    default: break;
  }
  const auto l = length_spec_from_lp(v.length);
  if (!l) return std::nullopt;
  return TextDecorationThicknessSpec::Length(*l);
}

// Offers the words in order and stops at the first one the longhand takes. For "underline 2px red"
// the colour reader refuses the first two words and stores the third. A lone "inherit" is taken by
// all three longhand readers, so each of those fields becomes Inherit.
bool apply_from_shorthand(StyleDelta& d, std::string_view text, bool (*apply)(StyleDelta&, std::string_view)) {
  for (const std::string& word : split_top_level_whitespace(text)) {
    if (apply(d, word)) return true;
  }
  return false;
}

// The parts a text-decoration shorthand does not give go back to their initial values.
void reset_missing_parts(StyleDelta& d, bool color, bool thickness, bool style) {
  // A false flag means no word supplied that part. Without these writes, a colour set earlier in
  // the same delta would survive a later "text-decoration: underline". The line field is not
  // handled here; the arms deal with it themselves.
  if (!color) set_delta_text_decoration_color_spec(d, DeclaredColor::CurrentColor());
  if (!thickness) set_delta_text_decoration_thickness_spec(d, ThicknessSpec::Initial());
  if (!style) d.set_text_decoration_style(StyleSpec::Initial());
}

// A value whose type does not match its kind makes get return null, and the delta then stays
// untouched.
void typed_decoration_arm(K kind, const css::TypedValue& value, StyleDelta& d) {
  switch (kind) {
    case K::TextDecorationLine:
      if (const auto* v = value.get<css::TextDecorationLine>()) {
        d.set_text_decoration_line(LinesSpec::of(TextDecorationLines{v->underline, v->overline, v->line_through}));
      }
      break;
    case K::TextDecorationStyle:
      if (const auto* v = value.get<css::TextDecorationStyle>()) {
        // The two enumerations list the styles in the same order.
        d.set_text_decoration_style(StyleSpec::of(static_cast<TextDecorationStyleMode>(*v)));
      }
      break;
    case K::TextDecorationColor:
      if (const auto* v = value.get<css::CssColor>()) {
        // The colour goes through its CSS text first, so it gets the same currentcolor handling
        // and alpha flattening as a colour read from tokens. The break leaves the switch, so the
        // direct conversion below runs only when the text reader refused.
        if (apply_text_decoration_color_from_raw(d, css::to_css(value))) break;
        if (const auto c = css_color_to_color_spec(*v)) set_delta_text_decoration_color_spec(d, *c);
      }
      break;
    case K::TextDecorationThickness:
      if (const auto* v = value.get<css::TextDecorationThickness>()) {
        if (const auto t = thickness_of(*v)) set_delta_text_decoration_thickness_spec(d, ThicknessSpec::of(*t));
      }
      break;
    case K::TextShadow:
      if (const auto* v = value.get<css::ShadowList>()) {
        if (auto shadows = text_shadow_list_from_typed(*v)) d.set_text_shadow(TextShadowSpec::of(std::move(*shadows)));
      }
      break;
    case K::TextDecoration: {
      // Written back to text so that the same word readers serve both arms.
      const std::string text = css::to_css(value);
      // The lines are read from the whole text, not word by word, because underline and overline
      // may stand together in one declaration.
      if (const auto lines = parse_text_decoration_str(text)) d.set_text_decoration_line(LinesSpec::of(*lines));
      const bool color = apply_text_decoration_color_from_shorthand(d, text);
      const bool thickness = apply_text_decoration_thickness_from_shorthand(d, text);
      const bool style = apply_text_decoration_style_from_shorthand(d, text);
      // Has to come last, as it needs the results of all three readers.
      reset_missing_parts(d, color, thickness, style);
      break;
    }
    default: break;
  }
}

void token_decoration_arm(K kind, const css::TokenList& tokens, StyleDelta& d) {
  // Written once for all kinds; the tokens themselves are kept for the keyword readers that serve
  // as fallback.
  const std::string text = tokens_debug_string_with_options(tokens, false);
  switch (kind) {
    case K::TextDecorationLine: apply_inherit_initial_text_decoration(tokens, d); break;
    case K::TextDecorationStyle:
      if (!apply_text_decoration_style_from_raw(d, text)) apply_inherit_initial_text_decoration_style(tokens, d);
      break;
    case K::TextDecorationColor:
      if (!apply_text_decoration_color_from_raw(d, text)) apply_inherit_initial_text_decoration_color(tokens, d);
      break;
    case K::TextDecorationThickness:
      if (!apply_text_decoration_thickness_from_raw(d, text)) {
        apply_inherit_initial_text_decoration_thickness(tokens, d);
      }
      break;
    case K::TextShadow: apply_text_shadow_from_raw(d, text); break;
    case K::TextDecoration: {
      apply_inherit_initial_text_decoration(tokens, d);
      // The || runs the token reader only when no word was stored. Success of either one counts as
      // given, so the reset below leaves the part alone.
      const bool color = apply_text_decoration_color_from_shorthand(d, text) ||
                         apply_inherit_initial_text_decoration_color(tokens, d);
      const bool thickness = apply_text_decoration_thickness_from_shorthand(d, text) ||
                             apply_inherit_initial_text_decoration_thickness(tokens, d);
      const bool style = apply_text_decoration_style_from_shorthand(d, text) ||
                         apply_inherit_initial_text_decoration_style(tokens, d);
      reset_missing_parts(d, color, thickness, style);
      break;
    }
    default: break;
  }
}

}  // namespace

// Has its own chain instead of the shared template because colour adds currentcolor, alpha
// flattening and a different test for what to defer. True also covers revert-layer and deferred
// text, where no colour has been stored yet.
bool apply_text_decoration_color_from_raw(StyleDelta& d, std::string_view text) {
  const std::string k = ascii_lower(value_text::trim(text));
  if (k.empty()) return false;
  if (k == "inherit") {
    set_delta_text_decoration_color_spec(d, DeclaredColor::Inherit());
  } else if (k == "initial" || k == "unset" || k == "revert") {
    set_delta_text_decoration_color_spec(d, DeclaredColor::Initial());
  } else if (k == "currentcolor") {
    set_delta_text_decoration_color_spec(d, DeclaredColor::CurrentColor());
  } else if (k == "revert-layer") {
    d.request_revert_layer(RevertFlag::text_decoration_color);
  } else if (const auto c = parse_color_string(k)) {
    // The stored form is given no alpha, so transparency is blended in here: half-transparent
    // black becomes a mid grey. The clamp keeps the blend between the two colours when alpha lies
    // outside 0 to 1.
    set_delta_text_decoration_color_spec(d, DeclaredColor::Rgb(flatten_over_white(c->color, std::clamp(c->alpha, 0.0f, 1.0f))));
  } else if (should_defer_color_expr(k)) {
    // Reached only after parsing failed, so an expression that can already be resolved is stored
    // as a colour.
    d.set_text_decoration_color_var(k);
  } else {
    return false;
  }
  return true;
}

bool apply_text_decoration_style_from_raw(StyleDelta& d, std::string_view text) {
  // Naming the same field twice means there is no deferred slot: a style holding var() is refused
  // with false.
  return apply_decoration_text<F::text_decoration_style, F::text_decoration_style>(
      d, text, false, text_decoration_style_value_from_raw);
}

bool apply_text_decoration_thickness_from_raw(StyleDelta& d, std::string_view text) {
  return apply_decoration_text<F::text_decoration_thickness, F::text_decoration_thickness_var>(
      d, text, false, text_decoration_thickness_value_from_raw);
}

void apply_text_underline_offset_from_raw(StyleDelta& d, std::string_view text) {
  // The reader gives the declared form itself (auto is an absent length).
  apply_decoration_text<F::text_underline_offset, F::text_underline_offset_var>(
      d, text, true, [](std::string_view k) -> std::optional<std::optional<LengthSpec>> {
        // There are two levels of optional: the outer one says whether the text was read, the
        // inner one holds the length and is empty for auto.
        const auto spec = text_underline_offset_value_from_raw(k);
        // Only a real value passes; the CSS-wide keywords were already dealt with before this
        // reader is called.
        if (!spec || !spec->is_value()) return std::nullopt;
        // in_place fills the outer optional even when the inner one is empty, so auto is stored
        // and not mistaken for unreadable text.
        return std::optional<std::optional<LengthSpec>>(std::in_place, spec->value);
      });
}

void apply_text_underline_position_from_raw(StyleDelta& d, std::string_view text) {
  apply_decoration_text<F::text_underline_position, F::text_underline_position_var>(
      d, text, true, text_underline_position_value_from_raw);
}

void apply_text_shadow_from_raw(StyleDelta& d, std::string_view text) {
  // The lambda ignores the lower-cased text it is handed and parses the text as declared. Its
  // captured view is used only during this call.
  apply_decoration_text<F::text_shadow, F::text_shadow_var>(
      d, text, true, [text](std::string_view) { return parse_text_shadow_list_str(text); });
}

bool apply_text_decoration_color_from_shorthand(StyleDelta& d, std::string_view text) {
  return apply_from_shorthand(d, text, apply_text_decoration_color_from_raw);
}

bool apply_text_decoration_style_from_shorthand(StyleDelta& d, std::string_view text) {
  return apply_from_shorthand(d, text, apply_text_decoration_style_from_raw);
}

bool apply_text_decoration_thickness_from_shorthand(StyleDelta& d, std::string_view text) {
  return apply_from_shorthand(d, text, apply_text_decoration_thickness_from_raw);
}

void set_delta_text_decoration_color_spec(StyleDelta& d, const DeclaredColor& color) {
  d.set_text_decoration_color(color);
}

void set_delta_text_decoration_thickness_spec(StyleDelta& d, const ThicknessSpec& thickness) {
  d.set_text_decoration_thickness(thickness);
}

// Both arms switch on the kind, so a new property needs an entry in this list and a case in each
// arm; without a case it falls into the default and has no effect.
void register_text_decoration_arms(DeclarationArms& arms) {
  for (K kind : {K::TextDecorationLine, K::TextDecorationStyle, K::TextDecorationColor, K::TextDecorationThickness,
                 K::TextDecoration, K::TextShadow}) {
    arms.set(kind, typed_decoration_arm, token_decoration_arm);
  }
}

}  // namespace vellumdex::style

// Arms of color and background-color.
#include "core/utf8.h"
#include "css/color.h"
#include "style/declarations/decl_backgrounds.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_colors.h"
#include "style/values/value_number.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;

// What differs between the two colour properties.
struct ColorTarget {
  // The typed and token readers are written once against these members; the constants kColor and
  // kBackgroundColor supply the setters for each property.
  void (*store)(StyleDelta&, const ColorWithAlpha&);
  void (*set_var)(StyleDelta&, std::string);
  void (*apply_keywords)(const css::TokenList&, StyleDelta&);
  DeclaredColor current_color;  // what a typed currentcolor stores
};

void store_color(StyleDelta& delta, const ColorWithAlpha& c) {
  // The text colour is stored without alpha, already blended with white: black at half opacity
  // becomes a mid grey, whatever background it is later drawn on.
  set_delta_color(delta, DeclaredColor::Rgb(flatten_over_white(c.color, c.alpha)));
}

// For the color property itself, CSS defines currentcolor as the inherited colour, hence Inherit.
// A background can refer to the element's own colour, so it keeps CurrentColor.
const ColorTarget kColor{store_color, set_delta_color_var, apply_inherit_initial_color, DeclaredColor::Inherit()};
const ColorTarget kBackgroundColor{store_background_color, set_delta_background_color_var,
                                   apply_inherit_initial_background_color, DeclaredColor::CurrentColor()};

// A colour whose value is only known per element (color-mix() of currentcolor or of a system colour) is kept as
// its text; every other typed colour is read directly.
void apply_typed_color(const ColorTarget& target, const css::CssColor& color, StyleDelta& delta) {
  // A mix goes through its CSS text: stored if the text parses now, kept as lowered text if it has
  // to wait for the element, and otherwise without effect. The return keeps it away from the
  // direct reading below.
  if (color.color_mix()) {
    const std::string text = css::to_css(color);
    if (auto c = parse_color_string(text)) {
      target.store(delta, *c);
    } else if (should_defer_color_expr(text)) {
      target.set_var(delta, ascii_lower(utf8::trim_white_space(text)));
    }
    return;
  }
  if (color.is_current_color()) {
    // The kind of the stored value doubles as the choice of property: just the background constant
    // carries CurrentColor, so a change to either constant has to keep that difference.
    if (target.current_color.kind == DeclaredColor::Kind::CurrentColor) {
      set_delta_background_color(delta, target.current_color);
    } else {
      set_delta_color(delta, target.current_color);
    }
    return;
  }
  // A colour with no sRGB form changes nothing.
  if (auto srgba = color.to_srgba()) target.store(delta, ColorWithAlpha{Color{srgba->r, srgba->g, srgba->b}, srgba->a});
}

void apply_token_color(const ColorTarget& target, const css::TokenList& tokens, StyleDelta& delta) {
  // The order runs from tokens to text, then deferral, a bare variable name and finally the wide
  // keywords. The first reading that succeeds ends the function, so a colour that can be read at
  // once is not deferred.
  if (auto c = color_with_alpha_from_tokens(tokens)) {
    target.store(delta, *c);
    return;
  }
  const std::string text = tokens_debug_string_with_options(tokens, false);
  if (auto c = parse_color_string(text)) {
    target.store(delta, *c);
    return;
  }
  if (should_defer_color_expr(text)) {
    target.set_var(delta, ascii_lower(text));
    return;
  }
  if (auto name = var_name_from_tokens(tokens)) {
    target.set_var(delta, std::move(*name));
    return;
  }
  // The last resort: what arrives here is neither a readable colour nor a variable reference,
  // which leaves keywords such as inherit and initial.
  target.apply_keywords(tokens, delta);
}

void typed_color(K, const css::TypedValue& value, StyleDelta& delta) {
  if (const auto* c = value.get<css::CssColor>()) apply_typed_color(kColor, *c, delta);
}
void tokens_color(K, const css::TokenList& tokens, StyleDelta& delta) { apply_token_color(kColor, tokens, delta); }
void typed_background_color(K, const css::TypedValue& value, StyleDelta& delta) {
  if (const auto* c = value.get<css::CssColor>()) apply_typed_color(kBackgroundColor, *c, delta);
}
void tokens_background_color(K, const css::TokenList& tokens, StyleDelta& delta) {
  apply_token_color(kBackgroundColor, tokens, delta);
}

}  // namespace

void set_delta_color(StyleDelta& delta, const DeclaredColor& color) { delta.set_color(color); }
void set_delta_background_color(StyleDelta& delta, const DeclaredColor& color) { delta.set_background_color(color); }

void register_color_arms(DeclarationArms& arms) {
  arms.set(K::Color, typed_color, tokens_color);
  arms.set(K::BackgroundColor, typed_background_color, tokens_background_color);
}

}  // namespace vellumdex::style

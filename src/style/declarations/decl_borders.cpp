// Arms of the border and outline declarations.
#include "style/declarations/decl_borders.h"

#include <array>
#include <cmath>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_colors.h"
#include "style/values/value_effects.h"
#include "style/values/value_lengths.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using T = BorderTarget;

BorderLineStyle from_css(css::LineStyle s) {
  switch (s) {
    case css::LineStyle::None: return BorderLineStyle::None;
    case css::LineStyle::Hidden: return BorderLineStyle::Hidden;
    case css::LineStyle::Dotted: return BorderLineStyle::Dotted;
    case css::LineStyle::Dashed: return BorderLineStyle::Dashed;
    case css::LineStyle::Solid: return BorderLineStyle::Solid;
    case css::LineStyle::Double: return BorderLineStyle::Double;
    case css::LineStyle::Groove: return BorderLineStyle::Groove;
    case css::LineStyle::Ridge: return BorderLineStyle::Ridge;
    case css::LineStyle::Inset: return BorderLineStyle::Inset;
    case css::LineStyle::Outset: return BorderLineStyle::Outset;
  }
  return BorderLineStyle::None;
}

// A border width is a length: a percentage (or a calc() with a percentage part) is not one, and sets nothing.
std::optional<LengthSpec> only_length(std::optional<LengthSpec> l) {
  if (!l || l->kind() == flowable::LengthKind::Percent) return std::nullopt;
  // A calc() is refused only for a percent part other than zero: one with 5% fails, one whose
  // percent part is 0 still counts as a length.
  if (l->kind() == flowable::LengthKind::Calc && l->calc().percent != 0.0f) return std::nullopt;
  return l;
}

// The fallback x-height CSS gives when the font's own is not known: the style does not know its face.
constexpr float kExPerEm = 0.5f;

// thin, medium, thick and absolute lengths in points; em, rem (also within calc()) and ex stay relative to the
// element's fonts.
std::optional<LengthSpec> width_from_typed(const css::LineWidth& w) {
  // A CSS pixel is 0.75 point, so 4px is stored as 3 points. Widths without a pixel value go on to
  // the steps below.
  if (const auto px = w.to_px()) return LengthSpec::Points(Pt::from_f32(*px * 0.75f));
  if (w.kind != css::LineWidth::Kind::Length) return std::nullopt;
  // ex is handled before the general reader: 2ex becomes 2 * 0.5 = 1em, which still follows the
  // element's font size.
  if (w.length.kind == css::LengthPercentage::Kind::Length && w.length.length.unit == css::LengthUnit::Ex) {
    return LengthSpec::Em(w.length.length.value * kExPerEm);
  }
  return only_length(length_spec_from_lp(w.length));
}

// The direct colour path: the sRGB form, alpha folded in; nothing when the colour needs the element.
std::optional<DeclaredColor> rgb_from_css_color(const css::CssColor& color) {
  if (color.is_current_color()) return std::nullopt;
  const auto s = color.to_srgba();
  if (!s) return std::nullopt;
  // A wide-gamut colour can have sRGB channels outside 0 to 1, so they are cut to the range: 1.2
  // becomes 1, -0.1 becomes 0, and NaN becomes 0 too.
  auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f); };
  return border_color_from_rgba(Color{clamp01(s->r), clamp01(s->g), clamp01(s->b)}, clamp01(s->a));
}

// Maps a longhand or side shorthand to its side, whichever of colour, style or width it sets. The
// whole-border properties (Border, BorderColor, BorderStyle, BorderWidth) fall to All. So does a
// kind that is not listed, which means that a new side property without a case here would write
// all four sides.
T target_of(K kind) {
  switch (kind) {
    case K::BorderTopColor: case K::BorderTopStyle: case K::BorderTopWidth: case K::BorderTop: return T::Top;
    case K::BorderRightColor: case K::BorderRightStyle: case K::BorderRightWidth: case K::BorderRight:
      return T::Right;
    case K::BorderBottomColor: case K::BorderBottomStyle: case K::BorderBottomWidth: case K::BorderBottom:
      return T::Bottom;
    case K::BorderLeftColor: case K::BorderLeftStyle: case K::BorderLeftWidth: case K::BorderLeft: return T::Left;
    case K::BorderInlineStartColor: case K::BorderInlineStartStyle: case K::BorderInlineStartWidth:
    case K::BorderInlineStart: return T::InlineStart;
    case K::BorderInlineEndColor: case K::BorderInlineEndStyle: case K::BorderInlineEndWidth:
    case K::BorderInlineEnd: return T::InlineEnd;
    case K::BorderBlockStartColor: case K::BorderBlockStartStyle: case K::BorderBlockStartWidth:
    case K::BorderBlockStart: return T::BlockStart;
    case K::BorderBlockEndColor: case K::BorderBlockEndStyle: case K::BorderBlockEndWidth:
    case K::BorderBlockEnd: return T::BlockEnd;
    default: return T::All;
  }
}

// --- Typed arms

void typed_color_side(K kind, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* c = v.get<css::CssColor>()) set_delta_border_color_from_css_color(d, target_of(kind), *c);
}

// The four sides are stored one by one and the common entry is not written. The first side that
// records a colour pushes an older common entry down to the sides, so the sides that follow find
// it already dissolved.
void typed_border_color(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* s = v.get<css::Sides<css::CssColor>>()) {
    set_delta_border_color_from_css_color(d, T::Top, s->top);
    set_delta_border_color_from_css_color(d, T::Right, s->right);
    set_delta_border_color_from_css_color(d, T::Bottom, s->bottom);
    set_delta_border_color_from_css_color(d, T::Left, s->left);
  }
}

void typed_style_side(K kind, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* s = v.get<css::LineStyle>()) set_delta_border_style(d, target_of(kind), from_css(*s));
}

void typed_border_style(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* s = v.get<css::Sides<css::LineStyle>>()) {
    set_delta_border_style(d, T::Top, from_css(s->top));
    set_delta_border_style(d, T::Right, from_css(s->right));
    set_delta_border_style(d, T::Bottom, from_css(s->bottom));
    set_delta_border_style(d, T::Left, from_css(s->left));
  }
}

// A width that does not convert leaves the target's earlier width and deferred expression in
// place, because the clearing happens inside the setter.
void store_width(StyleDelta& d, T target, const css::LineWidth& w) {
  if (const auto width = width_from_typed(w)) set_delta_border_width_spec(d, target, *width);
}

void typed_width_side(K kind, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* w = v.get<css::LineWidth>()) store_width(d, target_of(kind), *w);
}

void typed_border_width(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* s = v.get<css::Sides<css::LineWidth>>()) {
    store_width(d, T::Top, s->top);
    store_width(d, T::Right, s->right);
    store_width(d, T::Bottom, s->bottom);
    store_width(d, T::Left, s->left);
  }
}

// border and its eight side shorthands: width, colour (direct path) and style, each recorded when it converts.
void typed_border_shorthand(K kind, const css::TypedValue& v, StyleDelta& d) {
  const auto* b = v.get<css::BorderValue>();
  if (!b) return;
  const T target = target_of(kind);
  // The three parts are stored independently, so a width that does not convert does not hold back
  // the colour or the style. For Border the target is All, which writes the common colour entry as
  // well as the four sides.
  store_width(d, target, b->width);
  if (const auto c = rgb_from_css_color(b->color)) set_delta_border_color_spec(d, target, *c);
  set_delta_border_style(d, target, from_css(b->style));
}

void store_outline_width(StyleDelta& d, const css::LineWidth& w) {
  if (const auto width = width_from_typed(w)) d.set_outline_width(*width);
}
void store_outline_color(StyleDelta& d, const css::CssColor& c) {
  if (const auto spec = css_color_to_color_spec(c)) d.set_outline_color(*spec);
}
void store_outline_style(StyleDelta& d, const css::OutlineStyle& s) {
  // Lowered before the branch, so that both ways out, including the one that stores no style, end
  // a pending revert-layer request.
  d.revert_layer_mut().set(RevertFlag::outline_style, false);
  // is_auto wins over the style member: an auto outline is stored as Solid and made visible
  // whatever that member holds. For none and hidden the style entry is removed and the visibility
  // flag alone carries the result.
  if (!s.is_auto && (s.style == css::LineStyle::None || s.style == css::LineStyle::Hidden)) {
    d.clear(StyleDeltaField::outline_style);
    d.set_outline_visible(false);
    return;
  }
  const BorderLineStyle style = s.is_auto ? BorderLineStyle::Solid : from_css(s.style);
  d.set_outline_style(to_outline_line_style(style));
  d.set_outline_visible(true);
}

void typed_outline_width(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* w = v.get<css::LineWidth>()) store_outline_width(d, *w);
}
void typed_outline_color(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* c = v.get<css::CssColor>()) store_outline_color(d, *c);
}
void typed_outline_style(K, const css::TypedValue& v, StyleDelta& d) {
  if (const auto* s = v.get<css::OutlineStyle>()) store_outline_style(d, *s);
}
void typed_outline(K, const css::TypedValue& v, StyleDelta& d) {
  const auto* o = v.get<css::OutlineValue>();
  if (!o) return;
  store_outline_width(d, o->width);
  store_outline_color(d, o->color);
  store_outline_style(d, o->style);
}

// The radii read directly from the typed value; one unreadable length leaves the declaration without effect.
void typed_border_radius(K, const css::TypedValue& v, StyleDelta& d) {
  const auto* r = v.get<css::BorderRadius>();
  if (!r) return;
  // Slots 0 to 3 take the horizontal radii and 4 to 7 the vertical ones, corner i landing in i and
  // 4 + i. Everything is gathered here before the delta is touched, so an unreadable length at the
  // last corner leaves the earlier radii whole.
  std::array<LengthSpec, 8> lengths;
  for (size_t i = 0; i < 4; ++i) {
    const auto h = length_spec_from_lp(r->horizontal[i]);
    const auto w = length_spec_from_lp(r->vertical[i]);
    if (!h || !w) return;
    lengths[i] = *h;
    lengths[4 + i] = *w;
  }
  flowable::BorderRadiiSpec radii;
  radii.horizontal = {lengths[0], lengths[1], lengths[2], lengths[3]};
  radii.vertical = {lengths[4], lengths[5], lengths[6], lengths[7]};
  d.set_border_radius(radii);
}

// --- Token-list arms

// A named colour among the top-level identifiers (transparent included).
std::optional<DeclaredColor> named_color_in(const css::TokenList& tokens) {
  // Identifiers that name no colour, such as solid, are passed over, and the first that names one
  // decides. The channels are divided by 255 to reach the 0 to 1 range that border_color_from_rgba
  // works in: 255 becomes 1, and the alpha 0 of transparent ends as DeclaredColor::Transparent.
  for (const auto& item : tokens) {
    const auto* id = item.get<css::IdentItem>();
    if (!id) continue;
    if (const auto rgba = css::named_color(id->text)) {
      return border_color_from_rgba(Color{rgba->r / 255.0f, rgba->g / 255.0f, rgba->b / 255.0f}, rgba->a / 255.0f);
    }
  }
  return std::nullopt;
}

// A colour with alpha 0 among the top-level colour items (which color_from_tokens would flatten to white).
bool has_invisible_color_item(const css::TokenList& tokens) {
  // The first colour item decides and later ones are not looked at; one without an sRGB form does
  // not count as invisible.
  for (const auto& item : tokens) {
    if (const auto* c = item.get<css::ColorItem>()) {
      const auto s = c->color.to_srgba();
      return s && s->a <= 0.0f;
    }
  }
  return false;
}

// The colour readings shared by the longhands and the shorthands: a colour from the tokens or from their text.
bool record_token_color(StyleDelta& d, T target, const css::TokenList& tokens, const std::string& text) {
  // The order matters: the invisible colour has to be caught before the token reader sees it. The
  // text is parsed only when the tokens gave no colour. True means that a colour was stored and
  // the caller can stop looking; false leaves the delta untouched.
  if (has_invisible_color_item(tokens)) {
    set_delta_border_color_spec(d, target, DeclaredColor::Transparent());
    return true;
  }
  if (const auto c = color_from_tokens(tokens)) {
    set_delta_border_color_spec(d, target, DeclaredColor::Rgb(*c));
    return true;
  }
  if (const auto c = parse_color_string(text)) {
    set_delta_border_color_spec(d, target, border_color_from_rgba(c->color, c->alpha));
    return true;
  }
  return false;
}

bool record_var_name(StyleDelta& d, T target, const css::TokenList& tokens) {
  // The stored text is the bare property name, without var() around it. The second reader is asked
  // only when the first finds no name.
  auto name = last_var_name_from_tokens(tokens);
  if (!name) name = var_name_from_tokens(tokens);
  if (!name) return false;
  set_delta_border_color_var(d, target, *name);
  return true;
}

void tokens_color(K kind, const css::TokenList& tokens, StyleDelta& d) {
  const T target = target_of(kind);
  // A keyword is recorded but does not end the arm: a colour or reference found by the steps below
  // replaces it, since each setter clears the target first.
  apply_inherit_initial_border_color_target(d, tokens, target);
  const std::string text = tokens_debug_string_with_options(tokens, false);
  if (record_token_color(d, target, tokens, text)) return;
  // An expression that has to wait for the element is kept whole. Only when there is neither a
  // colour nor such an expression is the value reduced to a custom-property name.
  if (should_defer_color_expr(text)) {
    set_delta_border_color_var(d, target, css::ascii_lower(text));
    return;
  }
  record_var_name(d, target, tokens);
}

std::optional<flowable::LengthSpec> border_width_from_tokens(const css::TokenList& tokens) {
  return only_length(length_spec_from_custom_tokens(tokens));
}

void tokens_width(K kind, const css::TokenList& tokens, StyleDelta& d) {
  const T target = target_of(kind);
  // A readable length wins, and the deferred expression is tried only without one. If neither
  // reads, the earlier width stays.
  if (const auto l = border_width_from_tokens(tokens)) {
    set_delta_border_width_spec(d, target, *l);
  } else if (const auto e = length_var_expr_from_tokens(tokens)) {
    set_delta_border_width_var(d, target, *e);
  }
}

void tokens_style(K kind, const css::TokenList& tokens, StyleDelta& d) {
  if (const auto s = border_line_style_from_tokens(tokens)) set_delta_border_style(d, target_of(kind), *s);
}

// In a shorthand the width's deferred expression is the first item that refers to a custom property (a var() or a
// calc() around one), not the whole value, which also holds the style and the colour.
std::optional<LengthVarExpr> first_reference_expr(const css::TokenList& tokens) {
  for (const auto& item : tokens) {
    const css::TokenList one{item};
    // Each item is tested alone, in a list of one. The parsed expression serves only as a yes or
    // no; the stored one is built from the item's own text, so var(--w) solid red keeps just
    // var(--w).
    if (length_var_expr_from_tokens(one)) return LengthVarExpr{lowered_value_text(one), 1.0f};
  }
  return std::nullopt;
}

void tokens_border_shorthand(K kind, const css::TokenList& tokens, StyleDelta& d) {
  const T target = target_of(kind);
  apply_inherit_initial_border_color_target(d, tokens, target);
  // The width, colour and style readings all scan the same full token list, and none takes items
  // away from it. In var(--x) solid the one reference can therefore be stored as the deferred
  // width and again as the deferred colour name.
  if (const auto l = border_width_from_tokens(tokens)) {
    set_delta_border_width_spec(d, target, *l);
  } else if (auto e = first_reference_expr(tokens)) {
    set_delta_border_width_var(d, target, *e);
  }
  const std::string text = tokens_debug_string_with_options(tokens, false);
  if (!record_token_color(d, target, tokens, text)) {
    const std::string lowered = css::ascii_lower(text);
    // A color-mix() that gave no colour above is deferred with the whole lower-cased value, before
    // named colours and references get their turn.
    if (lowered.find("color-mix(") != std::string::npos) {
      set_delta_border_color_var(d, target, lowered);
    } else if (const auto named = named_color_in(tokens)) {
      // A named colour written beside a var() is the colour; the reference is then the width or the style.
      set_delta_border_color_spec(d, target, *named);
    } else {
      record_var_name(d, target, tokens);
    }
  }
  if (const auto s = border_line_style_from_tokens(tokens)) set_delta_border_style(d, target, *s);
}

void tokens_border_radius(K, const css::TokenList& tokens, StyleDelta& d) {
  if (const auto r = parse_border_radius_str(tokens_debug_string_with_options(tokens, false))) d.set_border_radius(*r);
}

void tokens_border_spacing(K, const css::TokenList& tokens, StyleDelta& d) {
  if (const auto p = parse_border_spacing_str(tokens_debug_string_with_options(tokens, false))) {
    d.set_border_spacing(*p);
  }
}

}  // namespace

DeclaredColor border_color_from_rgba(Color color, float alpha) {
  // Alpha 0 has a form of its own, because laid over white it would become an opaque white line.
  // With any other alpha the colour is blended and the alpha is not kept: black at 0.5 becomes a
  // mid grey.
  if (alpha <= 0.0f) return DeclaredColor::Transparent();
  return DeclaredColor::Rgb(flatten_over_white(color, alpha));
}

std::optional<BorderLineStyle> border_line_style_from_tokens(const css::TokenList& tokens) {
  static constexpr std::pair<std::string_view, BorderLineStyle> kWords[] = {
      {"solid", BorderLineStyle::Solid},   {"dotted", BorderLineStyle::Dotted}, {"dashed", BorderLineStyle::Dashed},
      {"double", BorderLineStyle::Double}, {"groove", BorderLineStyle::Groove}, {"ridge", BorderLineStyle::Ridge},
      {"inset", BorderLineStyle::Inset},   {"outset", BorderLineStyle::Outset}, {"none", BorderLineStyle::None},
      {"hidden", BorderLineStyle::Hidden}};
  // Other words are skipped, so red dashed gives Dashed, and case is ignored. An empty list or one
  // without a keyword gives nothing, and the arms above then leave the style as it was.
  for (const auto& item : tokens) {
    const auto* id = item.get<css::IdentItem>();
    if (!id) continue;
    for (const auto& [word, style] : kWords) {
      if (css::equals_ignore_ascii_case(id->text, word)) return style;
    }
  }
  return std::nullopt;
}

uint8_t outline_line_style_from_tokens(const css::TokenList& tokens) {
  // hidden has no entry, unlike in the border table, so it is skipped like an unknown word and on
  // its own ends at 9.
  static constexpr std::pair<std::string_view, uint8_t> kWords[] = {
      {"auto", 0},   {"solid", 0}, {"dotted", 1}, {"dashed", 2}, {"double", 3},
      {"groove", 4}, {"ridge", 5}, {"inset", 6},  {"outset", 7}, {"none", 8}};
  for (const auto& item : tokens) {
    const auto* id = item.get<css::IdentItem>();
    if (!id) continue;
    for (const auto& [word, code] : kWords) {
      if (css::equals_ignore_ascii_case(id->text, word)) return code;
    }
  }
  return 9;
}

std::optional<BorderTarget> border_color_target_from_property_name(std::string_view name) {
  if (!name.starts_with("border-")) return std::nullopt;
  // Seven is the length of "border-". At most one suffix is cut after it: border-top-color becomes
  // top-color and then top. border-color becomes color, which matches no suffix without its hyphen
  // and names no side, so it gives nothing, just as border-radius does.
  name.remove_prefix(7);
  for (std::string_view suffix : {"-color", "-width", "-style"}) {
    if (name.ends_with(suffix)) {
      name.remove_suffix(suffix.size());
      break;
    }
  }
  static constexpr std::pair<std::string_view, BorderTarget> kSides[] = {
      {"top", T::Top},
      {"right", T::Right},
      {"bottom", T::Bottom},
      {"left", T::Left},
      {"inline-start", T::InlineStart},
      {"inline-end", T::InlineEnd},
      {"block-start", T::BlockStart},
      {"block-end", T::BlockEnd}};
  for (const auto& [side, target] : kSides) {
    if (name == side) return target;
  }
  return std::nullopt;
}

void apply_inherit_initial_border_color_target(StyleDelta& delta, const css::TokenList& tokens, BorderTarget target) {
  const auto word = first_ident(tokens);
  if (!word) return;
  // currentcolor is not a CSS-wide keyword, so it has a test of its own. A first identifier that
  // is neither leaves the delta untouched, which lets the shorthand arm call this on a value such
  // as solid red.
  if (*word == "currentcolor") return set_delta_border_color_spec(delta, target, DeclaredColor::CurrentColor());
  if (const auto k = wide_keyword(tokens)) {
    set_delta_border_color_spec(delta, target,
                                *k == WideKeyword::Inherit ? DeclaredColor::Inherit() : DeclaredColor::Initial());
  }
}

void set_delta_border_color_from_css_color(StyleDelta& delta, BorderTarget target, const css::CssColor& color) {
  if (color.is_current_color()) return;
  if (const auto c = rgb_from_css_color(color)) return set_delta_border_color_spec(delta, target, *c);
  // A colour that needs the element (a mix with the current colour) waits for it as text.
  const std::string text = css::ascii_lower(utf8::trim_white_space(css::to_css(color)));
  // The text is parsed once more, and only what the parser cannot settle is deferred. A colour
  // that neither converts nor qualifies for deferring records nothing, and the target keeps its
  // earlier entry.
  if (should_defer_color_expr(text)) {
    if (const auto c = parse_color_string(text)) {
      return set_delta_border_color_spec(delta, target, border_color_from_rgba(c->color, c->alpha));
    }
    set_delta_border_color_var(delta, target, text);
  }
}

// Connects the border and outline properties with their readers: one for a typed value and, where
// there is one, another for a token list. The side comes from the property kind through target_of,
// so one pair of functions serves all eight sides.
void register_border_arms(DeclarationArms& arms) {
  for (K k : {K::BorderTopColor, K::BorderRightColor, K::BorderBottomColor, K::BorderLeftColor,
              K::BorderBlockStartColor, K::BorderBlockEndColor, K::BorderInlineStartColor, K::BorderInlineEndColor}) {
    arms.set(k, typed_color_side, tokens_color);
  }
  // The token arm is the one the sides use: its target comes out as All here, so it writes the
  // common entry, while the typed arm goes side by side.
  arms.set(K::BorderColor, typed_border_color, tokens_color);
  for (K k : {K::BorderTopStyle, K::BorderRightStyle, K::BorderBottomStyle, K::BorderLeftStyle,
              K::BorderBlockStartStyle, K::BorderBlockEndStyle, K::BorderInlineStartStyle, K::BorderInlineEndStyle}) {
    arms.set(k, typed_style_side, tokens_style);
  }
  arms.set(K::BorderStyle, typed_border_style, tokens_style);
  for (K k : {K::BorderTopWidth, K::BorderRightWidth, K::BorderBottomWidth, K::BorderLeftWidth,
              K::BorderBlockStartWidth, K::BorderBlockEndWidth, K::BorderInlineStartWidth, K::BorderInlineEndWidth}) {
    arms.set(k, typed_width_side, tokens_width);
  }
  arms.set(K::BorderWidth, typed_border_width, tokens_width);
  for (K k : {K::Border, K::BorderTop, K::BorderRight, K::BorderBottom, K::BorderLeft, K::BorderBlockStart,
              K::BorderBlockEnd, K::BorderInlineStart, K::BorderInlineEnd}) {
    arms.set(k, typed_border_shorthand, tokens_border_shorthand);
  }
  // The outline properties have no token-list reading here.
  arms.set(K::Outline, typed_outline, nullptr);
  arms.set(K::OutlineColor, typed_outline_color, nullptr);
  arms.set(K::OutlineStyle, typed_outline_style, nullptr);
  arms.set(K::OutlineWidth, typed_outline_width, nullptr);
  arms.set(K::BorderRadius, typed_border_radius, tokens_border_radius);
  // Only the token slot is filled here; the typed slot is left as it was.
  arms.tokens[static_cast<size_t>(K::BorderSpacing)] = tokens_border_spacing;
}

}  // namespace vellumdex::style

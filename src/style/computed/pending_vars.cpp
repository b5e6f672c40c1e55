/*
 * Turns the texts that declarations left pending into typed values on the style, and can also
 * report which of them would fail. A text is taken off the style, read against the element's
 * custom properties, and stored when the read succeeds. The steps share one mutable style, so
 * order matters: the text colour settles before the decoration colour and backgrounds that depend
 * on it, the common border colour before the single sides, and the text shadows before their
 * colours. The report consumes nothing and has to run before the resolving pass empties the texts.
 */
#include "style/computed/pending_vars.h"

#include <cmath>
#include <optional>

#include "style/computed_style.h"
#include "style/computed/custom_colors.h"
#include "style/computed/custom_fonts.h"
#include "style/computed/custom_keywords.h"
#include "style/computed/custom_lengths.h"
#include "style/computed/element_backgrounds.h"
#include "style/values/value_split.h"
#include "style/values/value_transforms.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {

namespace {

using flowable::LengthKind;

// A colour with alpha below 1 is stored composited over white.
Color opaque(const ColorWithAlpha& c) {
  // Alpha is brought into the range 0 to 1, with NaN counting as 0, which gives plain white. Black
  // at alpha 0.25 becomes 0 * 0.25 + 0.75, so each channel is 0.75.
  const float a = std::isnan(c.alpha) ? 0.0f : std::fmin(std::fmax(c.alpha, 0.0f), 1.0f);
  if (a >= 1.0f) return c.color;
  return Color{c.color.r * a + (1 - a), c.color.g * a + (1 - a), c.color.b * a + (1 - a)};
}

// Takes the pending text off the style.
std::optional<std::string> take(std::optional<std::string>& pending) {
  // Moving out of an optional leaves it engaged with a moved-from string, so the reset is what
  // marks the text as consumed.
  std::optional<std::string> text = std::move(pending);
  pending.reset();
  return text;
}

std::optional<LengthSpec> length_of(const ComputedStyle& s, std::string_view text) {
  return resolve_custom_length_from_maps(s.custom_lengths(), s.custom_unresolved_values(), text);
}

std::optional<Color> color_of(const ComputedStyle& s, std::string_view text) {
  const auto c = resolve_custom_color_expr_with_alpha_inner(s, text, 0);
  if (!c) return std::nullopt;
  return opaque(*c);
}

std::optional<TransformOps> transform_of(const ComputedStyle& s, std::string_view text, TransformTextParser parser) {
  return resolve_custom_transform_ops_from_maps(s.custom_unresolved_values(), s.custom_raw_values(), text, parser);
}

// Hands the resolved value to `store`, which is called only on success and may itself decide to
// keep the old value. The text lives in a local string, so views into it stay valid although the
// style's own copy is gone.
template <class T, class Resolver, class Store>
void pass(ComputedStyle& s, std::optional<std::string>& pending, Resolver&& resolve, Store&& store) {
  const auto text = take(pending);
  if (!text) return;
  const auto read = [&](std::string_view t) { return resolve(s, t); };
  if (auto v = read_with_substitution(*text, s.custom_raw_values(), read)) store(s, std::move(*v));
}

// NaN fails each ordered comparison, so `f < 0` alone would let it through.
bool negative_or_nan(float f) { return std::isnan(f) || f < 0; }

// A thickness that cannot be drawn falls back to auto.
TextDecorationThicknessSpec usable_thickness(const TextDecorationThicknessSpec& t) {
  if (t.kind != TextDecorationThicknessSpec::Kind::Length) return t;
  const LengthSpec& l = t.length;
  switch (l.kind()) {
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial: return TextDecorationThicknessSpec::Auto();
    case LengthKind::Points:
      return l.points() < Pt{} ? TextDecorationThicknessSpec::Auto() : t;
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return negative_or_nan(l.factor()) ? TextDecorationThicknessSpec::Auto() : t;
    // A calc combines several units, so its sign is not known until they are resolved, and it is
    // passed on as it is.
    case LengthKind::Calc: return t;
  }
  return t;
}

// Resolves a shadow's colour text; an unresolvable one makes the shadow invisible.
void resolve_shadow_color(const ComputedStyle& s, flowable::BoxShadowSpec& shadow,
                          const std::optional<ColorWithAlpha>& c) {
  // The colour's alpha multiplies the alpha the shadow already has: 0.5 on a shadow at 0.4 gives
  // 0.2. Clearing the text afterwards matters, because resolving the same shadow again would
  // multiply a second time and give 0.1.
  if (c) {
    shadow.color = c->color;
    const float a = c->alpha * shadow.alpha;
    shadow.alpha = std::isnan(a) ? 0.0f : std::fmin(std::fmax(a, 0.0f), 1.0f);
    shadow.color_text.reset();
  } else {
    shadow.alpha = 0;
  }
}

// Tries the text as a list of layers first, and as a colour only when no part reads as a paint.
// Parts that do not read are dropped, so two good layers out of three are still stored, and no
// colour is looked for in that case.
void resolve_background(ComputedStyle& s, const std::string& text) {
  std::vector<flowable::BackgroundPaint> layers;
  for (const std::string& part : split_args(text))
    if (auto paint = background_layer_paint_from_text(part, s)) layers.push_back(std::move(*paint));
  if (!layers.empty()) {
    // The first layer is copied out before the list is moved, since the moved-from vector could no
    // longer supply it.
    s.background_paint = layers.front();
    s.background_layers = std::move(layers);
    return;
  }
  // A background colour declared after the var() text wins over a colour the text yields.
  if (s.background_var_layers_only) return;
  if (auto c = color_of(s, text)) s.background = *c;
}

}  // namespace

// Each step sees what the earlier ones stored. Font size and line height texts are not taken here,
// although unresolved_pending_vars reports on them. A second call finds the taken texts empty and
// leaves their fields alone.
void resolve_pending_vars(ComputedStyle& s) {
  auto length_into = [&](std::optional<std::string>& pending, LengthSpec& target) {
    pass<LengthSpec>(s, pending, length_of, [&](ComputedStyle&, LengthSpec v) { target = v; });
  };
  length_into(s.width_var, s.width);
  length_into(s.max_width_var, s.max_width);
  length_into(s.height_var, s.height);
  length_into(s.min_width_var, s.min_width);
  length_into(s.min_height_var, s.min_height);
  length_into(s.max_height_var, s.max_height);
  length_into(s.inset_left_var, s.inset_left);
  length_into(s.inset_top_var, s.inset_top);
  length_into(s.inset_right_var, s.inset_right);
  length_into(s.inset_bottom_var, s.inset_bottom);
  length_into(s.flex_basis_var, s.flex_basis);
  length_into(s.gap_var, s.gap);
  // Inherit keeps the offset already on the style and Initial becomes 0 points, so neither keyword
  // is stored as a length, unlike in the fields above.
  pass<LengthSpec>(s, s.outline_offset_var, length_of, [](ComputedStyle& st, LengthSpec v) {
    if (v.kind() == LengthKind::Inherit) return;
    st.outline_offset = v.kind() == LengthKind::Initial ? LengthSpec::Points(Pt{}) : v;
  });

  // Set when at least one of the four lists is replaced; the combined list is rebuilt only then,
  // so texts that all fail leave `s.transform` as it was.
  bool transform_changed = false;
  auto transform_into = [&](std::optional<std::string>& pending, TransformOps& target, TransformTextParser parser) {
    const auto text = take(pending);
    if (!text) return;
    const auto read = [&](std::string_view t) { return transform_of(s, t, parser); };
    if (auto ops = read_with_substitution(*text, s.custom_raw_values(), read)) {
      target = std::move(*ops);
      transform_changed = true;
    }
  };
  transform_into(s.translate_var, s.translate, transform_ops_from_translate_string);
  transform_into(s.rotate_var, s.rotate, transform_ops_from_rotate_string);
  transform_into(s.scale_var, s.scale, transform_ops_from_scale_string);
  transform_into(s.transform_var, s.transform_functions, transform_ops_from_string);
  if (transform_changed) {
    s.transform.clear();
    // The order is part of the result, since transforms do not commute: translate, rotate and
    // scale come before the transform functions, as CSS combines them. Lists that had no pending
    // text take part with their present contents.
    for (const auto* list : {&s.translate, &s.rotate, &s.scale, &s.transform_functions})
      s.transform.insert(s.transform.end(), list->begin(), list->end());
  }

  // The colour comes first because the current-colour decoration and the background gradients
  // below read the element's colour.
  pass<Color>(s, s.color_var, color_of, [](ComputedStyle& st, Color c) { st.color = c; });
  // An explicit colour clears the current-colour flag; otherwise the later copy of `s.color` would
  // overwrite it.
  pass<Color>(s, s.text_decoration_color_var, color_of, [](ComputedStyle& st, Color c) {
    st.text_decoration_color = c;
    st.text_decoration_color_is_current_color = false;
  });
  auto at0 = [](auto resolver) {
    return [resolver](const ComputedStyle& st, std::string_view t) { return resolver(st, t, 0); };
  };
  pass<TextDecorationThicknessSpec>(
      s, s.text_decoration_thickness_var, at0(resolve_text_decoration_thickness_expr_inner),
      [](ComputedStyle& st, TextDecorationThicknessSpec t) { st.text_decoration_thickness = usable_thickness(t); });
  pass<TextUnderlineOffsetSpec>(s, s.text_underline_offset_var, at0(resolve_text_underline_offset_expr_inner),
                                [](ComputedStyle& st, TextUnderlineOffsetSpec v) {
                                  if (v.kind == TextUnderlineOffsetSpec::Kind::Inherit) return;
                                  st.text_underline_offset =
                                      v.kind == TextUnderlineOffsetSpec::Kind::Initial ? std::nullopt : v.value;
                                });
  pass<TextUnderlinePosition>(s, s.text_underline_position_var, at0(resolve_text_underline_position_expr_inner),
                              [](ComputedStyle& st, TextUnderlinePosition v) { st.text_underline_position = v; });
  // The new shadows may still carry colour texts, which the loop at the end of this function
  // resolves, so the list has to be in place before it.
  pass<std::vector<flowable::BoxShadowSpec>>(
      s, s.text_shadow_var, at0(resolve_text_shadow_expr_inner),
      [](ComputedStyle& st, std::vector<flowable::BoxShadowSpec> v) { st.text_shadow = std::move(v); });
  pass<LineBreakMode>(s, s.line_break_var, at0(resolve_line_break_expr_inner),
                      [](ComputedStyle& st, LineBreakMode v) { st.line_break = v; });
  pass<TextJustifyMode>(s, s.text_justify_var, at0(resolve_text_justify_expr_inner),
                        [](ComputedStyle& st, TextJustifyMode v) { st.text_justify = v; });
  pass<HyphensMode>(s, s.hyphens_var, at0(resolve_hyphens_expr_inner),
                    [](ComputedStyle& st, HyphensMode v) { st.hyphens = v; });
  pass<HyphenateCharacterSpec>(s, s.hyphenate_character_var, at0(resolve_hyphenate_character_expr_inner),
                               [](ComputedStyle& st, HyphenateCharacterSpec v) {
                                 switch (v.kind) {
                                   case HyphenateCharacterSpec::Kind::Inherit: return;
                                   case HyphenateCharacterSpec::Kind::Text: st.hyphenate_character = v.text; return;
                                   default: st.hyphenate_character.reset();
                                 }
                               });
  pass<TextWrapMode>(s, s.text_wrap_mode_var, at0(resolve_text_wrap_mode_expr_inner),
                     [](ComputedStyle& st, TextWrapMode v) { st.text_wrap_mode = v; });
  pass<TextWrapStyleMode>(s, s.text_wrap_style_var, at0(resolve_text_wrap_style_expr_inner),
                          [](ComputedStyle& st, TextWrapStyleMode v) { st.text_wrap_style = v; });
  pass<WhiteSpaceMode>(s, s.white_space_var, at0(resolve_white_space_expr_inner),
                       [](ComputedStyle& st, WhiteSpaceMode v) { st.white_space = v; });
  pass<VerticalAlignMode>(s, s.vertical_align_var, at0(resolve_vertical_align_expr_inner),
                          [](ComputedStyle& st, VerticalAlignMode v) { st.vertical_align = v; });
  pass<uint16_t>(s, s.font_weight_var, at0(resolve_font_weight_expr_inner),
                 [](ComputedStyle& st, uint16_t v) { st.font_weight = v; });
  pass<FontStyleSpec>(s, s.font_style_var, at0(resolve_font_style_expr_inner),
                      [](ComputedStyle& st, FontStyleSpec v) { st.font_style = v; });
  // Runs after both colour steps, so a decoration that follows the text colour picks up the
  // resolved value rather than the one from before this pass.
  if (s.text_decoration_color_is_current_color) s.text_decoration_color = s.color;

  // The layers-only flag must last through this call, which reads it to decide about the colour;
  // it is then cleared even when there was no pending background.
  if (const auto text = take(s.background_var)) resolve_background(s, *text);
  s.background_var_layers_only = false;
  // Writes all four sides, so it has to precede the single-side texts: with a red common colour
  // and a blue top, the top ends blue and the other three red.
  pass<Color>(s, s.border_color_var, color_of, [](ComputedStyle& st, Color c) {
    st.border_color = st.border_top_color = st.border_right_color = st.border_bottom_color = st.border_left_color = c;
  });
  pass<Color>(s, s.border_top_color_var, color_of, [](ComputedStyle& st, Color c) { st.border_top_color = c; });
  pass<Color>(s, s.border_right_color_var, color_of, [](ComputedStyle& st, Color c) { st.border_right_color = c; });
  pass<Color>(s, s.border_bottom_color_var, color_of, [](ComputedStyle& st, Color c) { st.border_bottom_color = c; });
  pass<Color>(s, s.border_left_color_var, color_of, [](ComputedStyle& st, Color c) { st.border_left_color = c; });
  pass<FontSpec>(s, s.font_family_var, resolve_font_name_expr, [](ComputedStyle& st, FontSpec f) {
    switch (f.kind) {
      case FontSpec::Kind::Inherit: return;
      case FontSpec::Kind::Initial:
        st.font_family = {default_font_family_name()};
        st.font_name = default_font_family_name();
        return;
      case FontSpec::Kind::Stack:
        if (f.names.empty()) return;
        st.font_family = std::move(f.names);
        st.font_name = st.font_family.front();
        return;
    }
  });

  // Shadow colours written with var().
  auto shadow_color = [&](flowable::BoxShadowSpec& sh) {
    if (!sh.color_text) return;
    resolve_shadow_color(s, sh, resolve_custom_color_expr_with_alpha_inner(s, *sh.color_text, 0));
  };
  // This result lasts only when `box_shadows` is empty; otherwise the first entry of the list
  // replaces it below.
  if (s.box_shadow) shadow_color(*s.box_shadow);
  // Colours are resolved for the whole list first and applied afterwards. The index goes with each
  // result because entries without a colour text are skipped: if only the second of three has one,
  // the sole result carries index 1.
  std::vector<std::pair<std::size_t, std::optional<ColorWithAlpha>>> results;
  for (std::size_t i = 0; i < s.box_shadows.size(); ++i)
    if (s.box_shadows[i].color_text)
      results.emplace_back(i, resolve_custom_color_expr_with_alpha_inner(s, *s.box_shadows[i].color_text, 0));
  for (const auto& [i, c] : results) resolve_shadow_color(s, s.box_shadows[i], c);
  if (!s.box_shadows.empty()) s.box_shadow = s.box_shadows.front();
  for (auto& sh : s.text_shadow) shadow_color(sh);
}

// Tries the texts with the resolvers used above and lists the failures in the order of the calls
// below, so moving a call changes the reported order. The viewport size matters only to the font
// size.
std::vector<std::string> unresolved_pending_vars(const ComputedStyle& s, Pt vw, Pt vh) {
  std::vector<std::string> out;
  auto check = [&](const std::optional<std::string>& text, auto&& resolves) {
    if (!text) return;
    // Success must be a filled optional and failure an empty one, because presence is what gets
    // tested; an optional holding false would count as resolved.
    const auto read = [&](std::string_view t) { return resolves(std::string(t)) ? std::optional<bool>(true) : std::nullopt; };
    if (!read_with_substitution(*text, s.custom_raw_values(), read)) out.push_back(*text);
  };
  check(s.font_size_var, [&](const std::string& t) { return resolve_font_size_expr_inner(s, t, vw, vh, 0).has_value(); });
  check(s.line_height_var, [&](const std::string& t) { return resolve_line_height_expr_inner(s, t, 0).has_value(); });
  auto length = [&](const std::string& t) { return length_of(s, t).has_value(); };
  for (const auto* p : {&s.width_var, &s.max_width_var, &s.height_var, &s.min_width_var, &s.min_height_var,
                        &s.max_height_var, &s.inset_left_var, &s.inset_top_var, &s.inset_right_var,
                        &s.inset_bottom_var, &s.flex_basis_var, &s.gap_var, &s.outline_offset_var})
    check(*p, length);
  check(s.translate_var, [&](const std::string& t) { return transform_of(s, t, transform_ops_from_translate_string).has_value(); });
  check(s.rotate_var, [&](const std::string& t) { return transform_of(s, t, transform_ops_from_rotate_string).has_value(); });
  check(s.scale_var, [&](const std::string& t) { return transform_of(s, t, transform_ops_from_scale_string).has_value(); });
  check(s.transform_var, [&](const std::string& t) { return transform_of(s, t, transform_ops_from_string).has_value(); });
  auto color = [&](const std::string& t) { return resolve_custom_color_expr_with_alpha_inner(s, t, 0).has_value(); };
  check(s.color_var, color);
  // A background counts as resolved when it reads as a colour or when at least one layer does.
  // Trying the colour first, unlike resolve_background, makes no difference, as only success is
  // reported.
  check(s.background_var, [&](const std::string& t) {
    if (color(t)) return true;
    for (const std::string& part : split_args(t))
      if (background_layer_paint_from_text(part, s)) return true;
    return false;
  });
  for (const auto* p : {&s.border_color_var, &s.border_top_color_var, &s.border_right_color_var,
                        &s.border_bottom_color_var, &s.border_left_color_var, &s.text_decoration_color_var})
    check(*p, color);
  auto kw = [&](auto resolver) { return [&s, resolver](const std::string& t) { return resolver(s, t, 0).has_value(); }; };
  check(s.text_decoration_thickness_var, kw(resolve_text_decoration_thickness_expr_inner));
  check(s.text_underline_offset_var, kw(resolve_text_underline_offset_expr_inner));
  check(s.text_underline_position_var, kw(resolve_text_underline_position_expr_inner));
  check(s.text_shadow_var, kw(resolve_text_shadow_expr_inner));
  check(s.line_break_var, kw(resolve_line_break_expr_inner));
  check(s.text_justify_var, kw(resolve_text_justify_expr_inner));
  check(s.hyphens_var, kw(resolve_hyphens_expr_inner));
  check(s.hyphenate_character_var, kw(resolve_hyphenate_character_expr_inner));
  check(s.text_wrap_mode_var, kw(resolve_text_wrap_mode_expr_inner));
  check(s.text_wrap_style_var, kw(resolve_text_wrap_style_expr_inner));
  check(s.white_space_var, kw(resolve_white_space_expr_inner));
  check(s.vertical_align_var, kw(resolve_vertical_align_expr_inner));
  check(s.font_weight_var, kw(resolve_font_weight_expr_inner));
  check(s.font_style_var, kw(resolve_font_style_expr_inner));
  check(s.font_family_var, [&](const std::string& t) { return resolve_font_name_expr(s, t).has_value(); });
  return out;
}

}  // namespace vellumdex::style

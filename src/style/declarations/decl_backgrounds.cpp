// Arms of the background layer longhands and the background shorthand, and the text operations behind them.
#include "style/declarations/decl_backgrounds.h"

#include "core/utf8.h"
#include "css/typed_value.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_backgrounds.h"
#include "style/values/value_effects.h"
#include "style/values/value_gradients.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;
using flowable::BackgroundPaint;

// A non-empty list replaces the field whole; an empty one changes nothing.
template <F Field, typename T>
void replace_if_any(StyleDelta& delta, std::vector<T> values) {
  if (!values.empty()) delta.set<Field>(std::move(values));
}

// Keeps two fields in step: the single background paint is the first entry of the layer list, and
// both are cleared together.
void store_paints(StyleDelta& delta, std::vector<BackgroundPaint> paints) {
  if (paints.empty()) {
    // An explicit "no images": the list clears what an earlier rule set.
    delta.clear_background_paint();
    delta.set_background_layers({});
    return;
  }
  // The first paint has to be read before the next line moves the vector away.
  delta.set_background_paint(paints.front());
  delta.set_background_layers(std::move(paints));
}

bool every_layer_is_none(const std::vector<std::string>& layers) {
  // Without this check an empty list would count as all "none", and blank text would clear the
  // images.
  if (layers.empty()) return false;
  for (const std::string& layer : layers)
    if (!ascii_iequals(layer, "none")) return false;
  return true;
}

// The typed colour of a shorthand, as the background colour; currentcolor and colours without an sRGB form are
// left to the text road.
void store_shorthand_color(const css::CssColor& color, StyleDelta& delta) {
  if (auto srgba = color.to_srgba())
    store_background_color(delta, ColorWithAlpha{Color{srgba->r, srgba->g, srgba->b}, srgba->a});
}

// Turns one typed component back into CSS text, so that the typed shorthand can use the layer
// parsers written for strings.
template <typename T>
std::string css_text(const T& v) {
  std::string out;
  css::append_css(out, v);
  return out;
}

// The shorthand's whole text when no layer gave an image: a colour, else a deferred text.
void read_shorthand_text(std::string_view written, StyleDelta& delta) {
  const std::string_view text = utf8::trim_white_space(written);
  if (ascii_iequals(text, "currentcolor")) {
    set_delta_background_color(delta, DeclaredColor::CurrentColor());
    return;
  }
  if (auto c = parse_color_string(text)) {
    store_background_color(delta, *c);
    return;
  }
  for (const std::string& token : split_ws_preserve_parens(text)) {
    if (ascii_iequals(token, "currentcolor")) {
      set_delta_background_color(delta, DeclaredColor::CurrentColor());
      return;
    }
    if (auto c = parse_color_string(token)) {
      store_background_color(delta, *c);
      return;
    }
  }
  // Only the search uses the lower-cased copy. The original text is what gets stored, through
  // deferred_background_text, so that the case inside url() survives.
  const std::string lower = ascii_lower(text);
  if (lower.find("conic-gradient(") != std::string::npos || lower.find("var(") != std::string::npos) {
    set_delta_background_color_var(delta, deferred_background_text(text));
  } else if (auto name = var_name_from_string(text)) {
    set_delta_background_color_var(delta, std::move(*name));
  }
}

void typed_background(K, const css::TypedValue& value, StyleDelta& delta) {
  const auto* bg = value.get<css::BackgroundValue>();
  if (!bg) return;
  // The omitted colour is the initial transparent, stored as Initial.
  if (!bg->layers.empty()) store_shorthand_color(bg->color, delta);

  std::vector<BackgroundPaint> paints;
  std::vector<flowable::BackgroundPositionSpec> positions;
  std::vector<flowable::BackgroundSizeSpec> sizes;
  std::vector<flowable::BackgroundRepeatSpec> repeats;
  std::vector<flowable::BackgroundBox> origins, clips;
  // Starts false when there are no layers, so an empty value is not mistaken for an explicit
  // "none" and clears nothing.
  bool every_image_none = !bg->layers.empty();
  for (const css::BackgroundLayer& layer : bg->layers) {
    if (layer.image.kind != css::Image::Kind::None) every_image_none = false;
    auto layer_paints = collect_background_paint_layers(split_args(css_text(layer.image)));
    // A layer contributes at most one paint, even if its text yields several.
    if (!layer_paints.empty()) paints.push_back(std::move(layer_paints.front()));
    if (auto p = parse_background_position_layer(css_text(layer.position))) positions.push_back(*p);
    if (auto r = parse_background_repeat_layer(css_text(layer.repeat))) repeats.push_back(*r);
    if (auto s = parse_background_size_layer(css_text(layer.size))) sizes.push_back(*s);
    // Origin and clip both name a box, so one parser reads them both.
    if (auto o = parse_background_clip_layer(css_text(layer.origin))) origins.push_back(*o);
    if (auto c = parse_background_clip_layer(css_text(layer.clip))) clips.push_back(*c);
  }
  // Noted now because the next line moves paints away, and the early return below still needs the
  // answer.
  const bool found_paints = !paints.empty();
  // With no paints and every image "none", this passes an empty list and so clears the images. If
  // some image is given but yields no paint, the earlier paints stay for now.
  if (found_paints || every_image_none) store_paints(delta, std::move(paints));
  replace_if_any<F::background_positions>(delta, std::move(positions));
  replace_if_any<F::background_repeats>(delta, std::move(repeats));
  replace_if_any<F::background_sizes>(delta, std::move(sizes));
  replace_if_any<F::background_origins>(delta, std::move(origins));
  replace_if_any<F::background_clips>(delta, std::move(clips));
  // The layers' own images decide; the whole text only matters when no layer gave one (a layer with more than
  // its image, as in "url(a.png) no-repeat", reads as no paint as a whole).
  if (found_paints) return;
  const std::string text = css::to_css(value);
  auto whole = collect_background_paint_layers(split_args(text));
  if (!whole.empty()) {
    store_paints(delta, std::move(whole));
    return;
  }
  // Runs after the typed colour was stored, so a colour found in the text is the later write.
  read_shorthand_text(text, delta);
}

// Reads the shorthand's tokens for a background colour only, trying the cheapest certain answer
// first: the tokens, then their text, then an expression kept for later, then a var() name. The
// layer lists are not written here.
void tokens_background(K, const css::TokenList& tokens, StyleDelta& delta) {
  if (auto c = color_with_alpha_from_tokens(tokens)) {
    store_background_color(delta, *c);
    return;
  }
  const std::string text = tokens_debug_string_with_options(tokens, false);
  if (auto c = parse_color_string(text)) {
    store_background_color(delta, *c);
    return;
  }
  if (should_defer_color_expr(text)) {
    set_delta_background_color_var(delta, deferred_background_text(text));
    return;
  }
  if (auto name = var_name_from_tokens(tokens)) set_delta_background_color_var(delta, std::move(*name));
}

using TextOperation = void (*)(std::string_view, StyleDelta&);

// The text operation is a template argument, so each instance is a plain function with the
// signature an arm needs. This adapter and the one below differ only in how they obtain the text.
template <TextOperation Apply>
void typed_layers(K, const css::TypedValue& value, StyleDelta& delta) {
  Apply(css::to_css(value), delta);
}
template <TextOperation Apply>
void token_layers(K, const css::TokenList& tokens, StyleDelta& delta) {
  Apply(tokens_debug_string_with_options(tokens, false), delta);
}

}  // namespace

void store_background_color(StyleDelta& delta, const ColorWithAlpha& color) {
  // Written as a negation so that a NaN alpha is treated like zero and stored as Initial.
  if (!(color.alpha > 0)) {
    set_delta_background_color(delta, DeclaredColor::Initial());
    return;
  }
  // The alpha is blended into white here, so the stored colour is opaque.
  set_delta_background_color(delta, DeclaredColor::Rgb(flatten_over_white(color.color, color.alpha)));
}

// Lower-cases ASCII letters but copies what stands inside url() unchanged, since paths can be
// case-sensitive. For example, VAR(--X) URL("A).png") RED becomes var(--x) url("A).png") red.
std::string deferred_background_text(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    if (ascii_istarts_with(t.substr(i), "url(")) {
      out += "url(";
      i += 4;
      char quote = 0;
      for (; i < t.size(); ++i) {
        const char c = t[i];
        out += c;
        // While a quote is open, a closing parenthesis belongs to the string and does not end the
        // url(). An unclosed url() is copied to the end of the text.
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == ')') {
          // The break skips the loop's own increment, so the parenthesis already copied must be
          // stepped over here.
          ++i;
          break;
        }
      }
      continue;
    }
    const char c = t[i++];
    // Only A to Z are changed, which leaves the bytes of multi-byte UTF-8 characters intact.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Readable images win, then a gradient that cannot be worked out yet is kept as text, and only a
// list made up wholly of "none" clears the images. Anything else, such as a mistyped function,
// leaves the earlier images in place.
void apply_background_image_from_string(std::string_view text, StyleDelta& delta) {
  const std::vector<std::string> layers = split_args(text);
  auto paints = collect_background_paint_layers(layers);
  if (!paints.empty()) {
    store_paints(delta, std::move(paints));
    return;
  }
  if (has_dynamic_gradient_expression(text)) {
    // A deferred gradient goes through the same setter as a deferred colour, so whoever resolves
    // that text has to expect an image as well.
    set_delta_background_color_var(delta, deferred_background_text(text));
    return;
  }
  if (every_layer_is_none(layers)) store_paints(delta, {});
}

void apply_background_position_from_string(std::string_view text, StyleDelta& delta) {
  // A list in which no layer can be read leaves the earlier positions alone; the size, repeat,
  // origin and clip operations below follow the same rule.
  replace_if_any<F::background_positions>(delta, collect_background_position_layers(split_args(text)));
}
void apply_background_size_from_string(std::string_view text, StyleDelta& delta) {
  replace_if_any<F::background_sizes>(delta, collect_background_size_layers(split_args(text)));
}
void apply_background_repeat_from_string(std::string_view text, StyleDelta& delta) {
  replace_if_any<F::background_repeats>(delta, collect_background_repeat_layers(split_args(text)));
}
void apply_background_origin_from_string(std::string_view text, StyleDelta& delta) {
  replace_if_any<F::background_origins>(delta, collect_background_origin_layers(split_args(text)));
}
void apply_background_clip_from_string(std::string_view text, StyleDelta& delta) {
  replace_if_any<F::background_clips>(delta, collect_background_clip_layers(split_args(text)));
}

void apply_background_blend_mode_from_string(std::string_view text, StyleDelta& delta) {
  const std::string_view t = utf8::trim_white_space(text);
  // Leaves the delta untouched, whereas the reset keywords below store an explicit one-entry list
  // of Normal that replaces earlier modes.
  if (ascii_iequals(t, "inherit")) return;
  if (ascii_iequals(t, "unset") || ascii_iequals(t, "revert") || ascii_iequals(t, "initial") ||
      ascii_iequals(t, "revert-layer")) {
    delta.set_background_blend_modes({MixBlendMode::Normal});
    return;
  }
  replace_if_any<F::background_blend_modes>(delta,
                                            collect_background_blend_mode_layers(split_top_level_delimited(t, U',')));
}

// Each kind gets a typed arm and a token arm. For the longhands both must name the same operation,
// or a value would act differently depending on how it was parsed.
void register_background_arms(DeclarationArms& arms) {
  arms.set(K::Background, typed_background, tokens_background);
  arms.set(K::BackgroundImage, typed_layers<apply_background_image_from_string>,
           token_layers<apply_background_image_from_string>);
  arms.set(K::BackgroundPosition, typed_layers<apply_background_position_from_string>,
           token_layers<apply_background_position_from_string>);
  arms.set(K::BackgroundSize, typed_layers<apply_background_size_from_string>,
           token_layers<apply_background_size_from_string>);
  arms.set(K::BackgroundRepeat, typed_layers<apply_background_repeat_from_string>,
           token_layers<apply_background_repeat_from_string>);
  arms.set(K::BackgroundOrigin, typed_layers<apply_background_origin_from_string>,
           token_layers<apply_background_origin_from_string>);
  arms.set(K::BackgroundClip, typed_layers<apply_background_clip_from_string>,
           token_layers<apply_background_clip_from_string>);
}

}  // namespace vellumdex::style

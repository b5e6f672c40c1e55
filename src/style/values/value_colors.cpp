/*
 * Reads colours from text and from CSS token lists into three float channels and a separate alpha.
 * parse_color_string is the centre: it tries hex, three names and the rgb/hsl/hwb readers here,
 * then falls back on the general CSS parser when those give nothing. The readers first cut the
 * arguments into three channel texts and an optional alpha, then scale each component, with hsl
 * and hwb converted to RGB at the end. The token walk rebuilds rgb() text and sends it through the
 * same function. Callers that want an opaque colour get it blended over white.
 */
#include "style/values/value_colors.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/hex_digit.h"
#include "core/number_text.h"
#include "core/utf8.h"
#include "style/values/token_serializer.h"
#include "style/values/value_angles.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

// NaN fails both comparisons and comes back unchanged, which is why the component readers accept
// only finite numbers.
float clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

bool is_none(std::string_view t) { return ascii_iequals(t, "none"); }

// "50%", "50%%" -> 50 (the number before every trailing "%", trimmed); nothing when that is no number.
std::optional<float> percent_number(std::string_view t) {
  while (!t.empty() && t.back() == '%') t.remove_suffix(1);
  return parse_finite_value_number(utf8::trim_white_space(t));
}

// A component text that ends with "%": the percentage form, else the whole text as a plain number (which then
// fails on the "%"), both refusing non-finite numbers.
std::optional<float> percentage_or_plain(std::string_view t, float percent_divisor, float plain_divisor) {
  if (t.ends_with('%')) {
    if (auto n = percent_number(t)) return clamp01(*n / percent_divisor);
  }
  if (auto n = parse_finite_value_number(t)) return clamp01(*n / plain_divisor);
  return std::nullopt;
}

// The wrap used by hsl: (x modulo 1), plus 1 when negative.
float wrap01(float x) {
  // fmod keeps the sign of x, so -0.25 gives -0.25 and then 0.75. A tiny negative x can round up
  // to exactly 1, for which hsl_channel gives p, the same as for 0.
  float t = std::fmod(x, 1.0f);
  if (t < 0) t += 1.0f;
  return t;
}

// Follows one channel around the hue circle: it rises from p to q over the first sixth, stays at q
// up to one half, falls back to p by two thirds and stays there. The three channels use the same
// curve, shifted by a third.
float hsl_channel(float p, float q, float t) {
  t = wrap01(t);
  if (t < 0.16666667f) return p + (q - p) * 6.0f * t;
  if (t < 0.5f) return q;
  if (t < 0.6666667f) return p + (q - p) * (0.6666667f - t) * 6.0f;
  return p;
}

// The three channel texts and the optional alpha text of an rgb()/hsl()/hwb() inside; nothing when the structure
// is wrong (the channels are not three, or the comma form is not allowed or has the wrong count).
struct ColorArgs {
  std::vector<std::string> channels;
  std::optional<std::string> alpha;
};

// For "0 50% 50% / 0.5" the slash is split off first, leaving three channels and the alpha text
// "0.5". Without a slash the whole text is channels and alpha stays empty.
std::optional<ColorArgs> space_syntax_args(std::string_view inside) {
  ColorArgs out;
  std::string_view channels = inside;
  if (auto parts = split_top_level_slash_once(inside)) {
    channels = parts->first;
    out.alpha = std::string(parts->second);
  }
  out.channels = split_top_level_whitespace(channels);
  if (out.channels.size() != 3) return std::nullopt;
  return out;
}

std::optional<ColorArgs> color_function_args(std::string_view inside, bool allow_commas) {
  std::vector<std::string> parts = split_args(inside);
  // Fewer than two comma parts means the space-separated form. Otherwise only three or four parts
  // are accepted, and only where the caller allows commas.
  if (parts.size() < 2) return space_syntax_args(inside);
  if (!allow_commas || parts.size() > 4) return std::nullopt;
  if (parts.size() < 3) return std::nullopt;
  ColorArgs out;
  // The alpha must be moved out before resize(3) drops the fourth part.
  if (parts.size() == 4) out.alpha = std::move(parts[3]);
  parts.resize(3);
  out.channels = std::move(parts);
  return out;
}

// The text between "name(" and the final ")", trimmed; nothing when the text does not end with ")" or the inside
// starts relative colour syntax ("from ...").
std::optional<std::string_view> function_inside(std::string_view text, size_t name_len) {
  // name_len includes the opening parenthesis, 4 for "rgb(". The size test keeps the length
  // computed below from wrapping around.
  if (!text.ends_with(')') || text.size() < name_len + 1) return std::nullopt;
  std::string_view inside = utf8::trim_white_space(text.substr(name_len, text.size() - name_len - 1));
  if (ascii_istarts_with(inside, "from ")) return std::nullopt;
  return inside;
}

// An alpha that was not written means opaque. One that was written but does not read gives
// nothing, and the caller then rejects the colour.
std::optional<float> alpha_of(const ColorArgs& args) {
  if (!args.alpha) return 1.0f;
  return parse_alpha_component(*args.alpha);
}

std::optional<ColorWithAlpha> read_rgb(std::string_view inside) {
  auto args = color_function_args(inside, true);
  if (!args) return std::nullopt;
  auto r = parse_rgb_absolute_component(args->channels[0]);
  auto g = parse_rgb_absolute_component(args->channels[1]);
  auto b = parse_rgb_absolute_component(args->channels[2]);
  auto a = alpha_of(*args);
  if (!r || !g || !b || !a) return std::nullopt;
  return ColorWithAlpha{Color{*r, *g, *b}, *a};
}

std::optional<ColorWithAlpha> read_hsl(std::string_view inside) {
  auto args = color_function_args(inside, true);
  if (!args) return std::nullopt;
  auto h = parse_hsl_hue_component(args->channels[0]);
  auto s = parse_hsl_percentage_component(args->channels[1]);
  auto l = parse_hsl_percentage_component(args->channels[2]);
  auto a = alpha_of(*args);
  if (!h || !s || !l || !a) return std::nullopt;
  return ColorWithAlpha{hsl_to_rgb(*h, *s, *l), *a};
}

std::optional<ColorWithAlpha> read_hwb(std::string_view inside) {
  // hwb() has no comma-separated form in CSS, so commas are refused here, unlike in rgb() and
  // hsl().
  auto args = color_function_args(inside, false);
  if (!args) return std::nullopt;
  auto h = parse_hsl_hue_component(args->channels[0]);
  auto w = parse_hsl_percentage_component(args->channels[1]);
  auto b = parse_hsl_percentage_component(args->channels[2]);
  auto a = alpha_of(*args);
  if (!h || !w || !b || !a) return std::nullopt;
  return ColorWithAlpha{hwb_to_rgb(*h, *w, *b), *a};
}

// Gives nothing for colours that have no sRGB conversion. Channels outside 0..1, as a wide-gamut
// colour can produce, are cut off one by one, which may shift the hue.
std::optional<ColorWithAlpha> from_css_color(const css::CssColor& c) {
  auto srgba = c.to_srgba();
  if (!srgba) return std::nullopt;
  return ColorWithAlpha{Color{clamp01(srgba->r), clamp01(srgba->g), clamp01(srgba->b)}, clamp01(srgba->a)};
}

std::optional<ColorWithAlpha> read_with_css_parser(std::string_view text) {
  auto c = css::parse_color(text);
  if (!c) return std::nullopt;
  return from_css_color(*c);
}

// The digits after a "#" delimiter in a token list: an identifier as written, a number as its integer digits or
// its decimal text.
std::optional<std::string> hex_text_after_hash(const css::TokenList& tokens, size_t i) {
  size_t j = i + 1;
  while (j < tokens.size() && tokens[j].is_whitespace()) ++j;
  if (j >= tokens.size()) return std::nullopt;
  if (const auto* id = tokens[j].get<css::IdentItem>()) return id->text;
  if (const auto* num = tokens[j].get<css::NumberItem>()) {
    if (num->int_value) return std::to_string(*num->int_value);
    return number_text::format_f32(num->value);
  }
  return std::nullopt;
}

}  // namespace

// The "#" is optional, so callers decide whether a bare word may count as a colour. Three digits
// are doubled: "f80" gives 255, 8*16+8 = 136 and 0, each divided by 255. Other lengths, including
// those with alpha digits, give nothing.
std::optional<Color> parse_hex_color(std::string_view text) {
  std::string_view t = utf8::trim_white_space(text);
  if (t.starts_with('#')) t.remove_prefix(1);
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  float channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit_value(t.size() == 3 ? t[i] : t[2 * i]);
    const int lo = hex_digit_value(t.size() == 3 ? t[i] : t[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2]};
}

// Gives 0..1 from either form: "50%" is 0.5, "51" is 51/255 = 0.2, and "300" is clamped to 1.
std::optional<float> parse_rgb_absolute_component(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (is_none(t)) return 0.0f;
  return percentage_or_plain(t, 100.0f, 255.0f);
}

// Both divisors are 100, so "40" and "40%" both give 0.4.
std::optional<float> parse_hsl_percentage_component(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (is_none(t)) return 0.0f;
  return percentage_or_plain(t, 100.0f, 100.0f);
}

std::optional<float> parse_hsl_hue_component(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (is_none(t)) return 0.0f;
  // A hue is an angle, so a percentage is refused before any number is read. A number without a
  // unit is tried last and counts as degrees; the range is left open because hsl_to_rgb wraps it.
  if (t.ends_with('%')) return std::nullopt;
  if (auto deg = parse_angle_to_degrees(t)) return deg;
  return parse_finite_value_number(t);
}

std::optional<float> parse_alpha_component(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (is_none(t)) return 1.0f;
  return percentage_or_plain(t, 100.0f, 1.0f);
}

// Takes the hue in degrees, of any size or sign, and clamps the other two to 0..1. With hue 120,
// saturation 1 and lightness 0.5, q is 1 and p is 0, so the thirds around t0 give red 0, green 1
// and blue 0.
Color hsl_to_rgb(float hue_deg, float saturation, float lightness) {
  const float t0 = wrap01(hue_deg / 360.0f);
  const float s = clamp01(saturation);
  const float l = clamp01(lightness);
  // The limit is the 32-bit float epsilon. Below it the hue has no visible effect and all channels
  // equal the lightness.
  if (s <= 1.1920929e-7f) return Color{l, l, l};
  const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float p = 2.0f * l - q;
  return Color{hsl_channel(p, q, t0 + 0.33333334f), hsl_channel(p, q, t0), hsl_channel(p, q, t0 - 0.33333334f)};
}

Color hwb_to_rgb(float hue_deg, float whiteness, float blackness) {
  const float w = clamp01(whiteness);
  const float b = clamp01(blackness);
  // When white and black together fill the colour, the hue vanishes and only their ratio counts:
  // 0.8 and 0.4 give 0.8/1.2, about 0.67. The divisor is at least 1 here, so it cannot be zero.
  if (w + b >= 1.0f) {
    const float grey = w / (w + b);
    return Color{grey, grey, grey};
  }
  const Color pure = hsl_to_rgb(hue_deg, 1.0f, 0.5f);
  // The pure hue is scaled into the room left by white and black, then lifted by white. Red with
  // whiteness 0.2 and blackness 0.3 has k = 0.5 and becomes 0.7, 0.2, 0.2.
  const float k = 1.0f - w - b;
  return Color{pure.r * k + w, pure.g * k + w, pure.b * k + w};
}

Color flatten_over_white(Color color, float alpha) {
  // fmin and fmax prefer the number over a NaN, so a NaN alpha becomes 1 and the colour is
  // returned as it is. Black at alpha 0.25 becomes a grey of 0.75.
  const float a = std::fmax(0.0f, std::fmin(alpha, 1.0f));
  if (!(a < 1.0f)) return color;
  const float rest = 1.0f - a;
  return Color{color.r * a + rest, color.g * a + rest, color.b * a + rest};
}

std::optional<ColorWithAlpha> parse_color_string(std::string_view text) {
  std::string_view t = utf8::trim_white_space(text);
  while (!t.empty() && t.back() == ',') t.remove_suffix(1);
  // Removing the commas can expose white space again: "red ," becomes "red " and needs this second
  // trim for the name to match.
  t = utf8::trim_white_space(t);
  if (t.empty()) return std::nullopt;

  // A hexadecimal colour needs its "#": a bare "100" or "abc" is a number or a word, not a colour.
  if (t.starts_with('#')) {
    // A "#" text that is not three or six hex digits is not refused yet; it goes on to the CSS
    // parser at the end.
    if (auto hex = parse_hex_color(t)) return ColorWithAlpha{*hex, 1.0f};
  }

  // The lowered copy is used only for matching. Lowering ASCII letters keeps the length, so prefix
  // lengths found in it also apply to t, from which the arguments are cut.
  const std::string lower = ascii_lower(t);
  if (lower == "black") return ColorWithAlpha{Color::black(), 1.0f};
  if (lower == "white") return ColorWithAlpha{Color::white(), 1.0f};
  if (lower == "transparent") return ColorWithAlpha{Color::white(), 0.0f};

  // Stays empty when no reader applies or the chosen one fails, for example on relative colour
  // syntax. The CSS parser then gets the same text, so a failure here is not final.
  std::optional<ColorWithAlpha> own;
  if (lower.starts_with("rgb(") || lower.starts_with("rgba(")) {
    if (auto inside = function_inside(t, lower.starts_with("rgba(") ? 5 : 4)) own = read_rgb(*inside);
  } else if (lower.starts_with("hsl(") || lower.starts_with("hsla(")) {
    if (auto inside = function_inside(t, lower.starts_with("hsla(") ? 5 : 4)) own = read_hsl(*inside);
  } else if (lower.starts_with("hwb(")) {
    if (auto inside = function_inside(t, 4)) own = read_hwb(*inside);
  }
  if (own) return own;
  return read_with_css_parser(t);
}

// Gives the first token that reads as a colour and passes over unrelated ones, such as a width or
// a line style. "transparent", "currentcolor" and a hash token that is not three or six hex digits
// end the walk with nothing, even if a colour follows.
std::optional<ColorWithAlpha> color_with_alpha_from_tokens(const css::TokenList& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const css::TokenItem& item = tokens[i];
    if (const auto* c = item.get<css::ColorItem>()) {
      if (auto rgba = from_css_color(c->color)) return rgba;
      continue;
    }
    if (const auto* id = item.get<css::IdentItem>()) {
      if (ascii_iequals(id->text, "white")) return ColorWithAlpha{Color::white(), 1.0f};
      if (ascii_iequals(id->text, "black")) return ColorWithAlpha{Color::black(), 1.0f};
      if (ascii_iequals(id->text, "transparent") || ascii_iequals(id->text, "currentcolor")) return std::nullopt;
      continue;
    }
    if (const auto* hash = item.get<css::HashItem>()) {
      if (auto hex = parse_hex_color(hash->value)) return ColorWithAlpha{*hex, 1.0f};
      return std::nullopt;
    }
    if (const auto* delim = item.get<css::DelimItem>()) {
      if (delim->code_point != U'#') continue;
      if (auto digits = hex_text_after_hash(tokens, i)) {
        if (auto hex = parse_hex_color(*digits)) return ColorWithAlpha{*hex, 1.0f};
      }
      continue;  // the walk goes on after the "#"
    }
    if (const auto* fn = item.get<css::FunctionItem>()) {
      if (!ascii_iequals(fn->name, "rgb") && !ascii_iequals(fn->name, "rgba")) continue;
      // The function is written back as text so that parse_color_string can apply the same
      // component rules. If that fails, the walk moves on to the next token without searching
      // inside the arguments.
      std::string text = ascii_lower(fn->name);
      text += '(';
      append_tokens_debug_string(text, fn->args, false);
      text += ')';
      if (auto rgba = parse_color_string(text)) return rgba;
      continue;
    }
  }
  return std::nullopt;
}

std::optional<Color> color_from_tokens(const css::TokenList& tokens) {
  auto c = color_with_alpha_from_tokens(tokens);
  if (!c) return std::nullopt;
  return flatten_over_white(c->color, c->alpha);
}

std::optional<DeclaredColor> css_color_to_color_spec(const css::CssColor& color) {
  // currentcolor has no channels of its own at this point, so it must be kept as a marker before
  // the conversion to sRGB is tried.
  if (color.is_current_color()) return DeclaredColor::CurrentColor();
  auto rgba = from_css_color(color);
  if (!rgba) return std::nullopt;
  return DeclaredColor::Rgb(flatten_over_white(rgba->color, rgba->alpha));
}

// Reads bare numbers such as "255, 0, 51" into 1, 0 and 0.2; percentages and units are refused.
// Blank pieces between commas are skipped and do not count.
std::optional<Color> parse_rgb_triplet_string(std::string_view text) {
  float channel[3];
  int count = 0;
  size_t start = 0;
  // After the last piece start becomes text.size() + 1, which ends the loop; empty text is visited
  // once and then fails the count.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = utf8::trim_white_space(text.substr(start, comma - start));
    start = comma + 1;
    if (piece.empty()) continue;
    // A fourth number is refused before it is stored, which keeps count inside the three-element
    // array.
    if (count == 3) return std::nullopt;
    auto n = parse_finite_value_number(piece);
    if (!n) return std::nullopt;
    channel[count++] = *n / 255.0f;
  }
  if (count != 3) return std::nullopt;
  return Color{channel[0], channel[1], channel[2]};
}

}  // namespace vellumdex::style

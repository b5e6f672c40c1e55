/*
 * Turns CSS colour text or tokens into CssColor values and writes them back as text. parse_color()
 * makes sure there is a single value and parse_color_at() picks the reader; light-dark() and
 * color-mix() call back into these for their inner colours. The numeric readers share one path:
 * read_channels() checks the punctuation and reads the values, and scaling helpers give them their
 * meaning. rgb, hsl and hwb end as bytes, the other spaces as floats. A mix is computed at once
 * when both sides have components and is otherwise kept as a tree.
 */
#include "css/color.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "css/calc.h"
#include "css/color_convert.h"
#include "css/parse_util.h"
#include "css/serialize.h"

namespace vellumdex::css {
namespace {

// One component as written. The kind is kept because what a percentage or a bare number means
// depends on the channel, which only the calling reader knows.
struct Channel {
  enum class Kind : std::uint8_t { Number, Percent, Angle, None };
  Kind kind = Kind::Number;
  double v = 0;  // Percent in percent, Angle in degrees
};

std::optional<Channel> read_channel_value(const TokenStream& ts, std::uint32_t i, std::uint32_t end);

// A channel whose value is not finite (calc(infinity), an overflowing number) is unreadable, so no colour built
// from it can carry a non-finite component into drawing.
std::optional<Channel> read_channel(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  auto c = read_channel_value(ts, i, end);
  if (c && !std::isfinite(c->v)) return std::nullopt;
  return c;
}

std::optional<Channel> read_channel_value(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  const Token& t = ts[i];
  switch (t.type) {
    case TokenType::Number: return Channel{Channel::Kind::Number, t.number};
    case TokenType::Percentage: return Channel{Channel::Kind::Percent, t.number};
    case TokenType::Dimension: {
      const auto u = parse_angle_unit(t.value);
      if (!u) return std::nullopt;
      return Channel{Channel::Kind::Angle, angle_to_degrees(t.number, *u)};
    }
    case TokenType::Ident:
      if (value_is(t, "none")) return Channel{Channel::Kind::None, 0};
      return std::nullopt;
    case TokenType::Function: {
      // A math function is folded and then treated like a token: calc(10% + 20%) is the channel
      // 30%.
      const auto v = parse_numeric_math(ts, i, end);
      if (!v) return std::nullopt;
      switch (v->type) {
        case NumericValue::Type::Number: return Channel{Channel::Kind::Number, v->value};
        case NumericValue::Type::Percentage: return Channel{Channel::Kind::Percent, v->value};
        case NumericValue::Type::Angle: return Channel{Channel::Kind::Angle, v->value};
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// The channels of a colour function: three values and an optional alpha, in the comma form (legacy) or the
// space-and-slash form.
struct ChannelArgs {
  Channel c[3];
  std::optional<Channel> alpha;
  bool legacy = false;
};

// Collects the start of each value while watching the punctuation, checks the shape as a whole,
// and only then reads the values. A single comma anywhere puts the range under the rules of the
// comma form.
std::optional<ChannelArgs> read_channels(const TokenStream& ts, TokenRange r, bool allow_legacy) {
  std::vector<std::uint32_t> values;
  int commas = 0;
  int slashes = 0;
  std::size_t slash_at = 0;
  bool expect_value = true;  // for the comma form: values and commas must alternate
  bool alternates = true;
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end)) {
    const Token& t = ts[i];
    if (t.type == TokenType::Whitespace) continue;
    if (t.type == TokenType::Comma) {
      ++commas;
      if (expect_value) alternates = false;
      expect_value = true;
      continue;
    }
    if (t.is_delim('/')) {
      ++slashes;
      // Only a slash after exactly three values is accepted later, so "1 2 / 3 4" fails though it
      // has four values.
      slash_at = values.size();
      continue;
    }
    // Catches two values with no comma between them once a comma has been seen, as in "1, 2 3".
    if (!expect_value && commas > 0) alternates = false;
    expect_value = false;
    values.push_back(i);
  }
  ChannelArgs out;
  if (commas > 0) {
    // expect_value still being set means that the list ended in a comma.
    if (!allow_legacy || slashes > 0 || !alternates || expect_value) return std::nullopt;
    // The count catches what the loop lets pass before the first comma: "1 2, 3" has three values
    // but one comma.
    if (values.size() != static_cast<std::size_t>(commas) + 1 || (values.size() != 3 && values.size() != 4))
      return std::nullopt;
    out.legacy = true;
  } else {
    if (slashes > 1) return std::nullopt;
    if (slashes == 0 && values.size() != 3) return std::nullopt;
    if (slashes == 1 && (values.size() != 4 || slash_at != 3)) return std::nullopt;
  }
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto c = read_channel(ts, values[k], r.end);
    if (!c) return std::nullopt;
    if (out.legacy && c->kind == Channel::Kind::None) return std::nullopt;
    if (k < 3) out.c[k] = *c;
    else out.alpha = *c;
  }
  return out;
}

// No alpha means opaque, and none means 0. The value is not limited to 0..1 here; callers clamp
// it.
std::optional<double> read_alpha(const std::optional<Channel>& a) {
  if (!a) return 1.0;
  switch (a->kind) {
    case Channel::Kind::Number: return a->v;
    case Channel::Kind::Percent: return a->v / 100.0;
    case Channel::Kind::None: return 0.0;
    case Channel::Kind::Angle: return std::nullopt;
  }
  return std::nullopt;
}

// std::clamp would return NaN unchanged, and to_byte() needs a value that lround can round.
double clamp01(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

std::uint8_t to_byte(double unit) { return static_cast<std::uint8_t>(std::lround(clamp01(unit) * 255.0)); }

// Hue in degrees from a number or an angle ("none" is 0).
std::optional<double> read_hue(const Channel& c) {
  if (c.kind == Channel::Kind::Number || c.kind == Channel::Kind::Angle) return c.v;
  if (c.kind == Channel::Kind::None) return 0.0;
  return std::nullopt;
}

// A number or percentage channel; `percent_scale` is the value of 100%.
std::optional<double> read_scaled(const Channel& c, double percent_scale) {
  // With a scale of 125, 50% gives 62.5, while a bare 50 stays 50. An angle is refused.
  switch (c.kind) {
    case Channel::Kind::Number: return c.v;
    case Channel::Kind::Percent: return c.v / 100.0 * percent_scale;
    case Channel::Kind::None: return 0.0;
    case Channel::Kind::Angle: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<CssColor> parse_rgb(const TokenStream& ts, TokenRange r) {
  const auto args = read_channels(ts, r, true);
  if (!args) return std::nullopt;
  if (args->legacy) {
    // The comma form wants three numbers or three percentages, so "255, 50%, 0" fails; the space
    // form may mix them.
    const auto k = args->c[0].kind;
    if (k == Channel::Kind::Angle) return std::nullopt;
    for (const auto& c : args->c)
      if (c.kind != k) return std::nullopt;
  }
  Rgba8 out;
  std::uint8_t* channels[3] = {&out.r, &out.g, &out.b};
  for (int k = 0; k < 3; ++k) {
    // 100% is 255, so 50% is read as 127.5, divided back to 0.5 and stored as 128. Values beyond
    // the range are clamped: 300 is stored as 255.
    const auto v = read_scaled(args->c[k], 255.0);
    if (!v) return std::nullopt;
    *channels[k] = to_byte(*v / 255.0);
  }
  const auto a = read_alpha(args->alpha);
  if (!a) return std::nullopt;
  out.a = to_byte(*a);
  return CssColor(out);
}

// Both functions take a hue and two percentages. Only hsl has the comma form, and there the % sign
// is required; in the space form a bare 40 means 40%.
std::optional<CssColor> parse_hsl_hwb(const TokenStream& ts, TokenRange r, bool hwb) {
  const auto args = read_channels(ts, r, !hwb);
  if (!args) return std::nullopt;
  const auto h = read_hue(args->c[0]);
  if (!h) return std::nullopt;
  double p[2];
  for (int k = 0; k < 2; ++k) {
    const Channel& c = args->c[k + 1];
    if (args->legacy && c.kind != Channel::Kind::Percent) return std::nullopt;
    const auto v = read_scaled(c, 100.0);
    if (!v) return std::nullopt;
    // The conversion functions are given values in 0..1, so 150% becomes 1.
    p[k] = std::clamp(std::isnan(*v) ? 0.0 : *v, 0.0, 100.0) / 100.0;
  }
  const auto a = read_alpha(args->alpha);
  if (!a) return std::nullopt;
  const double hue = std::isfinite(*h) ? *h : 0.0;
  const Vec3 rgb = hwb ? hwb_to_srgb(hue, p[0], p[1]) : hsl_to_srgb(hue, p[0], p[1]);
  return CssColor(Rgba8{to_byte(rgb.x), to_byte(rgb.y), to_byte(rgb.z), to_byte(*a)});
}

float f32(double v) { return std::isnan(v) ? 0.0f : saturate_to_f32(v); }

// One reader for four spaces, which differ in the value of 100% and in whether the third channel
// is a hue. None has a comma form.
std::optional<CssColor> parse_lab_like(const TokenStream& ts, TokenRange r, ColorSpace space) {
  const auto args = read_channels(ts, r, false);
  if (!args) return std::nullopt;
  const bool ok = space == ColorSpace::Oklab || space == ColorSpace::Oklch;
  const bool polar = space == ColorSpace::Lch || space == ColorSpace::Oklch;
  const double l_scale = ok ? 1.0 : 100.0;
  // The value of 100% for the second channel and, if it is not a hue, the third: 50% in lch is 75,
  // in oklab 0.2.
  const double ab_scale = ok ? 0.4 : (polar ? 150.0 : 125.0);
  const auto l = read_scaled(args->c[0], l_scale);
  const auto c1 = read_scaled(args->c[1], ab_scale);
  if (!l || !c1) return std::nullopt;
  std::optional<double> c2 = polar ? read_hue(args->c[2]) : read_scaled(args->c[2], ab_scale);
  if (!c2) return std::nullopt;
  const auto a = read_alpha(args->alpha);
  if (!a) return std::nullopt;
  FloatColor out;
  out.space = space;
  // Lightness is clamped at both ends, chroma only at 0. In the spaces without a hue the second
  // and third channels keep their sign.
  out.c1 = f32(std::clamp(*l, 0.0, l_scale));
  out.c2 = f32(polar ? std::max(*c1, 0.0) : *c1);
  double hue = *c2;
  if (polar) {
    // fmod keeps the sign of its input, so a negative rest needs another turn: 750 becomes 30,
    // while -30 stays -30 and then becomes 330.
    hue = std::isfinite(hue) ? std::fmod(hue, 360.0) : 0.0;
    if (hue < 0) hue += 360.0;
  }
  out.c3 = f32(hue);
  out.alpha = f32(clamp01(*a));
  return CssColor(out);
}

// Names for color() and, through parse_mix_space(), for color-mix(). The lab and lch families are
// left out, so color(lab ...) is refused.
std::optional<ColorSpace> parse_color_space_name(const Token& t) {
  if (t.type != TokenType::Ident) return std::nullopt;
  if (value_is(t, "srgb")) return ColorSpace::Srgb;
  if (value_is(t, "srgb-linear")) return ColorSpace::SrgbLinear;
  if (value_is(t, "display-p3")) return ColorSpace::DisplayP3;
  if (value_is(t, "a98-rgb")) return ColorSpace::A98Rgb;
  if (value_is(t, "prophoto-rgb")) return ColorSpace::ProphotoRgb;
  if (value_is(t, "rec2020")) return ColorSpace::Rec2020;
  if (value_is(t, "xyz") || value_is(t, "xyz-d65")) return ColorSpace::XyzD65;
  if (value_is(t, "xyz-d50")) return ColorSpace::XyzD50;
  return std::nullopt;
}

// The space name comes first and the channels follow in the space form. Components are not
// clamped, so values outside 0..1 survive until to_srgba() cuts them off.
std::optional<CssColor> parse_color_fn(const TokenStream& ts, TokenRange r) {
  const std::uint32_t first = ts.skip_ws(r.begin, r.end);
  if (first >= r.end) return std::nullopt;
  const auto space = parse_color_space_name(ts[first]);
  if (!space) return std::nullopt;
  const auto args = read_channels(ts, {first + 1, r.end}, false);
  if (!args) return std::nullopt;
  FloatColor out;
  out.space = *space;
  float* cs[3] = {&out.c1, &out.c2, &out.c3};
  for (int k = 0; k < 3; ++k) {
    const auto v = read_scaled(args->c[k], 1.0);
    if (!v) return std::nullopt;
    *cs[k] = f32(*v);
  }
  const auto a = read_alpha(args->alpha);
  if (!a) return std::nullopt;
  out.alpha = f32(clamp01(*a));
  return CssColor(out);
}

std::optional<CssColor> parse_light_dark(const TokenStream& ts, TokenRange r) {
  const auto parts = split_top_level_commas(ts, r);
  if (parts.size() != 2) return std::nullopt;
  auto light = parse_color(ts, parts[0]);
  auto dark = parse_color(ts, parts[1]);
  if (!light || !dark) return std::nullopt;
  return CssColor::light_dark(std::move(*light), std::move(*dark));
}

// ---- color-mix() ----

// The colour spaces and the first interpolation spaces share their order.
static_assert(static_cast<int>(MixSpace::Oklch) == static_cast<int>(ColorSpace::Oklch));
// Casts between the two enums go by number, so a space added to one must get the same position in
// the other. Hsl and Hwb have no ColorSpace and must not be cast to it.
static_assert(static_cast<int>(MixSpace::XyzD65) == static_cast<int>(ColorSpace::XyzD65));

bool is_polar(MixSpace s) { return s == MixSpace::Hsl || s == MixSpace::Hwb || s == MixSpace::Lch || s == MixSpace::Oklch; }

std::optional<MixSpace> parse_mix_space(const Token& t) {
  if (t.type != TokenType::Ident) return std::nullopt;
  if (value_is(t, "hsl")) return MixSpace::Hsl;
  if (value_is(t, "hwb")) return MixSpace::Hwb;
  if (value_is(t, "lab")) return MixSpace::Lab;
  if (value_is(t, "lch")) return MixSpace::Lch;
  if (value_is(t, "oklab")) return MixSpace::Oklab;
  if (value_is(t, "oklch")) return MixSpace::Oklch;
  if (const auto cs = parse_color_space_name(t)) return static_cast<MixSpace>(*cs);
  return std::nullopt;
}

// "in <space> [<hue-method> hue]"; the range holds the whole first argument.
bool parse_mix_method(const TokenStream& ts, TokenRange r, MixSpace& space, HueInterpolation& hue) {
  std::vector<std::uint32_t> idents;
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end)) {
    if (ts[i].type == TokenType::Whitespace) continue;
    if (ts[i].type != TokenType::Ident) return false;
    idents.push_back(i);
  }
  if (idents.size() < 2 || !value_is(ts[idents[0]], "in")) return false;
  const auto s = parse_mix_space(ts[idents[1]]);
  if (!s) return false;
  space = *s;
  hue = HueInterpolation::Shorter;
  // Two identifiers, as in "in oklab", leave the hue at Shorter. A hue method brings the count to
  // four, as in "in hsl longer hue", and is refused for spaces without a hue.
  if (idents.size() == 2) return true;
  if (idents.size() != 4 || !is_polar(space) || !value_is(ts[idents[3]], "hue")) return false;
  const Token& m = ts[idents[2]];
  if (value_is(m, "shorter")) hue = HueInterpolation::Shorter;
  else if (value_is(m, "longer")) hue = HueInterpolation::Longer;
  else if (value_is(m, "increasing")) hue = HueInterpolation::Increasing;
  else if (value_is(m, "decreasing")) hue = HueInterpolation::Decreasing;
  else return false;
  return true;
}

// A colour and an optional percentage in either order.
bool parse_mix_operand(const TokenStream& ts, TokenRange r, CssColor& color, std::optional<float>& pct) {
  const std::vector<std::uint32_t> items = non_whitespace_items(ts, r);
  if (items.empty() || items.size() > 2) return false;
  bool have_color = false;
  for (const std::uint32_t i : items) {
    const Token& t = ts[i];
    std::optional<double> p;
    if (t.type == TokenType::Percentage) {
      p = t.number;
    } else if (t.type == TokenType::Function && is_math_function_name(t.value)) {
      // A math function can only be the percentage here. One that folds to a number or angle
      // leaves p empty and is then refused by parse_color_at(), as it is no colour function.
      const auto v = parse_numeric_math(ts, i, r.end);
      if (v && v->type == NumericValue::Type::Percentage) p = v->value;
      else if (!v) return false;
    }
    if (p) {
      // Refuses a second percentage, so pct must be empty on entry. The range test is a negation
      // so that NaN, which fails both comparisons, is refused as well.
      if (pct || !(*p >= 0.0 && *p <= 100.0)) return false;
      pct = static_cast<float>(*p);
      continue;
    }
    if (have_color) return false;
    const auto c = parse_color_at(ts, i, r.end);
    if (!c) return false;
    color = *c;
    have_color = true;
  }
  return have_color;
}

// True for colours that carry components. currentcolor, system colours, light-dark() and a stored
// mix have none, so a mix over them cannot be computed yet.
bool resolvable(const CssColor& c) { return c.rgba8() || c.float_color(); }

// Components and alpha of a resolvable colour in the interpolation space.
void mix_components(const CssColor& c, MixSpace space, double out[3], double& alpha) {
  // The colour in its own space; a conversion through XYZ only when the spaces differ, so that mixing in a
  // colour's own space adds no rounding noise.
  ColorSpace from = ColorSpace::Srgb;
  Vec3 v;
  // Needs a colour for which resolvable() is true: whatever is not bytes is taken to be a float
  // colour.
  if (const Rgba8* b = c.rgba8()) {
    v = {b->r / 255.0, b->g / 255.0, b->b / 255.0};
    alpha = b->a / 255.0;
  } else {
    const FloatColor* f = c.float_color();
    from = f->space;
    v = {f->c1, f->c2, f->c3};
    alpha = f->alpha;
  }
  // These two spaces are computed from sRGB components, so a colour from another space is brought
  // to sRGB first.
  if (space == MixSpace::Hsl || space == MixSpace::Hwb) {
    const Vec3 rgb = from == ColorSpace::Srgb ? v : from_xyz_d65(ColorSpace::Srgb, to_xyz_d65(from, v));
    v = space == MixSpace::Hsl ? srgb_to_hsl(rgb) : srgb_to_hwb(rgb);
  } else if (static_cast<ColorSpace>(space) != from) {
    v = from_xyz_d65(static_cast<ColorSpace>(space), to_xyz_d65(from, v));
  }
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Mixes two resolvable colours into a float colour. The order matters: settle the weights, bring
// both colours into the space, adjust the hues, interpolate with premultiplied alpha, and divide
// the alpha out again before the result is converted.
CssColor resolve_mix(const ColorMix& m) {
  // -1 marks a missing percentage, as given ones lie in 0..100. Two missing become 50 and 50; one
  // missing fills up to 100, so 30% is paired with 70%.
  double p1 = m.first_percentage.value_or(-1);
  double p2 = m.second_percentage.value_or(-1);
  if (p1 < 0 && p2 < 0) p1 = p2 = 50;
  else if (p1 < 0) p1 = 100 - p2;
  else if (p2 < 0) p2 = 100 - p1;
  // A total below 100 also fades the result: 20% and 30% give t = 30 / 50 = 0.6 and a multiplier
  // of 0.5, while 80% and 80% give t = 0.5 and no fading. The sum must not be 0, which
  // parse_color_mix() sees to.
  const double sum = p1 + p2;
  const double alpha_multiplier = sum < 100 ? sum / 100 : 1.0;
  const double t = p2 / sum;

  double a[3], b[3], aa = 1, ba = 1;
  mix_components(m.first, m.space, a, aa);
  mix_components(m.second, m.space, b, ba);
  // Index of the hue component and of the component that makes the hue meaningful (saturation or chroma).
  int hue = -1;
  int chroma = -1;
  if (m.space == MixSpace::Hsl) hue = 0, chroma = 1;
  // hwb has no chroma component; a grey is recognised by its second and third components adding up
  // to 1.
  if (m.space == MixSpace::Hwb) hue = 0, chroma = -1;
  if (m.space == MixSpace::Lch || m.space == MixSpace::Oklch) hue = 2, chroma = 1;
  if (hue >= 0) {
    // An achromatic colour has no hue of its own: it takes the other colour's.
    const auto achromatic = [&](const double* c) {
      if (m.space == MixSpace::Hwb) return c[1] + c[2] >= 1 - 1e-9;
      return std::fabs(c[chroma]) < 1e-6;
    };
    if (achromatic(a) && !achromatic(b)) a[hue] = b[hue];
    else if (achromatic(b) && !achromatic(a)) b[hue] = a[hue];
    double h1 = a[hue];
    double h2 = b[hue];
    const double d = h2 - h1;
    // One end is moved by a full turn so that plain interpolation runs the wanted way. Shorter:
    // 350 to 10 has d = -340, so 10 becomes 370 and the midpoint is 360. Longer: 10 to 50 turns 10
    // into 370 and passes through 210, and equal hues make a full turn. Increasing keeps the
    // second hue from lying below the first, Decreasing from lying above it.
    switch (m.hue) {
      case HueInterpolation::Shorter:
        if (d > 180) h1 += 360;
        else if (d < -180) h2 += 360;
        break;
      case HueInterpolation::Longer:
        if (d > 0 && d < 180) h1 += 360;
        else if (d > -180 && d <= 0) h2 += 360;
        break;
      case HueInterpolation::Increasing:
        if (d < 0) h2 += 360;
        break;
      case HueInterpolation::Decreasing:
        if (d > 0) h1 += 360;
        break;
    }
    a[hue] = h1;
    b[hue] = h2;
  }
  double r[3];
  for (int k = 0; k < 3; ++k) {
    if (k == hue) {
      r[k] = a[k] * (1 - t) + b[k] * t;
    } else {
      // Premultiplied, so that a transparent colour does not tint the result: 1 at alpha 1 mixed
      // evenly with 0 at alpha 0 gives 0.5, and dividing by the mixed alpha of 0.5 below restores
      // 1. The hue is an angle and is left out of this.
      r[k] = (a[k] * aa) * (1 - t) + (b[k] * ba) * t;
    }
  }
  const double alpha = aa * (1 - t) + ba * t;
  for (int k = 0; k < 3; ++k)
    if (k != hue && alpha != 0) r[k] /= alpha;
  if (hue >= 0) {
    // Shifted hues can lead to a result of 360 or more, so it is wrapped.
    r[hue] = std::fmod(r[hue], 360.0);
    if (r[hue] < 0) r[hue] += 360.0;
  }
  FloatColor out;
  // The multiplier comes in only after the division above; applied sooner, it would shrink the
  // divisor and push the components up.
  out.alpha = f32(clamp01(alpha * alpha_multiplier));
  // These spaces have no ColorSpace value, so the result goes back to sRGB and is written as
  // color(srgb ...).
  if (m.space == MixSpace::Hsl || m.space == MixSpace::Hwb) {
    const Vec3 rgb = m.space == MixSpace::Hsl ? hsl_to_srgb(r[0], r[1], r[2]) : hwb_to_srgb(r[0], r[1], r[2]);
    out.space = ColorSpace::Srgb;
    out.c1 = f32(rgb.x);
    out.c2 = f32(rgb.y);
    out.c3 = f32(rgb.z);
  } else {
    out.space = static_cast<ColorSpace>(m.space);
    out.c1 = f32(r[0]);
    out.c2 = f32(r[1]);
    out.c3 = f32(r[2]);
  }
  return CssColor(out);
}

// Takes three arguments with a method or two without, when m keeps the space and hue that ColorMix
// starts with. k is the index of the first colour.
std::optional<CssColor> parse_color_mix(const TokenStream& ts, TokenRange r) {
  auto parts = split_top_level_commas(ts, r);
  ColorMix m;
  std::size_t k = 0;
  if (parts.size() == 3) {
    if (!parse_mix_method(ts, parts[0], m.space, m.hue)) return std::nullopt;
    k = 1;
  } else if (parts.size() != 2) {
    return std::nullopt;
  }
  if (!parse_mix_operand(ts, parts[k], m.first, m.first_percentage)) return std::nullopt;
  if (!parse_mix_operand(ts, parts[k + 1], m.second, m.second_percentage)) return std::nullopt;
  // Two weights of 0 have no ratio, and resolve_mix() would divide by their sum. A single 0% is
  // fine, as the other side then gets 100%.
  if (m.first_percentage && m.second_percentage && *m.first_percentage + *m.second_percentage == 0)
    return std::nullopt;
  if (resolvable(m.first) && resolvable(m.second)) return resolve_mix(m);
  return CssColor::color_mix(std::move(m));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Also serves ColorSpace values cast by append_float_color(). The names must match those
// parse_mix_space() reads, or written text could not be parsed again.
std::string_view mix_space_name(MixSpace s) {
  switch (s) {
    case MixSpace::Srgb: return "srgb";
    case MixSpace::SrgbLinear: return "srgb-linear";
    case MixSpace::DisplayP3: return "display-p3";
    case MixSpace::A98Rgb: return "a98-rgb";
    case MixSpace::ProphotoRgb: return "prophoto-rgb";
    case MixSpace::Rec2020: return "rec2020";
    case MixSpace::XyzD50: return "xyz-d50";
    case MixSpace::XyzD65: return "xyz-d65";
    case MixSpace::Lab: return "lab";
    case MixSpace::Lch: return "lch";
    case MixSpace::Oklab: return "oklab";
    case MixSpace::Oklch: return "oklch";
    case MixSpace::Hsl: return "hsl";
    case MixSpace::Hwb: return "hwb";
  }
  return "srgb";
}

void append_color(std::string& out, const CssColor& c);

void append_float_color(std::string& out, const FloatColor& f) {
  switch (f.space) {
    case ColorSpace::Lab: out += "lab("; break;
    case ColorSpace::Lch: out += "lch("; break;
    case ColorSpace::Oklab: out += "oklab("; break;
    case ColorSpace::Oklch: out += "oklch("; break;
    default:
      out += "color(";
      out += mix_space_name(static_cast<MixSpace>(f.space));
      out.push_back(' ');
      break;
  }
  append_number(out, f.c1);
  out.push_back(' ');
  append_number(out, f.c2);
  out.push_back(' ');
  append_number(out, f.c3);
  // Left out at 1, the value read_alpha() gives a missing alpha.
  if (f.alpha != 1.0f) {
    out += " / ";
    append_number(out, f.alpha);
  }
  out.push_back(')');
}

void append_color(std::string& out, const CssColor& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto byte = [&](std::uint8_t v) {
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 15]);
  };
  if (const Rgba8* b = c.rgba8()) {
    out.push_back('#');
    byte(b->r);
    byte(b->g);
    byte(b->b);
    if (b->a != 255) byte(b->a);
  } else if (const FloatColor* f = c.float_color()) {
    append_float_color(out, *f);
  } else if (c.is_current_color()) {
    out += "currentcolor";
  } else if (const SystemColor* s = c.system()) {
    out += s->name;
  } else if (const LightDark* ld = c.light_dark()) {
    out += "light-dark(";
    append_color(out, ld->light);
    out += ", ";
    append_color(out, ld->dark);
    out.push_back(')');
  } else if (const ColorMix* m = c.color_mix()) {
    out += "color-mix(in ";
    out += mix_space_name(m->space);
    // Shorter is what parse_mix_method() assumes when no method is given, so it is not written.
    if (m->hue != HueInterpolation::Shorter) {
      out += m->hue == HueInterpolation::Longer       ? " longer hue"
             : m->hue == HueInterpolation::Increasing ? " increasing hue"
                                                      : " decreasing hue";
    }
    out += ", ";
    append_color(out, m->first);
    if (m->first_percentage) {
      out.push_back(' ');
      append_number(out, *m->first_percentage);
      out.push_back('%');
    }
    out += ", ";
    append_color(out, m->second);
    if (m->second_percentage) {
      out.push_back(' ');
      append_number(out, *m->second_percentage);
      out.push_back('%');
    }
    out.push_back(')');
  }
}

}  // namespace

// The pair goes into a shared immutable object. This lets a colour hold other colours without
// containing itself, and copies share the pair.
CssColor CssColor::light_dark(CssColor light, CssColor dark) {
  CssColor c;
  c.value_ = std::make_shared<const LightDark>(LightDark{std::move(light), std::move(dark)});
  return c;
}

CssColor CssColor::color_mix(ColorMix mix) {
  CssColor c;
  c.value_ = std::make_shared<const ColorMix>(std::move(mix));
  return c;
}

const LightDark* CssColor::light_dark() const {
  const auto* p = std::get_if<std::shared_ptr<const LightDark>>(&value_);
  return p ? p->get() : nullptr;
}

const ColorMix* CssColor::color_mix() const {
  const auto* p = std::get_if<std::shared_ptr<const ColorMix>>(&value_);
  return p ? p->get() : nullptr;
}

// The variant's own comparison would compare shared_ptr addresses, so equal pairs built separately
// would differ. Nested kinds are compared by content instead, after the index test has made sure
// that o holds the same kind.
bool CssColor::operator==(const CssColor& o) const {
  if (value_.index() != o.value_.index()) return false;
  if (const LightDark* a = light_dark()) return *a == *o.light_dark();
  if (const ColorMix* a = color_mix()) return *a == *o.color_mix();
  return value_ == o.value_;
}

// Gives components in 0..1, or nothing for currentcolor, system colours and stored mixes. Other
// spaces go through XYZ, and what falls outside sRGB is cut off per component. light-dark()
// answers with its light side.
std::optional<CssColor::Srgba> CssColor::to_srgba() const {
  if (const Rgba8* b = rgba8()) return Srgba{b->r / 255.0f, b->g / 255.0f, b->b / 255.0f, b->a / 255.0f};
  if (const FloatColor* f = float_color()) {
    Vec3 rgb{f->c1, f->c2, f->c3};
    if (f->space != ColorSpace::Srgb) rgb = from_xyz_d65(ColorSpace::Srgb, to_xyz_d65(f->space, rgb));
    return Srgba{static_cast<float>(clamp01(rgb.x)), static_cast<float>(clamp01(rgb.y)),
                 static_cast<float>(clamp01(rgb.z)), static_cast<float>(clamp01(f->alpha))};
  }
  if (const LightDark* ld = light_dark()) return ld->light.to_srgba();
  return std::nullopt;
}

// Takes the digits without the #: 3 or 6 for a colour, 4 or 8 with alpha. Other lengths fail
// before v, which has room for 8, is filled.
std::optional<Rgba8> parse_hex_color(std::string_view d) {
  if (d.size() != 3 && d.size() != 4 && d.size() != 6 && d.size() != 8) return std::nullopt;
  int v[8];
  for (std::size_t i = 0; i < d.size(); ++i) {
    v[i] = hex_digit(d[i]);
    if (v[i] < 0) return std::nullopt;
  }
  Rgba8 c;
  if (d.size() <= 4) {
    // Multiplying by 17 doubles a digit: 8 becomes 8 * 16 + 8 = 136, and f becomes 255. Without an
    // alpha digit c.a keeps the default of Rgba8.
    c.r = static_cast<std::uint8_t>(v[0] * 17);
    c.g = static_cast<std::uint8_t>(v[1] * 17);
    c.b = static_cast<std::uint8_t>(v[2] * 17);
    if (d.size() == 4) c.a = static_cast<std::uint8_t>(v[3] * 17);
  } else {
    c.r = static_cast<std::uint8_t>(v[0] * 16 + v[1]);
    c.g = static_cast<std::uint8_t>(v[2] * 16 + v[3]);
    c.b = static_cast<std::uint8_t>(v[4] * 16 + v[5]);
    if (d.size() == 8) c.a = static_cast<std::uint8_t>(v[6] * 16 + v[7]);
  }
  return c;
}

// Goes with the chain of names in parse_color_at(); a function added to one needs adding to the
// other.
bool is_color_function_name(std::string_view name) {
  static constexpr std::string_view kNames[] = {"rgb",   "rgba",  "hsl",   "hsla",  "hwb",       "lab",
                                                "lch",   "oklab", "oklch", "color", "color-mix", "light-dark"};
  for (const auto n : kNames)
    if (equals_ignore_ascii_case(name, n)) return true;
  return false;
}

// Reads the one value that starts at i and does not look at what follows it, so callers check that
// nothing is left over.
std::optional<CssColor> parse_color_at(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  const Token& t = ts[i];
  if (t.type == TokenType::Hash) {
    if (const auto c = parse_hex_color(t.value)) return CssColor(*c);
    return std::nullopt;
  }
  if (t.type == TokenType::Ident) {
    // The text version of parse_color() below tries keywords in the same order; keep the two in
    // step.
    if (const auto c = named_color(t.value)) return CssColor(*c);
    if (value_is(t, "currentcolor")) return CssColor(CurrentColor{});
    if (const auto s = system_color_name(t.value)) return CssColor(SystemColor{std::string(*s)});
    return std::nullopt;
  }
  if (t.type != TokenType::Function) return std::nullopt;
  const TokenRange inside = ts.inside(i, end);
  const std::string name = ascii_lower(t.value);
  if (name == "rgb" || name == "rgba") return parse_rgb(ts, inside);
  if (name == "hsl" || name == "hsla") return parse_hsl_hwb(ts, inside, false);
  if (name == "hwb") return parse_hsl_hwb(ts, inside, true);
  if (name == "lab") return parse_lab_like(ts, inside, ColorSpace::Lab);
  if (name == "lch") return parse_lab_like(ts, inside, ColorSpace::Lch);
  if (name == "oklab") return parse_lab_like(ts, inside, ColorSpace::Oklab);
  if (name == "oklch") return parse_lab_like(ts, inside, ColorSpace::Oklch);
  if (name == "color") return parse_color_fn(ts, inside);
  if (name == "color-mix") return parse_color_mix(ts, inside);
  if (name == "light-dark") return parse_light_dark(ts, inside);
  return std::nullopt;
}

std::optional<CssColor> parse_color(const TokenStream& ts, TokenRange r) {
  r = ts.trim(r);
  // The range must hold exactly one value: next() from its start has to land on its end, so "red
  // blue" fails.
  if (r.empty() || ts.next(r.begin, r.end) != r.end) return std::nullopt;
  return parse_color_at(ts, r.begin, r.end);
}

std::optional<CssColor> parse_color(std::string_view text) {
  // Hex colours and keywords are most of what arrives here: read them without tokenizing.
  const std::string_view s = trim_css_whitespace(text);
  if (!s.empty() && s[0] == '#') {
    if (const auto c = parse_hex_color(s.substr(1))) return CssColor(*c);
  }
  // Letters alone can only be one keyword, so a miss is final. Other texts, a failed hex reading
  // and words of more than 32 letters go on to the tokenizer.
  if (!s.empty() && s.size() <= 32 &&
      std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); })) {
    if (const auto c = named_color(s)) return CssColor(*c);
    if (equals_ignore_ascii_case(s, "currentcolor")) return CssColor(CurrentColor{});
    if (const auto n = system_color_name(s)) return CssColor(SystemColor{std::string(*n)});
    return std::nullopt;
  }
  const TokenStream ts = tokenize(text);
  if (ts.over_limits()) return std::nullopt;
  return parse_color(ts, ts.all());
}

std::string to_css(const CssColor& c) {
  std::string out;
  append_color(out, c);
  return out;
}

}  // namespace vellumdex::css

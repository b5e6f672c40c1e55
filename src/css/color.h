#pragma once
// CSS colours as the parser reads them: bytes for the sRGB notations, floats in their own space for the others,
// and the forms that only an element can resolve (currentcolor, system colours, light-dark(), color-mix() of such).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "css/tokenizer.h"

namespace vellumdex::css {

// Hex, named, transparent (0, 0, 0, 0) and rgb()/rgba()/hsl()/hsla()/hwb() colours, rounded to bytes; an alpha a
// becomes round(a * 255), so 50% is 128.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

enum class ColorSpace : std::uint8_t {
  Srgb,
  SrgbLinear,
  DisplayP3,
  A98Rgb,
  ProphotoRgb,
  Rec2020,
  XyzD50,
  XyzD65,  // also "xyz"
  Lab,
  Lch,
  Oklab,
  Oklch,
};

// lab(), lch(), oklab(), oklch(), color(), and color-mix() of literal colours resolved at parse time. Components
// as the space defines them (lab L in 0..100, hues in degrees); a "none" component reads as 0.
struct FloatColor {
  ColorSpace space = ColorSpace::Srgb;
  float c1 = 0, c2 = 0, c3 = 0;
  float alpha = 1;
  bool operator==(const FloatColor&) const = default;
};

struct CurrentColor {
  bool operator==(const CurrentColor&) const = default;
};

// A system colour keyword (Canvas, ButtonText ...), lower-cased.
struct SystemColor {
  std::string name;
  bool operator==(const SystemColor&) const = default;
};

// Interpolation spaces of color-mix(): the colour spaces plus hsl and hwb.
enum class MixSpace : std::uint8_t {
  Srgb, SrgbLinear, DisplayP3, A98Rgb, ProphotoRgb, Rec2020, XyzD50, XyzD65, Lab, Lch, Oklab, Oklch, Hsl, Hwb,
};
enum class HueInterpolation : std::uint8_t { Shorter, Longer, Increasing, Decreasing };

struct LightDark;
struct ColorMix;

class CssColor {
 public:
  using Value = std::variant<Rgba8, FloatColor, CurrentColor, SystemColor, std::shared_ptr<const LightDark>,
                             std::shared_ptr<const ColorMix>>;

  CssColor() = default;
  CssColor(Rgba8 v) : value_(v) {}
  CssColor(FloatColor v) : value_(v) {}
  CssColor(CurrentColor v) : value_(v) {}
  CssColor(SystemColor v) : value_(std::move(v)) {}
  static CssColor light_dark(CssColor light, CssColor dark);
  static CssColor color_mix(ColorMix mix);

  const Value& value() const { return value_; }
  const Rgba8* rgba8() const { return std::get_if<Rgba8>(&value_); }
  const FloatColor* float_color() const { return std::get_if<FloatColor>(&value_); }
  const SystemColor* system() const { return std::get_if<SystemColor>(&value_); }
  const LightDark* light_dark() const;
  // An unresolved color-mix(): one of its colours is currentcolor, a system colour or light-dark().
  const ColorMix* color_mix() const;
  bool is_current_color() const { return std::holds_alternative<CurrentColor>(value_); }

  // Red, green, blue and alpha in 0..1: bytes / 255, or the float colour converted to sRGB and clamped; light-dark()
  // gives its light colour. Fails for currentcolor, system colours and unresolved color-mix().
  struct Srgba {
    float r = 0, g = 0, b = 0, a = 1;
  };
  std::optional<Srgba> to_srgba() const;

  bool operator==(const CssColor& o) const;

 private:
  Value value_;
};

struct LightDark {
  CssColor light;
  CssColor dark;
  bool operator==(const LightDark&) const = default;
};

struct ColorMix {
  MixSpace space = MixSpace::Oklab;
  HueInterpolation hue = HueInterpolation::Shorter;
  CssColor first;
  std::optional<float> first_percentage;  // 0..100
  CssColor second;
  std::optional<float> second_percentage;
  bool operator==(const ColorMix&) const = default;
};

// One colour filling the whole text (whitespace and comments around it allowed).
std::optional<CssColor> parse_color(std::string_view text);
// One colour filling the range.
std::optional<CssColor> parse_color(const TokenStream& ts, TokenRange r);
// The colour of one component value starting at `i` (a hash, an identifier or a colour function).
std::optional<CssColor> parse_color_at(const TokenStream& ts, std::uint32_t i, std::uint32_t end);

// A hash token's name as a hex colour (3, 4, 6 or 8 digits).
std::optional<Rgba8> parse_hex_color(std::string_view digits);

// Named colours (the 148 CSS names, transparent) ASCII case-insensitively.
std::optional<Rgba8> named_color(std::string_view name);

bool is_color_function_name(std::string_view name);

// CSS text that reads back as the same colour: "#rrggbb" or "#rrggbbaa" for bytes, the space's function for float
// colours, "currentcolor", the system name, light-dark(a, b), color-mix(in space, a p%, b p%).
std::string to_css(const CssColor& c);

}  // namespace vellumdex::css

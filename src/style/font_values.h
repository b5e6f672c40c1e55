#pragma once
// The font-relative value records of the style model: the fixed-point calc length of font-size and line-height,
// the declared font-size, line-height, font-family and font-weight values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"

namespace vellumdex::style {

// A signed 32.32 fixed-point number (the representation of Pt) used as a plain factor, so that factors of a
// font size multiply exactly.
struct FixedFactor {
  int64_t raw = 0;

  static constexpr FixedFactor from_raw(int64_t raw) { return FixedFactor{raw}; }
  // The nearest multiple of 2^-32 (ties to even). None when v is not finite or its magnitude reaches 2^31,
  // which the 32.32 form cannot hold.
  static std::optional<FixedFactor> from_f32(float v);
  static constexpr FixedFactor one() { return FixedFactor{int64_t{1} << 32}; }
  double to_f64() const;
  // base x this, the full product shifted right by 32 bits (rounding toward negative infinity), saturated; no
  // milli-point rounding.
  Pt times(Pt base) const;
  bool operator==(const FixedFactor&) const = default;
};

// A font-relative calc() length: absolute points plus multiples of the font size, the root font size and the
// viewport. 1vw is held as 0.01.
struct FontCalcLength {
  Pt absolute;
  FixedFactor em, rem, vw, vh, vmin, vmax;

  // absolute + em x font size + rem x root + vw x width + vh x height + vmin x min(w, h) + vmax x max(w, h),
  // each product exact, summed left to right at milli-point grain with saturation.
  Pt resolve(Pt font_size, Pt root_font_size, Pt viewport_width, Pt viewport_height) const;
  bool operator==(const FontCalcLength&) const = default;
};

// A declared font-size: points, a factor of the parent's size, a calc length, or a CSS-wide marker.
struct FontSizeSpec {
  enum class Kind : uint8_t { Absolute, Factor, Calc, Inherit, Initial };
  Kind kind = Kind::Absolute;
  Pt absolute;          // Absolute
  FixedFactor factor;   // Factor
  FontCalcLength calc;  // Calc

  static FontSizeSpec Absolute(Pt size) { return {Kind::Absolute, size, {}, {}}; }
  static FontSizeSpec Factor(FixedFactor f) { return {Kind::Factor, {}, f, {}}; }
  static FontSizeSpec Calc(const FontCalcLength& c) { return {Kind::Calc, {}, {}, c}; }
  static FontSizeSpec Inherit() { return {Kind::Inherit, {}, {}, {}}; }
  static FontSizeSpec Initial() { return {Kind::Initial, {}, {}, {}}; }
  bool operator==(const FontSizeSpec&) const = default;
};

// line-height. A computed style holds one of the first five; Inherit and Initial are declared forms, which a
// reader of a computed style takes as Normal.
struct LineHeightSpec {
  enum class Kind : uint8_t { Normal, Number, Length, Percent, Calc, Inherit, Initial };
  Kind kind = Kind::Normal;
  float number = 0;      // Number: factor of the font size
  Pt length;             // Length
  FixedFactor percent;   // Percent: the fraction, 1.5 for 150 %
  FontCalcLength calc;   // Calc

  static LineHeightSpec Normal() { return {}; }
  static LineHeightSpec Number(float f) { return {Kind::Number, f, {}, {}, {}}; }
  static LineHeightSpec Length(Pt l) { return {Kind::Length, 0, l, {}, {}}; }
  static LineHeightSpec Percent(FixedFactor fraction) { return {Kind::Percent, 0, {}, fraction, {}}; }
  static LineHeightSpec Calc(const FontCalcLength& c) { return {Kind::Calc, 0, {}, {}, c}; }
  static LineHeightSpec Inherit() { return {Kind::Inherit, 0, {}, {}, {}}; }
  static LineHeightSpec Initial() { return {Kind::Initial, 0, {}, {}, {}}; }
  bool operator==(const LineHeightSpec&) const = default;
};

// An immutable reference-counted font name; copies of a style share the text.
using FontName = std::shared_ptr<const std::string>;
// Family names in fallback order, the first being the primary font.
using FontNameStack = std::vector<FontName>;

FontName make_font_name(std::string name);

// Compares the names, not the buffers.
bool same_font_stack(const FontNameStack& a, const FontNameStack& b);

// A declared font-family: a stack of names or a CSS-wide marker.
struct FontSpec {
  enum class Kind : uint8_t { Stack, Inherit, Initial };
  Kind kind = Kind::Stack;
  FontNameStack names;  // Stack

  static FontSpec Stack(FontNameStack names) { return {Kind::Stack, std::move(names)}; }
  static FontSpec Inherit() { return {Kind::Inherit, {}}; }
  static FontSpec Initial() { return {Kind::Initial, {}}; }
  friend bool operator==(const FontSpec& a, const FontSpec& b) {
    return a.kind == b.kind && same_font_stack(a.names, b.names);
  }
};

// A declared font-weight: a weight 1..1000 or one of the keywords that need the parent's weight.
struct FontWeightSpec {
  enum class Kind : uint16_t { Weight, Inherit, Initial, Bolder, Lighter };
  Kind kind = Kind::Weight;
  uint16_t weight = 400;  // Weight

  static FontWeightSpec Weight(uint16_t w) { return {Kind::Weight, w}; }
  static FontWeightSpec Inherit() { return {Kind::Inherit, 0}; }
  static FontWeightSpec Initial() { return {Kind::Initial, 0}; }
  static FontWeightSpec Bolder() { return {Kind::Bolder, 0}; }
  static FontWeightSpec Lighter() { return {Kind::Lighter, 0}; }
  bool operator==(const FontWeightSpec&) const = default;
};

}  // namespace vellumdex::style

/*
 * Turns parsed CSS lengths, percentages and calc trees into font-size and line-height values. Both
 * entry points run the same template and differ only in a table of constructors and a flag.
 * Percentages and em become a factor of the font size, absolute units become points, and rem and
 * viewport units become a FontCalcLength with one part set. Calc trees are folded into one
 * FontCalcLength, each unit added and scaled on its own, because no font or viewport size is known
 * here.
 */
#include "style/values/value_font_lengths.h"

#include <cmath>
#include <limits>

#include "core/saturate.h"

namespace vellumdex::style {
namespace {

using css::LengthUnit;

// The points of an absolute length: n times the unit's factor to CSS pixels, times 0.75, in 32-bit floats.
std::optional<float> absolute_points(LengthUnit unit, float n) {
  const auto px = css::px_per_unit(unit);
  if (!px) return std::nullopt;
  // For example, 16px is 16 CSS pixels and gives 12 points.
  const float css_px = n * *px;
  return css_px * 0.75f;
}

bool is_viewport_unit(LengthUnit u) {
  return u == LengthUnit::Vw || u == LengthUnit::Vh || u == LengthUnit::Vmin || u == LengthUnit::Vmax;
}

// The sum is formed in 128 bits, so it cannot overflow before it is saturated.
FixedFactor add(FixedFactor a, FixedFactor b) {
  return FixedFactor::from_raw(saturate_i128(static_cast<__int128>(a.raw) + b.raw));
}

// The raw integer of the factor is wrapped in a Pt only to reuse times(); no actual points are
// involved, and the result is unwrapped into a factor again.
FixedFactor scale(FixedFactor part, FixedFactor f) { return FixedFactor::from_raw(f.times(Pt::from_raw(part.raw)).raw()); }

// True as soon as one part is negative, even if the others would outweigh it.
bool any_negative(const FontCalcLength& c) {
  return c.absolute < Pt{} || c.em.raw < 0 || c.rem.raw < 0 || c.vw.raw < 0 || c.vh.raw < 0 || c.vmin.raw < 0 ||
         c.vmax.raw < 0;
}

FontCalcLength only_rem(FixedFactor rem) {
  FontCalcLength c;
  c.rem = rem;
  return c;
}

// How a font size or a line height names the three results of a length: a factor of the element's font size,
// a calc of font-relative parts, absolute points. A font size also refuses a negative viewport size.
template <typename Spec>
struct FontRelativeForms {
  Spec (*factor)(FixedFactor);
  Spec (*calc)(const FontCalcLength&);
  Spec (*absolute)(Pt);
  bool viewport_non_negative;
};

template <typename Spec>
std::optional<Spec> font_relative_from_length(const css::LengthPercentage& value, const FontRelativeForms<Spec>& as) {
  using Kind = css::LengthPercentage::Kind;
  if (value.kind == Kind::Percentage) {
    if (!(value.fraction >= 0)) return std::nullopt;  // negative or NaN
    auto f = FixedFactor::from_f32(value.fraction);
    if (!f) return std::nullopt;
    return as.factor(*f);
  }
  if (value.kind == Kind::Calc) {
    auto c = font_calc_from_calc(value.calc);
    // The sign is not checked: calc(1em - 20px) has a negative part but can still be positive once
    // the font size is known.
    if (!c) return std::nullopt;
    return as.calc(*c);
  }
  const LengthUnit unit = value.length.unit;
  const float n = value.length.value;
  if (unit == LengthUnit::Em || unit == LengthUnit::Rem) {
    if (!(n >= 0)) return std::nullopt;
    auto f = FixedFactor::from_f32(n);
    if (!f) return std::nullopt;
    // A rem is not relative to the element's own font size, so it cannot be a plain factor as em
    // is and travels as a calc with one part.
    return unit == LengthUnit::Em ? as.factor(*f) : as.calc(only_rem(*f));
  }
  if (is_viewport_unit(unit)) {
    auto c = font_calc_from_length_value(unit, n);
    if (!c || (as.viewport_non_negative && any_negative(*c))) return std::nullopt;
    return as.calc(*c);
  }
  auto pts = absolute_points(unit, n);
  if (!pts) return std::nullopt;
  // This must come before the sign test: an infinity of either sign, or NaN, becomes zero points,
  // while a finite negative length is refused.
  if (!std::isfinite(*pts)) return as.absolute(Pt{});
  if (*pts < 0) return std::nullopt;
  return as.absolute(Pt::from_f32(*pts));
}

}  // namespace

std::optional<FontCalcLength> font_calc_from_length_value(LengthUnit unit, float n) {
  FontCalcLength out;
  // Absolute units are recognised by absolute_points giving a value; only units without a fixed
  // pixel size go on to the switch.
  if (auto pts = absolute_points(unit, n)) {
    out.absolute = Pt::from_f32(*pts);
    return out;
  }
  FixedFactor* part = nullptr;
  float value = n;
  switch (unit) {
    case LengthUnit::Em: part = &out.em; break;
    case LengthUnit::Rem: part = &out.rem; break;
    // A viewport unit is a hundredth of the viewport, so 50vw is stored as the factor 0.5.
    case LengthUnit::Vw: part = &out.vw; value = n / 100; break;
    case LengthUnit::Vh: part = &out.vh; value = n / 100; break;
    case LengthUnit::Vmin: part = &out.vmin; value = n / 100; break;
    case LengthUnit::Vmax: part = &out.vmax; value = n / 100; break;
    default: return std::nullopt;
  }
  auto fixed = FixedFactor::from_f32(value);
  if (!fixed) return std::nullopt;
  *part = *fixed;
  return out;
}

std::optional<FontCalcLength> font_calc_from_calc(const css::CalcNode& node) {
  using Kind = css::CalcNode::Kind;
  switch (node.kind) {
    case Kind::Length:
      return font_calc_from_length_value(node.length.unit, node.length.value);
    case Kind::Percentage: {
      // A percentage is taken of the font size, so it shares the em part: calc(50% + 1em) adds up
      // to 1.5 em.
      auto em = FixedFactor::from_f32(node.value);
      if (!em) return std::nullopt;
      FontCalcLength out;
      out.em = *em;
      return out;
    }
    case Kind::Number:
      // A bare number is no length. The multiplier of a product does not come through here, as it
      // is held in the product node's own value.
      return std::nullopt;
    case Kind::Sum: {
      if (node.children.size() != 2) return std::nullopt;
      auto a = font_calc_from_calc(node.children[0]);
      if (!a) return std::nullopt;
      auto b = font_calc_from_calc(node.children[1]);
      if (!b) return std::nullopt;
      // Like parts are added in place: calc(1em + 10px) ends with em 1 and absolute 7.5 points.
      a->absolute = a->absolute + b->absolute;
      a->em = add(a->em, b->em);
      a->rem = add(a->rem, b->rem);
      a->vw = add(a->vw, b->vw);
      a->vh = add(a->vh, b->vh);
      a->vmin = add(a->vmin, b->vmin);
      a->vmax = add(a->vmax, b->vmax);
      return a;
    }
    case Kind::Product: {
      if (node.children.size() != 1) return std::nullopt;
      auto f = FixedFactor::from_f32(node.value);
      if (!f) return std::nullopt;
      auto c = font_calc_from_calc(node.children[0]);
      if (!c) return std::nullopt;
      // Scaling a sum scales each of its parts, so doubling 1em + 10px gives em 2 and 15 points.
      c->absolute = f->times(c->absolute);
      c->em = scale(c->em, *f);
      c->rem = scale(c->rem, *f);
      c->vw = scale(c->vw, *f);
      c->vh = scale(c->vh, *f);
      c->vmin = scale(c->vmin, *f);
      c->vmax = scale(c->vmax, *f);
      return c;
    }
    case Kind::Function:
      // A nested calc() is only a wrapper and is unwrapped. Functions such as min() choose between
      // values, which a plain sum of parts cannot express, so they give nothing.
      if (node.function == css::MathFunction::Calc && node.children.size() == 1)
        return font_calc_from_calc(node.children[0]);
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<FontSizeSpec> font_size_from_length(const css::LengthPercentage& value) {
  // The closing true makes a negative viewport length such as -1vw give nothing.
  static constexpr FontRelativeForms<FontSizeSpec> kForms{FontSizeSpec::Factor, FontSizeSpec::Calc,
                                                          FontSizeSpec::Absolute, true};
  return font_relative_from_length(value, kForms);
}

std::optional<LineHeightSpec> line_height_from_length(const css::LengthPercentage& value) {
  // Percentages and em both go through LineHeightSpec::Percent, so 150% and 1.5em give the same
  // line height.
  static constexpr FontRelativeForms<LineHeightSpec> kForms{LineHeightSpec::Percent, LineHeightSpec::Calc,
                                                            LineHeightSpec::Length, false};
  return font_relative_from_length(value, kForms);
}

}  // namespace vellumdex::style

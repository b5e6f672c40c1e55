/*
 * Builds style lengths and turns them into points. The factories keep every kind's payload in one
 * CalcLength, where the single factor of a percentage, em or rem sits in the percent slot, so the
 * kind decides how the data is read. resolve_width picks the base for that factor, and length_term
 * does the multiplication. computed settles font-relative parts early and leaves percentages for a
 * later resolve_width.
 */
#include "layout/length_spec.h"

#include <cmath>

namespace vellumdex::flowable {

Pt length_term(float factor, Pt base) {
  if (!std::isfinite(factor)) return Pt{};
  float product = factor * base.to_f32();
  // A finite factor can still overflow: 1e38 times 100 pt is infinite as a float, so the product
  // is tested too before it is converted.
  if (!std::isfinite(product)) return Pt{};
  return Pt::from_f32(product);
}

Pt CalcLength::resolve(Pt reference, Pt font_size, Pt root_font_size) const {
  return ((points + length_term(percent, reference)) + length_term(em, font_size)) +
         length_term(rem, root_font_size);
}

LengthSpec LengthSpec::Points(Pt value) { return LengthSpec(LengthKind::Points, CalcLength{value, 0, 0, 0}); }
LengthSpec LengthSpec::Percent(float fraction) { return LengthSpec(LengthKind::Percent, CalcLength{{}, fraction, 0, 0}); }
LengthSpec LengthSpec::Em(float factor) { return LengthSpec(LengthKind::Em, CalcLength{{}, factor, 0, 0}); }
LengthSpec LengthSpec::Rem(float factor) { return LengthSpec(LengthKind::Rem, CalcLength{{}, factor, 0, 0}); }
LengthSpec LengthSpec::Calc(const CalcLength& calc) { return LengthSpec(LengthKind::Calc, calc); }
LengthSpec LengthSpec::Inherit() { return LengthSpec(LengthKind::Inherit, CalcLength{}); }
LengthSpec LengthSpec::Initial() { return LengthSpec(LengthKind::Initial, CalcLength{}); }

float LengthSpec::factor() const {
  switch (kind_) {
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
      return data_.percent;
    default:
      return 0;
  }
}

bool LengthSpec::depends_on_reference() const {
  if (kind_ == LengthKind::Percent) return true;
  // A NaN percent summand counts as present: it is not known to be zero.
  return kind_ == LengthKind::Calc && !(data_.percent == 0);
}

Pt LengthSpec::resolve_width(Pt reference, Pt font_size, Pt root_font_size) const {
  switch (kind_) {
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      return Pt{};
    case LengthKind::Points:
      return data_.points;
    case LengthKind::Percent:
      return length_term(data_.percent, reference);
    case LengthKind::Em:
      return length_term(data_.percent, font_size);
    case LengthKind::Rem:
      return length_term(data_.percent, root_font_size);
    case LengthKind::Calc:
      return data_.resolve(reference, font_size, root_font_size);
  }
  return Pt{};
}

LengthSpec LengthSpec::computed(Pt font_size, Pt root_font_size) const {
  switch (kind_) {
    case LengthKind::Em:
      return Points(length_term(data_.percent, font_size));
    case LengthKind::Rem:
      return Points(length_term(data_.percent, root_font_size));
    case LengthKind::Calc: {
      // Without font terms the Calc is kept as it is, even when only points remain, so it does not
      // compare equal to a Points of the same value.
      if (data_.em == 0 && data_.rem == 0) return *this;
      // The terms are whole milli-points each, so moving the font terms into the points part resolves the same.
      const Pt points = (data_.points + length_term(data_.em, font_size)) + length_term(data_.rem, root_font_size);
      // With a 12 pt font, 10 pt + 50 % + 2 em becomes 34 pt + 50 %; without the percentage it
      // collapses to Points of 34 pt. A NaN percentage does not equal 0, so it stays a Calc.
      if (data_.percent == 0) return Points(points);
      return Calc(CalcLength{points, data_.percent, 0, 0});
    }
    default:
      return *this;
  }
}

// Kinds must match first: 0 pt and 0 % differ although both resolve to zero. A NaN factor makes a
// length unequal even to itself.
bool operator==(const LengthSpec& a, const LengthSpec& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      return true;
    case LengthKind::Points:
      return a.data_.points == b.data_.points;
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
      return a.data_.percent == b.data_.percent;
    case LengthKind::Calc:
      return a.data_ == b.data_;
  }
  return false;
}

}  // namespace vellumdex::flowable

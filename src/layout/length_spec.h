#pragma once
// Lengths as the style engine hands them to layout: resolved to points only once the box they belong to is known.
#include <cstdint>

#include "core/types.h"

namespace vellumdex::flowable {

// A calc() expression reduced to four summands: points + percent × reference + em × font size + rem × root size.
struct CalcLength {
  Pt points;
  float percent = 0;  // fraction of the reference length (0.5 is 50 %)
  float em = 0;
  float rem = 0;

  Pt resolve(Pt reference, Pt font_size, Pt root_font_size) const;
  // Points compared exactly, the factors with IEEE equality (NaN never equal).
  bool operator==(const CalcLength& other) const = default;
};

enum class LengthKind : uint8_t { Auto, Points, Percent, Em, Rem, Calc, Inherit, Initial };

class LengthSpec {
 public:
  constexpr LengthSpec() = default;  // Auto

  static LengthSpec Auto() { return LengthSpec{}; }
  static LengthSpec Points(Pt value);
  static LengthSpec Percent(float fraction);
  static LengthSpec Em(float factor);
  static LengthSpec Rem(float factor);
  static LengthSpec Calc(const CalcLength& calc);
  static LengthSpec Inherit();
  static LengthSpec Initial();

  LengthKind kind() const { return kind_; }
  // The payloads; each reads as zero for the alternatives that do not carry it.
  Pt points() const { return kind_ == LengthKind::Points ? data_.points : Pt{}; }
  float factor() const;  // Percent, Em, Rem
  const CalcLength& calc() const { return data_; }

  // Auto, Inherit and Initial: no length given. Callers that mean "no limit" test this, not the resolved 0 pt.
  bool is_unset() const {
    return kind_ == LengthKind::Auto || kind_ == LengthKind::Inherit || kind_ == LengthKind::Initial;
  }
  // A length whose value depends on the reference length (a percentage, or a calc() with a non-zero or NaN
  // percent summand).
  bool depends_on_reference() const;

  // One computation under two names; the caller picks the name for the axis and passes the matching reference.
  Pt resolve_width(Pt reference, Pt font_size, Pt root_font_size) const;
  Pt resolve_height(Pt reference, Pt font_size, Pt root_font_size) const {
    return resolve_width(reference, font_size, root_font_size);
  }

  // The value an inheriting child takes: em and rem brought to points against the given (the owner's) font
  // sizes, a calc() keeping its percentage; percentages and the keywords as they are.
  LengthSpec computed(Pt font_size, Pt root_font_size) const;

  friend bool operator==(const LengthSpec& a, const LengthSpec& b);

 private:
  LengthSpec(LengthKind kind, const CalcLength& data) : kind_(kind), data_(data) {}

  LengthKind kind_ = LengthKind::Auto;
  // Points uses data_.points, Percent/Em/Rem use data_.percent as their factor, Calc uses all four.
  CalcLength data_;
};

// f × base in 32-bit float arithmetic, rounded to milli-points; a non-finite factor or product gives 0 pt.
Pt length_term(float factor, Pt base);

}  // namespace vellumdex::flowable

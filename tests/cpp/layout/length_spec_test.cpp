/*
 * Checks how a LengthSpec turns into points, given a reference length, a font size and a root font
 * size, and how specs compare and describe themselves. Unset, non-finite and overflowing values
 * resolve to 0 instead of failing. In a calc length each summand follows that rule alone, so one
 * bad summand leaves the others standing, and a sum that is too large stops at the greatest Pt.
 */
#include "layout/length_spec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }
Pt mpt(int64_t m) { return Pt::from_millis(m); }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Percentages are taken of reference, em multiplies font and rem multiplies root. The three differ
// in nearly all rows, so using the wrong base changes the result.
struct ResolveCase {
  const char* name;
  LengthSpec spec;
  Pt reference, font, root;
  Pt expected;
};

TEST(LengthSpec, ResolvesEveryAlternative) {
  // The calc fields are points, percentage, em and rem, with percentages as fractions. All four
  // together give 10 + 0.5 * 100 + 2 * 12 + 1 * 16 = 100 pt; with a NaN percentage only the 50 pt
  // of the others remain.
  const ResolveCase cases[] = {
      {"auto", LengthSpec::Auto(), pt(200), pt(12), pt(16), Pt{}},
      {"inherit", LengthSpec::Inherit(), pt(200), pt(12), pt(16), Pt{}},
      {"initial", LengthSpec::Initial(), pt(200), pt(12), pt(16), Pt{}},
      {"points", LengthSpec::Points(pt(-7.25)), pt(200), pt(12), pt(16), pt(-7.25)},
      {"percent", LengthSpec::Percent(0.5f), pt(200), pt(12), pt(16), pt(100)},
      {"percent of zero", LengthSpec::Percent(0.5f), Pt{}, pt(12), pt(16), Pt{}},
      {"negative percent", LengthSpec::Percent(-0.25f), pt(200), pt(12), pt(16), pt(-50)},
      {"em", LengthSpec::Em(1.5f), pt(200), pt(12), pt(16), pt(18)},
      {"rem", LengthSpec::Rem(2.0f), pt(200), pt(12), pt(16), pt(32)},
      {"rem of zero root", LengthSpec::Rem(2.0f), pt(200), pt(12), Pt{}, Pt{}},
      {"percent NaN", LengthSpec::Percent(kNaN), pt(200), pt(12), pt(16), Pt{}},
      {"em inf", LengthSpec::Em(kInf), pt(200), pt(12), pt(16), Pt{}},
      {"rem -inf", LengthSpec::Rem(-kInf), pt(200), pt(12), pt(16), Pt{}},
      {"overflowing product", LengthSpec::Percent(1e38f), pt(1000), pt(12), pt(16), Pt{}},
      {"a third", LengthSpec::Percent(1.0f / 3.0f), pt(1), pt(12), pt(16), mpt(333)},
      {"calc 10pt + 50%", LengthSpec::Calc({pt(10), 0.5f, 0, 0}), pt(100), pt(12), pt(16), pt(60)},
      {"calc all four", LengthSpec::Calc({pt(10), 0.5f, 2, 1}), pt(100), pt(12), pt(16), pt(10 + 50 + 24 + 16)},
      {"calc NaN summand", LengthSpec::Calc({pt(10), kNaN, 2, 1}), pt(100), pt(12), pt(16), pt(10 + 24 + 16)},
      {"calc saturates", LengthSpec::Calc({Pt::max(), 0.5f, 2, 0}), pt(100), pt(12), pt(16), Pt::max()},
  };
  for (const auto& c : cases) {
    // The axis makes no difference by itself: for the same reference both calls must agree, and
    // the caller picks the width or height to pass in.
    EXPECT_EQ(c.spec.resolve_width(c.reference, c.font, c.root), c.expected) << c.name;
    EXPECT_EQ(c.spec.resolve_height(c.reference, c.font, c.root), c.expected) << c.name;
  }
}

TEST(LengthSpec, TermsRoundToWholeMilliPointsHalfAwayFromZero) {
  // Half a milli-point (as near as a float gets) and one and a half: both round away from zero.
  EXPECT_EQ(LengthSpec::Percent(0.0005f).resolve_width(pt(1), Pt{}, Pt{}), mpt(1));
  EXPECT_EQ(LengthSpec::Percent(-0.0005f).resolve_width(pt(1), Pt{}, Pt{}), mpt(-1));
  // 0.0015 of 1 pt is 1.5 milli-points and becomes 2. Below, 0.4 falls to 0 and -333.33 becomes
  // -333, so rounding goes to the nearest value and not outward.
  EXPECT_EQ(CalcLength({Pt{}, 0.0015f, 0, 0}).resolve(pt(1), Pt{}, Pt{}), mpt(2));
  EXPECT_EQ(LengthSpec::Percent(0.0004f).resolve_width(pt(1), Pt{}, Pt{}), Pt{});
  EXPECT_EQ(LengthSpec::Em(-1.0f / 3.0f).resolve_width(Pt{}, pt(1), Pt{}), mpt(-333));
}

TEST(LengthSpec, EqualityComparesTagThenPayload) {
  EXPECT_EQ(LengthSpec::Percent(0.5f), LengthSpec::Percent(0.5f));
  // Payloads compare as floats do, so a NaN spec is unequal even to an identical one, while 0.0
  // and -0.0 are equal.
  EXPECT_NE(LengthSpec::Percent(kNaN), LengthSpec::Percent(kNaN));
  EXPECT_EQ(LengthSpec::Em(0.0f), LengthSpec::Em(-0.0f));
  EXPECT_NE(LengthSpec::Points(Pt{}), LengthSpec::Auto());
  EXPECT_NE(LengthSpec::Percent(0.5f), LengthSpec::Em(0.5f));
  EXPECT_NE(LengthSpec::Percent(0.5f), LengthSpec::Points(pt(50)));  // even where both give 50 pt
  EXPECT_EQ(LengthSpec::Inherit(), LengthSpec::Inherit());
  EXPECT_NE(LengthSpec::Inherit(), LengthSpec::Initial());
  EXPECT_EQ(LengthSpec::Calc({pt(1), 0.5f, 1, 2}), LengthSpec::Calc({pt(1), 0.5f, 1, 2}));
  EXPECT_NE(LengthSpec::Calc({pt(1), 0.5f, 1, 2}), LengthSpec::Calc({pt(1), 0.5f, 1, 3}));
  EXPECT_NE(LengthSpec::Calc({pt(1), kNaN, 1, 2}), LengthSpec::Calc({pt(1), kNaN, 1, 2}));
}

TEST(LengthSpec, ReportsUnsetAndReferenceDependence) {
  EXPECT_TRUE(LengthSpec::Auto().is_unset());
  EXPECT_TRUE(LengthSpec::Inherit().is_unset());
  EXPECT_TRUE(LengthSpec::Initial().is_unset());
  EXPECT_FALSE(LengthSpec::Points(Pt{}).is_unset());
  // A plain percentage depends on the reference by its kind, even at 0. A calc length looks at its
  // percentage instead: 0 means no dependence, and NaN, being unequal to 0, still counts.
  EXPECT_TRUE(LengthSpec::Percent(0).depends_on_reference());
  EXPECT_TRUE(LengthSpec::Calc({pt(1), kNaN, 0, 0}).depends_on_reference());
  EXPECT_FALSE(LengthSpec::Calc({pt(1), 0, 3, 0}).depends_on_reference());
  EXPECT_FALSE(LengthSpec::Em(2).depends_on_reference());
}

}  // namespace
}  // namespace vellumdex::flowable

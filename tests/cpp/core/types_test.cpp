/*
 * Checks the fixed-point length Pt and the number printer and parser. Pt values are compared at
 * two scales: raw units, 2^32 to a point, and milli-points, 1000 to a point. Tables of literal
 * cases fix the rounding, saturation and text forms, and the last test compares the conversions
 * between the two scales with exact 128-bit arithmetic. The tests share only the two non-finite
 * constants and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "core/types.h"

using vellumdex::types::Pt;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Pt, OperationTable) {
  // Results are computed while the table is built and compared afterwards, so a wrong row is
  // reported by its label and the rest still run. Halves round away from zero: 5 / 2 is 2.5 and
  // becomes 3, and -5 / 2 becomes -3.
  struct Case {
    const char* what;
    Pt got;
    Pt want;
  } cases[] = {
      {"from NaN", Pt::from_f32(kNaN), Pt::zero()},
      {"from +inf", Pt::from_f32(kInf), Pt::zero()},
      {"from -inf", Pt::from_f32(-kInf), Pt::zero()},
      {"from 1e30 saturates", Pt::from_f32(1e30f), Pt::max()},
      {"from -1e30 saturates", Pt::from_f32(-1e30f), Pt::min()},
      {"0.0005 is one milli-point", Pt::from_f32(0.0005f), Pt::from_millis(1)},
      {"-0.0005 is minus one milli-point", Pt::from_f32(-0.0005f), Pt::from_millis(-1)},
      {"0.0004 rounds to zero", Pt::from_f32(0.0004f), Pt::zero()},
      {"0.0025f lies below 2.5 mpt", Pt::from_f32(0.0025f), Pt::from_millis(2)},
      {"addition saturates", Pt::max() + Pt::max(), Pt::max()},
      {"subtraction saturates", Pt::min() - Pt::max(), Pt::min()},
      {"divide by zero", Pt::from_millis(7) / 0, Pt::zero()},
      {"mul_ratio den 0", Pt::from_millis(7).mul_ratio(3, 0), Pt::zero()},
      {"5 mpt / 2", Pt::from_millis(5) / 2, Pt::from_millis(3)},
      {"-5 mpt / 2", Pt::from_millis(-5) / 2, Pt::from_millis(-3)},
      {"5 mpt / -2", Pt::from_millis(5) / -2, Pt::from_millis(-3)},
      {"mul_ratio 10 * 1/3", Pt::from_millis(10).mul_ratio(1, 3), Pt::from_millis(3)},
      {"mul_ratio halves away", Pt::from_millis(-5).mul_ratio(1, 2), Pt::from_millis(-3)},
      {"times NaN", Pt::new_pt(10) * kNaN, Pt::zero()},
      {"infinite product", Pt::new_pt(1000) * 1e38f, Pt::zero()},
      {"times 0.5", Pt::new_pt(10) * 0.5f, Pt::new_pt(5)},
      {"sum of milli-points", Pt::from_f32(1.5f) + Pt::from_f32(0.001f), Pt::from_millis(1501)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what << ": " << c.got.to_text();
}

TEST(Pt, RoundTripsAndConversions) {
  // The largest value is 2^31 - 1 whole points, the most that fits in a signed 64-bit raw value
  // with 32 fraction bits. One milli-point spans about 4.29 million raw units, so rounding to raw
  // and back recovers the same count.
  for (int64_t m : {0LL, 1LL, -1LL, 999LL, 123456789LL, -987654321LL, 2147483647000LL}) {
    EXPECT_EQ(Pt::from_millis(m).to_millis(), m);
  }
  EXPECT_EQ(Pt::new_pt(12).to_f32(), 12.0f);
}

TEST(Pt, TextForm) {
  EXPECT_EQ(Pt::new_pt(1).to_text(), "Pt(1)");
  EXPECT_EQ(Pt::from_millis(-2500).to_text(), "Pt(-2.5)");
  EXPECT_EQ(Pt::from_millis(1).to_text(), "Pt(0.001)");
  EXPECT_NE(Pt::from_millis(1).to_text(), Pt::from_millis(2).to_text());
  // Raw 1 and raw 2 both round to 0 milli-points, so the text has to carry more digits than the
  // milli-point value to tell them apart.
  EXPECT_NE(Pt::from_raw(1).to_text(), Pt::from_raw(2).to_text());
  vellumdex::types::Size s{Pt::new_pt(1), Pt::new_pt(2)};
  EXPECT_EQ(s.to_text(), "Size { width: Pt(1), height: Pt(2) }");
  EXPECT_EQ(vellumdex::Color::black().to_text(), "Color { r: 0.0, g: 0.0, b: 0.0 }");
  vellumdex::types::Shading axial = vellumdex::types::AxialShading{0, 0, 10, 0, {}};
  EXPECT_EQ(vellumdex::types::shading_to_text(axial), "Axial { x0: 0.0, y0: 0.0, x1: 10.0, y1: 0.0, stops: [] }");
}

TEST(NumberText, FloatPrinter) {
  using vellumdex::number_text::format_f32;
  using vellumdex::number_text::format_f64;
  // Comparing text rather than floats lets NaN equal its expected value and keeps -0.0 distinct
  // from 0.0. The rows also bracket the change to exponent form: 0.0001 and 1e15 are written out,
  // 1e-5 and 1.5e16 are not.
  struct Case {
    std::string got, want;
  } cases[] = {
      {format_f32(1.0f), "1.0"},       {format_f32(0.5f), "0.5"},         {format_f32(1e-5f), "1e-5"},
      {format_f32(1.5e16f), "1.5e16"}, {format_f32(0.0001f), "0.0001"},   {format_f32(kNaN), "NaN"},
      {format_f32(kInf), "inf"},       {format_f32(-kInf), "-inf"},       {format_f32(-0.0f), "-0.0"},
      {format_f32(0.1f), "0.1"},       {format_f64(1e15), "1000000000000000.0"}, {format_f64(-2.25), "-2.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(NumberText, FloatParser) {
  using vellumdex::number_text::parse_f64;
  EXPECT_EQ(parse_f64("+1.5"), 1.5);
  EXPECT_EQ(parse_f64("-2e3"), -2000.0);
  EXPECT_EQ(parse_f64(".5"), 0.5);
  // The C library's strtod would accept hexadecimal, "nan" and "nan(1)". Here hexadecimal is
  // refused, the non-finite words need the option, and the form with a payload is refused even
  // with it.
  EXPECT_FALSE(parse_f64("0x10"));
  EXPECT_FALSE(parse_f64("nan"));
  EXPECT_FALSE(parse_f64("nan(1)", {.allow_non_finite = true}));
  EXPECT_TRUE(std::isinf(*parse_f64("-Infinity", {.allow_non_finite = true})));
  EXPECT_TRUE(std::isnan(*parse_f64("NaN", {.allow_non_finite = true})));
  EXPECT_FALSE(parse_f64(""));
  // The whole text must be a number: a valid prefix such as 1.5 is not enough.
  EXPECT_FALSE(parse_f64("1.5px"));
  EXPECT_FALSE(parse_f64("+"));
}

TEST(Pt, FastRoundingMatchesExactFormulas) {
  // The reference: the exact 128-bit formulas, checked over a spread of magnitudes and both signs.
  using i128 = __int128;
  // Half the divisor, with the sign of the input, is added before a division that truncates, so
  // halves round away from zero on both sides. Raw 2^31, half a point, gives 500.5 before
  // truncation and so 500.
  auto ref_millis = [](int64_t a) {
    i128 s = a >= 0 ? 1 : -1;
    return static_cast<int64_t>((i128{a} * 1000 + s * (i128{1} << 31)) / (i128{1} << 32));
  };
  // The product can need about 95 bits, hence the 128-bit type. One milli-point gives (4294967296
  // + 500) / 1000, truncated to 4294967; results outside 64 bits are clamped to the nearer limit.
  auto ref_raw = [](int64_t m) {
    i128 s = m >= 0 ? 1 : -1;
    i128 r = (i128{m} * (i128{1} << 32) + s * 500) / 1000;
    if (r > INT64_MAX) return INT64_MAX;
    if (r < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(r);
  };
  // A fixed seed makes each run test the same values. It must not be zero, since the xorshift
  // steps below would then yield zero for ever.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13; x ^= x >> 7; x ^= x << 17;
    // Shifts of 0 to 62 spread the values from full width down to two bits. As 63 is odd, each
    // shift meets both even and odd i in turn, and so both signs.
    int shift = i % 63;
    int64_t a = static_cast<int64_t>(x >> shift) * ((i & 1) ? -1 : 1);
    ASSERT_EQ(Pt::from_raw(a).to_millis(), ref_millis(a)) << a;
    ASSERT_EQ(Pt::from_millis(a).raw(), ref_raw(a)) << a;
  }
  // The random values are unlikely to hit the limits, where from_millis has to saturate and
  // negating the minimum would overflow.
  for (int64_t edge : {INT64_MAX, INT64_MIN, INT64_MIN + 1, int64_t{0}, int64_t{-1}, int64_t{1}}) {
    EXPECT_EQ(Pt::from_raw(edge).to_millis(), ref_millis(edge));
    EXPECT_EQ(Pt::from_millis(edge).raw(), ref_raw(edge));
  }
}

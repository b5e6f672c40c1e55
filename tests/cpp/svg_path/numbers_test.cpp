/*
 * Checks number and flag scanning in path data, the reading of attribute numbers and gradient
 * coordinates, and matrix products. The path scanner keeps a position that can move on even when a
 * read fails, so calls on one parser depend on their order; the attribute functions take a whole
 * string at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "svg/matrix.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {
namespace {

TEST(PathParser, ScansNumbersAndLeavesCommandLetters) {
  // A sign or a second decimal point ends a number, so 10-5 gives two values and 1.5.5 gives 1.5
  // and 0.5.
  PathParser p("10-5 1.5.5 5. +.5e1 L");
  std::vector<float> got;
  while (auto v = p.next_number()) got.push_back(*v);
  EXPECT_EQ(got, (std::vector<float>{10, -5, 1.5f, 0.5f, 5, 5}));
  EXPECT_EQ(p.peek(), 'L');  // left for the caller

  PathParser bad("1e+ 7");
  EXPECT_FALSE(bad.next_number().has_value());
  EXPECT_EQ(bad.position(), 3u);  // after the consumed "1e+"
  EXPECT_EQ(bad.next_number(), 7.0f);

  // A value out of float range is consumed although it fails, so the third call reaches 3e38.
  PathParser huge("1e39 -1e39 3e38");
  EXPECT_FALSE(huge.next_number().has_value());
  EXPECT_FALSE(huge.next_number().has_value());
  EXPECT_EQ(huge.next_number(), 3e38f);
}

TEST(PathParser, ArcFlags) {
  // A lone "0" or "1" byte is a flag by itself, even when digits follow; other numbers count above 0.5.
  PathParser p("1150 0.7,2 .2x");
  EXPECT_EQ(p.next_flag(), true);
  EXPECT_EQ(p.next_flag(), true);
  EXPECT_EQ(p.next_number(), 50.0f);
  EXPECT_EQ(p.next_flag(), false);  // the "0" of "0.7"
  EXPECT_EQ(p.next_flag(), true);   // ".7"
  EXPECT_EQ(p.next_flag(), true);   // "2"
  EXPECT_EQ(p.next_flag(), false);  // ".2"
  EXPECT_FALSE(p.next_flag().has_value());
}

TEST(SvgNumbers, AttributeNumbersIgnoreUnits) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // Trailing px is stripped before pt: 5ptpx loses both, but 5pxpt is left with 5px, which does
  // not read.
  const Case cases[] = {
      {"12mm", 12}, {"12 px", 12}, {"3in", 3}, {" 4.5 ", 4.5f}, {"5pxpx", 5}, {"5ptpx", 5}, {"5pxpt", std::nullopt},
      {"5%", std::nullopt}, {"abc", std::nullopt}, {"\u00a07pt\u3000", 7},
      // Non-finite values are unreadable, so they never reach opacities, stops or coordinates.
      {"inf", std::nullopt}, {"-Infinity", std::nullopt}, {"nan", std::nullopt}, {"NaNpx", std::nullopt},
      {"1e39", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

TEST(SvgNumbers, GradientCoordinates) {
  // The flag is true for percentages, stored as fractions (50% is 0.5), and for the fallback
  // value; a plain number has false.
  EXPECT_EQ(parse_coord("50%", 0), (Coord{0.5f, true}));
  EXPECT_EQ(parse_coord(" 25 % ", 0), (Coord{0.25f, true}));
  EXPECT_EQ(parse_coord("20", 0), (Coord{20, false}));
  EXPECT_EQ(parse_coord("20px", 0), (Coord{20, false}));
  EXPECT_EQ(parse_coord("abc", 0.5f), (Coord{0.5f, true}));
  EXPECT_EQ(parse_coord("x%", 0.5f), (Coord{0.5f, true}));
  EXPECT_EQ(parse_coord("nan%", 0.5f), (Coord{0.5f, true}));
  EXPECT_EQ(parse_coord("inf", 0), (Coord{0, true}));
  EXPECT_EQ(parse_coord(std::nullopt, 1), (Coord{1, true}));
}

TEST(SvgMatrix, ProductAppliesTheRightFactorFirst) {
  const Matrix translate{1, 0, 0, 1, 10, 0};
  const Matrix scale{2, 0, 0, 2, 0, 0};
  float x = 0, y = 0;
  // The scale acts first: 1 * 2 + 10 = 12. The swapped product below translates first: (1 + 10) *
  // 2 = 22.
  Matrix::mul(translate, scale).apply(1, 1, x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 2);
  Matrix::mul(scale, translate).apply(1, 1, x, y);
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 2);
  const Matrix m{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Matrix::mul(Matrix::identity(), m), m);
  EXPECT_EQ(Matrix::mul(m, Matrix::identity()), m);
  // The last two values are the point (5, 6) mapped through m: 1 * 5 + 3 * 6 + 5 = 28 and 2 * 5 +
  // 4 * 6 + 6 = 40.
  EXPECT_EQ(Matrix::mul(m, m), (Matrix{7, 10, 15, 22, 28, 40}));
}

}  // namespace
}  // namespace vellumdex::svg

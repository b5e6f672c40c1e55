/*
 * Checks how a replaced element, here an image, gets its size from given sides, a ratio, limits
 * and the available width. Each case starts from the same image, changes a few fields and compares
 * the resolved size. A side that is not given follows from the other through the ratio, or from
 * the fallback where there is none. The later tests cover the two sizes found without an available
 * width: the unstretched one, and the least width, where percentages are taken of nothing.
 */
#include "layout/replaced_sizing.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }
Size sz(double w, double h) { return Size{pt(w), pt(h)}; }

// An image of natural size 150 x 75 pt (ratio 2), 48 x 36 pt for a side no ratio gives.
ReplacedSizing image() {
  ReplacedSizing s;
  s.ratio = 2.0f;
  s.natural = sz(150, 75);
  s.fallback = sz(48, 36);
  return s;
}

// set changes a fresh image in place, avail is the available width in points, and expected is the
// resolved size.
struct Case {
  const char* name;
  std::function<void(ReplacedSizing&)> set;
  double avail;
  Size expected;
};

TEST(ReplacedSizing, GivenSidesRatioAndLimits) {
  const Case cases[] = {
      {"natural", [](ReplacedSizing&) {}, 400, sz(150, 75)},
      // max-width: 100% holds a wide image in a narrow box and leaves a narrow one alone, at its ratio.
      {"max-width 100% in a narrow box", [](ReplacedSizing& s) { s.max_width = LengthSpec::Percent(1); }, 100,
       sz(100, 50)},
      {"max-width 100% in a wide box", [](ReplacedSizing& s) { s.max_width = LengthSpec::Percent(1); }, 400,
       sz(150, 75)},
      {"width 50%", [](ReplacedSizing& s) { s.relative_width = LengthSpec::Percent(0.5f); }, 400, sz(200, 100)},
      {"width 50% of nothing is auto", [](ReplacedSizing& s) { s.relative_width = LengthSpec::Percent(0.5f); }, 0,
       sz(150, 75)},
      {"width 50% held by max-width",
       [](ReplacedSizing& s) {
         // Half of 400 is 200, cut to 100 by the limit; the height follows from the limited width,
         // 100 / 2 = 50.
         s.relative_width = LengthSpec::Percent(0.5f);
         s.max_width = LengthSpec::Points(pt(100));
       },
       400, sz(100, 50)},
      {"given width held, height from it",
       [](ReplacedSizing& s) {
         // The limit is 100% of the 200 pt available, so 300 becomes 200 before the height is
         // derived.
         s.width = pt(300);
         s.max_width = LengthSpec::Percent(1);
       },
       200, sz(200, 100)},
      {"both given: each side alone",
       [](ReplacedSizing& s) {
         // With both sides given the ratio plays no part: the width is cut to 200 and the height
         // stays at 40.
         s.width = pt(300);
         s.height = pt(40);
         s.max_width = LengthSpec::Points(pt(200));
       },
       400, sz(200, 40)},
      {"given height, width from it and then limited",
       [](ReplacedSizing& s) {
         // The height of 100 gives a width of 200, which is then cut to 120. The given height is
         // not reduced with it, so the ratio is lost.
         s.height = pt(100);
         s.max_width = LengthSpec::Points(pt(120));
       },
       400, sz(120, 100)},
      {"given height limited first",
       [](ReplacedSizing& s) {
         // The height is limited to 30 before the width is derived, so the width is 60 and not
         // 200.
         s.height = pt(100);
         s.max_height = pt(30);
       },
       400, sz(60, 30)},
      // Both sides auto: the table of CSS 2 section 10.4.
      {"over max-height", [](ReplacedSizing& s) { s.max_height = pt(30); }, 400, sz(60, 30)},
      {"under min-width", [](ReplacedSizing& s) { s.min_width = LengthSpec::Points(pt(300)); }, 400, sz(300, 150)},
      {"under min-width, held by max-height",
       [](ReplacedSizing& s) {
         // Widening to 300 would make the image 150 pt high, above the limit of 100. The height
         // stops there while the width keeps its minimum, so the ratio gives way.
         s.min_width = LengthSpec::Points(pt(300));
         s.max_height = pt(100);
       },
       400, sz(300, 100)},
      {"under min-height", [](ReplacedSizing& s) { s.min_height = pt(100); }, 400, sz(200, 100)},
      {"over both, height the tighter",
       [](ReplacedSizing& s) {
         // The width limit asks for a scale of 100 / 150 and the height limit for 20 / 75. The
         // smaller scale meets both limits, giving 40 by 20.
         s.max_width = LengthSpec::Points(pt(100));
         s.max_height = pt(20);
       },
       400, sz(40, 20)},
      {"over both, width the tighter",
       [](ReplacedSizing& s) {
         // Now the width asks for the smaller scale, 30 / 150, and the height follows as 15.
         s.max_width = LengthSpec::Points(pt(30));
         s.max_height = pt(50);
       },
       400, sz(30, 15)},
      {"under both",
       [](ReplacedSizing& s) {
         // The minimum width asks for a scale of 2 and the minimum height for 200 / 75. The larger
         // one meets both, giving 400 by 200.
         s.min_width = LengthSpec::Points(pt(300));
         s.min_height = pt(200);
       },
       400, sz(400, 200)},
      {"under min-width, over max-height",
       [](ReplacedSizing& s) {
         // The limits pull in opposite directions, so no single scale satisfies them: each side
         // takes its own limit and the ratio is dropped.
         s.min_width = LengthSpec::Points(pt(200));
         s.max_height = pt(50);
       },
       400, sz(200, 50)},
      {"over max-width, under min-height",
       [](ReplacedSizing& s) {
         s.max_width = LengthSpec::Points(pt(100));
         s.min_height = pt(100);
       },
       400, sz(100, 100)},
      {"min-width above max-width wins",
       [](ReplacedSizing& s) {
         // The minimum of 120 overrides the maximum of 100, and the height follows as 60.
         s.min_width = LengthSpec::Points(pt(120));
         s.max_width = LengthSpec::Points(pt(100));
       },
       400, sz(120, 60)},
      {"no ratio: each side alone",
       [](ReplacedSizing& s) {
         // Without a ratio, cutting the width to 20 leaves the height at the natural 36.
         s.ratio.reset();
         s.natural = s.fallback;
         s.max_width = LengthSpec::Points(pt(20));
       },
       400, sz(20, 36)},
      {"no ratio: the missing side falls back", [](ReplacedSizing& s) {
         s.ratio.reset();
         s.width = pt(10);
       },
       400, sz(10, 36)},
      {"fills the available width",
       [](ReplacedSizing& s) { s.natural_fills_width = true; }, 300, sz(300, 150)},
      {"fills the width up to max-width",
       [](ReplacedSizing& s) {
         // Filling would give 300; the limit brings it to 100 and the height to 50.
         s.natural_fills_width = true;
         s.max_width = LengthSpec::Points(pt(100));
       },
       300, sz(100, 50)},
      {"a given height stops the filling",
       [](ReplacedSizing& s) {
         // The width comes from the given height, 10 * 2 = 20, instead of from the 300 pt
         // available.
         s.natural_fills_width = true;
         s.height = pt(10);
       },
       300, sz(20, 10)},
      {"at least 1 pt", [](ReplacedSizing& s) { s.width = Pt{}; }, 400, sz(1, 1)},
  };
  for (const Case& c : cases) {
    // A new image for each case, so settings cannot carry over from the one before.
    ReplacedSizing s = image();
    c.set(s);
    EXPECT_EQ(s.resolve(pt(c.avail)), c.expected) << c.name;
  }
}

TEST(ReplacedSizing, UnstretchedAndDependence) {
  ReplacedSizing fixed = image();
  fixed.width = pt(100);
  // A limit in points needs no available width, so it still applies when unstretched: 100 is cut
  // to 80 and the height becomes 40.
  fixed.max_width = LengthSpec::Points(pt(80));
  EXPECT_FALSE(fixed.depends_on_available_width());
  EXPECT_EQ(fixed.unstretched(), sz(80, 40));

  // Lengths against the available width count as auto (no limit) when unstretched.
  ReplacedSizing relative = image();
  relative.relative_width = LengthSpec::Percent(0.5f);
  relative.max_width = LengthSpec::Percent(1);
  // A minimum in points still counts when unstretched, but the natural height of 75 is already
  // above it.
  relative.min_height = pt(10);
  EXPECT_TRUE(relative.depends_on_available_width());
  EXPECT_EQ(relative.unstretched(), sz(150, 75));

  ReplacedSizing filling = image();
  filling.natural_fills_width = true;
  EXPECT_TRUE(filling.depends_on_available_width());
  EXPECT_EQ(filling.unstretched(), sz(150, 75));
  // A given width takes precedence over filling, so the dependence ends although the flag is still
  // set.
  filling.width = pt(10);
  EXPECT_FALSE(filling.depends_on_available_width());
}

TEST(ReplacedSizing, LeastWidthWithPercentagesTakenOfNothing) {
  // The image unstretched is 150 pt wide; what it adds at least to the widths of the box around it.
  const std::pair<const char*, std::function<void(ReplacedSizing&)>> shrinking[] = {
      {"width 100%", [](ReplacedSizing& s) { s.relative_width = LengthSpec::Percent(1); }},
      {"max-width 100%", [](ReplacedSizing& s) { s.max_width = LengthSpec::Percent(1); }},
      {"a given width under max-width 100%",
       [](ReplacedSizing& s) {
         s.width = pt(300);
         s.max_width = LengthSpec::Percent(1);
       }},
      {"filling the width", [](ReplacedSizing& s) { s.natural_fills_width = true; }},
  };
  for (const auto& [name, set] : shrinking) {
    ReplacedSizing s = image();
    set(s);
    // The argument is the unstretched width. In each of these cases the width can shrink with the
    // space around it, so none of the 150 pt is demanded, not even by the given width of 300.
    EXPECT_EQ(s.least_width(pt(150)), Pt{}) << name;
  }
  // A length in the percentage and the minimum remain; lengths alone keep the unstretched width.
  ReplacedSizing calc = image();
  // 20 pt plus 100% of nothing leaves 20.
  calc.relative_width = LengthSpec::Calc(CalcLength{pt(20), 1.0f});
  EXPECT_EQ(calc.least_width(pt(150)), pt(20));
  ReplacedSizing held = image();
  held.relative_width = LengthSpec::Percent(1);
  // The percentage alone would give 0; the minimum in points raises it to 40.
  held.min_width = LengthSpec::Points(pt(40));
  EXPECT_EQ(held.least_width(pt(150)), pt(40));
  ReplacedSizing limited = image();
  limited.max_width = LengthSpec::Points(pt(80));
  // A percentage in the minimum does not make the width shrinkable: of nothing it is 0, and the 80
  // pt set by the fixed maximum remain.
  limited.min_width = LengthSpec::Percent(0.5f);
  EXPECT_EQ(limited.least_width(pt(80)), pt(80));
}

}  // namespace
}  // namespace vellumdex::flowable

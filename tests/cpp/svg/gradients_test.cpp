/*
 * Exercises the collection of SVG gradient definitions: markup and optional CSS go in, and a table
 * from id to linear or radial definition comes out. The tests read stops, coordinates, units and
 * href inheritance straight from that table, and the last one runs the compiler to see a fill
 * become a resolved shading. The expected lists also pin the order of the stops, which is document
 * order and not offset order.
 */
#include <gtest/gtest.h>

#include "css/stylesheet.h"
#include "svg/gradients.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::Xml;
using types::Color;
using types::ShadingStop;

// The document and the rules are locals, so the returned table must not refer into either of them.
GradientTable gradients(const char* svg, const char* css = nullptr) {
  Xml x(svg);
  std::vector<SvgCssRule> rules;
  if (css) {
    uint64_t order = 0;
    collect_svg_style_rules(css::parse_stylesheet(css).value().rules, rules, order);
  }
  return collect_gradients(x.doc, rules);
}

// An unknown id gives the same empty list as a gradient without stops, so a test that must tell
// them apart has to look in the table itself.
std::vector<ShadingStop> stops(const GradientTable& t, const char* id) {
  auto it = t.find(id);
  if (it == t.end()) return {};
  return std::visit([](const auto& d) { return d.stops; }, it->second);
}

const Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

TEST(SvgGradients, Stops) {
  const GradientTable t = gradients(
      "<svg><linearGradient id='g'>"
      "<stop offset='50%' stop-color='#ff0000'/><stop offset=' 25 % ' stop-color='#00ff00'/>"
      "<stop offset='0.3'/>"                                               // no colour: dropped
      "<stop offset='1.5' stop-color='#0000ff'/><stop offset='-1' stop-color='#0000ff'/>"
      "<stop offset='0.8' stop-color='#00ff00' style='stop-color: bogus'/>"  // the style wins and reads nothing
      "<stop offset='0.2' stop-color='#00ff00' style='fill: red; STOP-COLOR: #0000ff'/>"
      "<stop stop-color='#ff0000'/><stop offset='1px' stop-color='#ff0000'/><stop offset='nan' stop-color='red'/>"
      "<g><stop offset='0' stop-color='red'/></g>"
      "</linearGradient></svg>");
  // Offsets are clamped to the range 0 to 1, so 1.5 becomes 1 and -1 becomes 0, but a stop whose
  // offset is missing, has a px unit or is NaN is dropped. The stop inside the g is dropped too,
  // as it is not a direct child of the gradient.
  EXPECT_EQ(stops(t, "g"), (std::vector<ShadingStop>{{0.5f, kRed}, {0.25f, kGreen}, {1, kBlue}, {0, kBlue},
                                                     {0.2f, kBlue}}));
}

TEST(SvgGradients, StopColoursInEveryOpaqueCssForm) {
  const GradientTable t = gradients(
      "<svg><linearGradient id='g'>"
      "<stop offset='0' stop-color='#00f'/><stop offset='0.5' stop-color='rgb(255, 0, 0)'/>"
      "<stop offset='0.6' style='stop-color: Lime'/><stop id='s' offset='0.65'/>"
      "<stop offset='0.7' stop-color='#ff000080'/>"  // translucent: no opacity to carry it, dropped as before
      "<stop offset='1' stop-color='#FF0000FF'/></linearGradient></svg>",
      "#s { stop-color: #00f }");
  EXPECT_EQ(stops(t, "g"),
            (std::vector<ShadingStop>{{0, kBlue}, {0.5f, kRed}, {0.6f, kGreen}, {0.65f, kBlue}, {1, kRed}}));
}

TEST(SvgGradients, StopColoursFromRules) {
  const GradientTable t = gradients(
      "<svg><linearGradient id='g'><stop id='s' offset='0'/><stop offset='1' style='stop-color: #00ff00'/>"
      "</linearGradient></svg>",
      "stop { stop-color: #ff0000 !important } #s { stop-color: #0000ff } stop { stop-color: #0000ff }");
  // The !important type rule beats both the more specific #s rule and the later plain rule, giving
  // red. The second stop's style attribute still wins over it, giving green.
  EXPECT_EQ(stops(t, "g"), (std::vector<ShadingStop>{{0, kRed}, {1, kGreen}}));
}

TEST(SvgGradients, DefinitionsAndUnits) {
  const GradientTable t = gradients(
      "<svg><linearGradient id='a' x2='50%'/><linearGradient id='a' gradientUnits='userSpaceOnUse' x1='10'"
      " gradientTransform='translate(5)'/>"
      "<radialGradient id='b' fx='0' gradientUnits=' userSpaceOnUse'/><radialGradient id='c' cx='20%' r='3'"
      " gradientUnits='userspaceonuse'/><LinearGradient id='d'/><linearGradient/></svg>");
  // The later 'a' replaces the earlier one whole, so its x2 is the default 100% and not 50%. The
  // element name in the wrong case and the gradient without an id add no entry, which leaves
  // three.
  ASSERT_EQ(t.size(), 3u);
  const auto& a = std::get<LinearGradientDef>(t.at("a"));
  EXPECT_TRUE(a.user_space);
  EXPECT_EQ(a.x1, (GradientCoord{10, false}));
  EXPECT_EQ(a.x2, (GradientCoord{1, true}));
  EXPECT_EQ(a.transform, (Matrix{1, 0, 0, 1, 5, 0}));
  const auto& b = std::get<RadialGradientDef>(t.at("b"));
  // The units keyword is matched exactly: the leading space in b and the lower-case s in c both
  // leave the gradient in bounding-box units.
  EXPECT_FALSE(b.user_space);
  EXPECT_EQ(b.cx, (GradientCoord{0.5f, true}));
  EXPECT_FALSE(b.transform.has_value());
  const auto& c = std::get<RadialGradientDef>(t.at("c"));
  EXPECT_FALSE(c.user_space);
  EXPECT_EQ(c.cx, (GradientCoord{0.2f, true}));
  EXPECT_EQ(c.r, (GradientCoord{3, false}));
}

TEST(SvgGradients, StopsAreInheritedOnceThroughHref) {
  const GradientTable t = gradients(
      "<svg><linearGradient id='a' href='#b'/>"
      "<linearGradient id='b' xlink:href=' \"#c\" '/>"
      "<linearGradient id='c'><stop offset='0' stop-color='red'/></linearGradient>"
      "<linearGradient id='own' href='#c'><stop offset='1' stop-color='blue'/></linearGradient>"
      "<radialGradient id='lost' href='#nowhere'/></svg>");
  // b takes c's stops, but a's pair came first, when b still had none.
  EXPECT_TRUE(stops(t, "a").empty());
  EXPECT_EQ(stops(t, "b"), (std::vector<ShadingStop>{{0, kRed}}));
  EXPECT_EQ(stops(t, "own"), (std::vector<ShadingStop>{{1, kBlue}}));
  EXPECT_TRUE(stops(t, "lost").empty());
  EXPECT_TRUE(t.count("lost"));
}

TEST(SvgGradients, FillsResolveThroughTheCompiler) {
  // A fill names a gradient defined later in the document.
  const CompiledItems items = test::compile(
      "<svg viewBox='0 0 100 100'><rect width='100' height='50' fill='url(#g)'/><radialGradient id='g'>"
      "<stop offset='0' stop-color='red'/></radialGradient></svg>");
  // Over the 100 x 50 box the default 50% radius comes out as 25, half the height and not half the
  // width.
  EXPECT_EQ(test::path_at(items, 0).style.fill_shading,
            (types::Shading{types::RadialShading{50, 25, 0, 50, 25, 25, {{0, kRed}}}}));
}

}  // namespace
}  // namespace vellumdex::svg

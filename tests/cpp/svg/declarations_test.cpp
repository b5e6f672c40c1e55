/*
 * Checks how SVG style text turns into an SvgStyle by two routes: through the CSS parser and
 * apply_svg_property_list, and through apply_style_string_legacy, which reads the raw text itself.
 * Both change a style in place, so the starting style matters: a value that cannot be used shows
 * up as a field that kept what it had. The remaining tests call the smaller readers for colours,
 * url references, paints and stop colours directly.
 */
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "svg/declarations.h"
#include "svg/paint_text.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::Xml;

// The normal declarations of a style text applied through the CSS parser, as the cascade does.
SvgStyle typed(const char* text, SvgStyle s = {}) {
  // Only the block's normal declarations are applied; important ones are kept apart and do not
  // reach the style. A text that fails to parse is reported and the starting style comes back
  // unchanged.
  css::Parsed<css::DeclarationBlock> block = css::parse_declaration_list(text);
  EXPECT_TRUE(block.ok()) << text;
  if (block.ok()) apply_svg_property_list(block->normal, s);
  return s;
}

TEST(SvgDeclarations, ColoursWithAlphaMultiplyIntoTheOpacity) {
  // Alpha does not stay in the colour: hex 80 is 128, so the paint is plain red and the fill
  // opacity becomes 128/255.
  SvgStyle s = typed("fill: #ff000080");
  EXPECT_EQ(s.fill.color, (types::Color{1, 0, 0}));
  EXPECT_FLOAT_EQ(s.fill_opacity, 128.0f / 255.0f);
  // Each declaration multiplies into the opacity already there, so repeating a translucent fill
  // gives about 0.25, not 0.5. Applying the same declaration twice is therefore not harmless.
  s = typed("fill: #ff000080; fill: #ff000080");
  EXPECT_FLOAT_EQ(s.fill_opacity, (128.0f / 255.0f) * (128.0f / 255.0f));
  // The 50% is expected as 128/255, not as exactly 0.5.
  s = typed("stroke: rgb(0 0 255 / 50%)");
  EXPECT_EQ(s.stroke.color, (types::Color{0, 0, 1}));
  EXPECT_FLOAT_EQ(s.stroke_opacity, 128.0f / 255.0f);
  s = typed("fill: GREEN");
  EXPECT_EQ(s.fill.color, (types::Color{0, 128.0f / 255.0f, 0}));
}

TEST(SvgDeclarations, PaintsWithUrlsAndFallbacks) {
  SvgStyle s = typed("fill: url(#g)");
  EXPECT_EQ(s.fill, (SvgPaint{"g", std::nullopt}));
  // A url with a file before the # is not a reference into this document, so the fallback after it
  // is taken: red here, and no paint at all for none below.
  s = typed("fill: url(other.svg#g) red");
  EXPECT_EQ(s.fill, (SvgPaint{std::nullopt, types::Color{1, 0, 0}}));
  s = typed("fill: url(other.svg#g) none");
  EXPECT_EQ(s.fill, SvgPaint{});
  // Unchanged: no fallback, currentColor, context paints, values that are no paint.
  for (const char* text : {"fill: url(other.svg#g)", "fill: currentColor", "fill: context-fill", "fill: 12px",
                           "fill: red blue", "fill: Canvas", "--fill: red"}) {
    // Each text starts from a fresh style, so black at opacity 1 proves that nothing was written.
    s = typed(text);
    EXPECT_EQ(s.fill, (SvgPaint{std::nullopt, types::Color::black()})) << text;
    EXPECT_EQ(s.fill_opacity, 1) << text;
  }
  s = typed("stroke: none; fill: none");
  EXPECT_EQ(s.fill, SvgPaint{});
  EXPECT_EQ(s.stroke, SvgPaint{});
}

TEST(SvgDeclarations, StrokeProperties) {
  // Only the number of a length is used, so 3mm gives 3. A negative miter limit is raised to 0,
  // while a dash offset may stay negative.
  SvgStyle s = typed("stroke-width: 3mm; stroke-linecap: ROUND; stroke-linejoin: bevel; stroke-miterlimit: -2;"
                     "stroke-dashoffset: -4px; fill-rule: evenodd");
  EXPECT_EQ(s.stroke_width, 3);
  EXPECT_EQ(s.line_cap, 1);
  EXPECT_EQ(s.line_join, 2);
  EXPECT_EQ(s.miter_limit, 0);
  EXPECT_EQ(s.dash_offset, -4);
  EXPECT_TRUE(s.fill_evenodd);
  // The percentage is skipped and -2 is raised to 0. The join and the miter limit keep their
  // defaults of 0 and 4, because neither value is accepted.
  s = typed("stroke-width: 50%; stroke-width: -2; stroke-linejoin: miter-clip; stroke-miterlimit: 3px");
  EXPECT_EQ(s.stroke_width, 0);
  EXPECT_EQ(s.line_join, 0);
  EXPECT_EQ(s.miter_limit, 4);
  EXPECT_EQ(typed("stroke-width: 50%").stroke_width, 1);
  // The inner call starts the style at square, which is 2, so the result shows that an unknown cap
  // keeps the inherited one rather than resetting it.
  EXPECT_EQ(typed("stroke-linecap: bogus; stroke-linejoin: arcs", typed("stroke-linecap: square")).line_cap, 2);
}

TEST(SvgDeclarations, DashArrays) {
  // An odd list is repeated to make it even, so three entries become six. A percentage is dropped
  // before that, which leaves 5 and 10 as a pair that needs no repeating.
  EXPECT_EQ(typed("stroke-dasharray: 5 10 15").dash_array, (std::vector<float>{5, 10, 15, 5, 10, 15}));
  EXPECT_EQ(typed("stroke-dasharray: 5 50% 10").dash_array, (std::vector<float>{5, 10}));
  EXPECT_EQ(typed("stroke-dasharray: 5px, 2mm").dash_array, (std::vector<float>{5, 2}));
  SvgStyle dashed;
  dashed.dash_array = {1, 2};
  EXPECT_TRUE(typed("stroke-dasharray: none", dashed).dash_array.empty());
  // Unlike a percentage, a word that is no length rejects the whole list, so the earlier dashes
  // stay.
  EXPECT_EQ(typed("stroke-dasharray: 5 red", dashed).dash_array, (std::vector<float>{1, 2}));
}

TEST(SvgDeclarations, OpacitiesClampAndMultiply) {
  // The shared opacity multiplies into both: 0.5 times 0.5 is 0.25 for the fill, and the stroke's
  // 2 is first clamped to 1, giving 0.5.
  SvgStyle s = typed("opacity: 0.5; fill-opacity: 50%; stroke-opacity: 2");
  EXPECT_EQ(s.fill_opacity, 0.25f);
  EXPECT_EQ(s.stroke_opacity, 0.5f);
  s = typed("opacity: -1");
  EXPECT_EQ(s.fill_opacity, 0);
  EXPECT_EQ(s.stroke_opacity, 0);
}

TEST(SvgDeclarations, LegacyText) {
  // One style runs through all three calls, so later checks also rely on what earlier calls left
  // behind.
  SvgStyle s;
  apply_style_string_legacy("fill:#00ff00; stroke-linecap:Round", s);
  EXPECT_EQ(s.fill.color, (types::Color{0, 1, 0}));
  EXPECT_EQ(s.line_cap, 0);
  // Names may have any case and spaces around them. The second stroke-width and the nan opacity
  // are skipped, so 2 and 0.5 remain.
  apply_style_string_legacy(" STROKE : url( '#a' ) ;opacity:0.5;stroke-width:2px;stroke-dasharray:5;nonsense;"
                            "fill-rule:EVENODD;stroke-linejoin:round;stroke-width:red;fill-opacity:nan",
                            s);
  EXPECT_EQ(s.stroke, (SvgPaint{"a", std::nullopt}));
  EXPECT_EQ(s.fill_opacity, 0.5f);
  EXPECT_EQ(s.stroke_opacity, 0.5f);
  EXPECT_EQ(s.stroke_width, 2);
  EXPECT_EQ(s.dash_array, (std::vector<float>{5, 5}));
  EXPECT_TRUE(s.fill_evenodd);
  EXPECT_EQ(s.line_join, 1);
  // This route does not strip the important marker, so the text is no colour and the fill stays
  // green.
  apply_style_string_legacy("fill: blue !important; stroke-dasharray: NONE; fill-rule: nonzero", s);
  EXPECT_EQ(s.fill.color, (types::Color{0, 1, 0}));
  EXPECT_TRUE(s.dash_array.empty());
  EXPECT_FALSE(s.fill_evenodd);
}

TEST(SvgDeclarations, ColourText) {
  struct Case {
    const char* text;
    std::optional<types::Color> color;
  };
  // GREEN is expected as 0.5 here, but as 128/255 through the CSS parser. An alpha digit is
  // accepted only at full strength: #F00F is red, #ff000080 is nothing.
  const Case cases[] = {
      {"#FF8000", types::Color{1, 128.0f / 255.0f, 0}}, {" #ff8000 ", types::Color{1, 128.0f / 255.0f, 0}},
      {"GREEN", types::Color{0, 0.5f, 0}}, {"white", types::Color{1, 1, 1}}, {"", std::nullopt},
      {"none", std::nullopt}, {"#gg0000", std::nullopt},
      // The rest of the CSS colour grammar, opaque colours only.
      {"#f00", types::Color{1, 0, 0}}, {"#F00F", types::Color{1, 0, 0}}, {"#ff0000ff", types::Color{1, 0, 0}},
      {"rgb(255,0,0)", types::Color{1, 0, 0}}, {"orange", types::Color{1, 165.0f / 255.0f, 0}},
      {"#ff000080", std::nullopt}, {"rgb(0 0 255 / 0.5)", std::nullopt}, {"transparent", std::nullopt},
      {"currentColor", std::nullopt}, {"#f00 #f00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_color(c.text), c.color) << c.text;
}

TEST(SvgDeclarations, References) {
  // Quotes and inner spaces are removed and text after the closing bracket is ignored, but the
  // bracket itself, a non-empty id and a leading # are required.
  EXPECT_EQ(parse_url_ref("url( '#a' )"), "a");
  EXPECT_EQ(parse_url_ref("URL(#a)"), "a");
  EXPECT_EQ(parse_url_ref("url(\"#a\") red"), "a");
  EXPECT_EQ(parse_url_ref("url(#)"), std::nullopt);
  EXPECT_EQ(parse_url_ref("#a"), std::nullopt);
  EXPECT_EQ(parse_url_ref("url(#a"), std::nullopt);
  EXPECT_EQ(parse_url_ref("url(x.svg#a)"), std::nullopt);

  // The third element carries both attributes and yields c, so href wins over xlink:href. An href
  // into another file yields no id.
  Xml x("<svg><use href=' \"#a\" '/><use xlink:href='#b'/><use href='#c' xlink:href='#d'/><use href='x.svg#e'/>"
        "</svg>");
  std::vector<std::optional<std::string>> ids;
  for (pugi::xml_node n : x.root().children()) ids.push_back(href_id(n));
  EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{"a", "b", "c", std::nullopt}));

  // The same paint is carried through each call. A readable value replaces the whole paint, so a
  // reference drops the colour and a colour drops the reference; bogus changes nothing.
  SvgPaint p{std::nullopt, types::Color{}};
  parse_paint_into("url(#p) red", p);
  EXPECT_EQ(p, (SvgPaint{"p", std::nullopt}));
  parse_paint_into("bogus", p);
  EXPECT_EQ(p, (SvgPaint{"p", std::nullopt}));
  parse_paint_into("#0000ff", p);
  EXPECT_EQ(p, (SvgPaint{std::nullopt, types::Color{0, 0, 1}}));
  parse_paint_into(" NONE ", p);
  EXPECT_EQ(p, SvgPaint{});
}

TEST(SvgDeclarations, StopColoursInRuleText) {
  // The flag selects which declarations count: false skips the important blue and finds red, true
  // finds only blue.
  const char* text = "stop-color: red; stop-color: blue !important";
  EXPECT_EQ(parse_named_stop_color_decl(text, false), (types::Color{1, 0, 0}));
  EXPECT_EQ(parse_named_stop_color_decl(text, true), (types::Color{0, 0, 1}));
  EXPECT_EQ(parse_named_stop_color_decl("STOP-COLOR: white; stop-color: bogus; fill: red", false),
            (types::Color{1, 1, 1}));
  EXPECT_EQ(parse_named_stop_color_decl("stop-color: blue !IMPORTANT", true), std::nullopt);
  EXPECT_EQ(parse_named_stop_color_decl("fill: red", false), std::nullopt);
}

}  // namespace
}  // namespace vellumdex::svg

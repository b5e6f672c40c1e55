#include <gtest/gtest.h>

#include "svg/raster_only_content.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::compile;
using test::path_at;
using test::path_text;

TEST(SvgCompiler, UnreadableDocumentsCompileToNothing) {
  for (const char* svg : {
           "not xml", "<svg><rect width='1' height='1'></svg>",
           "<!DOCTYPE svg [<!ENTITY x 'y'>]><svg><rect width='1' height='1'/></svg>",
           "<SVG><rect width='1' height='1'/></SVG>",  // found, but the children dispatch case-sensitively
           "<html><rect width='1' height='1'/></html>",
       }) {
    EXPECT_TRUE(compile(svg).empty()) << svg;
  }
  // A document type declaration without an internal subset is harmless.
  EXPECT_EQ(compile("<!DOCTYPE svg><svg><rect width='1' height='1'/></svg>").size(), 1u);
  // The root may stand anywhere, with a prefix.
  EXPECT_EQ(compile("<doc><s:svg xmlns:s='http://www.w3.org/2000/svg'><s:rect width='1' height='1'/></s:svg></doc>")
                .size(),
            1u);
}

TEST(SvgCompiler, ViewBoxFitsAndCentres) {
  EXPECT_EQ(viewbox_matrix("0 0 100 50", 200, 200), (Matrix{2, 0, 0, 2, 0, 50}));
  EXPECT_EQ(viewbox_matrix("0,0,100,100 5", 200, 200), (Matrix{2, 0, 0, 2, 0, 0}));
  EXPECT_EQ(viewbox_matrix("10 10 100 100", 100, 100), (Matrix{1, 0, 0, 1, -10, -10}));
  // Without a usable viewBox a user unit is a CSS pixel, not stretched to the box.
  const Matrix css_px{0.75f, 0, 0, 0.75f, 0, 0};
  for (const char* vb : {"0 0 0 10", "0 0 10", "0 0 a 10", "0 0 nan 10", "0 0 -5 10"}) {
    EXPECT_EQ(viewbox_matrix(vb, 200, 200), css_px) << vb;
  }
  EXPECT_EQ(viewbox_matrix(std::nullopt, 200, 200), css_px);
  const CompiledItems items =
      compile("<svg width='500' height='500'><rect x='10' y='10' width='20' height='20'/></svg>");
  EXPECT_EQ(path_text(path_at(items, 0).segments), "M 7.5 7.5, L 22.5 7.5, L 22.5 22.5, L 7.5 22.5, Z");
}

TEST(SvgCompiler, PreserveAspectRatio) {
  struct Case {
    const char* rule;
    Matrix matrix;
  };
  // A 100 x 50 view box in a 200 x 200 box: fitted at 2 (100 high, 100 to spare), covered at 4 (400 wide).
  const Case cases[] = {
      {"xMidYMid meet", {2, 0, 0, 2, 0, 50}},
      {"xMinYMin", {2, 0, 0, 2, 0, 0}},
      {"xMaxYMax meet", {2, 0, 0, 2, 0, 100}},
      {"xMinYMid slice", {4, 0, 0, 4, 0, 0}},
      {"xMidYMid slice", {4, 0, 0, 4, -100, 0}},
      {"xMaxYMin slice", {4, 0, 0, 4, -200, 0}},
      {"none", {2, 0, 0, 4, 0, 0}},
      {"defer xMinYMax", {2, 0, 0, 2, 0, 100}},
      // Unreadable rules keep the default.
      {"xmidymid", {2, 0, 0, 2, 0, 50}},
      {"xMinYMin cover", {2, 0, 0, 2, 0, 50}},
      {"none meet extra", {2, 0, 0, 2, 0, 50}},
  };
  for (const Case& c : cases) EXPECT_EQ(viewbox_matrix("0 0 100 50", 200, 200, c.rule), c.matrix) << c.rule;
  // The view box's origin moves with the scale.
  EXPECT_EQ(viewbox_matrix("10 10 100 50", 200, 200, "none"), (Matrix{2, 0, 0, 4, -20, -40}));
}

TEST(SvgCompiler, ShapePercentagesReferToTheViewport) {
  // Without a view box the viewport is the box in CSS pixels (150pt = 200px); with one, the view box.
  EXPECT_EQ(path_text(path_at(compile("<svg><rect width='100%' height='50%'/></svg>", 150, 75), 0).segments),
            "M 0 0, L 150 0, L 150 37.5, L 0 37.5, Z");
  EXPECT_EQ(path_text(path_at(compile("<svg viewBox='0 0 10 10'><rect x='50%' width='50%' height='100%'/></svg>",
                                      20, 20),
                              0)
                          .segments),
            "M 10 0, L 20 0, L 20 20, L 10 20, Z");
}

TEST(SvgCompiler, PresentationAttributes) {
  auto style_of = [](const char* attrs) {
    const std::string svg = std::string("<svg viewBox='0 0 100 100'><rect width='1' height='1' stroke='red' ") + attrs + "/></svg>";
    const CompiledItems items = compile(svg);
    EXPECT_EQ(items.size(), 1u) << attrs;
    return items.empty() ? SvgStyle{} : path_at(items, 0).style;
  };
  EXPECT_EQ(style_of("stroke-width='3px'").stroke_width, 3);
  EXPECT_EQ(style_of("stroke-width='3mm'").stroke_width, 3);
  EXPECT_EQ(style_of("stroke-width='-2' fill='#000000'").stroke_width, 0);
  EXPECT_EQ(style_of("stroke-width='nan'").stroke_width, 1);
  EXPECT_EQ(style_of("stroke-linecap='Round' stroke-linejoin=' bevel '").line_cap, 0);
  EXPECT_EQ(style_of("stroke-linejoin=' bevel '").line_join, 2);
  EXPECT_TRUE(style_of("fill-rule='EvenOdd'").fill_evenodd);
  EXPECT_EQ(style_of("stroke-dasharray='5'").dash_array, (std::vector<float>{5, 5}));
  EXPECT_EQ(style_of("stroke-dasharray='5,3,2'").dash_array, (std::vector<float>{5, 3, 2, 5, 3, 2}));
  EXPECT_EQ(style_of("stroke-dasharray='5px 2mm'").dash_array, (std::vector<float>{5, 2}));
  EXPECT_EQ(style_of("stroke-dasharray='none'").dash_array, std::vector<float>{});
  EXPECT_EQ(style_of("stroke-dasharray='-1 x'").dash_array, (std::vector<float>{-1, -1}));
  const SvgStyle o = style_of("opacity='0.5' fill-opacity='2' stroke-opacity='inf'");
  EXPECT_EQ(o.fill_opacity, 0.5f);
  EXPECT_EQ(o.stroke_opacity, 0.5f);
  EXPECT_EQ(style_of("stroke-miterlimit='-3'").miter_limit, 0);
}

TEST(SvgCompiler, PaintAttributesReadAsTheirStyleForms) {
  auto style_of = [](const std::string& attrs) {
    // The group's stroke keeps a shape drawn when its fill is none.
    const CompiledItems items = compile("<svg><g stroke='#0f0'><rect width='1' height='1' " + attrs + "/></g></svg>");
    EXPECT_EQ(items.size(), 1u) << attrs;
    return items.empty() ? SvgStyle{} : path_at(items, 0).style;
  };
  for (const char* property : {"fill", "stroke"}) {
    for (const char* value : {"#00f", "#0000FF", "#0000ff80", "#00f8", "blue", "Orange", "rebeccapurple",
                              "rgb(0, 0, 255)", "rgba(0,0,255,0.25)", "hsl(120 100% 25%)", "transparent", "none",
                              "url(#nowhere)", "url(#nowhere) #0f0", "currentColor", "bogus"}) {
      const SvgStyle by_attribute = style_of(std::string(property) + "='" + value + "'");
      const SvgStyle by_style = style_of(std::string("style='") + property + ":" + value + "'");
      const std::string at = std::string(property) + ": " + value;
      EXPECT_EQ(by_attribute.fill, by_style.fill) << at;
      EXPECT_EQ(by_attribute.stroke, by_style.stroke) << at;
      EXPECT_EQ(by_attribute.fill_opacity, by_style.fill_opacity) << at;
      EXPECT_EQ(by_attribute.stroke_opacity, by_style.stroke_opacity) << at;
    }
  }
  // The colours themselves, and alpha multiplying into the opacity the attribute sets.
  EXPECT_EQ(style_of("fill='#00f'").fill, (SvgPaint{std::nullopt, types::Color{0, 0, 1}}));
  const SvgStyle translucent = style_of("fill-opacity='0.5' stroke='#ff000080'");
  EXPECT_EQ(translucent.stroke, (SvgPaint{std::nullopt, types::Color{1, 0, 0}}));
  EXPECT_FLOAT_EQ(translucent.stroke_opacity, 128.0f / 255.0f);
  EXPECT_EQ(style_of("fill=' url( \"#g\" ) '").fill, (SvgPaint{"g", std::nullopt}));
  // A text that is no paint leaves the inherited one.
  const CompiledItems items = compile("<svg><g fill='#0f0'><rect width='1' height='1' fill='red blue'/></g></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill, (SvgPaint{std::nullopt, types::Color{0, 1, 0}}));
}

TEST(SvgCompiler, CascadeOrder) {
  // The style attribute comes after every rule, their !important declarations included.
  CompiledItems items =
      compile("<svg><style>rect { fill: red !important }</style><rect width='1' height='1' style='fill: blue'/></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill.color, (types::Color{0, 0, 1}));
  // Equal specificity: the later rule wins; an id beats a later class.
  items = compile(
      "<svg><style>.a { fill: red } .b { fill: #00ff00 }</style><style>#r { stroke: red } .a { stroke: blue }</style>"
      "<rect id='r' class='a b' width='1' height='1'/></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill.color, (types::Color{0, 1, 0}));
  EXPECT_EQ(path_at(items, 0).style.stroke.color, (types::Color{1, 0, 0}));
  // Rules beat presentation attributes; a CDATA sheet is read; a rejected sheet adds nothing.
  items = compile(
      "<svg><style><![CDATA[ rect { fill: #0000ff } ]]></style><style>rect { fill: red } }{</style>"
      "<rect width='1' height='1' fill='#00ff00'/></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill.color, (types::Color{0, 0, 1}));
  // A style attribute the CSS parser rejects is read as raw text.
  items = compile("<svg><rect width='1' height='1' style='fill: #00ff00; stroke: red; }'/></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill.color, (types::Color{0, 1, 0}));
  EXPECT_EQ(path_at(items, 0).style.stroke.color, (types::Color{1, 0, 0}));
}

TEST(SvgCompiler, OpacitiesMultiplyDownTheTree) {
  const CompiledItems items =
      compile("<svg><g opacity='0.5'><rect width='1' height='1' opacity='0.5' stroke='red'/></g></svg>");
  EXPECT_EQ(path_at(items, 0).style.fill_opacity, 0.25f);
  EXPECT_EQ(path_at(items, 0).style.stroke_opacity, 0.25f);
}

TEST(SvgCompiler, UseReferences) {
  CompiledItems items = compile(
      "<svg viewBox='0 0 100 100'><defs><rect id='r' width='5' height='5' fill='#00ff00'/></defs><use href='#r' x='10'/>"
      "<symbol id='s'><rect width='1' height='1'/></symbol>"
      "<a><rect width='1' height='1'/></a></svg>");
  // The symbol draws nothing on its own; the link draws its content as a group does.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(path_text(path_at(items, 0).segments), "M 10 0, L 15 0, L 15 5, L 10 5, Z");
  EXPECT_EQ(path_text(path_at(items, 1).segments), "M 0 0, L 1 0, L 1 1, L 0 1, Z");
  // The use element's style is the parent of the referenced element's.
  items = compile("<svg><rect id='r' width='1' height='1'/><use xlink:href='#r' y='x' stroke='red'/></svg>");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(path_at(items, 0).style.stroke.color.has_value());
  EXPECT_EQ(path_at(items, 1).style.stroke.color, (types::Color{1, 0, 0}));
  EXPECT_EQ(path_text(path_at(items, 1).segments), path_text(path_at(items, 0).segments));
  // The first element with an id wins.
  items = compile("<svg viewBox='0 0 100 100'><defs><rect id='d' width='1' height='1'/><rect id='d' width='2' height='2'/></defs>"
                  "<use href='#d'/></svg>");
  EXPECT_EQ(path_text(path_at(items, 0).segments), "M 0 0, L 1 0, L 1 1, L 0 1, Z");
}

// A symbol drawn through use is a viewport: (root viewBox 0 0 40 10 in a 40 x 10 pt box, so user units are points)
// the path as drawn, and the clip of the viewport, empty when the symbol's overflow is visible.
TEST(SvgCompiler, SymbolsAreViewportsWhereUsePlacesThem) {
  struct Case {
    const char* symbol;  // attributes of the symbol element
    const char* shape;
    const char* use;  // attributes of the use element
    const char* path;
    const char* clip;
  };
  const Case cases[] = {
      // no viewBox: user units unchanged; no size: the viewport around it (100% of 40 x 10)
      {"", "<path d='M0 -8 L8 -8 L8 0 Z'/>", "x='2' y='9'", "M 2 1, L 10 1, L 10 9, Z",
       "M 2 9, L 42 9, L 42 19, L 2 19, Z"},
      {"overflow='visible'", "<path d='M0 -8 L8 -8 L8 0 Z'/>", "x='2' y='9'", "M 2 1, L 10 1, L 10 9, Z", ""},
      {"style='overflow: auto'", "<path d='M0 0 L1 0 L1 1 Z'/>", "", "M 0 0, L 1 0, L 1 1, Z", ""},
      // the viewBox fitted into the use element's size, centred by default
      {"viewBox='0 0 10 10'", "<rect width='10' height='10'/>", "x='2' width='20' height='10'",
       "M 7 0, L 17 0, L 17 10, L 7 10, Z", "M 2 0, L 22 0, L 22 10, L 2 10, Z"},
      {"viewBox='0 0 10 10' preserveAspectRatio='none'", "<rect width='10' height='10'/>",
       "x='2' width='20' height='10'", "M 2 0, L 22 0, L 22 10, L 2 10, Z", "M 2 0, L 22 0, L 22 10, L 2 10, Z"},
      {"viewBox='5 5 10 10' preserveAspectRatio='xMinYMin'", "<rect x='5' y='5' width='5' height='5'/>",
       "x='2' width='50%' height='10'", "M 2 0, L 7 0, L 7 5, L 2 5, Z", "M 2 0, L 22 0, L 22 10, L 2 10, Z"},
      // the symbol's own size when the use element gives none; its x and y move the viewport
      {"viewBox='0 0 10 10' width='5' height='5' x='1' y='1'", "<rect width='10' height='10'/>", "x='2'",
       "M 3 1, L 8 1, L 8 6, L 3 6, Z", "M 3 1, L 8 1, L 8 6, L 3 6, Z"},
      // percentages inside refer to the symbol's viewport
      {"", "<rect width='50%' height='50%'/>", "width='4' height='2'", "M 0 0, L 2 0, L 2 1, L 0 1, Z",
       "M 0 0, L 4 0, L 4 2, L 0 2, Z"},
  };
  for (const Case& c : cases) {
    const std::string svg = std::string("<svg viewBox='0 0 40 10'><defs><symbol id='s' ") + c.symbol + ">" + c.shape +
                            "</symbol></defs><use href='#s' " + c.use + "/></svg>";
    const CompiledItems items = compile(svg, 40, 10);
    ASSERT_EQ(items.size(), 1u) << svg;
    EXPECT_EQ(path_text(path_at(items, 0).segments), c.path) << svg;
    const std::vector<SvgClip>& clips = items[0].viewport_clips;
    EXPECT_EQ(clips.empty() ? std::string() : path_text(clips.front().segments), c.clip) << svg;
    EXPECT_LE(clips.size(), 1u) << svg;
  }
}

TEST(SvgCompiler, SymbolsDrawOnlyThroughUse) {
  // Met in the tree, a symbol draws nothing; a use of no size draws nothing; a use of a use of a symbol draws it
  // once, and a symbol within a symbol is clipped by both viewports, outermost first.
  EXPECT_TRUE(compile("<svg><symbol id='s'><rect width='1' height='1'/></symbol></svg>").empty());
  EXPECT_TRUE(compile("<svg><symbol id='s'><rect width='1' height='1'/></symbol><use href='#s' width='0'/></svg>")
                  .empty());
  CompiledItems items = compile(
      "<svg viewBox='0 0 40 10'><defs><symbol id='s' overflow='visible'><rect width='1' height='1' fill='red'/>"
      "</symbol><use id='u' href='#s' x='2'/></defs><use href='#u' x='10' fill='blue'/></svg>",
      40, 10);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(path_text(path_at(items, 0).segments), "M 12 0, L 13 0, L 13 1, L 12 1, Z");
  EXPECT_EQ(path_at(items, 0).style.fill.color, (types::Color{1, 0, 0}));  // the shape's own fill wins
  items = compile(
      "<svg viewBox='0 0 40 10'><defs><symbol id='in'><rect width='9' height='9'/></symbol>"
      "<symbol id='out' viewBox='0 0 10 10'><use href='#in' x='1' width='3' height='3'/></symbol></defs>"
      "<use href='#out' width='20' height='20'/></svg>",
      40, 10);
  ASSERT_EQ(items.size(), 1u);
  const std::vector<SvgClip>& clips = items[0].viewport_clips;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(path_text(clips[0].segments), "M 0 0, L 20 0, L 20 20, L 0 20, Z");
  EXPECT_EQ(path_text(clips[1].segments), "M 2 0, L 8 0, L 8 6, L 2 6, Z");
  // A symbol that uses itself is cut.
  SvgCompileNotes notes;
  items = compile_svg("<svg><symbol id='s'><rect width='1' height='1'/><use href='#s'/></symbol><use href='#s'/></svg>",
                      Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_EQ(items.size(), 1u);
  EXPECT_TRUE(notes.use_cycle_cut);
}

TEST(SvgCompiler, NotesContentLeftOut) {
  SvgCompileNotes notes;
  compile_svg("<svg><defs><symbol id='s'/><pattern id='p'/></defs><text>x</text><rect mask='url(#m)'/>"
              "<image transform='rotate(5)'/></svg>",
              Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_EQ(notes.left_out, kRasterOnlyText | kRasterOnlyMask | kRasterOnlyPattern | kRasterOnlyTurnedImage);
  EXPECT_FALSE(notes.any());  // not a cap: the raster fallback still draws such markup
  EXPECT_EQ(raster_only_words(notes.left_out), "text, masks, patterns, images turned by their transform");
  compile_svg("<svg><symbol/><rect width='1' height='1'/></svg>", Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_EQ(notes.left_out, 0u);
}

TEST(SvgCompiler, UseCyclesAreCut) {
  SvgCompileNotes notes;
  CompiledItems items = compile_svg(
      "<svg><g id='g'><rect width='1' height='1'/><use href='#g'/></g><use id='u' href='#u'/>"
      "<use id='a' href='#b'/><use id='b' href='#a'/></svg>",
      Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_EQ(items.size(), 1u);
  EXPECT_TRUE(notes.use_cycle_cut);
}

// Ten uses of a group of ten uses ... eight levels deep would be 10^8 rectangles.
std::string fan_out(int levels) {
  std::string svg = "<svg><defs><rect id='l0' width='1' height='1'/>";
  for (int i = 1; i <= levels; ++i) {
    svg += "<g id='l" + std::to_string(i) + "'>";
    for (int k = 0; k < 10; ++k) svg += "<use href='#l" + std::to_string(i - 1) + "'/>";
    svg += "</g>";
  }
  return svg + "</defs><use href='#l" + std::to_string(levels) + "'/></svg>";
}

TEST(SvgCompiler, UseFanOutIsCapped) {
  SvgCompileNotes notes;
  const CompiledItems items = compile_svg(fan_out(8), Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_LE(items.size(), kMaxSvgItems);
  EXPECT_TRUE(notes.visits_capped || notes.items_capped);
  // A small fan-out is not affected.
  SvgCompileNotes small;
  EXPECT_EQ(compile_svg(fan_out(3), Pt::new_pt(10), Pt::new_pt(10), small).size(), 1000u);
  EXPECT_FALSE(small.any());
}

TEST(SvgCompiler, UseDepthIsCapped) {
  std::string svg = "<svg><defs><rect id='u0' width='1' height='1'/>";
  for (int i = 1; i <= 40; ++i) svg += "<use id='u" + std::to_string(i) + "' href='#u" + std::to_string(i - 1) + "'/>";
  svg += "</defs><use href='#u40'/></svg>";
  SvgCompileNotes notes;
  EXPECT_TRUE(compile_svg(svg, Pt::new_pt(10), Pt::new_pt(10), notes).empty());
  EXPECT_TRUE(notes.use_depth_capped);
}

TEST(SvgCompiler, DeepNestingIsCapped) {
  std::string svg = "<svg>";
  for (int i = 0; i < 5000; ++i) svg += "<g>";
  svg += "<rect width='1' height='1'/>";
  for (int i = 0; i < 5000; ++i) svg += "</g>";
  svg += "<rect width='2' height='2'/></svg>";
  SvgCompileNotes notes;
  EXPECT_EQ(compile_svg(svg, Pt::new_pt(10), Pt::new_pt(10), notes).size(), 1u);
  EXPECT_TRUE(notes.depth_capped);
}

TEST(SvgCompiler, Images) {
  CompiledItems items = compile(
      "<svg viewBox='0 0 100 100'><image href='a.png' x='10' width='20' height='5' transform='scale(-1, 1)'/>"
      "<image href='b.png' width='20' height='5' transform='rotate(30)'/><image href='' width='1' height='1'/>"
      "<image xlink:href='c.png' width='0' height='1'/><image xlink:href='d.png' x='1' y='2' width='3' height='4'/>"
      "</svg>");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::get<CompiledImage>(items[0].value), (CompiledImage{"a.png", -30, 0, 20, 5}));
  EXPECT_EQ(std::get<CompiledImage>(items[1].value), (CompiledImage{"d.png", 1, 2, 3, 4}));
}

TEST(SvgCompiler, ClipPaths) {
  CompiledItems items = compile(
      "<svg viewBox='0 0 100 100'><clipPath id='c' clip-rule=' EvenOdd ' transform='translate(5, 0)'><rect width='10' height='10'/>"
      "<text>x</text><use href='#circ' x='3'/></clipPath><circle id='circ' r='1' fill='none'/>"
      "<g transform='scale(2)' clip-path='url(#c)'><rect width='1' height='1' clip-path='url(#c)' clip-rule='nonzero'/>"
      "<rect width='1' height='1'/></g></svg>");
  ASSERT_EQ(items.size(), 2u);
  const std::optional<SvgClip>& clip = path_at(items, 0).clip;
  ASSERT_TRUE(clip.has_value());
  EXPECT_TRUE(clip->evenodd);
  ASSERT_EQ(clip->segments.size(), 11u);
  EXPECT_EQ(path_text(Path(clip->segments.begin(), clip->segments.begin() + 6)),
            "M 10 0, L 30 0, L 30 20, L 10 20, Z, M 18 0");
  EXPECT_FALSE(path_at(items, 1).clip.has_value());  // the group's clip-path does not clip its children

  for (const char* ref : {"url(#m)", "url(#none)", "url(#empty)", "#c"}) {
    const std::string svg = std::string("<svg><mask id='m'><rect width='1' height='1'/></mask><clipPath id='empty'/>") +
                            "<rect width='1' height='1' clip-path='" + ref + "'/></svg>";
    const CompiledItems one = compile(svg);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(path_at(one, 0).clip.has_value()) << ref;
  }
  // A clip path that uses its own clipPath element ends.
  SvgCompileNotes notes;
  items = compile_svg("<svg><clipPath id='c'><rect width='1' height='1'/><use href='#c'/></clipPath>"
                      "<rect width='2' height='2' clip-path='url(#c)'/></svg>",
                      Pt::new_pt(10), Pt::new_pt(10), notes);
  EXPECT_EQ(path_at(items, 0).clip->segments.size(), 5u);
  EXPECT_TRUE(notes.use_cycle_cut);
}

}  // namespace
}  // namespace vellumdex::svg

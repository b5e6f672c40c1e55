/*
 * Checks the canvas commands that compiled SVG items turn into, comparing them as text, so order
 * and number form count along with values. The golden test takes SVG source through the compiler
 * first; the others build items by hand and set styles directly. Both ways end in render, which
 * draws at an offset and returns the command text.
 */
#include <gtest/gtest.h>

#include "svg/svg_render.h"
#include "svg_test_support.h"

namespace vellumdex::svg {
namespace {

using test::commands_text;

// A new canvas per call keeps state set by an earlier call from changing which commands appear.
std::string render(const CompiledItems& items, int x = 0, int y = 0) {
  Canvas c(Size{Pt::new_pt(600), Pt::new_pt(800)});
  render_compiled_items(items, c, Pt::new_pt(x), Pt::new_pt(y));
  return commands_text(c.current_commands());
}

CompiledItem path_item(Path segments, SvgStyle style, std::optional<SvgClip> clip = std::nullopt) {
  return CompiledItem{CompiledPath{std::move(segments), std::move(style), std::move(clip)}, {}};
}

// One segment of each kind, so the offset is seen on curve control points too.
const Path kTriangle = {PathSeg{PathSeg::MoveTo{1.5f, 2}}, PathSeg{PathSeg::LineTo{3, 2}},
                        PathSeg{PathSeg::CurveTo{1, 1, 2, 2, 3, 3}}, PathSeg{PathSeg::ClosePath{}}};

TEST(SvgRender, GradientFilledClippedStrokedRectGolden) {
  // The 100 by 50 viewBox fits 200 by 200 at scale 2 and is centred, leaving 50 above it. With the
  // offset (100, 50), the corner (10, 10) becomes x = 10 * 2 + 100 = 120 and y = 10 * 2 + 50 + 50
  // = 120. Stroke width 2 and dashes 3 1 double as well, while the miter limit stays 4.
  const CompiledItems items = test::compile(R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">
      <defs><linearGradient id="g"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>
      </linearGradient><clipPath id="c"><rect width="50" height="50"/></clipPath></defs>
      <rect x="10" y="10" width="80" height="30" fill="url(#g)" stroke="#00ff00" stroke-width="2"
            stroke-dasharray="3 1" clip-path="url(#c)"/></svg>)SVG",
                                                200, 200);
  // The shading sits in its own SaveState, clipped to the rect. RestoreState must come before the
  // stroke, since that inner clip would cut off the outer half of the line; the outer pair keeps
  // the clip-path in force for both.
  EXPECT_EQ(render(items, 100, 50),
            "SaveState\n"
            "MoveTo { x: Pt(100), y: Pt(100) }\nLineTo { x: Pt(200), y: Pt(100) }\n"
            "LineTo { x: Pt(200), y: Pt(200) }\nLineTo { x: Pt(100), y: Pt(200) }\nClosePath\n"
            "ClipPath { evenodd: false }\n"
            "SetMiterLimit(Pt(4))\nSetDash { pattern: [Pt(6), Pt(2)], phase: Pt(0) }\n"
            "SetOpacity { fill: 1.0, stroke: 1.0 }\n"
            "SaveState\n"
            "MoveTo { x: Pt(120), y: Pt(120) }\nLineTo { x: Pt(280), y: Pt(120) }\n"
            "LineTo { x: Pt(280), y: Pt(180) }\nLineTo { x: Pt(120), y: Pt(180) }\nClosePath\n"
            "ClipPath { evenodd: false }\n"
            "ShadingFill(Axial { x0: 120.0, y0: 120.0, x1: 280.0, y1: 120.0, stops: [ShadingStop { offset: 0.0, "
            "color: Color { r: 1.0, g: 0.0, b: 0.0 } }, ShadingStop { offset: 1.0, color: Color { r: 0.0, g: 0.0, "
            "b: 1.0 } }] })\n"
            "RestoreState\n"
            "SetStrokeColor(Color { r: 0.0, g: 1.0, b: 0.0 })\nSetLineWidth(Pt(4))\n"
            "MoveTo { x: Pt(120), y: Pt(120) }\nLineTo { x: Pt(280), y: Pt(120) }\n"
            "LineTo { x: Pt(280), y: Pt(180) }\nLineTo { x: Pt(120), y: Pt(180) }\nClosePath\n"
            "Stroke\n"
            "RestoreState\n");
}

TEST(SvgRender, FilledAndStrokedPathWithClip) {
  SvgStyle s;
  s.fill.color = types::Color{1, 0, 0};
  s.stroke.color = types::Color{0, 0, 1};
  s.stroke_width = 2;
  s.line_cap = 1;
  s.line_join = 2;
  s.fill_evenodd = true;
  // Opacities outside 0 to 1 are clamped: 1.5 gives fill 1.0 and -0.2 gives stroke 0.0.
  s.fill_opacity = 1.5f;
  s.stroke_opacity = -0.2f;
  const CompiledItems items = {path_item(kTriangle, s, SvgClip{{PathSeg{PathSeg::MoveTo{0, 0}}}, true})};
  EXPECT_EQ(render(items, 100, 50),
            "SaveState\nMoveTo { x: Pt(100), y: Pt(50) }\nClipPath { evenodd: true }\n"
            "SetMiterLimit(Pt(4))\nSetDash { pattern: [], phase: Pt(0) }\nSetOpacity { fill: 1.0, stroke: 0.0 }\n"
            "SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })\nSetStrokeColor(Color { r: 0.0, g: 0.0, b: 1.0 })\n"
            "SetLineWidth(Pt(2))\nSetLineCap(1)\nSetLineJoin(2)\n"
            "MoveTo { x: Pt(101.5), y: Pt(52) }\nLineTo { x: Pt(103), y: Pt(52) }\n"
            "CurveTo { x1: Pt(101), y1: Pt(51), x2: Pt(102), y2: Pt(52), x: Pt(103), y: Pt(53) }\nClosePath\n"
            "FillStrokeEvenOdd\nRestoreState\n");
}

TEST(SvgRender, PaintChoices) {
  // Neither colour, shading nor stroke: nothing at all, not even the clip.
  SvgStyle unresolved;
  unresolved.fill = SvgPaint{"g", std::nullopt};
  EXPECT_EQ(render({path_item(kTriangle, unresolved, SvgClip{kTriangle, false})}), "");

  // A zero-width stroke: filled only, yet the stroke state is set.
  SvgStyle zero;
  // The fill is left at its default, which paints, and no SetFillColor is expected for it.
  zero.stroke.color = types::Color{0, 0, 1};
  zero.stroke_width = 0;
  const std::string text = render({path_item({PathSeg{PathSeg::MoveTo{0, 0}}}, zero)});
  EXPECT_EQ(text,
            "SetOpacity { fill: 1.0, stroke: 1.0 }\nSetStrokeColor(Color { r: 0.0, g: 0.0, b: 1.0 })\n"
            "SetLineWidth(Pt(0))\nMoveTo { x: Pt(0), y: Pt(0) }\nFill\n");

  // Stroke only, with dashes; then two items of one fill colour set it once.
  SvgStyle stroke_only;
  stroke_only.fill = SvgPaint{};
  stroke_only.stroke.color = types::Color{};
  stroke_only.dash_array = {3, 1.5f};
  stroke_only.dash_offset = 1;
  SvgStyle red;
  red.fill.color = types::Color{1, 0, 0};
  red.fill_evenodd = true;
  // Empty paths leave just the state and paint operators in the text. The default-constructed
  // stroke colour and the untouched width bring no command, while SetOpacity is repeated for each
  // item.
  EXPECT_EQ(render({path_item({}, stroke_only), path_item({}, red), path_item({}, red)}),
            "SetMiterLimit(Pt(4))\nSetDash { pattern: [Pt(3), Pt(1.5)], phase: Pt(1) }\n"
            "SetOpacity { fill: 1.0, stroke: 1.0 }\nStroke\n"
            "SetOpacity { fill: 1.0, stroke: 1.0 }\nSetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })\nFillEvenOdd\n"
            "SetOpacity { fill: 1.0, stroke: 1.0 }\nFillEvenOdd\n");
}

TEST(SvgRender, ImagesAreOffset) {
  // The offset moves the position to (100, 50) and leaves the size at 10 by 20.
  const CompiledItems items = {CompiledItem{CompiledImage{"a.png", 0, 0, 10, 20}, {}}};
  EXPECT_EQ(render(items, 100, 50),
            "DrawImage { x: Pt(100), y: Pt(50), width: Pt(10), height: Pt(20), resource_id: \"a.png\" }\n");
}

}  // namespace
}  // namespace vellumdex::svg

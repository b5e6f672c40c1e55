// The command interpreter: geometry, transforms, clips, paths, strokes, blending, forms and images.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <numbers>

#include "core/base64.h"
#include "core/png_encode.h"
#include "raster/paint.h"
#include "raster/raster_limits.h"
#include "../common/cpu_time.h"
#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

// The covered pixel columns of row y (dark in red), as [first, last]; {-1, -1} when none.
std::pair<int, int> dark_span_x(const Image& img, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width; ++x)
    if (img.dark(x, y)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}
std::pair<int, int> dark_span_y(const Image& img, int x) {
  int first = -1, last = -1;
  for (int y = 0; y < img.height; ++y)
    if (img.dark(x, y)) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST(Interpreter, DrawRectCoversExactlyItsPixels) {
  Image img = render(one_page(100, 100, {DrawRect{pt(10), pt(20), pt(30), pt(40)}}));
  EXPECT_EQ(dark_span_x(img, 40), std::make_pair(10, 39));
  EXPECT_EQ(dark_span_y(img, 20), std::make_pair(20, 59));
  EXPECT_EQ(img.at(10, 20).r, 0);
  EXPECT_EQ(img.at(39, 59).r, 0);
  EXPECT_EQ(img.at(40, 60).r, 255);
  // At 144 dpi every point is two pixels.
  Image twice = render(one_page(100, 100, {DrawRect{pt(10), pt(20), pt(30), pt(40)}}), 144);
  EXPECT_EQ(dark_span_x(twice, 80), std::make_pair(20, 79));
}

TEST(Interpreter, TransformsComposeInsideFirst) {
  // Translate then Scale: x = 0 lands at 10 pt, and the 5 pt square doubles.
  Image img = render(one_page(100, 100, {Translate{pt(10), pt(0)}, Scale{2, 2}, DrawRect{pt(0), pt(10), pt(5), pt(5)}}));
  EXPECT_EQ(dark_span_x(img, 25), std::make_pair(10, 19));
  EXPECT_EQ(dark_span_y(img, 15), std::make_pair(20, 29));
  // Positive dy moves down.
  Image down = render(one_page(100, 100, {Translate{pt(0), pt(30)}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}));
  EXPECT_EQ(dark_span_y(down, 5), std::make_pair(30, 39));
  // A positive rotation turns clockwise on the page: the x axis turns onto the downward y axis.
  Image turned = render(one_page(100, 100, {Translate{pt(50), pt(10)}, Rotate{std::numbers::pi_v<float> / 2},
                                            DrawRect{pt(0), pt(-2), pt(30), pt(4)}}));
  EXPECT_TRUE(turned.dark(50, 30));
  EXPECT_FALSE(turned.dark(70, 10));
  EXPECT_FALSE(turned.dark(50, 5));
}

TEST(Interpreter, SingularOrNonFiniteTransformsDrawNothingButDoNotPoisonThePage) {
  Image img = render(one_page(50, 50, {SaveState{}, Scale{0, 0}, DrawRect{pt(0), pt(0), pt(50), pt(50)},
                                       Scale{std::numeric_limits<float>::infinity(), 1},
                                       DrawRect{pt(0), pt(0), pt(50), pt(50)}, RestoreState{},
                                       DrawRect{pt(10), pt(10), pt(5), pt(5)}}));
  EXPECT_EQ(img.at(30, 30).r, 255);
  EXPECT_EQ(img.at(12, 12).r, 0);
}

TEST(Interpreter, ClipsIntersectAndRestoreBringsTheOuterClipBack) {
  Image img = render(one_page(100, 100, {
      SaveState{}, ClipRect{pt(10), pt(10), pt(50), pt(50)},
      SaveState{}, ClipRect{pt(30), pt(30), pt(50), pt(50)},
      DrawRect{pt(0), pt(0), pt(100), pt(100)},  // only 30..60
      RestoreState{},
      SetFillColor{Color{0, 0, 1}}, DrawRect{pt(0), pt(0), pt(20), pt(20)},  // outer clip: 10..20
      RestoreState{},
      ClipRect{pt(0), pt(0), pt(-1), pt(10)},  // negative width: ignored
      SetFillColor{Color{0, 1, 0}}, DrawRect{pt(90), pt(90), pt(10), pt(10)},
      ClipRect{pt(0), pt(0), pt(0), pt(10)},  // zero width: everything clipped away
      DrawRect{pt(70), pt(0), pt(10), pt(10)}}));
  EXPECT_EQ(img.at(45, 45).r, 0);
  EXPECT_EQ(img.at(65, 45).r, 255);   // outside the inner clip
  EXPECT_EQ(img.at(25, 45).r, 255);
  EXPECT_EQ(img.at(15, 15).b, 255);   // blue inside the outer clip
  EXPECT_EQ(img.at(15, 15).r, 0);
  EXPECT_EQ(img.at(5, 5).r, 255);     // outside it
  EXPECT_EQ(img.at(95, 95).g, 255);
  EXPECT_EQ(img.at(95, 95).r, 0);
  EXPECT_EQ(img.at(75, 5).r, 255);
}

TEST(Interpreter, UprightRectangleClipsPaintAsTheirMaskWould) {
  // The same scene under a clip given as a rectangle (painted through a rectangle clip) and as the same outline
  // with extra points on its sides (painted through the coverage mask): the pixels agree.
  auto scene = [](std::vector<Command> clip) {
    std::vector<Command> c{SaveState{}};
    c.insert(c.end(), clip.begin(), clip.end());
    c.push_back(SaveState{});
    c.push_back(ClipRect{pt(12.3), pt(0), pt(80), pt(70.7)});  // nested: the intersection
    c.push_back(SetOpacity{0.6f, 1});
    c.push_back(DrawRect{pt(0), pt(0), pt(100), pt(100)});
    c.push_back(SetBlendMode{MixBlendMode::Multiply});
    c.push_back(SetFillColor{Color{0.2f, 0.8f, 0.3f}});
    c.push_back(DrawRect{pt(20), pt(20), pt(60), pt(60)});
    c.push_back(SetStrokeColor{Color{0, 0, 1}});
    c.push_back(SetLineWidth{pt(3)});
    c.push_back(MoveTo{pt(0), pt(100)});
    c.push_back(LineTo{pt(100), pt(0)});
    c.push_back(Stroke{});
    c.push_back(RestoreState{});
    c.push_back(RestoreState{});
    return one_page(100, 100, std::move(c));
  };
  const double x0 = 5.25, y0 = 7.6, x1 = 90.4, y1 = 80.1;
  Image fast = render(scene({ClipRect{pt(x0), pt(y0), pt(x1 - x0), pt(y1 - y0)}}), 150);
  Image masked = render(scene({MoveTo{pt(x0), pt(y0)}, LineTo{pt(50), pt(y0)}, LineTo{pt(x1), pt(y0)},
                               LineTo{pt(x1), pt(y1)}, LineTo{pt(x0), pt(y1)}, ClosePath{}, ClipPath{false}}),
                         150);
  ASSERT_EQ(fast.px.size(), masked.px.size());
  int worst = 0;
  for (size_t i = 0; i < fast.px.size(); ++i)
    worst = std::max(worst, std::abs(int(uint8_t(fast.px[i])) - int(uint8_t(masked.px[i]))));
  EXPECT_LE(worst, 1);
  EXPECT_EQ(fast.at(4, 30).r, 255);  // left of both clips
  EXPECT_LT(fast.at(60, 60).g, 255);  // painted inside them
}

TEST(Interpreter, PathsAreConsumedAndSurviveRestore) {
  auto square = [](double x) {
    return std::vector<Command>{MoveTo{pt(x), pt(10)}, LineTo{pt(x + 10), pt(10)}, LineTo{pt(x + 10), pt(20)},
                                LineTo{pt(x), pt(20)}, ClosePath{}};
  };
  std::vector<Command> cmds;
  for (auto& c : square(10)) cmds.push_back(c);
  cmds.push_back(Fill{});
  cmds.push_back(SetFillColor{Color{1, 0, 0}});
  cmds.push_back(Fill{});  // nothing left to fill
  cmds.push_back(ClosePath{});
  // A path built under a transform that a restore drops is filled under the restored state.
  cmds.push_back(SaveState{});
  cmds.push_back(Translate{pt(0), pt(50)});
  for (auto& c : square(40)) cmds.push_back(c);
  cmds.push_back(RestoreState{});
  cmds.push_back(Fill{});
  Image img = render(one_page(100, 100, cmds));
  EXPECT_EQ(img.at(15, 15).r, 0);
  EXPECT_EQ(img.at(15, 15).g, 0);
  EXPECT_EQ(img.at(45, 15).r, 255);
  EXPECT_EQ(img.at(45, 15).g, 0);
  EXPECT_EQ(img.at(45, 65).g, 255);
}

TEST(Interpreter, StrokesDashesCapsAndHairlines) {
  // Dash [3] means 3 on, 3 off; a negative length counts by its size.
  for (auto pattern : {std::vector<Pt>{pt(3)}, std::vector<Pt>{pt(-3), pt(3)}}) {
    Image img = render(one_page(40, 10, {SetLineWidth{pt(2)}, SetDash{pattern, pt(0)}, MoveTo{pt(0), pt(5)},
                                         LineTo{pt(40), pt(5)}, Stroke{}}));
    EXPECT_TRUE(img.dark(1, 5));
    EXPECT_FALSE(img.dark(4, 5));
    EXPECT_TRUE(img.dark(7, 5));
  }
  // An unknown cap draws as butt: nothing past the line's end.
  Image capped = render(one_page(40, 20, {SetLineWidth{pt(6)}, SetLineCap{7}, MoveTo{pt(10), pt(10)},
                                          LineTo{pt(30), pt(10)}, Stroke{}}));
  EXPECT_TRUE(capped.dark(10, 10));
  EXPECT_FALSE(capped.dark(8, 10));
  // A zero (or negative) width still shows one device pixel.
  Image hair = render(one_page(40, 20, {SetLineWidth{pt(-3)}, MoveTo{pt(0), pt(10.5)}, LineTo{pt(40), pt(10.5)},
                                        Stroke{}}), 72);
  EXPECT_TRUE(hair.dark(20, 10));
  EXPECT_FALSE(hair.dark(20, 12));
  // FillStroke paints the fill first, the stroke on top.
  Image fs = render(one_page(40, 40, {SetFillColor{Color{1, 0, 0}}, SetStrokeColor{Color{0, 0, 1}}, SetLineWidth{pt(4)},
                                      MoveTo{pt(10), pt(10)}, LineTo{pt(30), pt(10)}, LineTo{pt(30), pt(30)},
                                      LineTo{pt(10), pt(30)}, ClosePath{}, FillStroke{}}));
  EXPECT_EQ(fs.at(20, 20).r, 255);
  EXPECT_EQ(fs.at(20, 20).b, 0);
  EXPECT_EQ(fs.at(20, 11).b, 255);
  EXPECT_EQ(fs.at(20, 11).r, 0);
}

TEST(Interpreter, DashesTooFineToCountStrokeSolid) {
  const double cpu_start = testing_support::thread_cpu_seconds();
  // 0.001 pt on, 0.001 pt off along 2000 pt: two million dashes.
  Image img = render(one_page(400, 10, {SetDash{{pt(0.001)}, pt(0)}, SetLineWidth{pt(2)}, MoveTo{pt(0), pt(5)},
                                        LineTo{pt(400), pt(5)}, LineTo{pt(0), pt(5)}, LineTo{pt(400), pt(5)},
                                        LineTo{pt(0), pt(5)}, LineTo{pt(400), pt(5)}, Stroke{}}));
  // Drawn solid, it takes milliseconds; two million dashes would take many seconds of CPU.
  EXPECT_LT(testing_support::thread_cpu_seconds() - cpu_start, 5.0);
  for (int x : {10, 11, 200, 201}) EXPECT_EQ(img.at(x, 5).r, 0) << x;
}

TEST(Interpreter, OpacityClampsAndPlusDarker) {
  // SetOpacity above 1 and below 0 clamp.
  Image clamped = render(one_page(20, 20, {SetOpacity{1.5f, -0.2f}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}));
  EXPECT_EQ(clamped.at(5, 5).r, 0);
  // PlusDarker of 50 % grey on 50 % grey gives black; a transparent source leaves the page alone.
  Image dark = render(one_page(20, 20, {SetFillColor{Color{0.5f, 0.5f, 0.5f}}, DrawRect{pt(0), pt(0), pt(20), pt(20)},
                                        SetBlendMode{MixBlendMode::PlusDarker}, DrawRect{pt(0), pt(0), pt(10), pt(20)},
                                        SetOpacity{0, 0}, DrawRect{pt(10), pt(0), pt(10), pt(20)}}));
  EXPECT_LE(dark.at(5, 5).r, 1);
  EXPECT_NEAR(dark.at(15, 5).r, 128, 1);
  // Multiply of red over blue is black.
  Image mult = render(one_page(20, 20, {SetFillColor{Color{0, 0, 1}}, DrawRect{pt(0), pt(0), pt(20), pt(20)},
                                        SetBlendMode{MixBlendMode::Multiply}, SetFillColor{Color{1, 0, 0}},
                                        DrawRect{pt(0), pt(0), pt(10), pt(20)}}));
  EXPECT_EQ(mult.at(5, 5).r, 0);
  EXPECT_EQ(mult.at(5, 5).b, 0);
  EXPECT_EQ(mult.at(15, 5).b, 255);
}

TEST(Interpreter, ShadingFillsTheExtentThroughTheClip) {
  types::AxialShading axial{0, 0, 100, 0, {{0, Color{0, 0, 0}}, {1.5f, Color{2, 1, 1}}}};
  Image img = render(one_page(100, 20, {ClipRect{pt(0), pt(0), pt(100), pt(10)}, ShadingFill{axial}}));
  EXPECT_LT(img.at(2, 5).r, 10);
  EXPECT_GT(img.at(97, 5).r, 245);
  EXPECT_NEAR(img.at(50, 5).r, 128, 4);
  EXPECT_EQ(img.at(50, 15).r, 255);  // clipped away
  // No stops: a uniform black at the fill opacity.
  Image uniform = render(one_page(20, 20, {SetOpacity{0.5f, 1}, ShadingFill{types::AxialShading{0, 0, 20, 0, {}}}}));
  EXPECT_NEAR(uniform.at(3, 3).r, 128, 1);
  EXPECT_NEAR(uniform.at(17, 17).r, 128, 1);
}

TEST(Interpreter, FormsPlaceTheirBoxAndDrawOnLaterPages) {
  Document d;
  d.page_size = Size{pt(100), pt(100)};
  d.pages.push_back(Page{{DrawForm{pt(0), pt(0), pt(50), pt(50), "f"},  // not defined yet
                          DefineForm{"f", pt(10), pt(10), {DrawRect{pt(0), pt(0), pt(5), pt(10)}}}}});
  d.pages.push_back(Page{{DrawForm{pt(20), pt(30), pt(40), pt(20), "f"},
                          DefineForm{"z", pt(0), pt(10), {DrawRect{pt(0), pt(0), pt(5), pt(10)}}},
                          DrawForm{pt(80), pt(80), pt(40), pt(10), "z"}}});
  auto pages = render_all(d);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].at(2, 2).r, 255);
  // The 10x10 box fills 40x20 at (20, 30): its left half is black.
  EXPECT_EQ(dark_span_x(pages[1], 40), std::make_pair(20, 39));
  EXPECT_EQ(dark_span_y(pages[1], 25), std::make_pair(30, 49));
  // Width 0: scale 1 across, so 5 pt wide.
  EXPECT_EQ(dark_span_x(pages[1], 85), std::make_pair(80, 84));
}

TEST(Interpreter, IsolatedFormIsCompositedOnceAtItsOpacity) {
  auto doc = [](bool isolated) {
    std::vector<Command> body{DrawRect{pt(0), pt(0), pt(30), pt(30)}, DrawRect{pt(10), pt(10), pt(30), pt(30)}};
    Command def = isolated ? Command(DefineIsolatedForm{"g", pt(50), pt(50), body})
                           : Command(DefineForm{"g", pt(50), pt(50), body});
    return one_page(50, 50, {def, SetOpacity{0.5f, 0.5f}, DrawForm{pt(0), pt(0), pt(50), pt(50), "g"}});
  };
  Image iso = render(doc(true));
  EXPECT_NEAR(iso.at(5, 5).r, 128, 1);
  EXPECT_NEAR(iso.at(20, 20).r, 128, 1);  // the overlap is no darker
  Image plain = render(doc(false));
  EXPECT_NEAR(plain.at(20, 20).r, 64, 1);  // two half-transparent layers
}

TEST(Interpreter, InPlaceFormsDrawInTheStateOfTheirDraw) {
  // The form's rectangle takes the red set before it; the green it sets holds for the rectangle after it.
  const std::string id = std::string(canvas::cmd::kInPlaceFormPrefix) + "run";
  Document d = one_page(50, 50, {SetFillColor{Color{1, 0, 0}},
                                 DefineForm{id, pt(50), pt(50),
                                            {DrawRect{pt(0), pt(0), pt(10), pt(10)}, SetFillColor{Color{0, 1, 0}}}},
                                 DrawForm{pt(0), pt(0), pt(50), pt(50), id},
                                 DrawRect{pt(20), pt(20), pt(10), pt(10)},
                                 // Drawn elsewhere, it is a form like any: from the drawing defaults.
                                 DrawForm{pt(30), pt(0), pt(50), pt(50), id}});
  auto pages = render_all(d, 72);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].at(5, 5).r, 255);
  EXPECT_EQ(pages[0].at(25, 25).g, 255);
  EXPECT_EQ(pages[0].at(35, 5).r, 0);
  EXPECT_EQ(pages[0].at(35, 5).g, 0);
}

TEST(Interpreter, SelfDrawingFormStopsAtTheDepthCap) {
  Document d = one_page(50, 50, {DefineForm{"loop", pt(50), pt(50),
                                            {DrawRect{pt(0), pt(0), pt(5), pt(5)},
                                             DrawForm{pt(0), pt(0), pt(50), pt(50), "loop"}}},
                                 DrawForm{pt(0), pt(0), pt(50), pt(50), "loop"}});
  RasterDiagnostics diag;
  auto pages = render_all(d, 72, &diag);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].at(2, 2).r, 0);
  EXPECT_EQ(diag.forms_past_depth, 1u);
  // Isolated self-drawing forms past the live-layer cap are drawn flat, and stop at the depth cap.
  Document iso = one_page(50, 50, {DefineIsolatedForm{"loop", pt(50), pt(50),
                                                      {DrawRect{pt(0), pt(0), pt(5), pt(5)},
                                                       DrawForm{pt(0), pt(0), pt(50), pt(50), "loop"}}},
                                   DrawForm{pt(0), pt(0), pt(50), pt(50), "loop"}});
  RasterDiagnostics iso_diag;
  ASSERT_EQ(render_all(iso, 72, &iso_diag).size(), 1u);
  EXPECT_EQ(iso_diag.forms_past_depth, 1u);
  EXPECT_EQ(iso_diag.layers_past_cap, kMaxFormDepth - kMaxLiveLayers + 1);  // the draw stopped at the cap too
  // A form drawing itself twice would run 2^64 times within the depth cap: the page's form budget stops it.
  Document fan = one_page(50, 50, {DefineForm{"fan", pt(50), pt(50),
                                              {DrawRect{pt(0), pt(0), pt(5), pt(5)},
                                               DrawForm{pt(0), pt(0), pt(50), pt(50), "fan"},
                                               DrawForm{pt(0), pt(0), pt(50), pt(50), "fan"}}},
                                   DrawForm{pt(0), pt(0), pt(50), pt(50), "fan"}});
  RasterDiagnostics fan_diag;
  ASSERT_EQ(render_all(fan, 72, &fan_diag).size(), 1u);
  EXPECT_GT(fan_diag.forms_past_budget, 0u);
  EXPECT_LE(fan_diag.form_draws, kMaxFormDrawsPerPage);
  EXPECT_LE(fan_diag.form_commands, kMaxFormCommandsPerPage);
}

std::string tiny_png(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> px;
  for (int i = 0; i < 4; ++i) px.insert(px.end(), {r, g, b, a});
  std::string png, error;
  EXPECT_TRUE(png_encode::encode_rgba_png(px.data(), 2, 2, 8, png, error)) << error;
  return png;
}

TEST(Interpreter, ImagesFillTheirRectangleAndAreDecodedOncePerDocument) {
  const std::string uri = "data:image/png;base64," + base64::encode_standard(tiny_png(255, 0, 0, 255));
  Document d;
  d.page_size = Size{pt(40), pt(40)};
  for (int i = 0; i < 3; ++i) {
    d.pages.push_back(Page{{DrawImage{pt(10), pt(10), pt(20), pt(10), SharedText(uri)},
                            DrawImage{pt(0), pt(0), pt(5), pt(5), SharedText("/nonexistent/image.png")}}});
  }
  RasterDiagnostics diag;
  auto pages = render_all(d, 72, &diag);
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& img : pages) {
    EXPECT_EQ(img.at(10, 10).r, 255);
    EXPECT_EQ(img.at(10, 10).g, 0);
    EXPECT_EQ(img.at(29, 19).g, 0);
    EXPECT_EQ(img.at(30, 20).g, 255);
    EXPECT_EQ(img.at(9, 15).g, 255);
  }
  EXPECT_EQ(diag.image_loads, 2u);  // one per resource id, the missing one included
}

TEST(Interpreter, BrokenImageSourcesDrawNothingAndNeverBlock) {
  testing_support::TempDir dir;
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string png = tiny_png(0, 0, 255, 255);
  const std::string good = (dir / "img.png").string();
  std::ofstream(good, std::ios::binary) << png;
  const std::string b64 = base64::encode_standard(png);
  const std::string broken = "data:image/png;base64," + b64.substr(1);
  // A pipe opened for reading would block this test until ctest ends it.
  Image img = render(one_page(40, 10, {
      DrawImage{pt(0), pt(0), pt(10), pt(10), SharedText(fifo)},      // a pipe is never opened for reading
      DrawImage{pt(10), pt(0), pt(10), pt(10), SharedText(broken)},   // bad base64: absent, not a path
      DrawImage{pt(20), pt(0), pt(10), pt(10), SharedText("data:image/jpeg;base64," + b64)},  // hint wins: fails
      DrawImage{pt(30), pt(0), pt(10), pt(10), SharedText(good)}}));
  EXPECT_EQ(img.at(5, 5).b, 255);
  EXPECT_EQ(img.at(5, 5).r, 255);
  EXPECT_EQ(img.at(15, 5).r, 255);
  EXPECT_EQ(img.at(25, 5).r, 255);
  EXPECT_EQ(img.at(35, 5).r, 0);
  EXPECT_EQ(img.at(35, 5).b, 255);
  // A hint naming neither format falls back to the signature.
  EXPECT_TRUE(decode_image_to_pixmap(png, std::string_view("application/octet-stream")).has_value());
}

TEST(Paint, PlusDarkerAndStopRules) {
  auto dst = Pixmap::create(2, 1);
  auto src = Pixmap::create(2, 1);
  ASSERT_TRUE(dst && src);
  dst->fill({255, 255, 255, 255});
  src->set_pixel(0, 0, {0, 0, 0, 255});  // opaque black onto white: black
  src->set_pixel(1, 0, {0, 0, 0, 0});    // transparent: untouched
  composite_plus_darker(*dst, *src);
  EXPECT_EQ(dst->pixel(0, 0), (Premul{0, 0, 0, 255}));
  EXPECT_EQ(dst->pixel(1, 0), (Premul{255, 255, 255, 255}));

  auto stops = shading_stops({{1.5f, Color{2, -1, 0.5f}}, {std::nanf(""), Color{0, 0, 0}}}, 0.25f);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0], (GradientStop{1, {1, 0, 0.5f, 0.25f}}));
  EXPECT_EQ(stops[1].offset, 0);
  EXPECT_EQ(fill_paint(Color{std::nanf(""), 0, 0}, 0.5f), (SolidPaint{0, 0, 0, 1}));
}

}  // namespace
}  // namespace vellumdex::raster::test

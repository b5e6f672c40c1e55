// The rasterizer against the PDF writer: the same commands rendered here and through pdftoppm agree.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/base64.h"
#include "core/png_encode.h"
#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

bool have_pdftoppm() { return run_quiet("command -v pdftoppm") == 0; }

std::string checker_png() {
  std::vector<uint8_t> px;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool on = (x / 16 + y / 16) % 2 == 0;
      px.insert(px.end(), {static_cast<uint8_t>(on ? 200 : 20), 60, static_cast<uint8_t>(on ? 30 : 220), 255});
    }
  std::string png, error;
  EXPECT_TRUE(png_encode::encode_rgba_png(px.data(), 32, 32, 128, png, error));
  return png;
}

Document command_zoo() {
  const std::string image = "data:image/png;base64," + base64::encode_standard(checker_png());
  std::vector<Command> c;
  // Filled and stroked paths with dashes, joins and even-odd.
  c.push_back(SetFillColor{Color{0.9f, 0.2f, 0.1f}});
  c.push_back(DrawRect{pt(20), pt(20), pt(120), pt(60)});
  c.push_back(SetStrokeColor{Color{0.1f, 0.1f, 0.6f}});
  c.push_back(SetLineWidth{pt(4)});
  c.push_back(SetLineJoin{1});
  c.push_back(SetDash{{pt(9), pt(5)}, pt(2)});
  c.push_back(MoveTo{pt(160), pt(20)});
  c.push_back(LineTo{pt(280), pt(40)});
  c.push_back(LineTo{pt(200), pt(90)});
  c.push_back(ClosePath{});
  c.push_back(Stroke{});
  c.push_back(SetDash{{}, pt(0)});
  c.push_back(SetFillColor{Color{0.2f, 0.7f, 0.3f}});
  c.push_back(MoveTo{pt(20), pt(100)});
  c.push_back(CurveTo{pt(60), pt(60), pt(100), pt(160), pt(140), pt(110)});
  c.push_back(LineTo{pt(140), pt(160)});
  c.push_back(LineTo{pt(20), pt(160)});
  c.push_back(ClosePath{});
  c.push_back(MoveTo{pt(40), pt(120)});
  c.push_back(LineTo{pt(80), pt(120)});
  c.push_back(LineTo{pt(80), pt(150)});
  c.push_back(LineTo{pt(40), pt(150)});
  c.push_back(ClosePath{});
  c.push_back(FillEvenOdd{});
  // Transforms and a clip.
  c.push_back(SaveState{});
  c.push_back(Translate{pt(230), pt(140)});
  c.push_back(Rotate{0.4f});
  c.push_back(Scale{1.5f, 0.8f});
  c.push_back(ClipRect{pt(-30), pt(-30), pt(50), pt(60)});
  c.push_back(SetFillColor{Color{0.1f, 0.4f, 0.9f}});
  c.push_back(DrawRect{pt(-40), pt(-20), pt(80), pt(40)});
  c.push_back(RestoreState{});
  // Gradients.
  c.push_back(SaveState{});
  c.push_back(ClipRect{pt(20), pt(180), pt(120), pt(50)});
  c.push_back(ShadingFill{types::AxialShading{20, 0, 140, 0, {{0, Color{1, 1, 0}}, {1, Color{0, 0.3f, 0.8f}}}}});
  c.push_back(RestoreState{});
  c.push_back(SaveState{});
  c.push_back(ClipRect{pt(160), pt(180), pt(120), pt(80)});
  c.push_back(ShadingFill{types::RadialShading{220, 220, 0, 220, 220, 40, {{0, Color{1, 1, 1}}, {1, Color{0.5f, 0, 0.5f}}}}});
  c.push_back(RestoreState{});
  // An image scaled up: filtering differs from the PDF viewer's only along the cell edges.
  c.push_back(DrawImage{pt(20), pt(250), pt(64), pt(64), SharedText(image)});
  // Opacity and blend modes, blending only over painted content: a PDF page blends onto a transparent
  // backdrop before the paper, the PNG page onto its white fill.
  c.push_back(SetFillColor{Color{0.2f, 0.2f, 0.9f}});
  c.push_back(DrawRect{pt(120), pt(280), pt(60), pt(60)});
  c.push_back(SaveState{});
  c.push_back(SetOpacity{0.5f, 0.5f});
  c.push_back(SetFillColor{Color{0.9f, 0.1f, 0.1f}});
  c.push_back(DrawRect{pt(150), pt(300), pt(60), pt(60)});
  c.push_back(SetOpacity{1, 1});
  c.push_back(SetBlendMode{MixBlendMode::Multiply});
  c.push_back(SetFillColor{Color{0.9f, 0.9f, 0.2f}});
  c.push_back(DrawRect{pt(200), pt(280), pt(60), pt(60)});
  c.push_back(SetBlendMode{MixBlendMode::Screen});
  c.push_back(SetFillColor{Color{0.1f, 0.6f, 0.1f}});
  c.push_back(DrawRect{pt(120), pt(320), pt(30), pt(20)});
  c.push_back(RestoreState{});
  // Forms: plain and isolated at half opacity.
  c.push_back(DefineForm{"plain", pt(20), pt(20), {SetFillColor{Color{0, 0.5f, 0.5f}},
                                                   DrawRect{pt(0), pt(0), pt(20), pt(10)}}});
  c.push_back(DefineIsolatedForm{"group", pt(40), pt(40), {SetFillColor{Color{0.8f, 0, 0.4f}},
                                                          DrawRect{pt(0), pt(0), pt(25), pt(25)},
                                                          DrawRect{pt(15), pt(15), pt(25), pt(25)}}});
  c.push_back(DrawForm{pt(20), pt(350), pt(60), pt(40), "plain"});
  c.push_back(SaveState{});
  c.push_back(SetOpacity{0.5f, 0.5f});
  c.push_back(DrawForm{pt(100), pt(350), pt(60), pt(60), "group"});
  c.push_back(RestoreState{});
  // An A5 page: the zoo fills its upper left, as content fills a page with margins.
  return one_page(420, 595, std::move(c));
}

TEST(PdfAgreement, CommandZooMatchesPdftoppm) {
  if (!have_pdftoppm()) GTEST_SKIP() << "pdftoppm not installed";
  const Document doc = command_zoo();
  for (uint32_t dpi : {72u, 150u}) {
    Image ours = render(doc, dpi);
    Image theirs = render_through_pdf(doc, dpi);
    ASSERT_EQ(ours.width, theirs.width);
    ASSERT_EQ(ours.height, theirs.height);
    EXPECT_LE(share_differing(ours, theirs, 16), 0.01) << "at " << dpi << " dpi";
  }
}

// A form's commands are recorded from the drawing defaults: drawn after the page changed its colours, line
// style or font, it paints exactly what it paints on a fresh page, here and through pdftoppm.
TEST(PdfAgreement, FormsDrawTheSameWhateverStateTheyAreDrawnIn) {
  const std::vector<Command> page_state = {SetFillColor{Color{1, 0, 0}}, SetStrokeColor{Color{0, 0, 1}},
                                           SetLineWidth{pt(9)}, SetLineCap{1}, SetLineJoin{2},
                                           SetMiterLimit{pt(1)}, SetDash{{pt(2), pt(6)}, pt(1)},
                                           SetFontName{"Courier"}, SetFontSize{pt(30)}};
  // Along pixel centres: a 1 pt line covers whole pixels at 72 dpi, so both readers paint it alike.
  const std::vector<Command> path = {MoveTo{pt(10.5), pt(10.5)}, LineTo{pt(60.5), pt(10.5)},
                                     LineTo{pt(60.5), pt(40.5)}};
  std::vector<Command> stroked = path;
  stroked.push_back(Stroke{});
  std::vector<Command> filled = path;
  filled.push_back(Fill{});
  struct Case {
    const char* name;
    std::vector<Command> forms;  // definitions, the last one named "f"
    bool filtered = false;
  };
  const std::vector<Case> cases = {
      {"fill", {DefineForm{"f", pt(100), pt(100), filled}}},
      {"stroke", {DefineForm{"f", pt(100), pt(100), stroked}}},
      {"isolated", {DefineIsolatedForm{"f", pt(100), pt(100), stroked}}},
      {"filtered", {DefineForm{"f", pt(100), pt(100), stroked}}, true},
      {"restored", {DefineForm{"f", pt(100), pt(100), {SaveState{}, SetFillColor{Color{0, 1, 0}}, SetLineWidth{pt(1)},
                                                       DrawRect{pt(70), pt(10), pt(20), pt(20)}, RestoreState{},
                                                       DrawRect{pt(70), pt(50), pt(20), pt(20)}}}}},
      {"font", {DefineForm{"f", pt(100), pt(100), {DrawString{pt(10), pt(50), "iiiiiiii"}}}}},
      {"nested",
       {DefineForm{"inner", pt(100), pt(100), stroked},
        DefineForm{"f", pt(100), pt(100), {SetStrokeColor{Color{0, 1, 0}}, SetLineWidth{pt(4)},
                                           DrawForm{pt(0), pt(30), pt(100), pt(100), "inner"}}}}},
  };
  const bool pdftoppm = have_pdftoppm();
  for (const Case& c : cases) {
    std::vector<Command> fresh = c.forms;
    if (c.filtered) {
      fresh.push_back(DrawFilteredForm{pt(0), pt(0), pt(100), pt(100), "f", {}});
    } else {
      fresh.push_back(DrawForm{pt(0), pt(0), pt(100), pt(100), "f"});
    }
    std::vector<Command> after_state = page_state;
    after_state.insert(after_state.end(), fresh.begin(), fresh.end());
    const Document alone = one_page(100, 100, fresh);
    const Document drawn = one_page(100, 100, after_state);
    const Image ours = render(drawn, 72);
    EXPECT_EQ(share_differing(ours, render(alone, 72), 0), 0.0) << c.name;
    if (!pdftoppm) continue;
    const Image theirs = render_through_pdf(drawn, 72);
    EXPECT_EQ(share_differing(theirs, render_through_pdf(alone, 72), 0), 0.0) << c.name;
    // Text is drawn with other glyph outlines here; the paths agree.
    EXPECT_LE(share_differing(ours, theirs, 64), std::string_view(c.name) == "font" ? 0.05 : 0.01) << c.name;
  }
}

// The dark pixels' centroid of each corner region, in points: the corners of a rotated box.
TEST(PdfAgreement, TranslatedAndRotatedBoxCorners) {
  // A 100 x 50 box at (100, 100) with translate(30pt, 0) rotate(30deg) about its centre (150, 125).
  const float angle = 30.0f * std::numbers::pi_v<float> / 180.0f;
  Document doc = one_page(300, 250, {Translate{pt(150), pt(125)}, Translate{pt(30), pt(0)}, Rotate{angle},
                                     Translate{pt(-150), pt(-125)}, DrawRect{pt(100), pt(100), pt(100), pt(50)}});
  const double expected[4][2] = {{149.2, 78.35}, {235.8, 128.35}, {210.8, 171.65}, {124.2, 121.65}};
  std::vector<Image> images{render(doc, 150)};
  if (have_pdftoppm()) images.push_back(render_through_pdf(doc, 150));
  for (const Image& img : images) {
    const double k = 150.0 / 72.0;
    for (const auto& corner : expected) {
      // The dark pixel nearest to the expected corner lies within a point of it.
      double best = 1e9;
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (img.dark(x, y)) {
            const double px = (x + 0.5) / k, py = (y + 0.5) / k;
            best = std::min(best, std::hypot(px - corner[0], py - corner[1]));
          }
      EXPECT_LE(best, 1.0) << corner[0] << "," << corner[1];
    }
    // And the centre is covered while a point outside the box is not.
    EXPECT_TRUE(img.dark(static_cast<int>(180 * k), static_cast<int>(125 * k)));
    EXPECT_FALSE(img.dark(static_cast<int>(130 * k), static_cast<int>(160 * k)));
  }
}

}  // namespace
}  // namespace vellumdex::raster::test

// Images, shadings and forms as real readers see them: qpdf accepts the file and pdftoppm draws the pixels
// where the commands put them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../pdf/pdf_test_support.h"
#include "core/base64.h"
#include "image_test_support.h"

namespace vellumdex::pdf {
namespace {

using namespace canvas::cmd;
using test::fixture_path;
using test::make_document;
using test::pt;
using test::read_fixture;

struct Rgb {
  int r, g, b;
};

// The pixel is within 40 of the expected colour on every channel.
::testing::AssertionResult near(const test::Image& img, int x, int y, Rgb want) {
  const uint8_t* p = img.at(x, y);
  if (std::abs(p[0] - want.r) <= 40 && std::abs(p[1] - want.g) <= 40 && std::abs(p[2] - want.b) <= 40) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(p[0]) << " " << int(p[1])
                                       << " " << int(p[2]) << ", expected " << want.r << " " << want.g << " "
                                       << want.b;
}

class RenderedXObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::run_quiet("command -v pdftoppm") != 0 || test::run_quiet("command -v qpdf") != 0) {
      GTEST_SKIP() << "pdftoppm or qpdf not installed";
    }
  }
  // Writes the page (400 x 400 pt), checks the file with qpdf and renders it at 72 dpi (1 px per pt).
  test::Image render(std::vector<Command> commands) {
    const std::string pdf = test::write_pdf(make_document(Size{pt(400), pt(400)}, {std::move(commands)}));
    test::TempDir dir;
    test::write_file(dir.path() / "out.pdf", pdf);
    EXPECT_EQ(test::run_quiet("qpdf --check '" + (dir.path() / "out.pdf").string() + "'"), 0);
    return test::render_first_page(pdf, 72);
  }
};

TEST_F(RenderedXObjects, TransparentPngShowsWhatIsUnderItsClearPixels) {
  // Pixels red, green (fully transparent), blue, stretched over 300 x 100 pt on a grey ground.
  const test::Image img = render({SetFillColor{Color{0.5f, 0.5f, 0.5f}}, DrawRect{pt(0), pt(0), pt(400), pt(400)},
                                  DrawImage{pt(50), pt(100), pt(300), pt(100), fixture_path("palette_trns_3x1.png")}});
  EXPECT_TRUE(near(img, 100, 150, {255, 0, 0}));
  EXPECT_TRUE(near(img, 200, 150, {128, 128, 128}));
  EXPECT_TRUE(near(img, 300, 150, {0, 0, 255}));
  EXPECT_TRUE(near(img, 200, 50, {128, 128, 128}));  // above the box
}

TEST_F(RenderedXObjects, JpegColourModelsAndMislabelledDataRenderTheirOwnColours) {
  const std::string png_as_jpeg = "data:image/jpeg;base64," + base64::encode_standard(read_fixture("rgb_4x3.png"));
  const test::Image img = render({
      DrawImage{pt(0), pt(0), pt(100), pt(100), fixture_path("cmyk_adobe_8x8.jpg")},  // CMYK 0 100 100 0: red
      DrawImage{pt(200), pt(0), pt(200), pt(150), png_as_jpeg},  // 4 x 3 pixels of 50 pt each
  });
  EXPECT_TRUE(near(img, 50, 50, {255, 0, 0}));
  EXPECT_TRUE(near(img, 225, 25, {255, 0, 0}));    // first pixel: red
  EXPECT_TRUE(near(img, 275, 25, {0, 255, 0}));    // second: green
  EXPECT_TRUE(near(img, 375, 125, {1, 2, 3}));     // last: (1, 2, 3)
  EXPECT_TRUE(near(img, 225, 125, {0, 0, 0}));     // ninth: black
}

TEST_F(RenderedXObjects, GradientInsideAFormFollowsTheFormNotThePage) {
  // A vertical gradient from red at the form's top to blue at its bottom, in a 100 x 50 form clipped to its
  // box, drawn twice as large at (100, 200).
  const types::Shading down = types::AxialShading{0, 0, 0, 50, {{0, Color{1, 0, 0}}, {1, Color{0, 0, 1}}}};
  const test::Image img = render({
      DefineForm{"g", pt(100), pt(50), {ClipRect{pt(0), pt(0), pt(100), pt(50)}, ShadingFill{down}}},
      DrawForm{pt(100), pt(200), pt(200), pt(100), "g"},
      // The same gradient straight on the page, over its first 50 pt.
      SaveState{}, ClipRect{pt(0), pt(0), pt(50), pt(50)}, ShadingFill{down}, RestoreState{},
  });
  EXPECT_TRUE(near(img, 25, 2, {250, 0, 5}));
  EXPECT_TRUE(near(img, 25, 47, {5, 0, 250}));
  EXPECT_TRUE(near(img, 200, 202, {250, 0, 5}));
  EXPECT_TRUE(near(img, 200, 250, {128, 0, 128}));
  EXPECT_TRUE(near(img, 200, 297, {5, 0, 250}));
  EXPECT_TRUE(near(img, 200, 150, {255, 255, 255}));  // nothing outside the form's box
  EXPECT_TRUE(near(img, 200, 350, {255, 255, 255}));
}

TEST_F(RenderedXObjects, IsolatedFormsAndStitchedGradientsOnThePage) {
  const types::Shading across =
      types::AxialShading{0, 0, 400, 0, {{0, Color{1, 0, 0}}, {0.5f, Color{0, 1, 0}}, {1, Color{0, 0, 1}}}};
  const test::Image img = render({
      SaveState{}, ClipRect{pt(0), pt(0), pt(400), pt(100)}, ShadingFill{across}, RestoreState{},
      DefineIsolatedForm{"iso", pt(50), pt(50), {SetFillColor{Color{0, 0.5f, 0}}, DrawRect{pt(0), pt(0), pt(50), pt(50)}}},
      DrawForm{pt(0), pt(300), pt(100), pt(100), "iso"},
  });
  EXPECT_TRUE(near(img, 2, 50, {255, 0, 0}));
  EXPECT_TRUE(near(img, 200, 50, {0, 255, 0}));
  EXPECT_TRUE(near(img, 397, 50, {0, 0, 255}));
  EXPECT_TRUE(near(img, 50, 350, {0, 128, 0}));
  EXPECT_TRUE(near(img, 150, 350, {255, 255, 255}));
}

}  // namespace
}  // namespace vellumdex::pdf

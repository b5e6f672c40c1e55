// Box painting as a PDF reader draws it: transformed boxes land where a browser puts them, and forms with equal
// positions on different pages keep their own content.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../pdf/pdf_test_support.h"
#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using test::P;
using test::pt;

class RenderedBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (pdf::test::run_quiet("command -v pdftoppm") != 0 || pdf::test::run_quiet("command -v qpdf") != 0) {
      GTEST_SKIP() << "pdftoppm or qpdf not installed";
    }
  }

  // Writes the document, checks it with qpdf and renders page `page_number` (from 1) at `dpi`.
  pdf::test::Image render(const canvas::Document& doc, int page_number, int dpi) {
    const std::string bytes = pdf::test::write_pdf(doc);
    pdf::test::TempDir dir;
    const std::string in = (dir.path() / "in.pdf").string();
    pdf::test::write_file(in, bytes);
    EXPECT_EQ(pdf::test::run_quiet("qpdf --check '" + in + "'"), 0);
    const std::string prefix = (dir.path() / "page").string();
    const std::string n = std::to_string(page_number);
    EXPECT_EQ(pdf::test::run_quiet("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                                   " -singlefile '" + in + "' '" + prefix + "'"),
              0);
    std::ifstream ppm(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    pdf::test::Image img;
    ppm >> magic >> img.width >> img.height >> maxval;
    ppm.get();
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    ppm.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return img;
  }
};

// transform: translate(30pt, 0) rotate(30deg) about the centre of a 100 x 50 pt box whose border box is at
// (100, 100). A browser maps each point p to centre + (30, 0) + R(30deg)(p - centre): the translation is not
// turned by the rotation after it. The corners are then (149.20, 78.35) top, (235.80, 128.35) right,
// (210.80, 171.65) bottom and (124.20, 121.65) left.
TEST_F(RenderedBoxes, TwoTransformFunctionsLandWhereABrowserDrawsThem) {
  ContainerFlowable c = test::sized_box();
  c.background_color = Color::black();
  c.transforms = {TransformOp{TransformOp::Translate{P(30), P(0)}},
                  TransformOp{TransformOp::Rotate{30.0f * 3.14159265f / 180.0f}}};
  Canvas canvas(Size{pt(400), pt(300)});
  c.draw(canvas, pt(100), pt(100), pt(300), pt(300));
  EXPECT_EQ(test::lines(canvas.current_commands(), 0).at(1), "Translate(150, 125)");
  EXPECT_EQ(test::lines(canvas.current_commands(), 0).at(2), "Translate(30, 0)");

  const int dpi = 144;  // 2 px per pt
  const pdf::test::Image img = render(canvas.finish(), 1, dpi);
  ASSERT_EQ(img.width, 800);
  int min_x = img.width, max_x = -1, min_y = img.height, max_y = -1;
  double top_x = 0, left_y = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y)[0] >= 128) continue;
      if (y < min_y) min_y = y, top_x = x;
      if (x < min_x) min_x = x, left_y = y;
      max_x = std::max(max_x, x);
      max_y = std::max(max_y, y);
    }
  }
  auto in_pt = [](double px) { return (px + 0.5) / 2.0; };
  EXPECT_NEAR(in_pt(min_x), 124.20, 1.0);
  EXPECT_NEAR(in_pt(max_x), 235.80, 1.0);
  EXPECT_NEAR(in_pt(min_y), 78.35, 1.0);
  EXPECT_NEAR(in_pt(max_y), 171.65, 1.0);
  EXPECT_NEAR(in_pt(top_x), 149.20, 1.5);   // the top corner
  EXPECT_NEAR(in_pt(left_y), 121.65, 1.5);  // the left corner
}

// The same kind of form at the same place on two pages, with different content: each page shows its own.
TEST_F(RenderedBoxes, FormsAtTheSamePlaceOnTwoPagesKeepTheirContent) {
  Canvas canvas(Size{pt(300), pt(200)});
  for (Color color : {Color{1, 0, 0}, Color{0, 0, 1}}) {
    ContainerFlowable c = test::sized_box();
    c.background_color = color;
    c.opacity = 0.999f;
    c.draw(canvas, pt(36), pt(72.5), pt(200), pt(200));
    canvas.show_page();
  }
  const canvas::Document doc = canvas.finish_without_show();
  ASSERT_EQ(doc.pages.size(), 2u);
  for (int page : {1, 2}) {
    const pdf::test::Image img = render(doc, page, 72);
    const uint8_t* px = img.at(86, 97);
    EXPECT_EQ(px[0] > 200, page == 1) << "page " << page;
    EXPECT_EQ(px[2] > 200, page == 2) << "page " << page;
  }
}

}  // namespace
}  // namespace vellumdex::flowable

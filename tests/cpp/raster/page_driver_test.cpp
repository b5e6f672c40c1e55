// Page pixel sizes, the driver's errors, and what lives per page and per document.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

TEST(PixelSize, RoundsHalfAwayFromZeroAndReportsBadSizes) {
  struct Case {
    int64_t milli;
    uint32_t dpi;
    int64_t px;  // -1: error
    const char* error;
  };
  const Case cases[] = {
      {595280, 72, 595, ""},
      {841890, 72, 842, ""},
      {595280, 150, 1240, ""},
      {841890, 150, 1754, ""},
      {595280, 300, 2480, ""},
      {841890, 300, 3508, ""},
      {612000, 96, 816, ""},
      {792000, 96, 1056, ""},
      {500, 72, 1, ""},  // 36000 / 72000 rounds up
      {200, 72, -1, "invalid configuration: invalid non-positive pixel dimension 0 for pt_milli=200 dpi=72"},
      {-1000, 150, -1, "invalid configuration: invalid non-positive pixel dimension -2 for pt_milli=-1000 dpi=150"},
      {10, 0, -1, "invalid configuration: dpi must be > 0"},
      {INT64_MAX / 4, 4000000000u, -1, nullptr},
  };
  for (const auto& c : cases) {
    auto r = pt_milli_to_px_u32(c.milli, c.dpi);
    if (c.px >= 0) {
      ASSERT_TRUE(r) << c.milli << " " << r.error().display();
      EXPECT_EQ(*r, c.px) << c.milli << " at " << c.dpi;
    } else {
      ASSERT_FALSE(r) << c.milli;
      if (c.error) EXPECT_EQ(r.error().display(), c.error);
      else EXPECT_NE(r.error().display().find("pixel dimension out of range: "), std::string::npos);
    }
  }
}

TEST(DocumentToPng, WorkedPageSizesAndDpiZeroIsDefault) {
  Document a4 = one_page(595.28, 841.89, {});
  for (auto [dpi, w, h] : {std::tuple{72u, 595, 842}, {150u, 1240, 1754}, {0u, 1240, 1754}}) {
    Image img = render(a4, dpi);
    EXPECT_EQ(img.width, w) << dpi;
    EXPECT_EQ(img.height, h) << dpi;
  }
  // A page without commands is opaque white everywhere.
  Image blank = render(a4, 72);
  for (int y = 0; y < blank.height; y += 7)
    for (int x = 0; x < blank.width; x += 5) {
      const Rgba p = blank.at(x, y);
      ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
    }
}

TEST(DocumentToPng, SizeErrorsComeBeforePagesAndCapsRefuseHugePixmaps) {
  Document empty;
  empty.page_size = Size{pt(100), pt(100)};
  auto ok = document_to_png_pages(empty, 72, nullptr, false);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->empty());

  empty.page_size = Size{pt(0.2), pt(100)};
  auto bad = document_to_png_pages(empty, 72, nullptr, false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(),
            "invalid configuration: invalid non-positive pixel dimension 0 for pt_milli=200 dpi=72");

  // A sane page at an absurd resolution is refused by the pixmap cap, not allocated, naming the largest DPI the
  // page takes: 833 DPI gives 6887 x 9740 pixels, within 2^26; 834 gives 6895 x 9752, past it.
  Document big = one_page(595.28, 841.89, {});
  auto huge = document_to_png_pages(big, 20000, nullptr, false);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().display(),
            "invalid configuration: dpi: 20000 is too large for a page of 595.28 x 841.89 pt (at most 32767 pixels "
            "a side and 67108864 in all); the largest DPI it takes is 833");
}

TEST(DocumentToPng, PageStateDoesNotReachTheNextPage) {
  Document d;
  d.page_size = Size{pt(20), pt(20)};
  // Page 1 leaves a save, a zero-size clip, a transform and a pending path behind.
  d.pages.push_back(Page{{SaveState{}, ClipRect{pt(0), pt(0), pt(0), pt(0)}, Translate{pt(100), pt(0)},
                          SetFillColor{Color{1, 0, 0}}, MoveTo{pt(0), pt(0)}, LineTo{pt(20), pt(0)},
                          LineTo{pt(20), pt(20)}}});
  d.pages.push_back(Page{{Fill{}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}});
  auto pages = render_all(d);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].at(5, 5).r, 255);
  // Page 2: no clip, no transform, black fill, and the Fill found no path.
  EXPECT_EQ(pages[1].at(5, 5).r, 0);
  EXPECT_EQ(pages[1].at(15, 5).r, 255);
}

}  // namespace
}  // namespace vellumdex::raster::test

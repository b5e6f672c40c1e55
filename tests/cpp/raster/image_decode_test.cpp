// PNG and JPEG bytes to straight RGBA pixels (the decoder the rasterizer draws images with).
#include <gtest/gtest.h>

#include <fstream>

#include "core/image_rgba.h"

namespace vellumdex::image_rgba {
namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream f(std::string(VD_TEST_DATA) + "/images/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(ImageRgba, DecodesEveryKindToStraightRgba) {
  struct Case {
    const char* file;
    uint32_t w, h;
    std::array<int, 4> first, last;  // RGBA of the first and last pixel (JPEG: within 4)
  };
  const Case cases[] = {
      {"palette_trns_3x1.png", 3, 1, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {"rgb16_2x2.png", 2, 2, {18, 255, 0, 255}, {18, 255, 0, 255}},
      {"interlaced_rgba_10x9.png", 10, 9, {0, 0, 0, 100}, {180, 200, 170, 255}},
      {"gray1bit_9x1.png", 9, 1, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {"rgb_16x8.jpg", 16, 8, {0, 5, 116, 255}, {245, 219, 144, 255}},
      {"progressive_16x8.jpg", 16, 8, {0, 5, 116, 255}, {245, 219, 144, 255}},
      {"gray_16x8.jpg", 16, 8, {15, 15, 15, 255}, {218, 218, 218, 255}},
      {"cmyk_adobe_8x8.jpg", 8, 8, {255, 0, 0, 255}, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    auto img = decode_rgba(read_fixture(c.file));
    ASSERT_TRUE(img) << c.file;
    EXPECT_EQ(img->width, c.w) << c.file;
    EXPECT_EQ(img->height, c.h) << c.file;
    const auto* p = reinterpret_cast<const uint8_t*>(img->pixels.data());
    const size_t last = (size_t{c.w} * c.h - 1) * 4;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(p[i], c.first[i], 4) << c.file << " first " << i;
      EXPECT_NEAR(p[last + i], c.last[i], 4) << c.file << " last " << i;
    }
  }
  // The middle palette entry is transparent.
  EXPECT_EQ(decode_rgba(read_fixture("palette_trns_3x1.png"))->pixels[7], 0);
}

TEST(ImageRgba, RefusesWhatItCannotOrMustNotDecode) {
  EXPECT_FALSE(decode_rgba(read_fixture("huge_20000x20000.png")));  // past the pixel cap
  EXPECT_FALSE(decode_rgba("not an image"));
  const std::string png = read_fixture("rgb_4x3.png");
  EXPECT_FALSE(decode_rgba(png.substr(0, png.size() / 2)));                       // truncated
  EXPECT_FALSE(decode_rgba(read_fixture("rgb_16x8.jpg"), RgbaFormat::Png));       // told the wrong format
  EXPECT_TRUE(decode_rgba(png, RgbaFormat::Png));
  const std::string jpeg = read_fixture("rgb_16x8.jpg");
  EXPECT_FALSE(decode_rgba(jpeg.substr(0, jpeg.size() / 3)));
}

}  // namespace
}  // namespace vellumdex::image_rgba

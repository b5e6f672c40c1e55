// PNG and JPEG bytes to straight RGBA pixels (the decoder the rasterizer draws images with).
#include <gtest/gtest.h>

#include <fstream>

#include "core/image_rgba.h"
#include "../common/test_paths.h"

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

// Rows given by the caller, here padded past width * 4, hold the same pixels as decode_rgba's own buffer; the
// caller is asked for rows only for an image it may decode, and giving none fails the decode.
TEST(ImageRgba, DecodesIntoRowsTheCallerGives) {
  for (const char* file : {"interlaced_rgba_10x9.png", "palette_trns_3x1.png", "progressive_16x8.jpg",
                           "cmyk_adobe_8x8.jpg"}) {
    const std::string bytes = read_fixture(file);
    const auto whole = decode_rgba(bytes);
    ASSERT_TRUE(whole) << file;
    constexpr size_t kPad = 12;
    std::string rows;
    size_t stride = 0;
    ASSERT_TRUE(decode_rgba_into(bytes, std::nullopt, [&](uint32_t w, uint32_t h) {
      stride = size_t{w} * 4 + kPad;
      rows.assign(stride * h, '\x5a');
      return RowBuffer{reinterpret_cast<unsigned char*>(rows.data()), stride};
    })) << file;
    const size_t row_bytes = size_t{whole->width} * 4;
    for (uint32_t y = 0; y < whole->height; ++y) {
      EXPECT_EQ(rows.substr(y * stride, row_bytes), whole->pixels.substr(y * row_bytes, row_bytes)) << file << y;
      EXPECT_EQ(rows.substr(y * stride + row_bytes, kPad), std::string(kPad, '\x5a')) << file << y;
    }
    EXPECT_FALSE(decode_rgba_into(bytes, std::nullopt, [](uint32_t, uint32_t) { return RowBuffer{}; })) << file;
  }
  bool asked = false;
  EXPECT_FALSE(decode_rgba_into(read_fixture("huge_20000x20000.png"), std::nullopt, [&](uint32_t, uint32_t) {
    asked = true;
    return RowBuffer{};
  }));
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace vellumdex::image_rgba

/*
 * Checks how PDF color spaces are parsed and how operands and packed bytes become RGB values. Most
 * tests write a space as PDF text, parse it in a Scratch document and send operands through the
 * color helper; the rest call the conversion functions directly. Input that cannot be used is
 * expected to give std::nullopt, while out-of-range numbers are clamped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "finalize/pdf_color_spaces.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using test::Scratch;

std::optional<Color> color(const std::optional<RasterColorSpace>& space, std::vector<float> v) {
  return color_from_components_in_space(v, space);
}

Color rgb(int r, int g, int b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f}; }

TEST(ColorSpaces, IndexedOperandIsAPaletteIndex) {
  Scratch s;
  auto space = parse_raster_color_space(s.pdf(), s.parse("[/Indexed /DeviceRGB 1 <FF000000FF00>]"));
  ASSERT_TRUE(space);
  struct Case {
    float v;
    Color c;
  };
  // Entry 0 is red and entry 1 is green. The operand is rounded, halves up (0.5 gives 1, 0.4 gives
  // 0), and held to 0..1, so 2 reads entry 1 and -3 entry 0. NaN reads entry 0.
  const Case cases[] = {{1, rgb(0, 255, 0)}, {0.5f, rgb(0, 255, 0)}, {0.4f, rgb(255, 0, 0)},
                        {2, rgb(0, 255, 0)}, {-3, rgb(255, 0, 0)},   {NAN, rgb(255, 0, 0)}};
  for (const auto& c : cases) EXPECT_EQ(color(space, {c.v}), c.c) << c.v;
  EXPECT_EQ(color(space, {}), std::nullopt);

  // A 256-entry palette: the operand 1 is entry 1, not the last entry.
  std::string palette;
  // Values from 128 up are negative where char is signed, so entry 200 below also checks that
  // palette bytes are read as unsigned.
  for (int i = 0; i < 256; ++i) palette += {char(i), char(i), char(i)};
  auto gray_ramp = parse_raster_color_space(s.pdf(), s.parse("[/Indexed /DeviceRGB 255 " + s.stream_ref(palette) + "]"));
  ASSERT_TRUE(gray_ramp);
  EXPECT_EQ(color(gray_ramp, {1}), rgb(1, 1, 1));
  EXPECT_EQ(color(gray_ramp, {200}), rgb(200, 200, 200));
  EXPECT_EQ(color(gray_ramp, {300}), rgb(255, 255, 255));
}

TEST(ColorSpaces, FamiliesAndBases) {
  Scratch s;
  // The data is not a real ICC profile, so the dictionary must decide: /N 3 gives RGB, /N 2 takes
  // the alternate, and /N 2 without one gives no space.
  const std::string icc3 = s.stream_ref("profile", "<< /N 3 >>");
  const std::string icc2_gray = s.stream_ref("profile", "<< /N 2 /Alternate /DeviceGray >>");
  const std::string icc2 = s.stream_ref("profile", "<< /N 2 >>");
  struct Case {
    std::string text;
    std::optional<RasterColorSpace> space;
  };
  const Case cases[] = {
      {"/DeviceCMYK", RasterDirectColor::Cmyk},
      {"/RGB", std::nullopt},  // abbreviations belong to inline images and cs operands
      {"[/DeviceGray]", RasterDirectColor::Gray},
      {"[/ICCBased " + icc3 + "]", RasterDirectColor::Rgb},
      {"[/ICCBased " + icc2_gray + "]", RasterDirectColor::Gray},
      {"[/ICCBased " + icc2 + "]", std::nullopt},
      {"[/Indexed [/ICCBased " + icc3 + "] 0 <0A0B0C>]", RasterIndexed{RasterDirectColor::Rgb, "\x0A\x0B\x0C"}},
      {"[/Indexed [/Indexed /DeviceRGB 0 <000000>] 0 <00>]", std::nullopt},
      {"[/Indexed /DeviceRGB 0]", std::nullopt},
      {"[/Lab << >>]", std::nullopt},
      {"[/Pattern]", std::nullopt},
      {"[]", std::nullopt},
      {"12", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_raster_color_space(s.pdf(), s.parse(c.text)), c.space) << c.text;

  // Device names win over what the resources hold under them.
  const RasterColorSpace cmyk = RasterDirectColor::Cmyk;
  // The short name G is accepted here, though parse_raster_color_space refuses /RGB above.
  EXPECT_EQ(resolve_named_color_space("G", &cmyk), RasterColorSpace{RasterDirectColor::Gray});
  EXPECT_EQ(resolve_named_color_space("DeviceRGB", nullptr), RasterColorSpace{RasterDirectColor::Rgb});
  EXPECT_EQ(resolve_named_color_space("CS0", &cmyk), cmyk);
  EXPECT_EQ(resolve_named_color_space("CS1", nullptr), std::nullopt);
}

TEST(ColorSpaces, SeparationTintTransforms) {
  Scratch s;
  auto magenta = parse_raster_color_space(
      s.pdf(), s.parse("[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                       "/C1 [0 1 0 0] /N 1 >>]"));
  ASSERT_TRUE(magenta);
  EXPECT_EQ(color(magenta, {1}), rgb(255, 0, 255));
  EXPECT_EQ(color(magenta, {0}), rgb(255, 255, 255));
  // A tint is clamped to 0..1, never taken as an entry number.
  EXPECT_EQ(color(magenta, {2}), rgb(255, 0, 255));
  EXPECT_EQ(color(magenta, {-1}), rgb(255, 255, 255));

  // The length 6 is needed because zero bytes would end a plain C string. The bytes are two RGB
  // samples: white at tint 0, black at tint 1.
  const std::string sampled = s.stream_ref(std::string("\xFF\xFF\xFF\x00\x00\x00", 6),
                                           "<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] "
                                           "/BitsPerSample 8 >>");
  auto fade = parse_raster_color_space(s.pdf(), s.parse("[/Separation /Ink /DeviceRGB " + sampled + "]"));
  ASSERT_TRUE(fade);
  const auto& table = std::get<RasterSeparation>(*fade).table;
  EXPECT_EQ(table[0], (RgbBytes{255, 255, 255}));
  EXPECT_EQ(table[255], (RgbBytes{0, 0, 0}));
  for (int t = 1; t < 256; ++t) EXPECT_LE(table[size_t(t)][0], table[size_t(t - 1)][0]) << t;
  // 0.5 * 255 is 127.5, which rounds up to entry 128.
  EXPECT_EQ(color(fade, {0.5f}), (Color{table[128][0] / 255.0f, table[128][1] / 255.0f, table[128][2] / 255.0f}));

  // Unusable functions give no space; a /Size that promises more samples than the data holds is refused before
  // anything is allocated for it.
  for (const std::string& fn :
       {s.stream_ref("\xFF", "<< /FunctionType 0 /Size [1] >>"),
        s.stream_ref("\xFF\xFF", "<< /FunctionType 0 /Size [2] /BitsPerSample 32 >>"),
        s.stream_ref("{}", "<< /FunctionType 4 >>"),
        s.stream_ref("\xFF\xFF", "<< /FunctionType 0 /Size [2] /Decode [0 1] >>"),
        s.stream_ref("\xFF\xFF", "<< /FunctionType 0 /Size [2000000000] >>"),
        std::string("<< /FunctionType 0 /Size [2] >>")}) {
    EXPECT_EQ(parse_raster_color_space(s.pdf(), s.parse("[/Separation /Ink /DeviceRGB " + fn + "]")), std::nullopt)
        << fn;
  }
}

TEST(ColorSpaces, OperandsWithoutSpaceAndCmyk) {
  // With no space the operand count picks the model: 1 is gray, 4 is CMYK, and 2 fits neither.
  EXPECT_EQ(color(std::nullopt, {0.2f, 0.4f}), std::nullopt);
  EXPECT_EQ(color(std::nullopt, {0, 0, 0, 1}), (Color{0, 0, 0}));
  EXPECT_EQ(color(std::nullopt, {2}), (Color{1, 1, 1}));
  EXPECT_EQ(color(RasterDirectColor::Rgb, {1, 0}), std::nullopt);
  // Inks are clamped first, 2 to 1 and -1 to 0, so with no black the channels are 1 - 1, 1 - 0 and
  // 1 - 0.5.
  EXPECT_EQ(cmyk_to_rgb(2, -1, 0.5f, 0), (Color{0, 1, 0.5f}));
  EXPECT_EQ(rgb_from_bytes(RasterDirectColor::Cmyk, std::vector<uint8_t>{0, 255, 0, 0}), (RgbBytes{255, 0, 255}));
  EXPECT_EQ(rgb_from_bytes(RasterDirectColor::Rgb, std::vector<uint8_t>{1, 2}), std::nullopt);
}

TEST(ColorSpaces, PackedSamples) {
  const std::vector<uint8_t> data{0xA5};
  size_t pos = 0;
  // 0xA5 is 1010 0101. Samples are read from the high bit down and scaled to 0..255: 10 * 255 / 15
  // is 170, 5 * 255 / 15 is 85. The third read finds no bits left.
  EXPECT_EQ(read_packed_sample(data, pos, 4), 170);
  EXPECT_EQ(read_packed_sample(data, pos, 4), 85);
  EXPECT_EQ(read_packed_sample(data, pos, 4), std::nullopt);
  pos = 0;
  // A width of 0 leaves pos alone: the next reads still get the first bit, 1 (255), then 01, which
  // is 1 * 255 / 3 = 85.
  EXPECT_EQ(read_packed_sample(data, pos, 0), std::nullopt);
  EXPECT_EQ(read_packed_sample(data, pos, 1), 255);
  EXPECT_EQ(read_packed_sample(data, pos, 2), 85);
}

}  // namespace
}  // namespace vellumdex::finalize

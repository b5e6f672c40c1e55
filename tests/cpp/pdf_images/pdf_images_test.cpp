// Image sources to image XObject data: the format decided by the bytes, JPEG pass-through with its colour
// model, PNG samples with a soft mask, the reuse key and the stream dictionaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/base64.h"
#include "image_test_support.h"
#include "pdf/pdf_images.h"

namespace vellumdex::pdf {
namespace {

using test::fixture_path;
using test::inflate;
using test::read_fixture;

std::string data_uri(std::string_view media, std::string_view bytes) {
  return "data:" + std::string(media) + ";base64," + base64::encode_standard(bytes);
}

TEST(ImageData, PngBecomesCompressedRgbWithSoftMaskOnlyWhenSomePixelIsNotOpaque) {
  ImageLoad opaque = decode_image_bytes(read_fixture("rgba_opaque_2x2.png"));
  ASSERT_TRUE(opaque.image);
  EXPECT_FALSE(opaque.image->soft_mask);
  EXPECT_STREQ(opaque.image->filter, "/FlateDecode");
  EXPECT_STREQ(opaque.image->color_space, "/DeviceRGB");
  EXPECT_EQ(inflate(opaque.image->data), std::string("\x0a\x14\x1e\x0a\x14\x1e\x0a\x14\x1e\x0a\x14\x1e", 12));

  ImageLoad alpha = decode_image_bytes(read_fixture("rgba_alpha254_2x2.png"));
  ASSERT_TRUE(alpha.image);
  ASSERT_TRUE(alpha.image->soft_mask);
  EXPECT_EQ(inflate(alpha.image->soft_mask->data), "\xff\xfe\xff\xff");
  EXPECT_EQ(alpha.image->soft_mask->width, 2u);
  EXPECT_EQ(alpha.image->soft_mask->height, 2u);
  EXPECT_EQ(soft_mask_dictionary(*alpha.image->soft_mask),
            "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
            "/Filter /FlateDecode");
  EXPECT_EQ(image_dictionary(*alpha.image, 12),
            "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
            "/Filter /FlateDecode /SMask 12 0 R");

  // Grey PNGs are written as RGB.
  ImageLoad gray = decode_image_bytes(read_fixture("gray_3x2.png"));
  ASSERT_TRUE(gray.image);
  EXPECT_STREQ(gray.image->color_space, "/DeviceRGB");
}

TEST(ImageData, JpegPassesThroughWithItsColourModel) {
  struct Case {
    const char* file;
    const char* dictionary;
  };
  const Case cases[] = {
      {"rgb_16x8.jpg",
       "/Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
       "/Filter /DCTDecode"},
      {"gray_16x8.jpg",
       "/Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8 "
       "/Filter /DCTDecode"},
      {"cmyk_adobe_8x8.jpg",
       "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceCMYK /BitsPerComponent 8 "
       "/Filter /DCTDecode /Decode [1 0 1 0 1 0 1 0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = read_fixture(c.file);
    const ImageLoad load = load_image(fixture_path(c.file));
    ASSERT_TRUE(load.image);
    EXPECT_EQ(load.image->data, bytes);  // exactly the file's bytes
    EXPECT_FALSE(load.image->soft_mask);
    EXPECT_EQ(image_dictionary(*load.image, std::nullopt), c.dictionary);
  }
}

TEST(ImageData, TheBytesDecideTheFormatNotTheClaimedMediaType) {
  const std::string png = read_fixture("rgb_4x3.png");
  const std::string jpeg = read_fixture("rgb_16x8.jpg");
  // A PNG labelled as JPEG is decoded as the PNG it is (never written as a corrupt DCT stream) ...
  ImageLoad a = load_image(data_uri("image/jpeg", png));
  ASSERT_TRUE(a.image);
  EXPECT_STREQ(a.image->filter, "/FlateDecode");
  EXPECT_EQ(a.image->width, 4u);
  // ... and a JPEG labelled as PNG is passed through.
  ImageLoad b = load_image(data_uri("image/png", jpeg));
  ASSERT_TRUE(b.image);
  EXPECT_STREQ(b.image->filter, "/DCTDecode");
  EXPECT_EQ(b.image->data, jpeg);
  // A header without "base64" takes the payload's bytes as they stand.
  ImageLoad c = load_image("data:image/png," + png);
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image->width, 4u);
  // Base64 wrapped over lines, or with its characters percent-escaped, as a URL may be written.
  const std::string b64 = base64::encode_standard(png);
  char escaped[4];
  std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(b64[0]));
  for (const std::string& uri : {"data:image/png;base64," + b64.substr(0, 8) + "\r\n\t" + b64.substr(8),
                                 "data:image/png;base64," + std::string(escaped) + b64.substr(1)}) {
    const ImageLoad d = load_image(uri);
    ASSERT_TRUE(d.image) << uri.substr(0, 40);
    EXPECT_EQ(d.image->width, 4u);
  }
}

TEST(ImageData, UnreadableAndUnsupportedSourcesAreMissing) {
  struct Case {
    std::string source;
    ImageFailure failure;
  };
  const std::string png_b64 = base64::encode_standard(read_fixture("rgb_4x3.png"));
  const Case cases[] = {
      // A data URI that does not decode is a broken picture, never a file name.
      {"data:image/png;base64," + png_b64.substr(1), ImageFailure::Unreadable},
      {"data:image/png;base64" + png_b64, ImageFailure::Unreadable},  // no comma
      {fixture_path("no-such-file.png"), ImageFailure::Unreadable},
      {"", ImageFailure::Unreadable},
      {fixture_path(""), ImageFailure::Unreadable},  // a directory
      {"/dev/zero", ImageFailure::Unreadable},       // never read: not a regular file
      {data_uri("image/gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"), ImageFailure::UnsupportedFormat},
      {"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>",
       ImageFailure::UnsupportedFormat},
      {data_uri("image/png", read_fixture("rgb_4x3.png").substr(0, 40)), ImageFailure::Corrupt},
      {fixture_path("huge_20000x20000.png"), ImageFailure::TooManyPixels},
      {fixture_path("make_fixtures.py"), ImageFailure::UnsupportedFormat},
  };
  for (const Case& c : cases) {
    const ImageLoad load = load_image(c.source);
    EXPECT_FALSE(load.image) << c.source.substr(0, 60);
    EXPECT_EQ(load.failure, c.failure) << c.source.substr(0, 60);
  }
}

TEST(ImageData, ReuseKeyCoversDataAndMaskOnly) {
  const ImageData file = *load_image(fixture_path("rgba_alpha254_2x2.png")).image;
  const ImageData uri = *load_image(data_uri("image/png", read_fixture("rgba_alpha254_2x2.png"))).image;
  EXPECT_EQ(hash_image(file), hash_image(uri));

  ImageData no_mask = file;
  no_mask.soft_mask.reset();
  EXPECT_NE(hash_image(no_mask), hash_image(file));
  ImageData other_size = no_mask;
  other_size.width = 99;
  EXPECT_EQ(hash_image(other_size), hash_image(no_mask));
  // Moving a byte from the data into the mask changes the key (the lengths are part of it).
  ImageData a = file, b = file;
  a.data = "ab";
  a.soft_mask->data = "c";
  b.data = "a";
  b.soft_mask->data = "bc";
  EXPECT_NE(hash_image(a), hash_image(b));
}

}  // namespace
}  // namespace vellumdex::pdf

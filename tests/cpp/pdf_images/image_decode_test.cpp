// PNG decoding to RGB samples and alpha, JPEG header facts, format sniffing and the pixel cap.
#include <gtest/gtest.h>

#include <string>

#include "image_test_support.h"
#include "pdf/image_decode.h"

namespace vellumdex::pdf {
namespace {

using test::read_fixture;

// Taking ints lets callers list values above 127 without a cast each, and appending one char at a
// time keeps zero bytes: {255, 0, 0} gives a string of length 3.
std::string bytes_of(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

TEST(ImageSniff, TellsPngAndJpegBySignatureOnly) {
  EXPECT_EQ(sniff_image_format(read_fixture("rgb_4x3.png")), ImageFormat::Png);
  EXPECT_EQ(sniff_image_format(read_fixture("rgb_16x8.jpg")), ImageFormat::Jpeg);
  EXPECT_FALSE(sniff_image_format("GIF89a......"));
  EXPECT_FALSE(sniff_image_format("<svg xmlns='http://www.w3.org/2000/svg'/>"));
  EXPECT_FALSE(sniff_image_format("BM......"));
  EXPECT_FALSE(sniff_image_format("RIFF....WEBPVP8 "));
  // Half of PNG's eight-byte signature must not be enough.
  EXPECT_FALSE(sniff_image_format(bytes_of({0x89, 'P', 'N', 'G'})));
  EXPECT_FALSE(sniff_image_format(""));
}

TEST(PngDecode, EveryColourTypeBecomesEightBitRgbWithAlpha) {
  struct Case {
    const char* file;
    uint32_t w, h;
    // Samples run row by row, three bytes a pixel in rgb and one in alpha, so a 4 x 3 picture
    // needs 36 and 12 bytes. Alpha is expected in full even for files without an alpha channel,
    // filled with 255.
    std::string rgb, alpha;
    // Follows the pixel values, not the file's colour type: the opaque RGBA file expects false,
    // while a single alpha of 254 is enough for true.
    bool transparent;
  };
  const Case cases[] = {
      {"rgb_4x3.png", 4, 3,
       bytes_of({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255,
                 10, 20, 30, 200, 100, 50, 0, 0, 0, 255, 255, 255, 128, 128, 128, 1, 2, 3}),
       std::string(12, '\xff'), false},
      {"rgba_alpha254_2x2.png", 2, 2, bytes_of({10, 20, 30, 40, 50, 60, 10, 20, 30, 10, 20, 30}),
       bytes_of({255, 254, 255, 255}), true},
      {"rgba_opaque_2x2.png", 2, 2, bytes_of({10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30}),
       std::string(4, '\xff'), false},
      {"gray_3x2.png", 3, 2,
       bytes_of({0, 0, 0, 64, 64, 64, 128, 128, 128, 192, 192, 192, 255, 255, 255, 7, 7, 7}),
       std::string(6, '\xff'), false},
      {"gray1bit_9x1.png", 9, 1,
       bytes_of({0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 255, 255, 255}),
       std::string(9, '\xff'), false},
      {"palette_trns_3x1.png", 3, 1, bytes_of({255, 0, 0, 0, 255, 0, 0, 0, 255}), bytes_of({255, 0, 255}), true},
      // 16-bit samples are scaled to 8 bits: 0x1234 -> 18, 0xFFFF -> 255, 0x0080 -> 0.
      {"rgb16_2x2.png", 2, 2, bytes_of({18, 255, 0, 18, 255, 0, 18, 255, 0, 18, 255, 0}), std::string(4, '\xff'),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PngDecoding d = decode_png(read_fixture(c.file));
    // Must be an ASSERT, since the checks below dereference pixels; a failure here also ends the
    // test before the remaining cases.
    ASSERT_TRUE(d.pixels);
    EXPECT_EQ(d.failure, ImageFailure::None);
    EXPECT_EQ(d.pixels->width, c.w);
    EXPECT_EQ(d.pixels->height, c.h);
    EXPECT_EQ(d.pixels->rgb, c.rgb);
    EXPECT_EQ(d.pixels->alpha, c.alpha);
    EXPECT_EQ(d.pixels->has_transparency, c.transparent);
  }
}

// Interlacing stores pixels in several passes, not row by row. The fixture's colours are functions
// of x and y, so a pixel put in the wrong place shows up as a wrong value.
TEST(PngDecode, InterlacedPicturesComeOutInRowOrder) {
  const PngDecoding d = decode_png(read_fixture("interlaced_rgba_10x9.png"));
  ASSERT_TRUE(d.pixels);
  // Guards the indexing below: 10 x 9 pixels of three bytes are 270.
  ASSERT_EQ(d.pixels->rgb.size(), 10u * 9 * 3);
  for (uint32_t y = 0; y < 9; ++y) {
    for (uint32_t x = 0; x < 10; ++x) {
      // Pixel (3, 2) has index 23, so its colour is at bytes 69 to 71 and must be 60, 50, 50; 3 +
      // 2 is not a multiple of 3, so its alpha is 255.
      const size_t i = y * 10 + x;
      // Without the cast a signed char would turn 180, the value at x = 9, into -76.
      ASSERT_EQ(static_cast<uint8_t>(d.pixels->rgb[3 * i]), x * 20) << x << "," << y;
      ASSERT_EQ(static_cast<uint8_t>(d.pixels->rgb[3 * i + 1]), y * 25) << x << "," << y;
      ASSERT_EQ(static_cast<uint8_t>(d.pixels->rgb[3 * i + 2]), (x + y) * 10) << x << "," << y;
      ASSERT_EQ(static_cast<uint8_t>(d.pixels->alpha[i]), (x + y) % 3 ? 255 : 100) << x << "," << y;
    }
  }
  EXPECT_TRUE(d.pixels->has_transparency);
}

TEST(PngDecode, CorruptTruncatedAndOversizedPicturesFail) {
  const std::string good = read_fixture("rgb_4x3.png");
  // The cuts leave the signature alone, end inside IHDR after the width, end in the header of the
  // chunk after IHDR (which stops at byte 33), and drop the 12-byte IEND chunk with the 8 bytes
  // before it.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{40}, good.size() - 20}) {
    const PngDecoding d = decode_png(good.substr(0, cut));
    EXPECT_FALSE(d.pixels) << cut;
    EXPECT_EQ(d.failure, ImageFailure::Corrupt) << cut;
  }
  std::string bad_crc = good;
  // The CRC starts at 29: 8 signature bytes, 8 of length and type, 13 of IHDR data. The size
  // fields stay intact, so only the checksum is wrong.
  bad_crc[29] ^= 0x01;  // inside IHDR's CRC
  EXPECT_EQ(decode_png(bad_crc).failure, ImageFailure::Corrupt);

  const PngDecoding huge = decode_png(read_fixture("huge_20000x20000.png"));
  EXPECT_FALSE(huge.pixels);
  EXPECT_EQ(huge.failure, ImageFailure::TooManyPixels);
  // With no pixels returned, the refused size is read from the decoding itself.
  EXPECT_EQ(huge.width, 20000u);
  EXPECT_EQ(huge.height, 20000u);
}

// Sets the frame size in a JPEG's first SOF0/SOF2 segment.
std::string with_jpeg_size(std::string jpeg, uint16_t w, uint16_t h) {
  // Starts after the two-byte start marker; the bound keeps the writes up to i + 8 inside the
  // string.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    const auto m = static_cast<uint8_t>(jpeg[i + 1]);
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
      // Marker, segment length and precision take the first five bytes, then height comes before
      // width, high byte first: 60000 is written as 0xEA, 0x60.
      jpeg[i + 5] = static_cast<char>(h >> 8);
      jpeg[i + 6] = static_cast<char>(h & 0xFF);
      jpeg[i + 7] = static_cast<char>(w >> 8);
      jpeg[i + 8] = static_cast<char>(w & 0xFF);
      return jpeg;
    }
  }
  return jpeg;
}

// Removes every APP14 segment.
std::string without_adobe_marker(const std::string& jpeg) {
  std::string out = jpeg.substr(0, 2);
  size_t i = 2;
  while (i + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[i]) == 0xFF) {
    const auto m = static_cast<uint8_t>(jpeg[i + 1]);
    // Scan data carries no segment lengths to step over, so the walk stops and the rest is copied
    // as it stands.
    if (m == 0xDA) break;  // scan data follows
    // The stored length counts its own two bytes but not the marker's, hence len + 2 below: a
    // length of 14 spans 16 bytes.
    const size_t len = (static_cast<uint8_t>(jpeg[i + 2]) << 8) | static_cast<uint8_t>(jpeg[i + 3]);
    if (m != 0xEE) out += jpeg.substr(i, len + 2);
    i += len + 2;
  }
  return out + jpeg.substr(i);
}

TEST(JpegInspect, ReportsSizeAndColourModel) {
  struct Case {
    const char* file;
    uint32_t w, h;
    JpegColor color;
    bool inverted;
  };
  const Case cases[] = {
      {"rgb_16x8.jpg", 16, 8, JpegColor::Rgb, false},
      {"progressive_16x8.jpg", 16, 8, JpegColor::Rgb, false},
      {"gray_16x8.jpg", 16, 8, JpegColor::Gray, false},
      {"cmyk_adobe_8x8.jpg", 8, 8, JpegColor::Cmyk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const JpegInspection j = inspect_jpeg(read_fixture(c.file));
    ASSERT_TRUE(j.info);
    EXPECT_EQ(j.info->width, c.w);
    EXPECT_EQ(j.info->height, c.h);
    EXPECT_EQ(j.info->color, c.color);
    EXPECT_EQ(j.info->adobe_inverted_cmyk, c.inverted);
  }
  // The same CMYK data without the Adobe marker is plain (not inverted) CMYK.
  const JpegInspection plain = inspect_jpeg(without_adobe_marker(read_fixture("cmyk_adobe_8x8.jpg")));
  ASSERT_TRUE(plain.info);
  EXPECT_EQ(plain.info->color, JpegColor::Cmyk);
  EXPECT_FALSE(plain.info->adobe_inverted_cmyk);
}

TEST(JpegInspect, TruncatedCorruptAndOversizedFilesFail) {
  const std::string good = read_fixture("rgb_16x8.jpg");
  // The last cut loses the end marker and one byte of scan data. Its headers are whole, so it can
  // only be refused by decoding the picture through to its end.
  for (size_t cut : {size_t{3}, size_t{100}, good.size() / 2, good.size() - 3}) {
    const JpegInspection j = inspect_jpeg(good.substr(0, cut));
    EXPECT_FALSE(j.info) << cut;
    EXPECT_EQ(j.failure, ImageFailure::Corrupt) << cut;
  }
  // A file that lacks only its end marker decodes completely.
  EXPECT_TRUE(inspect_jpeg(good.substr(0, good.size() - 2)).info);

  // The scan data still belongs to a 16 x 8 picture, so TooManyPixels rather than Corrupt shows
  // that the size is checked before the data is decoded.
  const JpegInspection huge = inspect_jpeg(with_jpeg_size(good, 60000, 60000));
  EXPECT_FALSE(huge.info);
  EXPECT_EQ(huge.failure, ImageFailure::TooManyPixels);
  EXPECT_EQ(huge.width, 60000u);
  // Just under the cap the header is accepted (and then the data runs out).
  EXPECT_EQ(inspect_jpeg(with_jpeg_size(good, 8192, 8192)).failure, ImageFailure::Corrupt);
}

// The progressive fixture with its last scan repeated: every repeat is a valid scan the decoder runs again.
std::string with_repeated_last_scan(const std::string& jpeg, int repeats) {
  // Inside scan data a 0xFF byte is followed by a stuffed zero or a restart marker, so this search
  // from the back finds a real scan header.
  const size_t last_scan = jpeg.rfind("\xFF\xDA");
  const size_t end = jpeg.rfind("\xFF\xD9");
  std::string out = jpeg.substr(0, end);
  // Takes the scan's header along with its data, up to the end marker, so that each copy is a
  // complete scan.
  const std::string scan = jpeg.substr(last_scan, end - last_scan);
  for (int i = 0; i < repeats; ++i) out += scan;
  return out + "\xFF\xD9";
}

TEST(JpegInspect, FilesOfTooManyScansFail) {
  const std::string progressive = read_fixture("progressive_16x8.jpg");
  // Twenty extra scans pass, so repetition as such is accepted and the failure below comes from
  // the count.
  EXPECT_TRUE(inspect_jpeg(with_repeated_last_scan(progressive, 20)).info);
  // The repeats are added to the scans already in the file, so the total is above the cap whatever
  // its value.
  const JpegInspection many = inspect_jpeg(with_repeated_last_scan(progressive, kMaxJpegScans));
  EXPECT_FALSE(many.info);
  EXPECT_EQ(many.failure, ImageFailure::Corrupt);
}

}  // namespace
}  // namespace vellumdex::pdf

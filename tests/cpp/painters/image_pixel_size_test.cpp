/*
 * Checks that the pixel size of a PNG or JPEG is read from its header, from bytes in memory as
 * well as from a file, and that unusable input gives nullopt. Damaged headers are made by editing
 * a good sample, and special files are made in a temporary directory. A separate check decides
 * from the leading bytes, not the file name, whether a file is a picture.
 */
#include "layout/paint/image_pixel_size.h"

#include "core/image_pixel_size.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "painters_test_support.h"

namespace vellumdex::flowable {
namespace {

using test::data_path;
using test::read_file;

TEST(ImagePixelSize, ReadsPngAndJpegHeadersFromBytesAndFiles) {
  const std::string png = read_file(data_path("red_200x100.png"));
  const std::string jpg = read_file(data_path("blue_40x80.jpg"));
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpg.empty());
  EXPECT_EQ(image_pixel_size(png), (PixelSize{200, 100}));
  EXPECT_EQ(image_pixel_size(jpg), (PixelSize{40, 80}));
  EXPECT_EQ(image_file_pixel_size(data_path("red_200x100.png")), (PixelSize{200, 100}));
  EXPECT_EQ(image_file_pixel_size(data_path("blue_40x80.jpg")), (PixelSize{40, 80}));
}

TEST(ImagePixelSize, RejectsWhatTheCodecsReject) {
  const std::string png = read_file(data_path("red_200x100.png"));
  const std::string jpg = read_file(data_path("blue_40x80.jpg"));
  EXPECT_EQ(image_pixel_size(""), std::nullopt);
  EXPECT_EQ(image_pixel_size("GIF89a..."), std::nullopt);
  EXPECT_EQ(image_pixel_size(png.substr(0, 20)), std::nullopt);  // header cut short
  EXPECT_EQ(image_pixel_size(jpg.substr(0, 10)), std::nullopt);
  std::string bad_crc = png;
  // Changing the checksum while the size stays valid shows that the checksum is really verified.
  bad_crc[29] ^= 0x55;  // a byte of the header chunk's checksum
  EXPECT_EQ(image_pixel_size(bad_crc), std::nullopt);
  // A zero width with a correct checksum.
  std::string zero_width = png;
  // In a PNG the width is the big-endian number in bytes 16 to 19, inside the header chunk that
  // follows the 8-byte signature.
  zero_width[16] = zero_width[17] = zero_width[18] = zero_width[19] = 0;
  // The checksum covers the 4-byte chunk type at offset 12 and the 13 data bytes after it, 17 in
  // all. It is stored at offset 29, highest byte first, hence the shifts by 24, 16, 8 and 0.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(zero_width.data() + 12), 17);
  for (int i = 0; i < 4; ++i) zero_width[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  EXPECT_EQ(image_pixel_size(zero_width), std::nullopt);
  std::string wide = zero_width;  // the same edit with a real width decodes: the checksum was right
  wide[19] = 7;
  const uLong crc7 = crc32(0, reinterpret_cast<const Bytef*>(wide.data() + 12), 17);
  for (int i = 0; i < 4; ++i) wide[29 + i] = static_cast<char>((crc7 >> (24 - 8 * i)) & 0xFF);
  EXPECT_EQ(image_pixel_size(wide), (PixelSize{7, 100}));
  EXPECT_EQ(image_pixel_size(std::string(4096, '\xFF')), std::nullopt);
}

TEST(ImagePixelSize, FilesThatAreNotRegularAreNeverRead) {
  test::TempDir dir;
  EXPECT_EQ(image_file_pixel_size((dir / "missing.png").string()), std::nullopt);
  EXPECT_EQ(image_file_pixel_size(""), std::nullopt);
  // The explicit length keeps the zero byte inside the string; a C path function would stop there
  // and look for a file named a.
  EXPECT_EQ(image_file_pixel_size(std::string("a\0b", 3)), std::nullopt);
  EXPECT_EQ(image_file_pixel_size((dir / "").string()), std::nullopt);  // a directory
  // A pipe without a writer would block a plain open for ever.
  const std::string fifo = (dir / "pipe.png").string();
  // Asserted, because without the pipe the checks below would pass merely for a missing file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(image_file_pixel_size(fifo), std::nullopt);
  EXPECT_FALSE(image_pixels::file_starts_as_png_or_jpeg(fifo));
}

TEST(ImagePixelSize, AFileIsAPictureByItsSignature) {
  test::TempDir dir;
  EXPECT_TRUE(image_pixels::file_starts_as_png_or_jpeg(data_path("red_200x100.png")));
  EXPECT_TRUE(image_pixels::file_starts_as_png_or_jpeg(data_path("blue_40x80.jpg")));
  const std::string text = (dir / "not_a_picture.png").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is examined.
  std::ofstream(text) << std::string(1 << 16, 'x');
  EXPECT_FALSE(image_pixels::file_starts_as_png_or_jpeg(text));
  EXPECT_FALSE(image_pixels::file_starts_as_png_or_jpeg((dir / "missing.png").string()));
  EXPECT_FALSE(image_pixels::file_starts_as_png_or_jpeg((dir / "").string()));
}

}  // namespace
}  // namespace vellumdex::flowable

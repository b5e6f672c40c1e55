// The picture files of one call: each opened once, whichever readers ask and however often.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "../common/temp_dir.h"
#include "core/image_pixel_size.h"
#include "core/image_source.h"
#include "core/png_encode.h"
#include "core/source_reads.h"

namespace vellumdex::assets {
namespace {

using testing_support::TempDir;


// A PNG of 64 x 32 pixels of noise: larger than the head a reader looks at first.
std::string png_bytes() {
  std::vector<uint8_t> rgba(64 * 32 * 4);
  uint32_t x = 12345;
  for (uint8_t& b : rgba) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  std::string png, error;
  EXPECT_TRUE(png_encode::encode_rgba_png(rgba.data(), 64, 32, 64 * 4, png, error)) << error;
  EXPECT_GT(png.size(), kSourceHeadBytes);
  return png;
}

TEST(SourceReads, EachFileIsOpenedOnceByEveryReader) {
  TempDir dir;
  const std::string png = dir.write_file("a.png", png_bytes());
  const std::string text = dir.write_file("notes.txt", std::string(3 * kSourceHeadBytes, 't'));
  const std::string svg = dir.write_file("d.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
  const SourceReadsScope scope;
  ASSERT_TRUE(scope.made());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(image_source_problem(nullptr, png, true).has_value());
    EXPECT_EQ(raster_image_intrinsic_dimensions(nullptr, png), (std::pair<uint32_t, uint32_t>{64, 32}));
    EXPECT_EQ(renderable_image_source(nullptr, png), png);
    EXPECT_TRUE(image_pixels::file_starts_as_png_or_jpeg(png));
    const std::shared_ptr<const SourceFile> whole = read_source_file(png, true);
    EXPECT_TRUE(whole->whole);
    EXPECT_EQ(whole->bytes, png_bytes());
    EXPECT_EQ(load_svg_xml_from_image_source(nullptr, svg), "<svg xmlns='http://www.w3.org/2000/svg'/>");
    // A large file that is no picture is kept by its head alone.
    EXPECT_EQ(read_source_file(text, false)->bytes.size(), kSourceHeadBytes);
    EXPECT_FALSE(read_source_file(text, false)->whole);
  }
  EXPECT_EQ(scope.reads()->files_opened(), 3u);
  // Asked for whole, it is read whole afresh, and counted so.
  EXPECT_EQ(read_source_file(text, true)->bytes.size(), 3 * kSourceHeadBytes);
  EXPECT_EQ(scope.reads()->files_opened(), 4u);
  // What cannot be read is said the same way from the record.
  const std::shared_ptr<const SourceFile> gone = read_source_file((dir / "gone.png").string(), false);
  EXPECT_FALSE(gone->ok);
  EXPECT_EQ(gone->error, "No such file or directory");
  EXPECT_EQ(image_source_problem(nullptr, (dir / "gone.png").string(), true),
            "it cannot be read: No such file or directory");
  EXPECT_EQ(scope.reads()->files_opened(), 5u);
  EXPECT_EQ(scope.reads()->paths_named(), 4u);
}

TEST(SourceReads, EveryKeptByteCountsAgainstTheBudget) {
  TempDir dir;
  const std::string text = dir.write_file("notes.txt", std::string(3 * kSourceHeadBytes, 't'));
  const std::string png = dir.write_file("a.png", png_bytes());
  const SourceReadsScope scope;
  // One file under three spellings keeps a head for each: all of them count.
  for (const std::string& spelling : {text, (dir / "./notes.txt").string(), (dir / "././notes.txt").string()}) {
    EXPECT_EQ(read_source_file(spelling, false)->bytes.size(), kSourceHeadBytes);
  }
  EXPECT_EQ(read_source_file(png, false)->bytes, png_bytes());
  EXPECT_EQ(scope.reads()->bytes_held(), 3 * kSourceHeadBytes + png_bytes().size());
}

TEST(SourceReads, HandedToOtherThreadsAndAbsentOutsideACall) {
  TempDir dir;
  const std::string png = dir.write_file("a.png", png_bytes());
  EXPECT_EQ(current_source_reads(), nullptr);
  EXPECT_TRUE(read_source_file(png, false)->ok);  // read afresh, recorded nowhere
  std::shared_ptr<SourceReads> reads;
  {
    const SourceReadsScope scope;
    reads = shared_source_reads();
    const SourceReadsScope inner;  // a call inside a call shares the outer record
    EXPECT_FALSE(inner.made());
    EXPECT_EQ(inner.reads(), reads);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&] {
        const SourceReadsScope in_task(reads);
        EXPECT_TRUE(read_source_file(png, true)->whole);
      });
    }
    for (std::thread& t : threads) t.join();
  }
  EXPECT_EQ(current_source_reads(), nullptr);
  EXPECT_EQ(reads->files_opened(), 1u);
}

}  // namespace
}  // namespace vellumdex::assets

/*
 * Checks the contrast estimate made from a rendered page PNG: pixels darker than the background
 * luminance by a set offset count as ink, and the ratio of background to ink is graded against
 * 4.5:1. The file-based tests write small synthetic PNGs into a temporary directory and run the
 * analysis by path, which gives either a result or an error text; seed_of and error_of unpack
 * these two outcomes. The ink offset and the percentile rule are checked directly, without files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audit/images/render_contrast_seed.h"
#include "core/png_encode.h"
#include "../png_fixtures.h"

namespace au = vellumdex::audit;
using vellumdex::testing_support::png_header_only;
namespace fs = std::filesystem;

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// A w x h image of `background` with the first `ink` pixels (row-major) set to `ink_colour`.
std::string png_of(uint32_t w, uint32_t h, Rgba background, std::size_t ink = 0, Rgba ink_colour = {0, 0, 0, 255}) {
  // The cast comes first so that the product is computed in std::size_t and not in 32 bits.
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px.size() / 4; ++i) {
    const Rgba c = i < ink ? ink_colour : background;
    px[i * 4] = c.r;
    px[i * 4 + 1] = c.g;
    px[i * 4 + 2] = c.b;
    px[i * 4 + 3] = c.a;
  }
  std::string png, error;
  EXPECT_TRUE(vellumdex::png_encode::encode_rgba_png(px.data(), w, h, w * 4, png, error)) << error;
  return png;
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; path_ copies
    // the result before the local string goes away.
    std::string pattern = (fs::temp_directory_path() / "vd-contrast-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // Removes the directory with everything in it, also when a fatal assertion leaves the test
  // early. Paths from write() are valid only while this object lives.
  ~TempDir() { fs::remove_all(path_); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const auto p = path_ / name;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

au::RenderContrastSeed seed_of(const std::string& path) {
  auto result = au::analyze_render_contrast_seed_png(path);
  // Fatal assertions need a function returning void, so the error is recorded here and the caller
  // goes on with a default seed.
  if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  return std::get_if<au::RenderContrastSeed>(&result) ? std::get<au::RenderContrastSeed>(result)
                                                        : au::RenderContrastSeed{};
}

std::string error_of(const std::string& path) {
  auto result = au::analyze_render_contrast_seed_png(path);
  // A successful analysis gives an empty string, which no caller accepts as the expected error.
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
}

}  // namespace

TEST(RenderContrastSeed, GreyTextIsGradedAgainstFourAndAHalf) {
  TempDir dir;
  const Rgba white{255, 255, 255, 255};
  struct Case {
    uint8_t grey;
    const char* verdict;
    const char* message;
  };
  // The neighbouring greys 0x77 and 0x76 lie on either side of the limit, so 4.48 must not be
  // rounded up to a pass.
  const Case cases[] = {
      {0x77, "warn", "Render-based contrast seed estimate is 4.48:1 (< 4.5:1); manual confirmation required."},
      {0x76, "pass", "Render-based contrast seed estimate is 4.54:1 (>= 4.5:1)."},
      {0x00, "pass", "Render-based contrast seed estimate is 21.00:1 (>= 4.5:1)."},
  };
  for (const auto& c : cases) {
    const auto seed = seed_of(dir.write("grey.png", png_of(100, 100, white, 500, {c.grey, c.grey, c.grey, 255})));
    EXPECT_EQ(seed.width, 100u);
    EXPECT_EQ(seed.opaque_pixel_count, 10000u);
    EXPECT_EQ(seed.ink_pixel_count, 500u);
    EXPECT_EQ(seed.background_luminance, 1.0);
    EXPECT_EQ(seed.verdict, c.verdict) << int(c.grey);
    EXPECT_EQ(seed.confidence, "medium");
    EXPECT_EQ(seed.message, c.message);
    ASSERT_TRUE(seed.estimated_contrast_ratio);
  }
}

TEST(RenderContrastSeed, TooLittleInkOrNoOpaquePixelsNeedManualReview) {
  TempDir dir;
  const Rgba white{255, 255, 255, 255};

  // 20 of 10000 pixels is 0.2 %, well above the 0.01 % share, so it is the absolute count that is
  // too low here.
  const auto sparse = seed_of(dir.write("a.png", png_of(100, 100, white, 20)));
  EXPECT_EQ(sparse.ink_pixel_count, 20u);
  EXPECT_EQ(sparse.background_luminance, 1.0);
  EXPECT_EQ(sparse.verdict, "manual_needed");
  EXPECT_EQ(sparse.confidence, "low");
  EXPECT_EQ(sparse.message, "Insufficient foreground signal in render preview PNG for contrast estimation.");
  // Without enough ink these two stay empty, while the ink count and the background are still
  // reported.
  EXPECT_FALSE(sparse.foreground_luminance);
  EXPECT_FALSE(sparse.estimated_contrast_ratio);

  const auto enough = seed_of(dir.write("b.png", png_of(100, 100, white, 32)));
  EXPECT_EQ(enough.foreground_luminance, 0.0);
  // Black on white: (1.0 + 0.05) / (0.0 + 0.05) = 21.
  EXPECT_EQ(enough.estimated_contrast_ratio, 21.0);
  EXPECT_EQ(enough.verdict, "pass");

  // 32 ink pixels, but under 0.01 % of the image.
  const auto diluted = seed_of(dir.write("c.png", png_of(1000, 400, white, 32)));
  EXPECT_EQ(diluted.ink_pixel_count, 32u);
  EXPECT_EQ(diluted.verdict, "manual_needed");

  // Transparent pixels are not counted, whatever their colour.
  const auto clear = seed_of(dir.write("d.png", png_of(10, 10, {255, 255, 255, 0}, 50, {0, 0, 0, 0})));
  EXPECT_EQ(clear.opaque_pixel_count, 0u);
  EXPECT_EQ(clear.ink_pixel_count, 0u);
  // The background is 0.0 here and not absent, so only the opaque pixel count tells this case from
  // a black page.
  EXPECT_EQ(clear.background_luminance, 0.0);
  EXPECT_EQ(clear.verdict, "manual_needed");
  EXPECT_EQ(clear.message, "Render preview PNG has no opaque pixels; contrast could not be estimated.");

  const auto value = au::to_json_text(au::render_contrast_seed_value(clear), {});
  // Comparing the whole text also fixes the key order, and shows that empty values are written as
  // null and not left out.
  EXPECT_EQ(value,
            "{\"schema\": \"vellumdex.contrast.render_seed.v1\", \"width\": 10, \"height\": 10, "
            "\"opaque_pixel_count\": 0, \"ink_pixel_count\": 0, \"background_luminance\": 0.0, "
            "\"foreground_luminance\": null, \"estimated_contrast_ratio\": null, \"verdict\": \"manual_needed\", "
            "\"confidence\": \"low\", \"message\": \"Render preview PNG has no opaque pixels; contrast could not be "
            "estimated.\"}");
}

TEST(RenderContrastSeed, InkThresholdTightensOnVeryLightBackgrounds) {
  // Directly on pixels: a background above 0.9 luminance uses a 0.02 offset, 0.9 and below a 0.05 one.
  auto image_of = [](uint8_t background, uint8_t ink, std::size_t ink_count) {
    vellumdex::image_rgba::RgbaImage img{100, 100, std::string(100 * 100 * 4, '\0')};
    for (std::size_t i = 0; i < 10000; ++i) {
      const uint8_t v = i < ink_count ? ink : background;
      img.pixels[i * 4] = img.pixels[i * 4 + 1] = img.pixels[i * 4 + 2] = static_cast<char>(v);
      // The buffer starts as zeros, so without this each pixel would be transparent and left out
      // of the counts.
      img.pixels[i * 4 + 3] = static_cast<char>(255);
    }
    return img;
  };
  // On white: 0xFD (L 0.982) is within 0.02 and no ink; 0xFB (0.965) would not be ink under the 0.05 offset.
  EXPECT_EQ(au::render_contrast_seed_of_pixels(image_of(255, 0xFD, 100)).ink_pixel_count, 0u);
  EXPECT_EQ(au::render_contrast_seed_of_pixels(image_of(255, 0xFB, 100)).ink_pixel_count, 100u);
  // A background of 0xF3 (below 0.9) needs ink darker by 0.05: 0xEE (0.855) is not, 0xEC (0.838) is.
  EXPECT_EQ(au::render_contrast_seed_of_pixels(image_of(0xF3, 0xEE, 100)).ink_pixel_count, 0u);
  EXPECT_EQ(au::render_contrast_seed_of_pixels(image_of(0xF3, 0xEC, 100)).ink_pixel_count, 100u);
}

TEST(RenderContrastSeed, PercentileRoundsHalvesAwayFromZero) {
  const std::vector<double> three{0.1, 0.2, 0.3};
  // The index is the fraction times (size - 1), rounded: 0.98 * 2 = 1.96 gives 2, and 0.05 * 2 =
  // 0.1 gives 0.
  EXPECT_EQ(au::contrast_percentile(three, 0.98), 0.3);
  EXPECT_EQ(au::contrast_percentile(three, 0.05), 0.1);
  EXPECT_EQ(au::contrast_percentile(three, 0.25), 0.2);  // index 0.5 rounds up
  // An empty sample gives 0.0, as there is no element to pick.
  EXPECT_EQ(au::contrast_percentile({}, 0.5), 0.0);
}

TEST(RenderContrastSeed, FilesThatCannotBeReadGiveTheirErrors) {
  TempDir dir;
  // rfind with position 0 tests for a prefix, which leaves the rest of the message open.
  EXPECT_EQ(error_of((dir.path() / "missing.png").string()).rfind("failed to open render preview PNG: ", 0), 0u);
  // A directory gets past the opening step and fails only when its format is to be detected.
  EXPECT_EQ(error_of(dir.path().string()).rfind("failed to detect render preview image format: ", 0), 0u);
  EXPECT_EQ(error_of(dir.write("a.txt", "just some text")),
            "failed to decode render preview image: unrecognised image format");
  // Cutting 20 bytes takes the 12-byte end chunk and 8 bytes before it, so the format is still
  // recognised and the decoder has to report the damage.
  const std::string png = png_of(4, 4, {0, 0, 0, 255});
  EXPECT_EQ(error_of(dir.write("cut.png", png.substr(0, png.size() - 20))).rfind(
                "failed to decode render preview image: ", 0),
            0u);
  // A header declaring 60000 x 60000 pixels is refused before anything is allocated.
  EXPECT_EQ(error_of(dir.write("huge.png", png_header_only(60000, 60000))),
            "failed to decode render preview image: image of 60000 x 60000 pixels exceeds the limit of 67108864 "
            "pixels");
}

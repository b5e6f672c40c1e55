// The render contrast seed of a 300-DPI letter page (2550 x 3300, about 8.4 million pixels): decoding, the
// luminance of every pixel and the two percentile selections. Peak memory is reported as the process's maximum
// resident size after the runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "audit/images/render_contrast_seed.h"
#include "core/png_encode.h"

namespace {

constexpr uint32_t kWidth = 2550;
constexpr uint32_t kHeight = 3300;

// White page with dark grey "lines of text": every 40th band of 12 rows holds short dark runs.
std::string page_png() {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 255);
  for (uint32_t y = 300; y + 300 < kHeight; ++y) {
    if (y % 40 >= 12) continue;
    for (uint32_t x = 300; x + 300 < kWidth; ++x) {
      if ((x / 7 + y) % 3 == 0) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = p[1] = p[2] = 0x33;
    }
  }
  std::string png, error;
  vellumdex::png_encode::encode_rgba_png(px.data(), kWidth, kHeight, kWidth * 4, png, error);
  return png;
}

void BM_ContrastSeedLetterPage300Dpi(benchmark::State& state) {
  char path[] = "/tmp/vd-contrast-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("mkstemp failed");
    return;
  }
  const std::string png = page_png();
  const bool written = write(fd, png.data(), png.size()) == static_cast<ssize_t>(png.size());
  close(fd);
  if (!written) {
    unlink(path);
    state.SkipWithError("write failed");
    return;
  }
  for (auto _ : state) {
    auto seed = vellumdex::audit::analyze_render_contrast_seed_png(path);
    benchmark::DoNotOptimize(seed);
  }
  unlink(path);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ContrastSeedLetterPage300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

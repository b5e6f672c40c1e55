// The sparse page visual pair of two 300-DPI letter pages (2550 x 3300, about 8.4 million pixels each): both files
// decoded, converted to grey, shrunk to the 240 x 320 preview with the widened triangle filter, and compared. The
// render page lacks the source's header. Peak memory is reported as the process's maximum resident size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "audit/images/sparse_page_pair.h"
#include "core/png_encode.h"

namespace {

constexpr uint32_t kWidth = 2550;
constexpr uint32_t kHeight = 3300;

// A sparse white page: optionally a heading block at the top, and a few short lines of dark "text" lower down.
std::string page_png(bool with_header) {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4, 255);
  auto ink = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    for (uint32_t y = y0; y < y1; ++y) {
      for (uint32_t x = x0; x < x1; ++x) {
        if ((x / 9 + y / 3) % 4 == 0) continue;  // gaps, as between letters
        uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = p[1] = p[2] = 0x22;
      }
    }
  };
  if (with_header) {
    ink(300, 300, 2250, 420);  // title
    ink(300, 480, 1600, 540);  // subtitle
  }
  for (uint32_t line = 0; line < 6; ++line) ink(300, 1500 + line * 60, 2000, 1530 + line * 60);
  std::string png, error;
  vellumdex::png_encode::encode_rgba_png(px.data(), kWidth, kHeight, kWidth * 4, png, error);
  return png;
}

// Writes `bytes` to a fresh temporary file; empty on failure.
std::string temp_file(const std::string& bytes) {
  char path[] = "/tmp/vd-sparse-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  if (!written) {
    unlink(path);
    return {};
  }
  return path;
}

void BM_SparsePagePairLetterPages300Dpi(benchmark::State& state) {
  const std::string source = temp_file(page_png(true));
  const std::string render = temp_file(page_png(false));
  if (source.empty() || render.empty()) {
    if (!source.empty()) unlink(source.c_str());
    if (!render.empty()) unlink(render.c_str());
    state.SkipWithError("could not write the page images");
    return;
  }
  for (auto _ : state) {
    auto analysis = vellumdex::audit::analyze_sparse_page_visual_pair(source, render);
    benchmark::DoNotOptimize(analysis);
  }
  unlink(source.c_str());
  unlink(render.c_str());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * kWidth * kHeight);
}
BENCHMARK(BM_SparsePagePairLetterPages300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

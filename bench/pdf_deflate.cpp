// Deflate throughput of a 3 MiB content stream: our parallel encoder at 1 and 8 threads against zlib level 6
// on one thread; and of one 45 KB page of prose, the size of most page streams. Counters: bytes_per_second
// (input), and ratio = compressed size / input size.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include <tbb/task_arena.h>

#include "pdf/flate_native.h"

namespace {

// Page-like operators: colours, rectangles, paths and text objects with varying coordinates.
const std::string& content_stream_3mib() {
  static const std::string s = [] {
    std::mt19937 rng(42);
    auto num = [&](int max) {
      int v = static_cast<int>(rng() % (max * 100));
      return std::to_string(v / 100) + (v % 100 ? "." + std::to_string(v % 100) : "");
    };
    std::string out;
    const size_t target = 3u << 20;
    while (out.size() < target) {
      out += "q\n" + num(1) + " " + num(1) + " " + num(1) + " rg\n";
      out += num(595) + " " + num(842) + " " + num(200) + " " + num(40) + " re\nf\n";
      out += "BT\n/F1 " + num(24) + " Tf\n" + num(595) + " " + num(842) + " Td\n";
      out += "<00" + std::to_string(rng() % 90 + 10) + "0041004C0045> Tj\nET\n";
      out += num(595) + " " + num(842) + " m\n" + num(595) + " " + num(842) + " l\nS\nQ\n";
    }
    out.resize(target);
    return out;
  }();
  return s;
}

void BM_DeflateParallel(benchmark::State& state) {
  const std::string& in = content_stream_3mib();
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  size_t out_size = 0;
  for (auto _ : state) {
    arena.execute([&] { out_size = vellumdex::flate_native::zlib_deflate_parallel(std::string_view(in)).size(); });
    benchmark::DoNotOptimize(out_size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(in.size());
}
BENCHMARK(BM_DeflateParallel)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of set prose as the writer emits it (one text object per word, glyph ids in hex): about 45 KB, one chunk,
// the common case of a document's page streams.
const std::string& prose_page_stream() {
  static const std::string s = [] {
    std::mt19937 rng(7);
    std::string out;
    char line[96];
    for (int row = 0; out.size() < 45000; ++row) {
      double x = 56.693;
      for (int word = 0; word < 9 && out.size() < 45000; ++word) {
        std::snprintf(line, sizeof line, "BT\n/F2 11 Tf\n%.3f %.3f Td\n[", x, 774.197 - 15.4 * (row % 46));
        out += line;
        const int glyphs = 1 + static_cast<int>(rng() % 7);
        for (int g = 0; g < glyphs; ++g) {
          std::snprintf(line, sizeof line, "%s<%04X>", g ? " " : "", 0x44u + static_cast<unsigned>(rng() % 24));
          out += line;
        }
        out += "] TJ\nET\n";
        x += 6.1 * glyphs + 3.2;
      }
    }
    return out;
  }();
  return s;
}

void BM_DeflatePageStream(benchmark::State& state) {
  const std::string& in = prose_page_stream();
  tbb::task_arena arena(1);
  size_t out_size = 0;
  for (auto _ : state) {
    arena.execute([&] { out_size = vellumdex::flate_native::zlib_deflate_parallel(std::string_view(in)).size(); });
    benchmark::DoNotOptimize(out_size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(in.size());
}
BENCHMARK(BM_DeflatePageStream)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ZlibLevel6(benchmark::State& state) {
  const std::string& in = content_stream_3mib();
  std::string out(compressBound(in.size()), '\0');
  uLongf out_size = 0;
  for (auto _ : state) {
    out_size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &out_size, reinterpret_cast<const Bytef*>(in.data()), in.size(),
              6);
    benchmark::DoNotOptimize(out_size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(in.size());
}
BENCHMARK(BM_ZlibLevel6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

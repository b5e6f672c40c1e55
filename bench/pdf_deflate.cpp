// Deflate throughput of a 3 MiB content stream: our parallel encoder at 1 and 8 threads against zlib level 6
// on one thread. Counters: bytes_per_second (input), and ratio = compressed size / input size.
#include <benchmark/benchmark.h>
#include <zlib.h>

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

#include "pdf/flate_native.h"

#include "core/sha256.h"
#include "pdf_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include <tbb/task_arena.h>

namespace vellumdex::flate_native {
namespace {

using sha256::to_hex;
using pdf::test::inflate_bytes;

std::string random_text(size_t n, uint32_t seed) {
  // Content-stream-like text: numbers and operators, so that there is something to match.
  std::mt19937 rng(seed);
  std::string s;
  static const char* ops[] = {" re\nf\n", " rg\n", " m\n", " l\n", " cm\n", "q\n", "Q\n"};
  while (s.size() < n) {
    s += std::to_string(rng() % 1000) + "." + std::to_string(rng() % 100) + " ";
    if (rng() % 4 == 0) s += ops[rng() % 7];
  }
  s.resize(n);
  return s;
}

uint32_t adler_of(const std::string& s) {
  return static_cast<uint32_t>(adler32(1L, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

TEST(ChunkRanges, SplitsIntoCeilRangesAndGivesOneEmptyRangeForNoInput) {
  EXPECT_EQ(chunk_ranges(0, 10), (std::vector<ByteRange>{{0, 0}}));
  EXPECT_EQ(chunk_ranges(10, 10), (std::vector<ByteRange>{{0, 10}}));
  EXPECT_EQ(chunk_ranges(25, 10), (std::vector<ByteRange>{{0, 10}, {10, 20}, {20, 25}}));
}

TEST(ZlibDeflateParallel, ExactStreamsOfSmallInputs) {
  EXPECT_EQ(to_hex(zlib_deflate_parallel(std::string_view())), "7801030000000001");
  // One literal 'a', then matches of 258 and 41 at distance 1.
  EXPECT_EQ(to_hex(zlib_deflate_parallel(std::string(300, 'a'))), "78014b1c05440300d8a871ad");
}

TEST(ZlibDeflateParallel, RoundTripsWithZlibAndEndsWithAdler32) {
  const std::vector<std::string> inputs = {
      "x", "xy", "abcabcabc", std::string(131072, 'z'), std::string(131073, 'q'),
      random_text(131073, 1), random_text(700000, 2), std::string("\x00\xff\x80\x7f", 4)};
  for (const std::string& in : inputs) {
    std::string z = zlib_deflate_parallel(in);
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(inflate_bytes(z), in) << in.size();
    uint32_t tail = (uint32_t(uint8_t(z[z.size() - 4])) << 24) | (uint32_t(uint8_t(z[z.size() - 3])) << 16) |
                    (uint32_t(uint8_t(z[z.size() - 2])) << 8) | uint32_t(uint8_t(z[z.size() - 1]));
    EXPECT_EQ(tail, adler_of(in)) << in.size();
  }
}

// A large picture's samples compress to a small stream, and the stream holds no more memory than its length:
// buffers at the encoder's bound would keep twice the input alive.
TEST(ZlibDeflateParallel, TheStreamHoldsOnlyItsLength) {
  const std::string in(8u << 20, 'p');
  const std::string z = zlib_deflate_parallel(in);
  EXPECT_EQ(inflate_bytes(z), in);
  EXPECT_LT(z.size(), in.size() / 64);
  EXPECT_LT(z.capacity(), z.size() + 64);
  const std::vector<uint8_t> bytes(in.begin(), in.end());
  const std::vector<uint8_t> zv = zlib_deflate_parallel(std::span<const uint8_t>(bytes));
  EXPECT_EQ(std::string(zv.begin(), zv.end()), z);
  EXPECT_LT(zv.capacity(), zv.size() + 64);
}

TEST(ZlibDeflateParallel, OnlyTheLastOfSeveralBlocksIsFinal) {
  std::string in = random_text(131073, 3);
  std::string z = zlib_deflate_parallel(in);
  // The first block starts right after the two header bytes: BFINAL 0, BTYPE 01.
  EXPECT_EQ(uint8_t(z[2]) & 0x7, 0b010);
  EXPECT_EQ(inflate_bytes(z), in);
}

TEST(ZlibDeflateParallel, ChunksAreMatchedIndependently) {
  // A chunk repeated exactly: the second copy cannot refer back into the first, so it costs as much as the first.
  std::string chunk = random_text(kPlanChunkSize, 4);
  size_t one = zlib_deflate_parallel(chunk).size();
  size_t two = zlib_deflate_parallel(chunk + chunk).size();
  EXPECT_GE(two, 2 * one - 16);
}

TEST(ZlibDeflateParallel, StreamBytesStayAsTheGreedyPlanGivesThem) {
  // Digests of streams made by a plain transcription of the matching rules (64 candidates, longest match,
  // nearest on ties); the faster chain bookkeeping must not change a single byte.
  EXPECT_EQ(sha256::hex_digest(zlib_deflate_parallel(random_text(300000, 11))),
            "c46a61970236cf3e581e117d536be233ed535faffa7c0d4d29a61a5b824f431b");
  std::string mixed;
  std::mt19937 r(5);
  for (int i = 0; i < 400000; ++i) mixed += char(r() % 7 == 0 ? r() : 'a' + r() % 3);
  EXPECT_EQ(sha256::hex_digest(zlib_deflate_parallel(mixed)),
            "bf1d83e21e460704baa48a111ecc4910f0d880436c33abe57f743f41d9d32217");
}

TEST(ZlibDeflateParallel, ShortInputsKeepTheirBytesAndRoundTrip) {
  // Every way a match can meet the end of the input (the last three bytes, the cheap pre-checks near the end):
  // the streams of 200 short inputs over one to three letters, held by one digest.
  std::string all;
  for (size_t len = 1; len <= 200; ++len) {
    std::mt19937 r(static_cast<uint32_t>(len));
    std::string in(len, ' ');
    for (char& c : in) c = char('a' + r() % (1 + len % 3));
    const std::string z = zlib_deflate_parallel(in);
    ASSERT_EQ(inflate_bytes(z), in) << len;
    all += z;
  }
  EXPECT_EQ(sha256::hex_digest(all), "abebb86cf1f52782c299f4e115e66e04527cf5a64cb019008d574459592fd24e");
}

TEST(ZlibDeflateParallel, SameBytesAtAnyThreadCount) {
  std::string in = random_text(3 * 1024 * 1024, 5);
  std::string one, eight;
  tbb::task_arena(1).execute([&] { one = zlib_deflate_parallel(in); });
  tbb::task_arena(8).execute([&] { eight = zlib_deflate_parallel(in); });
  EXPECT_EQ(one, eight);
  EXPECT_EQ(inflate_bytes(one), in);
}

}  // namespace
}  // namespace vellumdex::flate_native

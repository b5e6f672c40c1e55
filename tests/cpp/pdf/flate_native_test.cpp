#include "pdf/flate_native.h"

#include "core/sha256.h"
#include "pdf_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// A plain transcription of the encoder's rules, kept as the reference the fast encoder must match bit for bit:
// 128 KiB chunks matched apart; at each position with three bytes left, the chain of its 15-bit hash3 is walked
// nearest first over at most 64 entries (collisions count) within 32768 bytes; the longest match of 3..258 bytes
// wins, the nearest of equals; no lazy matching; every position a match covers enters its chain.
class ReferenceBits {
 public:
  void put(uint32_t value, unsigned count) {  // least significant bit first
    for (unsigned i = 0; i < count; ++i) {
      if (used_ % 8 == 0) bytes_.push_back('\0');
      bytes_.back() = char(uint8_t(bytes_.back()) | (((value >> i) & 1u) << (used_ % 8)));
      ++used_;
    }
  }
  void put_code(uint32_t code, unsigned count) {  // Huffman codes go most significant bit first
    for (unsigned i = count; i-- > 0;) put((code >> i) & 1u, 1);
  }
  void put_symbol(unsigned s) {
    if (s < 144) put_code(0x30 + s, 8);
    else if (s < 256) put_code(0x190 + (s - 144), 9);
    else if (s < 280) put_code(s - 256, 7);
    else put_code(0xC0 + (s - 280), 8);
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
  size_t used_ = 0;
};

std::string reference_deflate(const std::string& in) {
  static const unsigned kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const unsigned kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const unsigned kDistBase[30] = {1,   2,   3,    4,    5,    7,    9,    13,    17,    25,
                                         33,  49,  65,   97,   129,  193,  257,  385,   513,   769,
                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  ReferenceBits bits;
  bits.bytes() = "\x78\x01";
  size_t start = 0;
  do {
    const size_t n = std::min(kPlanChunkSize, in.size() - start);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(in.data()) + start;
    bits.put(start + n == in.size() ? 1 : 0, 1);
    bits.put(1, 2);
    std::vector<long> head(32768, -1), prev(n, -1);
    auto enter = [&](size_t pos) {
      const uint32_t h = (((uint32_t(d[pos]) << 16) | (uint32_t(d[pos + 1]) << 8) | d[pos + 2]) * 0x1E35A7BDu) >> 17;
      prev[pos] = head[h];
      head[h] = long(pos);
    };
    for (size_t p = 0; p < n;) {
      size_t best = 0, best_dist = 0;
      if (n - p >= 3) {
        enter(p);
        const size_t limit = std::min<size_t>(258, n - p);
        long q = prev[p];
        for (int walked = 0; walked < 64 && q >= 0 && p - size_t(q) <= 32768; ++walked, q = prev[size_t(q)]) {
          size_t len = 0;
          while (len < limit && d[size_t(q) + len] == d[p + len]) ++len;
          if (len >= 3 && len > best) best = len, best_dist = p - size_t(q);
        }
      }
      if (best == 0) {
        bits.put_symbol(d[p++]);
        continue;
      }
      int i = best == 258 ? 28 : 0;
      while (i < 27 && best >= kLenBase[i + 1]) ++i;
      bits.put_symbol(257 + unsigned(i));
      bits.put(unsigned(best) - kLenBase[i], kLenExtra[i]);
      int c = 0;
      while (c < 29 && best_dist >= kDistBase[c + 1]) ++c;
      bits.put_code(unsigned(c), 5);
      bits.put(unsigned(best_dist) - kDistBase[c], c < 4 ? 0 : (c - 2) / 2);
      for (size_t j = p + 1; j < p + best && n - j >= 3; ++j) enter(j);
      p += best;
    }
    bits.put_symbol(256);
    start += n;
  } while (start < in.size());
  const uint32_t a = adler_of(in);
  for (int i = 3; i >= 0; --i) bits.bytes() += char(a >> (8 * i));
  return bits.bytes();
}

TEST(ZlibDeflateParallel, MatchesThePlainTranscriptionOfItsRules) {
  // Inputs that reach every path of the fast matcher: content streams, bytes at random, runs, short periods
  // (matches at distance 1..9 and right at the window), sizes around the chunk and the last few positions.
  std::mt19937 r(17);
  auto bytes = [&](size_t n, unsigned alphabet) {
    std::string s(n, '\0');
    for (char& c : s) c = char(alphabet ? 'a' + r() % alphabet : r());
    return s;
  };
  std::vector<std::string> inputs = {random_text(400000, 21), bytes(200000, 0), bytes(200000, 2),
                                     std::string(300000, '\0'), std::string(300000, '\xff')};
  for (size_t period : {1u, 2u, 3u, 7u, 9u, 258u, 259u, 32767u, 32768u, 32769u}) {
    const std::string unit = bytes(period, 0);
    std::string s;
    while (s.size() < 140000) s += unit;
    for (int i = 0; i < 40; ++i) s[r() % s.size()] = char(r());  // breaks that shorten some matches
    inputs.push_back(s);
  }
  {
    std::string runs;  // runs of a few bytes broken by noise: long and short matches, collisions
    while (runs.size() < 300000) runs += std::string(r() % 600, char(r() % 3)) + bytes(r() % 6, 0);
    inputs.push_back(runs);
  }
  const std::string text = random_text(300000, 22);
  for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{8}, size_t{9}, size_t{11}, size_t{258}, size_t{259},
                   kPlanChunkSize - 1, kPlanChunkSize, kPlanChunkSize + 3, kPlanChunkSize + 9, 2 * kPlanChunkSize + 1}) {
    inputs.push_back(text.substr(0, n));
    inputs.push_back(std::string(n, 'x'));
  }
  for (int i = 0; i < 500; ++i) inputs.push_back(bytes(r() % 40, 1 + i % 4));
  for (const std::string& in : inputs) {
    const std::string z = zlib_deflate_parallel(in);
    ASSERT_TRUE(z == reference_deflate(in)) << "input of " << in.size() << " bytes";
    ASSERT_EQ(inflate_bytes(z), in) << in.size();
  }
}

TEST(ZlibDeflateParallel, KeepsItsBytesFromStreamToStreamOnOneThread) {
  // One thread's tables serve stream after stream: short chunks (up to 65,535 bytes) empty their table behind
  // them, long ones number their positions past the chunk before, and the numbering wraps around near 2^32.
  // Streams of every size in between, in any order, stay exact.
  const std::string text = random_text(300000, 23);
  tbb::task_arena(1).execute([&] {
    for (int i = 0; i < 20000; ++i) {
      const std::string in = text.substr(static_cast<size_t>(i) % 19000, 1 + i % 40);
      if (i % 2048 == 0 || i % 2048 == 1) {
        ASSERT_TRUE(zlib_deflate_parallel(in) == reference_deflate(in)) << i;
      } else {
        zlib_deflate_parallel(in);
      }
    }
    const size_t sizes[] = {4000, 65535, 65536, 20, 131072, 3, 70000, 65534, 150000, 1000};
    for (const uint32_t base : {0u, 0xFFFF0000u, 0xFFFFFFF0u}) {
      if (base != 0) testing::set_long_chunk_base(base);
      for (const size_t n : sizes) {
        const std::string in = text.substr(n % 977, n);
        ASSERT_TRUE(zlib_deflate_parallel(in) == reference_deflate(in)) << n << " after base " << base;
      }
    }
  });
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

#pragma once
// The PDF writer's own zlib encoder: fixed-Huffman deflate over independently matched 128 KiB chunks, planned in
// parallel on the worker pool. The bytes depend only on the input, never on the number of threads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::flate_native {

// Chunks are matched with no shared state, so the plan of a chunk depends on its bytes alone.
inline constexpr size_t kPlanChunkSize = 131072;
// The Adler-32 checksum is summed over ranges of this size in parallel and combined in range order.
inline constexpr size_t kChecksumChunkSize = 1048576;

// A half-open byte range [start, end) of the input.
struct ByteRange {
  size_t start = 0;
  size_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

// [0, m), [m, 2m), ... with the last range ending at n; the single range [0, 0) when n is 0.
std::vector<ByteRange> chunk_ranges(size_t n, size_t m);

// The whole input as one zlib stream (header 78 01, fixed-Huffman blocks, Adler-32). Never fails.
std::vector<uint8_t> zlib_deflate_parallel(std::span<const uint8_t> input);
std::string zlib_deflate_parallel(std::string_view input);

namespace testing {
// Sets where this thread's table of long chunks numbers its next chunk, so that a test reaches the numbering's
// wrap-around without some 2^32 bytes of input.
void set_long_chunk_base(uint32_t base);
}  // namespace testing

}  // namespace vellumdex::flate_native

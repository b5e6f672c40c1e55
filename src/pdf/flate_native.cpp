#include "pdf/flate_native.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

namespace vellumdex::flate_native {
namespace {

// Loads of several bytes are read as little-endian: the first byte in the lowest bits (prefix masks, the first
// differing byte, the bit packer's stores).
static_assert(std::endian::native == std::endian::little);

// Matching limits of the format and of our search effort.
constexpr size_t kHashSize = 32768;        // 15-bit hash of three bytes
constexpr int kMaxChainCandidates = 64;    // the first candidate and 63 more
constexpr size_t kNarrowChunkMax = 65535;  // positions + 1 of such a chunk fit 16 bits
// A short chunk longer than this empties its whole table (one fill) rather than the entries it made one by one.
constexpr size_t kNarrowClearByEntries = 8192;
constexpr size_t kMaxMatch = 258;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxDistance = 32768;

// A token packs a literal (the byte itself) or a match (flag, length, distance) into 32 bits.
constexpr uint32_t kMatchFlag = 0x80000000u;
inline uint32_t match_token(size_t length, size_t distance) {
  return kMatchFlag | static_cast<uint32_t>(length << 16) | static_cast<uint32_t>(distance);
}

inline uint32_t hash3(const uint8_t* p) {
  uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
  return (v * 0x1E35A7BDu) >> 17;
}

// Number of equal bytes of a and b, up to limit. Compares eight bytes at a time; on the little-endian target the
// lowest differing bit belongs to the first differing byte.
inline size_t match_length(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t len = 0;
  while (len + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + len, 8);
    std::memcpy(&y, b + len, 8);
    if (x != y) return len + static_cast<size_t>(__builtin_ctzll(x ^ y) >> 3);
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// hash3 of p when four bytes can be read there: one load, its first three bytes in the order hash3 takes them.
inline uint32_t hash3_wide(const uint8_t* p) {
  return ((__builtin_bswap32(load32(p)) >> 8) * 0x1E35A7BDu) >> 17;
}

// Hash-chain tables of one worker, reused across the chunks it plans.
//
// The head table of a chunk longer than kNarrowChunkMax holds positions offset by a per-chunk base, and each
// chunk's base lies a whole window past the end of the one before, so entries of earlier chunks (and the empty
// entry 0) are out of reach of every position: the table needs no clearing between chunks. It is made for the
// first such chunk only: most streams are pages of a few kilobytes, and every thread that deflates keeps its
// tables.
// A chunk of at most kNarrowChunkMax bytes uses the narrow head table instead, half the size (each thread of a
// parallel batch holds one): position + 1 of each hash's latest entry, 0 for none. The chunk empties it when it
// ends: entry by entry up to kNarrowClearByEntries bytes (the table is far larger than such a chunk), else in one
// fill.
// Both give every position the same chain, so the tokens do not depend on which table planned them.
struct MatchTables {
  std::vector<uint32_t> head;         // kHashSize entries once a long chunk was planned
  uint32_t base = kMaxDistance + 1;
  std::vector<uint16_t> narrow_head = std::vector<uint16_t>(kHashSize, 0);
  // Distance from each position back to the previous one in its chain, kNoLink when there is none within the
  // window: adding kNoLink to any distance within the window passes the window, so one test ends a walk.
  std::vector<uint16_t> prev;
  // hash3 of each position entered: a position whose three bytes lie inside a match has the hash of the
  // position it copies.
  std::vector<uint16_t> hashes;
  // The tokens of the chunk being planned: one per input byte at most.
  std::vector<uint32_t> tokens;
};
constexpr uint16_t kNoLink = 0xFFFF;

MatchTables& thread_match_tables() {
  thread_local MatchTables tables;
  return tables;
}

// The head table of long chunks, made on first use.
uint32_t* long_chunk_heads(MatchTables& t) {
  if (t.head.empty()) t.head.assign(kHashSize, 0);
  return t.head.data();
}

// The head of each hash's chain for a chunk longer than kNarrowChunkMax: positions offset by the chunk's base.
struct WideHeads {
  uint32_t* head;
  uint32_t base;
  // Makes pos the latest entry of hash h; returns the distance back to the one before (beyond the window when
  // there is none in this chunk).
  uint32_t replace(uint32_t h, size_t pos) const {
    const uint32_t here = base + static_cast<uint32_t>(pos);
    const uint32_t back = here - head[h];
    head[h] = here;
    return back;
  }
};

// The head of each hash's chain for a chunk of at most kNarrowChunkMax bytes: position + 1, 0 for none.
struct NarrowHeads {
  uint16_t* head;
  uint32_t replace(uint32_t h, size_t pos) const {
    const uint32_t before = head[h];
    head[h] = static_cast<uint16_t>(pos + 1);
    // Without a branch: no entry gives a distance past 65535, beyond the window.
    return (static_cast<uint32_t>(pos + 1) - before) | (static_cast<uint32_t>(before == 0) << 16);
  }
};

// Greedy matching of one chunk with hash chains; positions are offsets within the chunk.
//
// The rule: at each position p (with at least three bytes left) p enters the chain of hash3(p); the chain is walked
// nearest first over at most kMaxChainCandidates entries (hash collisions count), stopping at the first entry farther
// than kMaxDistance. The longest match of at least kMinMatch bytes (up to kMaxMatch and the chunk's end) wins, the
// nearest among equally long ones. A match emits a length/distance token, enters every position it covers (those
// with at least three bytes left) and resumes after it; otherwise p is a literal. No lazy matching.
//
// Returns the number of tokens written to out (at most n).
template <typename Heads>
size_t plan_chunk_with(const uint8_t* d, size_t n, uint32_t* out, MatchTables& t, const Heads heads) {
  // prev[q] is written when q is entered into a chain, before any walk can reach q, so it needs no clearing.
  if (t.prev.size() < n) t.prev.resize(n);
  uint16_t* const prev = t.prev.data();
  if (t.hashes.size() < n) t.hashes.resize(n);
  uint16_t* const hashes = t.hashes.data();
  uint32_t* tok = out;

  // Enters pos (hash h) into its chain; returns the distance to the previous entry (beyond the window when none).
  auto enter = [&](size_t pos, uint32_t h) -> uint32_t {
    hashes[pos] = static_cast<uint16_t>(h);
    const uint32_t back = heads.replace(h, pos);
    prev[pos] = static_cast<uint16_t>(std::min<uint32_t>(back, kNoLink));
    return back;
  };

  size_t p = 0;
  while (p < n) {
    const size_t left = n - p;
    if (left < kMinMatch) {
      *tok++ = d[p++];
      continue;
    }
    const uint8_t* const cur = d + p;
    const size_t limit = std::min(kMaxMatch, left);
    size_t best_len = kMinMatch - 1;
    size_t best_dist = 0;
    if (left >= 8) {
      // Candidates as positions: q steps back along the chain and the walk ends once q falls below the window
      // (a missing link steps past it).
      const ptrdiff_t window_start = static_cast<ptrdiff_t>(p) - static_cast<ptrdiff_t>(kMaxDistance);
      ptrdiff_t q = static_cast<ptrdiff_t>(p) - static_cast<ptrdiff_t>(enter(p, hash3_wide(cur)));
      // Candidates left to look at: the first entry and every one reached along the chain count.
      int budget = kMaxChainCandidates;
      // Once the best match has seven bytes or more, a candidate can beat it only if its eight bytes ending at
      // best_len agree with p's (readable on both sides: best_len < limit).
      auto walk_long = [&] {
        const uint8_t* tail = d + best_len - 7;  // tail + q: the eight candidate bytes ending at best_len
        uint64_t key = load64(cur + best_len - 7);
        while (q >= window_start) {
          if (load64(tail + q) == key) {
            const size_t len = match_length(d + q, cur, limit);
            if (len > best_len) {
              best_len = len;
              best_dist = p - static_cast<size_t>(q);
              if (len == limit) return;
              tail = d + best_len - 7;
              key = load64(cur + best_len - 7);
            }
          }
          if (--budget == 0) return;
          q -= prev[q];
        }
      };
      // Before that, a candidate must agree with p on bytes [0, best_len]: a masked load from the start (eight
      // bytes can be read at p: it has at least eight left).
      uint64_t mask = 0xFFFFFFu;
      uint64_t key = load64(cur) & mask;
      while (q >= window_start) {
        if ((load64(d + q) & mask) == key) {
          const size_t len = match_length(d + q, cur, limit);
          if (len > best_len) {
            best_len = len;
            best_dist = p - static_cast<size_t>(q);
            if (len == limit) break;
            if (len >= 7) {
              if (--budget != 0) {
                q -= prev[q];
                walk_long();
              }
              break;
            }
            mask = (uint64_t{1} << (8 * (len + 1))) - 1;
            key = load64(cur) & mask;
          }
        }
        if (--budget == 0) break;
        q -= prev[q];
      }
    } else {
      // The last few positions of the chunk: byte by byte, as the rule reads.
      const uint32_t h = hash3(cur);
      size_t dist = enter(p, h);
      for (int walked = 0; walked < kMaxChainCandidates && dist <= kMaxDistance; ++walked) {
        const uint8_t* const cand = cur - dist;
        if (cand[0] == cur[0] && cand[1] == cur[1] && cand[2] == cur[2]) {
          const size_t len = match_length(cand, cur, limit);
          if (len > best_len) {
            best_len = len;
            best_dist = dist;
            if (len == limit) break;
          }
        }
        dist += prev[p - dist];
      }
    }

    if (best_len < kMinMatch) {
      *tok++ = *cur;
      ++p;
      continue;
    }
    *tok++ = match_token(best_len, best_dist);
    // Enter the positions the match covers: four bytes can be read up to n - 4, the last one takes three.
    const size_t end = p + best_len;
    const size_t wide_end = std::min(end, n - 3);
    size_t j = p + 1;
    const size_t copied_end = std::min(wide_end, end - 2);
#pragma GCC unroll 4
    for (; j < copied_end; ++j) enter(j, hashes[j - best_dist]);
    for (; j < wide_end; ++j) enter(j, hash3_wide(d + j));
    if (j < end && j == n - 3) enter(j, hash3(d + j));
    p = end;
  }
  return static_cast<size_t>(tok - out);
}

size_t plan_chunk(const uint8_t* d, size_t n, uint32_t* out) {
  if (n == 0) return 0;
  MatchTables& t = thread_match_tables();
  if (n <= kNarrowChunkMax) {
    const size_t count = plan_chunk_with(d, n, out, t, NarrowHeads{t.narrow_head.data()});
    if (n > kNarrowClearByEntries) {
      std::fill(t.narrow_head.begin(), t.narrow_head.end(), uint16_t{0});
    } else {
      // Every entry this chunk made is the hash of a position it entered; positions it did not enter hold
      // hashes of earlier chunks, whose entries are empty already.
      uint16_t* const head = t.narrow_head.data();
      const uint16_t* const hashes = t.hashes.data();
      for (size_t pos = 0; pos < n; ++pos) head[hashes[pos]] = 0;
    }
    return count;
  }
  uint32_t* const head = long_chunk_heads(t);
  if (t.base > std::numeric_limits<uint32_t>::max() - n - kMaxDistance - 1) {
    std::fill(t.head.begin(), t.head.end(), 0);
    t.base = kMaxDistance + 1;
  }
  const uint32_t base = t.base;
  t.base += static_cast<uint32_t>(n + kMaxDistance);
  return plan_chunk_with(d, n, out, t, WideHeads{head, base});
}

// Fixed Huffman tables of the deflate format, with codes bit-reversed for least-significant-first packing.
struct FixedCodes {
  std::array<uint16_t, 288> code{};   // reversed code of each literal/length symbol
  std::array<uint8_t, 288> bits{};
  // For each match length 3..258: the symbol's code followed by its extra bits, as one bit string.
  std::array<uint32_t, kMaxMatch + 1> length_code{};
  std::array<uint8_t, kMaxMatch + 1> length_bits{};
  // Distance code for distance-1 below 256, and for (distance-1) >> 7 at index 256 + that.
  std::array<uint8_t, 512> dist_code_of{};
  std::array<uint32_t, 30> dist_base{};
  std::array<uint8_t, 30> dist_extra{};
  std::array<uint8_t, 30> dist_code_rev{};
};

uint32_t reverse_bits(uint32_t v, unsigned n) {
  uint32_t r = 0;
  for (unsigned i = 0; i < n; ++i) r |= ((v >> i) & 1u) << (n - 1 - i);
  return r;
}

FixedCodes make_fixed_codes() {
  FixedCodes f;
  for (unsigned s = 0; s < 288; ++s) {
    uint32_t code;
    unsigned len;
    if (s < 144) { code = 0x30 + s; len = 8; }
    else if (s < 256) { code = 0x190 + (s - 144); len = 9; }
    else if (s < 280) { code = s - 256; len = 7; }
    else { code = 0xC0 + (s - 280); len = 8; }
    f.code[s] = static_cast<uint16_t>(reverse_bits(code, len));
    f.bits[s] = static_cast<uint8_t>(len);
  }
  static constexpr uint16_t kLenBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  for (size_t len = kMinMatch; len <= kMaxMatch; ++len) {
    // The first symbol whose range holds the length; 258 alone takes symbol 285.
    int i = 0;
    if (len == 258) {
      i = 28;
    } else {
      while (i < 27 && len >= kLenBase[i + 1]) ++i;
    }
    unsigned sym = 257 + static_cast<unsigned>(i);
    uint32_t extra = static_cast<uint32_t>(len - kLenBase[i]);
    f.length_code[len] = f.code[sym] | (extra << f.bits[sym]);
    f.length_bits[len] = static_cast<uint8_t>(f.bits[sym] + kLenExtra[i]);
  }
  static constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                             33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  for (unsigned c = 0; c < 30; ++c) {
    f.dist_base[c] = kDistBase[c];
    f.dist_extra[c] = static_cast<uint8_t>(c < 4 ? 0 : (c - 2) / 2);
    f.dist_code_rev[c] = static_cast<uint8_t>(reverse_bits(c, 5));
  }
  auto code_of = [&](uint32_t dist) {
    unsigned c = 0;
    while (c < 29 && dist >= kDistBase[c + 1]) ++c;
    return static_cast<uint8_t>(c);
  };
  for (uint32_t i = 0; i < 256; ++i) f.dist_code_of[i] = code_of(i + 1);
  for (uint32_t i = 2; i < 256; ++i) f.dist_code_of[256 + i] = code_of((i << 7) + 1);
  return f;
}

const FixedCodes& fixed_codes() {
  static const FixedCodes codes = make_fixed_codes();
  return codes;
}

inline unsigned distance_code(const FixedCodes& f, uint32_t dist) {
  uint32_t d = dist - 1;
  return d < 256 ? f.dist_code_of[d] : f.dist_code_of[256 + (d >> 7)];
}

// Packs bits least significant first into a buffer that is known to be large enough.
class BitPacker {
 public:
  explicit BitPacker(uint8_t* out) : start_(out), out_(out) {}
  void put(uint32_t value, unsigned count) {
    acc_ |= static_cast<uint64_t>(value) << bits_;
    bits_ += count;
    if (bits_ >= 32) {
      const uint32_t low = static_cast<uint32_t>(acc_);  // little-endian: the earliest bits in the first byte
      std::memcpy(out_, &low, 4);
      out_ += 4;
      acc_ >>= 32;
      bits_ -= 32;
    }
  }
  // Appends the first count bits of src, taken least significant first.
  void put_bits(const uint8_t* src, size_t count) {
    for (; count >= 32; count -= 32, src += 4) {
      put(uint32_t{src[0]} | (uint32_t{src[1]} << 8) | (uint32_t{src[2]} << 16) | (uint32_t{src[3]} << 24), 32);
    }
    for (; count >= 8; count -= 8) put(*src++, 8);
    if (count) put(*src & ((1u << count) - 1), static_cast<unsigned>(count));
  }
  size_t bit_count() const { return static_cast<size_t>(out_ - start_) * 8 + bits_; }
  // Completes the last partial byte with zero bits; returns the end of the output.
  uint8_t* finish() {
    while (bits_ > 0) {
      *out_++ = static_cast<uint8_t>(acc_);
      acc_ >>= 8;
      bits_ = bits_ > 8 ? bits_ - 8 : 0;
    }
    return out_;
  }

 private:
  uint8_t* start_;
  uint8_t* out_;
  uint64_t acc_ = 0;
  unsigned bits_ = 0;
};

// One chunk's deflate block as a bit string: it starts at any bit of the stream, so blocks are made apart and
// joined bit by bit.
struct EncodedBlock {
  std::vector<uint8_t> bytes;
  size_t bits = 0;
};

// A block packed into a buffer of the worker's (valid until the worker packs its next block); its last byte is
// completed with zero bits.
struct PackedBlock {
  std::span<const uint8_t> bytes;
  size_t bits = 0;
};

PackedBlock encode_block(std::span<const uint32_t> tokens, size_t chunk_length, bool last) {
  const FixedCodes& f = fixed_codes();
  // At most 9 bits per input byte, plus the block header and the end code. Blocks are packed here and kept at
  // their exact size: blocks at their bound would hold twice the input at once.
  thread_local std::vector<uint8_t> scratch;
  if (scratch.size() < 2 * chunk_length + 16) scratch.resize(2 * chunk_length + 16);
  BitPacker bits(scratch.data());
  bits.put(last ? 0b011u : 0b010u, 3);  // BFINAL, then BTYPE 01 (fixed Huffman)
  for (uint32_t tok : tokens) {
    if (!(tok & kMatchFlag)) {
      bits.put(f.code[tok], f.bits[tok]);
      continue;
    }
    const uint32_t len = (tok >> 16) & 0x1FF;
    const uint32_t dist = tok & 0xFFFF;
    const unsigned dc = distance_code(f, dist);
    // The length's code and extra bits (at most 13) and the distance's (at most 18) go out as one string.
    const unsigned len_bits = f.length_bits[len];
    const uint32_t dist_code = f.dist_code_rev[dc] | ((dist - f.dist_base[dc]) << 5);
    bits.put(f.length_code[len] | (dist_code << len_bits), len_bits + 5u + f.dist_extra[dc]);
  }
  bits.put(f.code[256], f.bits[256]);  // end of block
  const size_t bit_count = bits.bit_count();
  const uint8_t* end = bits.finish();
  return PackedBlock{std::span<const uint8_t>(scratch.data(), end), bit_count};
}

// Plans and packs the chunk [r.start, r.end) of data.
PackedBlock plan_and_encode(const uint8_t* data, ByteRange r, bool last) {
  std::vector<uint32_t>& tokens = thread_match_tables().tokens;
  const size_t n = r.end - r.start;
  if (tokens.size() < n) tokens.resize(n);
  const size_t count = plan_chunk(data + r.start, n, tokens.data());
  return encode_block(std::span<const uint32_t>(tokens.data(), count), n, last);
}

struct AdlerPartial {
  uint64_t length = 0;
  uint32_t a = 1;
  uint32_t b = 0;
};

constexpr uint32_t kAdlerMod = 65521;

uint32_t combine_adler(const std::vector<AdlerPartial>& parts) {
  uint64_t a = 1, b = 0, length = 0;
  for (const AdlerPartial& part : parts) {
    if (length == 0) {
      a = part.a;
      b = part.b;
      length = part.length;
      continue;
    }
    if (part.length == 0) continue;
    const uint64_t a_old = a;
    a = (a + part.a + kAdlerMod - 1) % kAdlerMod;
    b = ((a_old + kAdlerMod - 1) * (part.length % kAdlerMod) + b + part.b) % kAdlerMod;
    length += part.length;
  }
  return static_cast<uint32_t>((b << 16) | a);
}

#if defined(__SSE2__)
// Adler-32 sixteen bytes at a time. Over K blocks of 16 bytes x[k][i] entered with sums a and b:
//   a' = a + sum of all bytes,  b' = b + 16*K*a + 16 * (sum over k of P[k]) + sum over i of (16 - i) * C[i],
// with P[k] the sum of the blocks before block k and C[i] the sum of column i. Runs of at most 128 blocks keep
// each column sum within the 15 bits a signed multiply-add takes (128 * 255), and every sum within 64 bits.
AdlerPartial adler_of(const uint8_t* d, size_t n) {
  uint64_t a = 1, b = 0;
  const size_t total = n;
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights_lo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weights_hi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (n >= 16) {
    const size_t blocks = std::min<size_t>(n / 16, 128);
    __m128i run = zero, prefix = zero, col_lo = zero, col_hi = zero;
    for (size_t k = 0; k < blocks; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * k));
      prefix = _mm_add_epi64(prefix, run);
      run = _mm_add_epi64(run, _mm_sad_epu8(x, zero));
      col_lo = _mm_add_epi16(col_lo, _mm_unpacklo_epi8(x, zero));
      col_hi = _mm_add_epi16(col_hi, _mm_unpackhi_epi8(x, zero));
    }
    const __m128i weighted = _mm_add_epi32(_mm_madd_epi16(col_lo, weights_lo), _mm_madd_epi16(col_hi, weights_hi));
    alignas(16) uint64_t run2[2], prefix2[2];
    alignas(16) uint32_t weighted4[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(run2), run);
    _mm_store_si128(reinterpret_cast<__m128i*>(prefix2), prefix);
    _mm_store_si128(reinterpret_cast<__m128i*>(weighted4), weighted);
    const uint64_t sum = run2[0] + run2[1];
    const uint64_t cols = uint64_t{weighted4[0]} + weighted4[1] + weighted4[2] + weighted4[3];
    b = (b + 16 * blocks * a + 16 * (prefix2[0] + prefix2[1]) + cols) % kAdlerMod;
    a = (a + sum) % kAdlerMod;
    d += 16 * blocks;
    n -= 16 * blocks;
  }
  for (size_t i = 0; i < n; ++i) {
    a += d[i];
    b += a;
  }
  return AdlerPartial{total, static_cast<uint32_t>(a % kAdlerMod), static_cast<uint32_t>(b % kAdlerMod)};
}
#else
AdlerPartial adler_of(const uint8_t* d, size_t n) {
  uLong v = adler32(1L, d, static_cast<uInt>(n));
  return AdlerPartial{n, static_cast<uint32_t>(v & 0xFFFF), static_cast<uint32_t>((v >> 16) & 0xFFFF)};
}
#endif

// Runs body(i) for every index, on the worker pool when there is more than one. The caller waits for pool
// work, so it runs isolated: it cannot pick up unrelated outer tasks while it waits.
template <typename Body>
void for_each_index(size_t count, const Body& body) {
  if (count <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, 1),
        [&](const tbb::blocked_range<size_t>& r) {
          for (size_t i = r.begin(); i != r.end(); ++i) body(i);
        },
        tbb::simple_partitioner());
  });
}

void put_checksum(uint8_t* end, uint32_t checksum) {
  for (int i = 3; i >= 0; --i) *end++ = static_cast<uint8_t>(checksum >> (8 * i));
}

// Encodes the whole stream into out (resized to the exact length).
template <typename Out>
void deflate_into(const uint8_t* data, size_t n, Out& out) {
  if (n <= kPlanChunkSize) {
    // One block, byte-aligned right after the header: copied as it is, with no tables of blocks.
    const PackedBlock block = plan_and_encode(data, ByteRange{0, n}, true);
    const AdlerPartial sum = adler_of(data, n);
    out.resize(2 + block.bytes.size() + 4);
    uint8_t* base = reinterpret_cast<uint8_t*>(out.data());
    base[0] = 0x78;
    base[1] = 0x01;
    std::memcpy(base + 2, block.bytes.data(), block.bytes.size());
    put_checksum(base + 2 + block.bytes.size(), (sum.b << 16) | sum.a);
    return;
  }
  // Each chunk is planned and encoded on its own; only the joining of the blocks runs on the calling thread.
  const std::vector<ByteRange> plan_ranges = chunk_ranges(n, kPlanChunkSize);
  std::vector<EncodedBlock> blocks(plan_ranges.size());
  for_each_index(plan_ranges.size(), [&](size_t i) {
    const PackedBlock packed = plan_and_encode(data, plan_ranges[i], i + 1 == plan_ranges.size());
    blocks[i].bytes.assign(packed.bytes.begin(), packed.bytes.end());
    blocks[i].bits = packed.bits;
  });

  const std::vector<ByteRange> sum_ranges = chunk_ranges(n, kChecksumChunkSize);
  std::vector<AdlerPartial> partials(sum_ranges.size());
  for_each_index(sum_ranges.size(), [&](size_t i) {
    const ByteRange r = sum_ranges[i];
    partials[i] = adler_of(data + r.start, r.end - r.start);
  });
  const uint32_t checksum = combine_adler(partials);

  // The exact length: header, the blocks' bits in whole bytes, checksum.
  size_t total_bits = 0;
  for (const EncodedBlock& block : blocks) total_bits += block.bits;
  out.resize(2 + (total_bits + 7) / 8 + 4);
  uint8_t* base = reinterpret_cast<uint8_t*>(out.data());
  base[0] = 0x78;
  base[1] = 0x01;
  BitPacker bits(base + 2);
  for (const EncodedBlock& block : blocks) bits.put_bits(block.bytes.data(), block.bits);
  put_checksum(bits.finish(), checksum);
}

}  // namespace

std::vector<ByteRange> chunk_ranges(size_t n, size_t m) {
  if (n == 0 || m == 0) return {ByteRange{0, n}};
  std::vector<ByteRange> ranges;
  ranges.reserve(n / m + 1);
  for (size_t start = 0; start < n; start += std::min(m, n - start)) {
    ranges.push_back(ByteRange{start, start + std::min(m, n - start)});
  }
  return ranges;
}

std::vector<uint8_t> zlib_deflate_parallel(std::span<const uint8_t> input) {
  std::vector<uint8_t> out;
  deflate_into(input.data(), input.size(), out);
  return out;
}

std::string zlib_deflate_parallel(std::string_view input) {
  std::string out;
  deflate_into(reinterpret_cast<const uint8_t*>(input.data()), input.size(), out);
  return out;
}

namespace testing {
void set_long_chunk_base(uint32_t base) {
  MatchTables& t = thread_match_tables();
  long_chunk_heads(t);
  t.base = base;
}
}  // namespace testing

}  // namespace vellumdex::flate_native

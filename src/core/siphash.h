#pragma once
// SipHash with 64-bit output: SipHash-1-3 (the engine's content keys) and SipHash-2-4, over a byte stream fed in
// pieces. Feeding the pieces one after another hashes their concatenation.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellumdex::siphash {

template <int CRounds, int DRounds>
class SipHasher {
 public:
  explicit SipHasher(uint64_t k0 = 0, uint64_t k1 = 0);

  void write(const void* data, size_t len);
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
  void write_u8(uint8_t v) { write(&v, 1); }
  void write_u32_le(uint32_t v);
  void write_u64_le(uint64_t v);
  // A length-prefixed byte string: its length as a little-endian 64-bit number, then its bytes.
  void write_prefixed(std::string_view bytes) {
    write_u64_le(bytes.size());
    write(bytes);
  }

  // The hash of everything written so far; the hasher may go on being fed afterwards.
  uint64_t finish() const;

 private:
  void compress(uint64_t m);

  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;       // up to 7 pending bytes, little-endian
  size_t tail_len_ = 0;
  uint64_t total_len_ = 0;  // only its low byte enters the hash
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0);
// SipHash-1-3 with both keys zero over the length-prefixed bytes: the engine's reuse key of a byte string.
uint64_t siphash13_prefixed(std::string_view bytes);

}  // namespace vellumdex::siphash

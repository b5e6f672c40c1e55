/*
 * Mixes input into four 64-bit state words, eight bytes at a time. write() passes each completed
 * word to compress() and keeps up to 7 leftover bytes in the tail, so how the input is split
 * across calls does not change the hash. finish() mixes in the tail with the length and runs the
 * closing rounds.
 */
#include "core/siphash.h"

namespace vellumdex::siphash {

namespace {

// b must lie in 1 to 63, since shifting by 64 is undefined.
constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = rotl(v1, 13);
  v1 ^= v0;
  v0 = rotl(v0, 32);
  v2 += v3;
  v3 = rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotl(v1, 17);
  v1 ^= v2;
  v2 = rotl(v2, 32);
}

inline uint64_t load_le64(const unsigned char* p) {
  uint64_t v = 0;
  // Starting from the last byte leaves p[0] in the low bits, whatever the machine's byte order.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

template <int C, int D>
SipHasher<C, D>::SipHasher(uint64_t k0, uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ULL),
      v1_(k1 ^ 0x646f72616e646f6dULL),
      v2_(k0 ^ 0x6c7967656e657261ULL),
      v3_(k1 ^ 0x7465646279746573ULL) {}

template <int C, int D>
void SipHasher<C, D>::compress(uint64_t m) {
  v3_ ^= m;
  for (int i = 0; i < C; ++i) sip_round(v0_, v1_, v2_, v3_);
  v0_ ^= m;
}

template <int C, int D>
void SipHasher<C, D>::write(const void* data, size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  total_len_ += len;
  // Complete a pending partial word first.
  while (tail_len_ != 0 && len != 0) {
    // With 3 bytes pending, the next one lands at bit 24, just above them.
    tail_ |= uint64_t{*p} << (8 * tail_len_);
    ++p;
    --len;
    if (++tail_len_ == 8) {
      compress(tail_);
      tail_ = 0;
      tail_len_ = 0;
    }
  }
  while (len >= 8) {
    compress(load_le64(p));
    p += 8;
    len -= 8;
  }
  // Either the input ran out while completing the pending word (which stays pending) or the tail is empty.
  if (len == 0) return;
  // The tail is empty here and at most 7 bytes remain, so they fill it from bit 0.
  for (size_t i = 0; i < len; ++i) tail_ |= uint64_t{p[i]} << (8 * i);
  tail_len_ = len;
}

template <int C, int D>
void SipHasher<C, D>::write_u32_le(uint32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  write(b, 4);
}

template <int C, int D>
void SipHasher<C, D>::write_u64_le(uint64_t v) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  write(b, 8);
}

template <int C, int D>
uint64_t SipHasher<C, D>::finish() const {
  // The closing rounds run on copies, which leaves the members ready for further writes.
  uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  // The tail takes at most the low 56 bits, leaving the top byte for the length modulo 256: 300
  // bytes give 44.
  const uint64_t m = tail_ | (total_len_ << 56);
  v3 ^= m;
  for (int i = 0; i < C; ++i) sip_round(v0, v1, v2, v3);
  v0 ^= m;
  v2 ^= 0xff;
  for (int i = 0; i < D; ++i) sip_round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

uint64_t siphash13(std::string_view bytes, uint64_t k0, uint64_t k1) {
  SipHasher13 h(k0, k1);
  h.write(bytes);
  return h.finish();
}

uint64_t siphash13_prefixed(std::string_view bytes) {
  SipHasher13 h;
  h.write_prefixed(bytes);
  return h.finish();
}

}  // namespace vellumdex::siphash

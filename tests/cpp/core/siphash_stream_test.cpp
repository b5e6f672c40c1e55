#include <gtest/gtest.h>

#include <string>

#include "core/siphash.h"

namespace {

template <typename Hasher>
uint64_t hash_in_pieces(const std::string& bytes, size_t piece) {
  Hasher h(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
  for (size_t i = 0; i < bytes.size(); i += piece) h.write(std::string_view(bytes).substr(i, piece));
  return h.finish();
}

}  // namespace

// Streamed writes that end inside a pending word must hash like one write of the same bytes: content-derived ids
// are built from several writes.
TEST(SipHashStream, PiecesHashLikeOneWrite) {
  std::string bytes;
  for (int i = 0; i < 67; ++i) bytes += static_cast<char>(i * 7 + 3);
  for (size_t len : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16}, size_t{67}}) {
    const std::string prefix = bytes.substr(0, len);
    const uint64_t whole13 = hash_in_pieces<vellumdex::siphash::SipHasher13>(prefix, prefix.size() + 1);
    const uint64_t whole24 = hash_in_pieces<vellumdex::siphash::SipHasher24>(prefix, prefix.size() + 1);
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{9}}) {
      EXPECT_EQ(hash_in_pieces<vellumdex::siphash::SipHasher13>(prefix, piece), whole13) << len << "/" << piece;
      EXPECT_EQ(hash_in_pieces<vellumdex::siphash::SipHasher24>(prefix, piece), whole24) << len << "/" << piece;
    }
  }
  // The reference SipHash-2-4 output for 15 bytes 00..0e under key 00..0f.
  std::string ref;
  for (int i = 0; i < 15; ++i) ref += static_cast<char>(i);
  EXPECT_EQ(hash_in_pieces<vellumdex::siphash::SipHasher24>(ref, 4), 0xa129ca6149be45e5ull);
}

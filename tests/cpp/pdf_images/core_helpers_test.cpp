// SipHash and data-URI splitting, the core helpers the image, shading and form keys stand on.
#include <gtest/gtest.h>

#include <string>

#include "core/data_uri.h"
#include "core/siphash.h"

namespace vellumdex {
namespace {

std::string counting_bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i);
  return s;
}

TEST(SipHash, ReferenceVectorOfTheTwoFourVariant) {
  // The worked example of the SipHash paper: key 00..0f, message 00..0e.
  siphash::SipHasher24 h(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
  h.write(counting_bytes(15));
  EXPECT_EQ(h.finish(), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, OneThreeVariantWithZeroKeys) {
  // Values of an independent SipHash-1-3 with both keys zero (CPython's bytes hash with hashing seeded 0).
  struct Case {
    size_t len;
    uint64_t hash;
  };
  const Case cases[] = {
      {1, 0x68a914128e01e473ULL},  {2, 0x010bac45c41e3669ULL},  {7, 0x2f098ab0c751325aULL},
      {8, 0xead411e67ebe2eeaULL},  {9, 0x75927f9d95124362ULL},  {15, 0xf30eb725bb91c9eaULL},
      {16, 0x8972188433a5c5b7ULL}, {17, 0x4883c49a2c009c1dULL}, {63, 0x385d3e39e5f37359ULL},
      {64, 0x75e05fd5bbc870c6ULL}, {100, 0x1c6a66e1506e7908ULL},
  };
  for (const Case& c : cases) EXPECT_EQ(siphash::siphash13(counting_bytes(c.len)), c.hash) << c.len;
  EXPECT_EQ(siphash::siphash13("hello world"), 0xb1b1f2e707e4ac8aULL);
}

TEST(SipHash, PiecesHashLikeTheirConcatenation) {
  const std::string all = counting_bytes(100);
  for (size_t cut1 : {0, 1, 5, 8, 13}) {
    for (size_t cut2 : {20, 31, 64, 99}) {
      siphash::SipHasher13 h;
      h.write(std::string_view(all).substr(0, cut1));
      h.write(std::string_view(all).substr(cut1, cut2 - cut1));
      h.write(std::string_view(all).substr(cut2));
      EXPECT_EQ(h.finish(), siphash::siphash13(all)) << cut1 << " " << cut2;
    }
  }
  siphash::SipHasher13 h;
  h.write_u64_le(3);
  h.write("abc");
  EXPECT_EQ(h.finish(), siphash::siphash13(std::string("\3\0\0\0\0\0\0\0abc", 11)));
  EXPECT_EQ(siphash::siphash13_prefixed("abc"), h.finish());
}

TEST(DataUri, SplitsHeaderMediaTypeAndPayload) {
  auto p = data_uri::split_data_uri("data:image/png;base64,AAAA");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->header, "data:image/png;base64");
  EXPECT_EQ(p->media_type, "image/png");
  EXPECT_EQ(p->payload, "AAAA");

  p = data_uri::split_data_uri("data:data:text/plain,a,b");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->media_type, "text/plain");  // every leading "data:" goes
  EXPECT_EQ(p->payload, "a,b");            // split at the first comma

  EXPECT_EQ(data_uri::split_data_uri("data:,x")->media_type, "");
  EXPECT_FALSE(data_uri::split_data_uri("data:image/png;base64"));  // no comma
  EXPECT_EQ(data_uri::split_data_uri("DATA:Data:image/png,x")->media_type, "image/png");  // schemes in any case
  EXPECT_FALSE(data_uri::split_data_uri("/tmp/a.png"));
}

TEST(DataUri, DecodesStrictBase64OrPercentEscapes) {
  using data_uri::Base64Marker;
  auto d = data_uri::decode_data_uri("data:text/plain;base64,aGk=", Base64Marker::Parameter);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, "hi");
  EXPECT_EQ(d->media_type, "text/plain");

  // Tabs and line breaks are no part of a URL, and percent escapes are undone; what is left must be canonical
  // base64 (no spaces, padding kept).
  EXPECT_EQ(data_uri::decode_data_uri("data:;base64,aG\r\n\tk=", Base64Marker::Parameter)->bytes, "hi");
  EXPECT_EQ(data_uri::decode_data_uri("data:;base64,a%47k%3d", Base64Marker::Parameter)->bytes, "hi");
  EXPECT_FALSE(data_uri::decode_data_uri("data:;base64,aG k=", Base64Marker::Parameter));
  EXPECT_FALSE(data_uri::decode_data_uri("data:;base64,aGk", Base64Marker::Parameter));

  // No marker: the payload percent-decoded; a "%" without two hex digits after it stays.
  d = data_uri::decode_data_uri("data:image/svg+xml,%3Csvg%2f%3e a%20b%zz%4", Base64Marker::Parameter);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, "<svg/> a b%zz%4");

  // The word without the ";" counts only where any mention of it marks base64.
  EXPECT_EQ(data_uri::decode_data_uri("data:base64,aGk=", Base64Marker::Anywhere)->bytes, "hi");
  EXPECT_EQ(data_uri::decode_data_uri("data:base64,aGk=", Base64Marker::Parameter)->bytes, "aGk=");
}

}  // namespace
}  // namespace vellumdex

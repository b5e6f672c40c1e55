/*
 * Checks both base64 encoders against fixed strings, covering padding, the two letters that differ
 * between the alphabets, and bytes above 0x7F.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

namespace vellumdex::base64 {
namespace {

TEST(Base64, StandardAlphabetMatchesPublishedVectors) {
  // The test vectors of RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(encode_standard(in), out) << in;
}

TEST(Base64, UrlSafeAlphabetDropsPaddingAndSwapsTwoLetters) {
  EXPECT_EQ(encode_url_safe_no_pad("foob"), "Zm9vYg");
  EXPECT_EQ(encode_url_safe_no_pad("fooba"), "Zm9vYmE");
  EXPECT_EQ(encode_url_safe_no_pad("ab>?"), "YWI-Pw");
  EXPECT_EQ(encode_standard("ab>?"), "YWI+Pw==");
  // The bits split into 62, 63 and 60, giving both swapped letters and then 8; no padding follows.
  EXPECT_EQ(encode_url_safe_no_pad(std::string("\xfb\xff", 2)), "-_8");
}

}  // namespace
}  // namespace vellumdex::base64

/*
 * Pins the byte-level text helpers to literal tables: UTF-8 decoding and trimming, ASCII case
 * folding, substring counting, base64 and SHA-256. Each test passes fixed bytes to free functions
 * and compares the results with literals, so the tests share no state and need no order. Much of
 * the non-ASCII input is spelled as byte escapes, because the exact bytes, including malformed
 * ones, are what is being tested.
 */
#include <gtest/gtest.h>

#include "core/ascii_case.h"
#include "core/base64.h"
#include "core/byte_search.h"
#include "core/sha256.h"
#include "core/utf8.h"

namespace u = vellumdex::utf8;
namespace b64 = vellumdex::base64;

TEST(Utf8, LenientDecodingReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in;
    std::u32string want;
  } cases[] = {
      {"a\xC3\xA9z", U"a\u00E9z"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xE2\x82", U"\uFFFD"},                   // truncated sequence: one replacement
      {"\xE2\x82x", U"\uFFFDx"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong lead byte is invalid on its own
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // surrogate: lead byte then two lone continuations
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\x80", U"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(u::decode(c.in), c.want) << c.in;
  EXPECT_EQ(u::sanitize("ok\xFF"), "ok\xEF\xBF\xBD");
  // A U+FFFD really present in the input is valid text, so validity cannot be judged by looking
  // for replacements in the decoded result.
  EXPECT_TRUE(u::is_valid("\xEF\xBF\xBD"));
  EXPECT_FALSE(u::is_valid("\xFF"));
  EXPECT_EQ(u::encode(U"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Utf8, WhiteSpaceTrimming) {
  // E3 80 80 is the ideographic space and C2 A0 the no-break space: both are trimmed here, while
  // the ASCII variant below must leave C2 A0 in place.
  EXPECT_EQ(u::trim_white_space("\xE3\x80\x80 x y\xC2\xA0\n"), "x y");
  EXPECT_EQ(u::trim_white_space(" \t "), "");
  EXPECT_EQ(u::trim_ascii_whitespace("\xC2\xA0x "), "\xC2\xA0x");
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  using vellumdex::ascii_case::equal_ignoring_case;
  EXPECT_TRUE(equal_ignoring_case("Transactional", "tRANSACTIONAL"));
  EXPECT_TRUE(equal_ignoring_case("", ""));
  EXPECT_FALSE(equal_ignoring_case("error", "errors"));
  EXPECT_FALSE(equal_ignoring_case("@", "`"));                 // one apart from 'A' and 'a', yet not letters
  EXPECT_FALSE(equal_ignoring_case("\xC3\x89", "\xC3\xA9"));  // É and é: non-ASCII is compared as it stands
  EXPECT_TRUE(equal_ignoring_case("\xC3\xA9X", "\xC3\xA9x"));
  EXPECT_EQ(vellumdex::ascii_case::lower("Off@[Z]\xC3\x89"), "off@[z]\xC3\x89");
}

TEST(ByteSearch, CountsNonOverlappingOccurrences) {
  using vellumdex::byte_search::count_occurrences;
  EXPECT_EQ(count_occurrences("aaaa", "aa"), 2u);
  // Matches are plain substrings, not whole names: "/FontFile2" counts through its first nine
  // bytes, while "/Font " does not, which gives 2.
  EXPECT_EQ(count_occurrences("/Font /FontFile2 /FontFile", "/FontFile"), 2u);
  EXPECT_EQ(count_occurrences("abc", "abcd"), 0u);
  EXPECT_EQ(count_occurrences("abc", ""), 0u);  // an empty needle matches nowhere rather than everywhere
  // The explicit lengths keep the NUL byte in both views; built from the bare literals, they would
  // end before it.
  EXPECT_TRUE(vellumdex::byte_search::contains(std::string_view("a\0b", 3), std::string_view("\0b", 2)));
}

TEST(Base64, PublishedVectors) {
  // RFC 4648 section 10.
  const char* plain[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
  const char* coded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(b64::encode_standard(plain[i]), coded[i]);
    EXPECT_EQ(b64::decode_standard(coded[i]), std::string(plain[i]));
  }
  // The 16 bits of FB FF split into 62, 63 and 60 (the last four bits padded with two zeros),
  // hence "-", "_" and "8", with no "=" added.
  EXPECT_EQ(b64::encode_url_safe("\xfb\xff"), "-_8");
  EXPECT_EQ(b64::decode_url_safe("-_8"), std::string("\xfb\xff"));
  // In order: padding cut short, "h" leaving non-zero bits that no byte uses, an inner space, a
  // foreign character, and a lone letter whose six bits cannot fill a byte.
  for (const char* bad : {"Zg=", "Zh==", "Zm9v YmFy", "Zm9v!", "Z==="}) EXPECT_FALSE(b64::decode_standard(bad)) << bad;
  EXPECT_FALSE(b64::decode_url_safe("Zg=="));
}

TEST(Sha256, KnownDigest) {
  EXPECT_EQ(vellumdex::sha256::hex_digest("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

/*
 * Checks which strings pass as language tags by their syntax, with one list to accept and one to
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/language_tag.h"

using vellumdex::language_tag::is_well_formed;

// "i-klingon" and "en-GB-oed" break the general pattern and pass as grandfathered tags of BCP 47;
// "i-unknown" below has the same shape but is refused.
TEST(LanguageTag, WellFormedTags) {
  for (const char* tag : {"en", "EN", "en-US", "de-CH-1901", "zh-Hant-TW", "sr-Latn-RS", "es-419", "zh-min-nan",
                          "yue-HK", "x-private", "en-x-a-b", "en-a-bbb-x-c", "i-klingon", "en-GB-oed", "sgn-BE-FR",
                          "tlh", "abcdefgh", "en-1994"}) {
    EXPECT_TRUE(is_well_formed(tag)) << tag;
  }
}

TEST(LanguageTag, MalformedTags) {
  for (std::string tag : {"", "en US", "en_US", "e", "en-", "-en", "en--US", "en-US-", "english-is-long-word",
                          "abcdefghi", "en-a", "en-a-x", "x", "x-", "x-abcdefghi", "en)/x(", "en.", "en-US ",
                          "\xc3\xa9n", "i-unknown", "en-b-c", "12", "en-12"}) {
    EXPECT_FALSE(is_well_formed(tag)) << tag;
  }
  // The length of 3 keeps the trailing NUL, which must not be ignored.
  EXPECT_FALSE(is_well_formed(std::string("en\0", 3)));
}

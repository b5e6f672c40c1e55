/*
 * Checks that records of a name and a value are sorted by the bytes of their names. One test
 * spells out a small list; the other compares generated lists of several lengths with std::sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/named_records.h"

using vellumdex::NamedRecord;
using vellumdex::sort_named_records;

namespace {
std::vector<std::string> names_of(const std::vector<NamedRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.name);
  return names;
}
}  // namespace

// Bytes compare as unsigned: "B" (0x42) comes before "a" (0x61), and the name starting with 0xC3
// comes last.
TEST(SortNamedRecords, ByteWiseOrderShorterPrefixFirstValuesFollowNames) {
  std::vector<NamedRecord> records = {
      {"b", 1}, {"\xc3\xa9t\xc3\xa9", 2}, {"ab", 3}, {"a", 4}, {"", 5}, {"B", 6}, {"z", 7},
  };
  sort_named_records(records);
  std::vector<NamedRecord> want = {
      {"", 5}, {"B", 6}, {"a", 4}, {"ab", 3}, {"b", 1}, {"z", 7}, {"\xc3\xa9t\xc3\xa9", 2},
  };
  EXPECT_EQ(records, want);
}

TEST(SortNamedRecords, ShortAndLongListsAgreeWithAPlainByteWiseSort) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  for (size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 40u, 300u}) {
    std::vector<NamedRecord> records;
    for (size_t i = 0; i < n; ++i) {
      std::string name;
      // len is drawn once, in the loop's initialiser, and gives 0 to 5 characters before the
      // number.
      for (size_t k = 0, len = rng() % 6; k < len; ++k) name += static_cast<char>("aZ\x80\xff."[rng() % 5]);
      name += std::to_string(i);  // names are unique in every list
      records.push_back({name, i});
    }
    std::shuffle(records.begin(), records.end(), rng);
    auto want = names_of(records);
    std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // char may be signed; without the casts 0x80 and 0xFF could sort before the ASCII letters.
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
      });
    });
    sort_named_records(records);
    EXPECT_EQ(names_of(records), want) << "n=" << n;
    // Each name ends with its record's value, so this fails if names are moved without their
    // values.
    for (const auto& r : records) EXPECT_TRUE(r.name.ends_with(std::to_string(r.value)));
  }
}

/*
 * Checks where text is cut into the units a reader sees as single characters. clusters_of walks a
 * UTF-8 string from one boundary to the next, using each returned end as the next start, and the
 * table compares the pieces with the expected ones for several scripts, emoji, line breaks and
 * malformed bytes. Offsets count bytes, not code points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grapheme_clusters.h"

namespace {

std::vector<std::string> clusters_of(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t end = vellumdex::text::grapheme_cluster_end(text, i);
    // The walk advances by the returned end alone, so a cluster must hold at least one byte.
    EXPECT_GT(end, i);
    out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

using Clusters = std::vector<std::string>;

TEST(GraphemeClusters, KeepMarksSignsAndConjunctsWithTheirLetters) {
  struct Case {
    const char* name;
    std::string text;
    Clusters expected;
  };
  // Flags are paired from the left, so four regional indicators give two clusters. An invalid byte
  // stands alone: the accent after \xFF does not join it, whereas the one after "e" does. The
  // length of 4 there is "a", \xFF and the two bytes of U+0301.
  const std::vector<Case> cases = {
      {"ASCII", "ab c", {"a", "b", " ", "c"}},
      {"combining accent", "e\u0301x", {"e\u0301", "x"}},
      // The i-sign stands left of its consonant but belongs to it; the anusvara too.
      {"Devanagari vowel signs", "\u0915\u093F\u0924\u093E\u092C\u0947\u0902",
       {"\u0915\u093F", "\u0924\u093E", "\u092C\u0947\u0902"}},
      // ksha: consonant, virama, consonant is one cluster; tra with its i-sign too.
      {"Devanagari conjuncts", "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
       {"\u0915\u094D\u0937", "\u0924\u094D\u0930\u093F", "\u092F"}},
      {"Bengali o-kar", "\u0995\u09CB\u0995\u09BE", {"\u0995\u09CB", "\u0995\u09BE"}},
      // Tamil's virama joins no conjunct: the next consonant starts a cluster.
      {"Tamil pulli", "\u0B95\u0BCD\u0BB7", {"\u0B95\u0BCD", "\u0BB7"}},
      {"Thai sara am", "\u0E17\u0E33\u0E19\u0E49\u0E33", {"\u0E17\u0E33", "\u0E19\u0E49\u0E33"}},
      {"Hangul jamo", "\u1100\u1161\u11A8\u1100", {"\u1100\u1161\u11A8", "\u1100"}},
      {"emoji joined by ZWJ", "\U0001F469\u200D\U0001F4BBx", {"\U0001F469\u200D\U0001F4BB", "x"}},
      {"emoji modifier", "\U0001F44D\U0001F3FD!", {"\U0001F44D\U0001F3FD", "!"}},
      {"flags in pairs", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA",
       {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA"}},
      {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
      {"a mark after a line feed starts its own", "\n\u0301", {"\n", "\u0301"}},
      {"invalid bytes", std::string("a\xFF\u0301", 4), {"a", "\xFF", "\u0301"}},
  };
  for (const Case& c : cases) EXPECT_EQ(clusters_of(c.text), c.expected) << c.name;
}

}  // namespace

/*
 * Tests the text helpers behind the accessibility checks: tokens, white space, language values,
 * token similarity, phrase search and quoted output. Most cases are tables of UTF-8 input written
 * as byte escapes, so the result does not depend on the encoding of the source. Adjacent literals
 * keep a following letter out of a hex escape.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_structure_passes.h"
#include "audit/a11y/a11y_text.h"
#include "audit/phrase_filter.h"
#include "core/quoted_form.h"

namespace au = vellumdex::audit;
using Tokens = std::set<std::string>;

TEST(A11yText, TokensAreAsciiRunsAfterFullLowerCasing) {
  const struct {
    const char* text;
    Tokens tokens;
  } cases[] = {
      {"Quarterly Revenue, 2024 (Q3)", {"2024", "q3", "quarterly", "revenue"}},
      {"caf\xc3\xa9", {"caf"}},
      {"\xe2\x84\xaa" "elvin", {"kelvin"}},  // KELVIN SIGN lowercases to an ASCII k
      {"\xc3\x9cn\xc3\xaf" "code-Text", {"code", "n", "text"}},
      {"\xc4\xb0stanbul", {"i", "stanbul"}},  // capital I with dot: i then a combining dot that splits
      {"the cat the", {"cat", "the"}},
      {"", {}},
      {" \t\n", {}},
      {"...,;!", {}},
      {"a\xe2\x80\x8b" "b", {"a", "b"}},
      {"\xff" "ab", {"ab"}},  // an invalid byte reads as U+FFFD, a separator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The result is a set, so repeats collapse: "the cat the" gives two tokens, and the order in
    // the table does not matter.
    EXPECT_EQ(au::a11y_text_tokens(c.text), c.tokens);
  }
}

TEST(A11yText, NormalizeCollapsesUnicodeWhiteSpaceOnly) {
  const struct {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"  a\t\nb  ", "a b"},
      {"", ""},
      {"A\xc2\xa0" "B", "A B"},
      {"x\xe2\x80\x8by", "x\xe2\x80\x8by"},  // ZERO WIDTH SPACE is no White_Space
      {"\xe3\x80\x80 lead\xe2\x80\xa8trail\xc2\x85", "lead trail"},
      {"Keep CASE", "Keep CASE"},
      {"a\xff" "b", "a\xef\xbf\xbd" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The language of the collapse is Unicode, not ASCII: a no-break space becomes a plain one,
    // and an invalid byte comes out as U+FFFD instead of being dropped.
    EXPECT_EQ(au::a11y_normalize_text(c.text), c.normalized);
  }
}

TEST(A11yText, LanguageValues) {
  const struct {
    const char* value;
    bool valid;
  } cases[] = {
      {"en-US", true},  {"x-test", true}, {"123", true},    {"en--us", true}, {"  de-CH ", true},
      {"\xc2\xa0" "fr\xe2\x80\x83", true},
      {"en_US", false}, {"en US", false}, {"-en", false},   {"en-", false},   {"   ", false},
      {"-", false},     {"", false},      {"fr\xc3\xa9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Outer white space is ignored, then only ASCII letters, digits and hyphens may remain. A
    // hyphen may not start or end the value, but a double one inside is accepted, so this checks
    // the shape and not whether the language exists.
    EXPECT_EQ(au::a11y_lang_value_is_valid(c.value), c.valid);
  }
}

TEST(A11yText, CaptionSimilarityIsJaccardOfTokenSets) {
  EXPECT_DOUBLE_EQ(au::a11y_token_similarity("A red bicycle.", "a red bicycle"), 1.0);
  // The sets have 2 and 6 tokens and share "sales", so the union is 2 + 6 - 1 = 7 and the result
  // is 1/7.
  EXPECT_DOUBLE_EQ(au::a11y_token_similarity("Sales 2024", "Bar chart of sales by quarter"), 1.0 / 7.0);
  // A side without tokens gives exactly 0.
  EXPECT_EQ(au::a11y_token_similarity("...", "a red bicycle"), 0.0);
  EXPECT_EQ(au::a11y_token_similarity("a", ""), 0.0);
}

TEST(A11yText, PhraseFilterKeepsListOrderAndEachPhraseOnce) {
  const std::vector<std::string> phrases{"see above", "on the right", "red button", ""};
  // Phrases come back in list order, each once however often it occurs. The empty phrase is
  // contained in any text, so it is returned even for "nothing".
  EXPECT_EQ(au::filter_strings_containing(phrases, "press the red button on the right; see above, see above"),
            (std::vector<std::string>{"see above", "on the right", "red button", ""}));
  EXPECT_EQ(au::filter_strings_containing(phrases, "nothing"), (std::vector<std::string>{""}));
  EXPECT_TRUE(au::filter_strings_containing({}, "text").empty());
}

TEST(A11yText, QuotedFormEscapesControlsNonPrintablesAndMarks) {
  using vellumdex::text_form::quoted_form;
  EXPECT_EQ(quoted_form("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // The length is given explicitly because the string ends in a NUL byte, which a plain literal
  // conversion would cut off.
  EXPECT_EQ(quoted_form(std::string("\t\r\n\0", 4)), "\"\\t\\r\\n\\0\"");
  // C0 control, no-break space (Zs), combining acute (Grapheme_Extend), zero width space (Cf), private use,
  // line separator; a plain space stays.
  EXPECT_EQ(quoted_form("\x01 \xc2\xa0\xcc\x81\xe2\x80\x8b\xee\x80\x80\xe2\x80\xa8"),
            "\"\\u{1} \\u{a0}\\u{301}\\u{200b}\\u{e000}\\u{2028}\"");
  // Printable letters outside ASCII stay as they are; only characters that are invisible or would
  // merge with their neighbours are written as code points.
  EXPECT_EQ(quoted_form("caf\xc3\xa9 \xe6\x97\xa5"), "\"caf\xc3\xa9 \xe6\x97\xa5\"");
  EXPECT_EQ(quoted_form(""), "\"\"");
}

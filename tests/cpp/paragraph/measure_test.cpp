// Measuring: fixed widths without registry, spacing, tabs, soft hyphens, the width cache, and word cutting.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text/text_measure.h"
#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;

TEST(ParagraphMeasure, FixedCharacterWidthWithoutRegistry) {
  Paragraph p = para("");
  EXPECT_EQ(p.measure_text_width(""), Pt{});
  EXPECT_EQ(p.measure_text_width("abc"), pt(21.6));
  EXPECT_EQ(p.measure_text_width("\xC3\xA9t\xC3\xA9"), pt(21.6));  // three characters, five bytes
  p.style.font_size = pt(10);
  p.width_cache = new_text_width_cache();
  EXPECT_EQ(p.measure_text_width("abc"), pt(18));
  p.style.font_size = pt(1);  // 0.6 pt per character is raised to 1 pt
  p.width_cache = new_text_width_cache();
  EXPECT_EQ(p.measure_text_width("abc"), pt(3));
}

TEST(ParagraphMeasure, SpacingAddsBetweenCharactersAndAfterSpaces) {
  EXPECT_EQ(text_width_with_spacing(pt(30), pt(1), Pt{}, "abc"), pt(32));
  EXPECT_EQ(text_width_with_spacing(pt(10), pt(1), Pt{}, "a"), pt(10));
  EXPECT_EQ(text_width_with_spacing(pt(50), Pt{}, pt(2), "a b c"), pt(54));
  // Word spacing goes after each word-separator character: the no-break space and the separators of other
  // scripts too, not the typographic spaces.
  EXPECT_EQ(text_width_with_spacing(pt(30), Pt{}, pt(2), "a\u00A0b"), pt(32));
  EXPECT_EQ(text_width_with_spacing(pt(30), Pt{}, pt(2), "a\u1361b\U00010100\U0001091F"), pt(36));
  EXPECT_EQ(text_width_with_spacing(pt(30), Pt{}, pt(2), "a\u2003b\u202Fc"), pt(30));
  EXPECT_EQ(text_width_with_spacing(pt(10), pt(-20), Pt{}, "abc"), Pt{});          // never negative
  Paragraph p = para("");
  p.style.letter_spacing = pt(1);
  p.style.word_spacing = pt(2);
  EXPECT_EQ(p.measure_text_width("ab c"), pt(4 * 7.2 + 3 + 2));
}

TEST(ParagraphMeasure, SoftHyphensAreNeverMeasured) {
  Paragraph p = para("");
  EXPECT_EQ(p.measure_text_width("\xC2\xAD\xC2\xAD"), Pt{});
  EXPECT_EQ(p.measure_text_width("word\xC2\xAD"), p.measure_text_width("word"));
  // The stripped form is what the cache holds.
  bool has_soft = false;
  p.width_cache->with([&](TextWidthCache& c) {
    for (const auto& [t, w] : c.entries()) has_soft |= contains_soft_hyphen(t);
  });
  EXPECT_FALSE(has_soft);
}

TEST(ParagraphMeasure, TabsAdvanceByTheTabSize) {
  Paragraph p = para("");
  p.style.font_size = pt(5);  // a space is 3 pt
  p.style.tab_size = flowable::TabSizeSpec::Spaces(4);
  EXPECT_EQ(p.measure_text_width("a\tb"), pt(3 + 12 + 3));
  EXPECT_EQ(p.measure_text_width("\ta"), pt(12 + 3));
  EXPECT_EQ(p.measure_text_width("a\t\tb"), pt(3 + 24 + 3));
}

TEST(ParagraphMeasure, TabAdvanceForEveryTabSize) {
  TextStyle s;
  const Pt space = pt(3);
  struct Case {
    const char* name;
    flowable::TabSizeSpec tab;
    Pt expected;
  };
  const Case cases[] = {
      {"spaces", flowable::TabSizeSpec::Spaces(4), pt(12)},
      {"fraction", flowable::TabSizeSpec::Spaces(2.5f), pt(7.5)},
      {"negative", flowable::TabSizeSpec::Spaces(-2), Pt{}},
      {"infinite", flowable::TabSizeSpec::Spaces(std::numeric_limits<float>::infinity()), pt(24)},
      {"NaN", flowable::TabSizeSpec::Spaces(std::numeric_limits<float>::quiet_NaN()), pt(24)},
      {"length", flowable::TabSizeSpec::Length(LengthSpec::Points(pt(20))), pt(20)},
      {"em", flowable::TabSizeSpec::Length(LengthSpec::Em(2)), pt(24)},
      {"percent", flowable::TabSizeSpec::Length(LengthSpec::Percent(0.5f)), Pt{}},
      {"negative length", flowable::TabSizeSpec::Length(LengthSpec::Points(pt(-5))), Pt{}},
      {"inherit", flowable::TabSizeSpec::Inherit(), pt(24)},
      {"initial", flowable::TabSizeSpec::Initial(), pt(24)},
  };
  for (const Case& tc : cases) {
    s.tab_size = tc.tab;
    EXPECT_EQ(resolve_tab_advance(s, space), tc.expected) << tc.name;
  }
}

TEST(ParagraphMeasure, IntegerTabExpansion) {
  using flowable::TabSizeSpec;
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(8.00005f), "a\tb"), "a        b");
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(0), "a\tb"), "ab");
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(2), "ab"), std::nullopt);
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(8.5f), "a\tb"), std::nullopt);
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(65), "a\tb"), std::nullopt);
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Spaces(-1), "a\tb"), std::nullopt);
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Length(LengthSpec::Points(pt(8))), "a\tb"), std::nullopt);
  EXPECT_EQ(expanded_integer_tabs(TabSizeSpec::Inherit(), "a\tb"), std::nullopt);
}

TEST(ParagraphMeasure, WidthCacheHitsAndBoundedSize) {
  Paragraph p = para("");
  Paragraph clone = p;  // clones share the cache
  EXPECT_EQ(p.measure_text_width("abc"), pt(21.6));
  // A hit returns the cached value even when the style changed afterwards (the cache is keyed by text alone).
  clone.style.font_size = pt(100);
  EXPECT_EQ(clone.measure_text_width("abc"), pt(21.6));
  for (int i = 0; i < 100; ++i) p.measure_text_width("w" + std::to_string(i));
  p.width_cache->with([](TextWidthCache& c) {
    EXPECT_EQ(c.entries().size(), 64u);
    EXPECT_EQ(c.entries().front().first, "w36");
  });
}

TEST(ParagraphMeasure, BrokenWidthCacheIsBypassed) {
  Paragraph p = para("");
  // An operation that fails under the lock breaks the cache for good.
  p.width_cache->with([](TextWidthCache&) { throw std::runtime_error("fail"); });
  EXPECT_EQ(p.measure_text_width("abc"), pt(21.6));
  EXPECT_EQ(p.measure_text_width("abc"), pt(21.6));
  EXPECT_TRUE(p.width_cache->value_without_lock().entries().empty());
}

TEST(WidthCache, InsertReplacesAndEvicts) {
  TextWidthCache c;
  c.insert("a", pt(1));
  c.insert("b", pt(2));
  c.insert("a", pt(3));
  ASSERT_EQ(c.entries().size(), 2u);
  EXPECT_EQ(c.entries()[1], (std::pair<std::string, Pt>{"a", pt(3)}));
  for (int i = 0; i < 63; ++i) c.insert(std::to_string(i), pt(i));
  EXPECT_EQ(c.entries().size(), 64u);
  EXPECT_EQ(c.entries().front().first, "a");  // "b" went first
  EXPECT_EQ(c.find("b"), nullptr);
}

// The ring and its hash index against the plain model (a list, oldest first, the equal text removed before the
// newest is appended, the oldest dropped beyond 64): a long mixed sequence of new and repeated texts, so that
// evictions, wrap-around and re-inserts hit every probe run of the index.
TEST(WidthCache, MatchesOrderedListModel) {
  TextWidthCache c;
  std::vector<std::pair<std::string, Pt>> model;
  uint64_t state = 7;
  for (int step = 0; step < 5000; ++step) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const std::string text = "t" + std::to_string((state >> 33) % 150);
    const Pt width = Pt::from_millis(step);
    c.insert(text, width);
    std::erase_if(model, [&](const auto& e) { return e.first == text; });
    model.emplace_back(text, width);
    if (model.size() > TextWidthCache::kCapacity) model.erase(model.begin());
    if (step % 97 == 0 || step > 4900) {
      ASSERT_EQ(c.entries(), model) << "step " << step;
      for (int k = 0; k < 150; ++k) {
        const std::string t = "t" + std::to_string(k);
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == t; });
        const Pt* found = c.find(t);
        ASSERT_EQ(found != nullptr, it != model.end()) << t << " at step " << step;
        if (found) {
          EXPECT_EQ(*found, it->second);
        }
      }
    }
  }
}

TEST(LayoutCache, InsertReplacesAndEvicts) {
  TextLayoutCache c;
  auto lines = [](const char* t) {
    return std::make_shared<const std::vector<LineLayout>>(std::vector<LineLayout>{LineLayout{t, {}, {}, {}, false, {}}});
  };
  for (int64_t k = 1; k <= 4; ++k) c.insert(k, lines("x"));
  c.insert(2, lines("new"));
  EXPECT_EQ(c.entries().back().first, 2);
  EXPECT_EQ((*c.entries().back().second)[0].text, "new");
  c.insert(5, lines("y"));
  EXPECT_EQ(c.entries().size(), 4u);
  EXPECT_EQ(c.find(1), nullptr);
  EXPECT_NE(c.find(3), nullptr);
}

TEST(ParagraphMeasure, SoftHyphenCutting) {
  Paragraph p = para("");
  const std::string word = "ex\xC2\xAD" "am\xC2\xAD" "ple";
  // exam- is 36 pt; the whole word 50.4 pt.
  EXPECT_THAT(*split_word_by_soft_hyphen(p, word, pt(40)), ElementsAre("exam-", "ple"));
  EXPECT_THAT(*split_word_by_soft_hyphen(p, word, pt(22)), ElementsAre("ex-", "am-", "ple"));
  EXPECT_EQ(split_word_by_soft_hyphen(p, word, pt(20)), std::nullopt);  // "ex-" is 21.6 pt
  p.style.hyphenate_character = "=";
  EXPECT_THAT(*split_word_by_soft_hyphen(p, word, pt(40)), ElementsAre("exam=", "ple"));
  p.style.hyphens = flowable::HyphensMode::None;
  EXPECT_EQ(split_word_by_soft_hyphen(p, word, pt(40)), std::nullopt);
  p.style.hyphens = flowable::HyphensMode::Auto;
  EXPECT_EQ(split_word_by_soft_hyphen(p, "plain", pt(10)), std::nullopt);
  // A last part that does not fit on its own is still accepted after earlier pieces.
  EXPECT_THAT(*split_word_by_soft_hyphen(p, "ab\xC2\xAD" "cdefgh", pt(25)), ElementsAre("ab=", "cdefgh"));
}

TEST(ParagraphMeasure, CuttingByWidth) {
  Paragraph p = para("");
  p.style.font_size = pt(25.0 / 3);  // 5 pt characters
  EXPECT_THAT(split_long_word_by_width(p, "abcdef", pt(12)), ElementsAre("ab", "cd", "ef"));
  EXPECT_THAT(split_long_word_by_width(p, "abcdef", pt(3)), ElementsAre("a", "b", "c", "d", "e", "f"));
  EXPECT_THAT(split_long_word_by_width(p, "", pt(3)), ElementsAre(""));
  EXPECT_THAT(split_long_word_by_width(p, "\xC3\xA9\xC3\xA9\xC3\xA9", pt(10)), ElementsAre("\xC3\xA9\xC3\xA9", "\xC3\xA9"));
}

// Words are cut at collapsible white space and after a breaking typographic space, which stays with the word
// before; no-break spaces and invalid bytes are part of their word. `glued` is "" when no word is glued, else one
// letter per word (t: glued to the word before).
TEST(ParagraphMeasure, AppendWordsCutsAndGluedFlags) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> words;
    std::string_view glued;
  };
  const Case cases[] = {
      {"", {}, ""},
      {" \t\n\f\r ", {}, ""},
      {" one\ttwo\n three ", {"one", "two", "three"}, ""},
      {"a\xC2\xA0" "b", {"a\xC2\xA0" "b"}, ""},           // U+00A0 does not break
      {"a\xE2\x80\x87" "b", {"a\xE2\x80\x87" "b"}, ""},   // nor U+2007
      {"a\xE2\x80\x83" "b", {"a\xE2\x80\x83", "b"}, "ft"},  // U+2003 cuts, the next word is glued
      {"x y\xE3\x80\x80z w", {"x", "y\xE3\x80\x80", "z", "w"}, "fftf"},  // U+3000
      {"a \xE1\x9A\x80 b", {"a", "\xE1\x9A\x80", "b"}, ""},   // U+1680 between spaces: a word of its own
      {"\xE2\x80\x83\xE2\x80\x83", {"\xE2\x80\x83", "\xE2\x80\x83"}, "ft"},
      {"a\xE2\x80\x83 b", {"a\xE2\x80\x83", "b"}, ""},  // a space after the cut: not glued
      {"a\xE2\x80 b", {"a\xE2\x80", "b"}, ""},          // a cut-off sequence is part of its word
      {"a\xF0\xE2\x80\x83" "b", {"a\xF0\xE2\x80\x83", "b"}, "ft"},  // a stray lead byte does not hide the space
      {"a\x80\x83" "b c", {"a\x80\x83" "b", "c"}, ""},
      // Chinese and Japanese break between characters, glued, but never before closing punctuation nor after
      // opening punctuation; Latin text among them keeps its own breaks (after a hyphen, not after a slash).
      {"日本語。", {"日", "本", "語。"}, "ftt"},
      {"「か」、で", {"「か」、", "で"}, "ft"},
      {"ab-c日本d/e", {"ab-", "c", "日", "本", "d/e"}, "ftttt"},
      // A hyphen or a dash cuts after it (the em dash before it too), before a digit only after a letter or a
      // digit, and not the soft nor the no-break hyphen, nor a hyphen or an en dash that opens a word.
      {"co-op re-do", {"co-", "op", "re-", "do"}, "ftft"},
      {"-5 a-5 a\u2011b ex\u00ADam", {"-5", "a-", "5", "a\u2011b", "ex\u00ADam"}, "fftff"},
      {"\u2013opt x\u2013y", {"\u2013opt", "x\u2013", "y"}, "fft"},
      {"a\u2014b", {"a", "\u2014", "b"}, "ftt"},
      {"日本\u3000語", {"日", "本\u3000", "語"}, "ftt"},
      // Korean breaks between its syllables too; emoji are no CJK text.
      {"한국어 문장", {"한", "국", "어", "문", "장"}, "fttft"},
      {"a\U0001F600\U0001F600b", {"a\U0001F600\U0001F600b"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::vector<std::string_view> words;
    std::vector<bool> glued;
    append_words(c.text, words, &glued);
    EXPECT_EQ(words, c.words);
    std::string flags;
    for (bool g : glued) flags += g ? 't' : 'f';
    EXPECT_EQ(flags, c.glued);
  }
  // word-break: keep-all keeps letters and ideographs together, and still breaks after punctuation.
  {
    std::vector<std::string_view> words;
    std::vector<bool> glued;
    append_words("日本語の文章です。日本語 한국어", words, &glued, CjkBreaking::KeepAll);
    EXPECT_THAT(words, ElementsAre("日本語の文章です。", "日本語", "한국어"));
    EXPECT_THAT(glued, ElementsAre(false, true, false));
  }
  // Appended after words already there: the flags cover only the new words.
  std::vector<std::string_view> words = {"kept"};
  std::vector<bool> glued;
  append_words("p q\xE2\x80\x83r", words, &glued);
  EXPECT_THAT(words, ElementsAre("kept", "p", "q\xE2\x80\x83", "r"));
  EXPECT_THAT(glued, ElementsAre(false, false, true));
}

}  // namespace
}  // namespace vellumdex::flowable

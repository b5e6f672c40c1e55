// Line breaking in the three modes, text indent, ellipsis, the layout cache and vertical columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;

std::vector<bool> marks(const LaidOutLines& lines) {
  std::vector<bool> out;
  for (const LineLayout& l : *lines) out.push_back(l.after_forced_break);
  return out;
}

TEST(ParagraphLines, EmptyTextGivesOneEmptyLine) {
  Paragraph p = para("");
  p.style.text_indent = LengthSpec::Points(pt(20));
  const LaidOutLines lines = p.layout_lines(pt(100));
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0], (LineLayout{"", pt(20), Pt{}, pt(20), false, {}}));
}

TEST(ParagraphLines, SpacesOnly) {
  Paragraph collapse = para("   ");
  EXPECT_THAT(line_texts(collapse.layout_lines(pt(100))), ElementsAre(""));
  Paragraph preserve = para("   ");
  preserve.preserve_spaces = true;
  EXPECT_THAT(line_texts(preserve.layout_lines(pt(100))), ElementsAre("   "));
}

TEST(ParagraphLines, LineFeedsAreForcedBreaks) {
  for (bool preserve : {false, true}) {
    Paragraph p = para("a\n\nb");
    p.preserve_spaces = preserve;
    const LaidOutLines lines = p.layout_lines(pt(100));
    EXPECT_THAT(line_texts(lines), ElementsAre("a", "", "b"));
    EXPECT_THAT(marks(lines), ElementsAre(false, true, true));
    Paragraph q = para("a\n");
    q.preserve_spaces = preserve;
    EXPECT_THAT(line_texts(q.layout_lines(pt(100))), ElementsAre("a", ""));
  }
}

TEST(ParagraphLines, CollapseModeWrapsBetweenWords) {
  Paragraph p = para("  aa   bb\tcc  ");
  // "aa bb" exactly fills 36 pt; one milli-point less moves "bb" down.
  EXPECT_THAT(line_texts(p.layout_lines(pt(36))), ElementsAre("aa bb", "cc"));
  EXPECT_THAT(line_texts(p.layout_lines(mpt(35'999))), ElementsAre("aa", "bb", "cc"));
  const LaidOutLines lines = p.layout_lines(pt(100));
  EXPECT_EQ((*lines)[0], (LineLayout{"aa bb cc", pt(57.6), pt(57.6), Pt{}, false, {pt(14.4), pt(14.4), pt(14.4)}}));
}

TEST(ParagraphLines, LongWordsOverflowOrAreCut) {
  Paragraph p = para("abcdefgh ij");  // the first word is 57.6 pt
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abcdefgh", "ij"));
  p.style.word_break = flowable::WordBreakMode::BreakAll;
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abcd", "efgh", "ij"));
  // KeepAll behaves like Normal; line-break anywhere also allows cutting.
  p.style.word_break = flowable::WordBreakMode::KeepAll;
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abcdefgh", "ij"));
  p.style.line_break = flowable::LineBreakMode::Anywhere;
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abcd", "efgh", "ij"));
  // A cut word after a line: the next word starts a new line even when the last piece is short.
  Paragraph q = para("x abcde y");
  q.style.word_break = flowable::WordBreakMode::BreakWord;
  EXPECT_THAT(line_texts(q.layout_lines(pt(30))), ElementsAre("x", "abcd", "e", "y"));
}

// Chinese and Japanese lines break between characters by Unicode line breaking, 7.2 pt per character: a line
// never starts with closing punctuation (。、」) nor ends with opening punctuation (「). The min-content width is
// the widest piece that may not be broken.
TEST(ParagraphLines, CjkTextBreaksBetweenCharacters) {
  struct Case {
    const char* name;
    const char* text;
    double width;
    std::vector<std::string> lines;
    double min_content;
    WordBreakMode word_break = WordBreakMode::Normal;
  };
  const Case cases[] = {
      {"five characters a line, the full stop kept with its character", "日本語の文章です。日本語の文章です。", 36,
       {"日本語の文", "章です。日", "本語の文章", "です。"}, 14.4},
      {"brackets and commas stay with their neighbours", "「かぎ」、です。「かぎ」", 21.6,
       {"「か", "ぎ」、", "です。", "「か", "ぎ」"}, 21.6},
      {"words of other scripts are kept whole, spaces still break", "日本abc/def語 x", 36,
       {"日本", "abc/def", "語 x"}, 50.4},
      {"Korean breaks between its syllables as well", "한국어 문장은 단어를", 36, {"한국어 문", "장은 단어", "를"}, 7.2},
      {"keep-all keeps Korean words whole", "한국어 문장은 단어를", 36, {"한국어", "문장은", "단어를"}, 21.6,
       WordBreakMode::KeepAll},
      {"keep-all breaks after punctuation only", "日本語の文章です。日本語", 36, {"日本語の文章です。", "日本語"}, 64.8,
       WordBreakMode::KeepAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paragraph p = para(c.text);
    p.style.word_break = c.word_break;
    EXPECT_EQ(line_texts(p.layout_lines(pt(c.width))), c.lines);
    EXPECT_EQ(p.min_content_width(), pt(c.min_content));
    // Justification reads word widths only from lines of words set off by spaces.
    for (const LineLayout& l : *p.layout_lines(pt(c.width))) {
      if (l.text.find(' ') == std::string::npos) {
        EXPECT_TRUE(l.word_widths.empty()) << l.text;
      }
    }
  }
}

// With white space kept, CJK text breaks between characters too, by the same rules.
TEST(ParagraphLines, CjkTextBreaksWithWhiteSpaceKept) {
  Paragraph p = para("日本語の文章です。 「かぎ」");
  p.preserve_spaces = true;
  EXPECT_THAT(line_texts(p.layout_lines(pt(36))), ElementsAre("日本語の文", "章です。 ", "「かぎ」"));
  EXPECT_EQ(p.min_content_width(), pt(7.2 * 3));  // "す。 " and "ぎ」"
}

// A line may end after a hyphen or a dash inside a word, as Unicode line breaking allows it: not where the hyphen
// belongs to a number (`-5`, `a-5`, `10-20`), nor after a slash or a no-break hyphen. 7.2 pt per character.
TEST(ParagraphLines, HyphensAndDashesLetLinesBreakAfterThem) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    std::vector<std::string> lines;
    double min_content;
    bool preserve = false;
    WordBreakMode word_break = WordBreakMode::Normal;
  };
  const Case cases[] = {
      {"after each hyphen", "google-cloud-cli", 50.4, {"google-", "cloud-", "cli"}, 50.4},
      {"pieces fill a line as words do, joined without a space", "well-known words", 72, {"well-known", "words"},
       36},
      {"a number's sign holds, a hyphen after a letter or a digit breaks", "-5 a-5 5-5 10-20", 7.2,
       {"-5", "a-", "5", "5-", "5", "10-", "20"}, 21.6},
      {"a slash and a no-break hyphen hold", "a/b-c x\u2011y", 7.2, {"a/b-", "c", "x\u2011y"}, 28.8},
      {"after the hyphen, en dash and em dash, and before the em dash", "a\u2010b\u2013c\u2014d", 7.2,
       {"a\u2010", "b\u2013", "c", "\u2014", "d"}, 14.4},
      {"keep-all keeps its breaks after hyphens", "aa-bb", 7.2, {"aa-", "bb"}, 21.6, false,
       WordBreakMode::KeepAll},
      {"with white space kept", "ii-jj kk", 21.6, {"ii-", "jj ", "kk"}, 21.6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paragraph p = para(c.text);
    p.preserve_spaces = c.preserve;
    p.style.word_break = c.word_break;
    EXPECT_EQ(line_texts(p.layout_lines(pt(c.width))), c.lines);
    EXPECT_EQ(p.min_content_width(), pt(c.min_content));
  }
}

TEST(ParagraphLines, SoftHyphenCutsEvenWithNormalWordBreak) {
  const std::string word = "ex\xC2\xAD" "am\xC2\xAD" "ple";
  Paragraph p = para("a " + word);
  EXPECT_THAT(line_texts(p.layout_lines(pt(40))), ElementsAre("a", "exam-", "ple"));
  p.style.hyphens = flowable::HyphensMode::None;
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(40))), ElementsAre("a", word));
  // A word that fits keeps its soft hyphens in the line text; they are not measured.
  Paragraph q = para(word);
  const LaidOutLines lines = q.layout_lines(pt(100));
  EXPECT_EQ((*lines)[0].text, word);
  EXPECT_EQ((*lines)[0].text_width, pt(50.4));
}

TEST(ParagraphLines, PreserveModeWrapsAfterWhiteSpace) {
  Paragraph p = para("abc def");
  p.preserve_spaces = true;
  // The limit holds "abc d" (36 pt): the break falls after the space.
  EXPECT_THAT(line_texts(p.layout_lines(pt(36))), ElementsAre("abc ", "def"));
  // No break opportunity: the line grows past its limit unless breaking anywhere is allowed.
  Paragraph q = para("abcdef");
  q.preserve_spaces = true;
  EXPECT_THAT(line_texts(q.layout_lines(pt(20))), ElementsAre("abcdef"));
  q.style.word_break = flowable::WordBreakMode::Anywhere;
  q.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(q.layout_lines(pt(20))), ElementsAre("ab", "cd", "ef"));
  // A first character wider than the limit stays alone on the first line.
  Paragraph r = para("ab");
  r.preserve_spaces = true;
  r.style.word_break = flowable::WordBreakMode::BreakAll;
  EXPECT_THAT(line_texts(r.layout_lines(pt(5))), ElementsAre("a", "b"));
  // Spaces at the end of a line stay there; the opportunity carried down is the last white space moved.
  Paragraph s = para("a b c d");
  s.preserve_spaces = true;
  EXPECT_THAT(line_texts(s.layout_lines(pt(30))), ElementsAre("a b ", "c d"));
}

TEST(ParagraphLines, NoWrapModeAndEllipsis) {
  Paragraph p = para("abcdefghij\nab");
  p.no_wrap = true;
  p.preserve_spaces = true;  // no-wrap wins
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abcdefghij", "ab"));
  p.style.text_overflow = flowable::TextOverflowMode::Ellipsis;
  p.layout_cache = new_text_layout_cache();
  // "abc…" is 28.8 pt.
  EXPECT_THAT(line_texts(p.layout_lines(pt(30))), ElementsAre("abc\xE2\x80\xA6", "ab"));
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(7.2))), ElementsAre("\xE2\x80\xA6", "\xE2\x80\xA6"));
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(8))), ElementsAre("\xE2\x80\xA6", "\xE2\x80\xA6"));
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(pt(15))), ElementsAre("a\xE2\x80\xA6", "ab"));
}

struct IndentCase {
  const char* name;
  bool hanging, each_line, continuation;
  std::vector<Pt> indents;
};

TEST(ParagraphLines, WhereTheIndentApplies) {
  // One word per line: "aaa" | "bbb" | (forced) "ccc" | "ddd"; a 10 pt indent.
  const Pt i = pt(10);
  const IndentCase cases[] = {
      {"first line", false, false, false, {i, {}, {}, {}}},
      {"hanging", true, false, false, {{}, i, i, i}},
      {"each line", false, true, false, {i, {}, i, {}}},
      {"each line hanging", true, true, false, {{}, i, {}, i}},
      {"continuation", false, false, true, {{}, {}, {}, {}}},
      {"continuation hanging", true, false, true, {i, i, i, i}},
  };
  for (const IndentCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Paragraph p = para("aaa bbb\nccc ddd");
    p.style.text_indent = LengthSpec::Points(i);
    p.style.text_indent_hanging = tc.hanging;
    p.style.text_indent_each_line = tc.each_line;
    p.is_continuation = tc.continuation;
    const LaidOutLines lines = p.layout_lines(pt(30));
    std::vector<Pt> indents;
    for (const LineLayout& l : *lines) indents.push_back(l.indent);
    EXPECT_EQ(indents, tc.indents);
  }
}

TEST(ParagraphLines, IndentChangesLimitsAndWidths) {
  Paragraph p = para("aa bb cc");
  p.style.text_indent = LengthSpec::Percent(0.25f);  // of the available width
  const LaidOutLines lines = p.layout_lines(pt(40));
  EXPECT_THAT(line_texts(lines), ElementsAre("aa", "bb cc"));
  EXPECT_EQ((*lines)[0].width, pt(24.4));
  // A negative indent widens the first line; the stored width is the text width alone.
  Paragraph q = para("aa bb cc");
  q.style.text_indent = LengthSpec::Points(pt(-30));
  const LaidOutLines wide = q.layout_lines(pt(40));
  EXPECT_THAT(line_texts(wide), ElementsAre("aa bb cc"));
  EXPECT_EQ((*wide)[0].width, pt(57.6));
  EXPECT_EQ((*wide)[0].indent, pt(-30));
}

TEST(ParagraphLines, TinyWidthsCountAsOnePoint) {
  Paragraph p = para("ab cd");
  EXPECT_THAT(line_texts(p.layout_lines(pt(-5))), ElementsAre("ab", "cd"));
  p.style.word_break = flowable::WordBreakMode::BreakAll;
  p.layout_cache = new_text_layout_cache();
  EXPECT_THAT(line_texts(p.layout_lines(Pt{})), ElementsAre("a", "b", "c", "d"));
}

TEST(ParagraphLines, LayoutCacheKeepsFourWidthsAndSharesLines) {
  Paragraph p = para("aa bb cc");
  const LaidOutLines first = p.layout_lines(pt(100));
  EXPECT_EQ(p.layout_lines(pt(100)).get(), first.get());  // a hit hands out the same list
  Paragraph clone = p;
  EXPECT_EQ(clone.layout_lines(pt(100)).get(), first.get());
  for (int w : {90, 80, 70, 60}) p.layout_lines(pt(w));
  EXPECT_NE(p.layout_lines(pt(100)).get(), first.get());  // evicted: laid out afresh
}

TEST(ParagraphLines, VerticalColumns) {
  // Upright ideographs: at most (height / line height) of them a column.
  Paragraph p = para("一二三四五六七八九十百千万\n\n上下");
  EXPECT_THAT(p.vertical_columns(pt(100)), ElementsAre("一二三四五六", "七八九十百千", "万", "", "上下"));
  EXPECT_THAT(p.vertical_columns(pt(1'000'000'000)), ElementsAre("一二三四五六七八九十百千万", "", "上下"));
  EXPECT_THAT(p.vertical_columns(pt(5)), ElementsAre("一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百",
                                                      "千", "万", "", "上", "下"));
}

TEST(ParagraphLines, LineHeightWithoutRegistry) {
  Paragraph p = para("");
  p.style.font_size = pt(10);
  p.style.line_height = pt(99);
  EXPECT_EQ(p.line_height(), pt(12));  // normal: 1.2 x the font size
  p.style.line_height_normal = false;
  EXPECT_EQ(p.line_height(), pt(99));
}

}  // namespace
}  // namespace vellumdex::flowable

// Table cell text: measuring (spacing, tabs, soft hyphens, the width cache), breaking into lines in the three
// modes, the widest unbroken line, and drawing one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/perf.h"
#include "core/spaced_text.h"
#include "layout/perf_context.h"
#include "layout/text/paragraph.h"
#include "table_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ttest;
using ::testing::ElementsAre;

std::vector<std::string> line_texts(const LaidOutLines& lines) {
  std::vector<std::string> out;
  for (const LineLayout& l : *lines) out.push_back(l.text);
  return out;
}

// BreakAll: collapsing white space under `word-break: break-all`.
enum class Mode { Collapse, Preserve, NoWrap, BreakAll };

TableCell cell_in(Mode mode, std::string text) {
  TableCell c = text_cell(std::move(text));
  c.preserve_spaces = mode == Mode::Preserve;
  c.no_wrap = mode == Mode::NoWrap;
  if (mode == Mode::BreakAll) c.style.word_break = WordBreakMode::BreakAll;
  return c;
}

// 7.2 pt per character throughout.
TEST(TableCellText, LineBreakingCases) {
  struct Case {
    const char* name;
    Mode mode;
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // An empty cell holds no line: it is as tall as its padding and borders.
      {"empty text", Mode::Collapse, "", 100, {}},
      {"empty text, preserve", Mode::Preserve, "", 100, {}},
      {"empty text, no-wrap", Mode::NoWrap, "", 100, {}},
      {"trailing line feed", Mode::Collapse, "ab\n", 100, {"ab", ""}},
      {"runs of spaces and tabs collapse", Mode::Collapse, " \t ab \t\t cd  ", 100, {"ab cd"}},
      {"a hard line of spaces gives no line", Mode::Collapse, "ab\n   \ncd", 100, {"ab", "cd"}},
      {"an empty hard line gives an empty line", Mode::Collapse, "ab\n\ncd", 100, {"ab", "", "cd"}},
      // A no-break space is kept, with its width, and joins the words beside it.
      {"no-break space kept", Mode::Collapse, "ab\xC2\xA0\xC2\xA0" "cd", 100, {"ab\xC2\xA0\xC2\xA0" "cd"}},
      {"no-break space is no break", Mode::Collapse, "xy ab\xC2\xA0" "cd", 40, {"xy", "ab\xC2\xA0" "cd"}},
      // An em space is kept too, but a line may end after it.
      {"em space is a break after it", Mode::Collapse, "ab\xE2\x80\x83" "cdef", 30,
       {"ab\xE2\x80\x83", "cdef"}},
      {"word exactly as wide stays whole", Mode::Collapse, "abcde fg", 36, {"abcde", "fg"}},
      // A word wider than the line stands whole on its own and runs past it, unless the style breaks anywhere.
      {"one milli-point wider stays whole", Mode::Collapse, "abcde fg", 35.999, {"abcde", "fg"}},
      {"one milli-point wider is cut under break-all", Mode::BreakAll, "abcde fg", 35.999, {"abcd", "e", "fg"}},
      {"no-wrap never breaks", Mode::NoWrap, "aaaa bbbb cccc\tdd", 10, {"aaaa bbbb cccc\tdd"}},
      {"preserve breaks between characters", Mode::Preserve, "ab  cd", 22, {"ab ", " cd"}},
      {"preserve keeps a line of spaces", Mode::Preserve, "ab\n   ", 100, {"ab", "   "}},
      // No room (a column of no width): a word stands whole on its line, as a wider one does; cut between its
      // characters only where the style breaks words anywhere.
      {"below 1 pt each word is whole", Mode::Collapse, "ab c", -5, {"ab", "c"}},
      {"at 1 pt too", Mode::Collapse, "ab c", 1, {"ab", "c"}},
      {"below 1 pt break-all lays out at 1 pt", Mode::BreakAll, "ab c", -5, {"a", "b", "c"}},
      // Chinese and Japanese break between characters as paragraphs break them, never before a full stop.
      {"CJK text breaks between characters", Mode::Collapse, "日本語の文章です。日本", 36,
       {"日本語の文", "章です。日", "本"}},
      {"an em space still cuts, and the next word is glued", Mode::Collapse, "ab\xE2\x80\x83 cd", 100,
       {"ab\xE2\x80\x83 cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_texts(cell_in(c.mode, c.text).layout_lines(pt(c.width))), c.lines);
  }
}

TEST(TableCellText, LineWidthsAreMeasuredAgainAndSubPointWidthsShareOneEntry) {
  TableCell c = text_cell("ab  cd\n");
  const LaidOutLines lines = c.layout_lines(pt(100));
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].width, pt(36));  // "ab cd"
  EXPECT_EQ((*lines)[0].text_width, pt(36));
  EXPECT_EQ((*lines)[0].indent, Pt{});
  EXPECT_EQ((*lines)[1].width, Pt{});
  // 0, 0.5 and -3 pt all lay out at 1 pt: one cache entry, one shared list.
  const LaidOutLines a = c.layout_lines(Pt{});
  EXPECT_EQ(c.layout_lines(pt(0.5)), a);
  EXPECT_EQ(c.layout_lines(pt(-3)), a);
  EXPECT_EQ(c.layout_lines(pt(100)), lines);
}

TEST(TableCellText, TabsMeasureAsPiecesPlusAdvances) {
  TableCell c = text_cell("");
  c.style.tab_size = flowable::TabSizeSpec::Length(LengthSpec::Points(pt(30)));
  EXPECT_EQ(c.measure_text_width("ab\tc"), pt(7.2 * 3 + 30));
  EXPECT_EQ(c.measure_text_width("a\t\tb"), pt(7.2 * 2 + 60));
  // Spacing applies inside the pieces only.
  c.style.letter_spacing = pt(1);
  c.width_cache = new_text_width_cache();
  EXPECT_EQ(c.measure_text_width("ab\tcd"), pt(2 * (14.4 + 1) + 30));
}

// A soft hyphen is invisible: cells measure and draw text as if it were absent, like paragraphs do.
TEST(TableCellText, SoftHyphensAreNeitherMeasuredNorDrawn) {
  TableCell c = text_cell("ex\xC2\xAD" "ample");
  EXPECT_EQ(c.measure_text_width(c.text), pt(7.2 * 7));
  EXPECT_EQ(c.max_line_width(), pt(7.2 * 7));
  const LaidOutLines lines = c.layout_lines(pt(200));
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].width, pt(7.2 * 7));
  auto canvas = new_canvas();
  c.draw_text_line(canvas, pt(0), pt(0), (*lines)[0].text);
  EXPECT_THAT(drawn_texts(canvas.current_commands()), ElementsAre("example"));
  // A word too wide is still cut by width, never at the soft hyphen.
  EXPECT_THAT(line_texts(c.layout_lines(pt(30))), ElementsAre("ex\xC2\xAD" "am", "ple"));
}

// A cell's narrowest width is its widest piece that may not be broken: in CJK text one character with the
// punctuation that may not start or end a line, the whole run under keep-all.
TEST(TableCellText, NarrowestWidthOfCjkText) {
  TableCell c = text_cell("日本語の文章です。「かぎ」");
  EXPECT_EQ(c.widest_word(), pt(7.2 * 2));
  EXPECT_EQ(c.narrowest_text_width(), pt(7.2 * 2));
  TableCell kept = text_cell("日本語の文章です。「かぎ」");
  kept.style.word_break = WordBreakMode::KeepAll;
  EXPECT_EQ(kept.narrowest_text_width(), pt(7.2 * 9));
}

// A cell cuts its text into words as a paragraph does: the same lines at a width (no narrower than its widest
// piece: a cell cuts a wider word between characters, a paragraph lets it overflow) and the same narrowest width,
// whatever breaks the text inside its words (hyphens, dashes, CJK text, typographic spaces) or keeps it whole
// (a number's hyphen, a slash, a no-break space). A cell's narrowest width is its widest piece between breaks.
TEST(TableCellText, CellsBreakTheirTextAsParagraphsDo) {
  struct Case {
    std::string text;
    double width;
    double narrowest;  // 0: not asked (white space kept)
    bool preserve = false;
  };
  const Case cases[] = {
      {"libgoogle-cloud-cli-app-engine-python-extras-data", 72, 7.2 * 10},  // "libgoogle-"
      {"2:2.6.2+dfsg-0+deb12u4 co-op", 160, 7.2 * 13},  // "2:2.6.2+dfsg-"
      {"a/b-c x\u2011y\u00A0z \u2014 e\u2013f", 36, 7.2 * 5},
      {"日本語の文章です。ab-cd", 36, 7.2 * 3},
      {"ab\u2003cd-ef gh", 22, 7.2 * 3},
      {"ii-jj kk-ll", 22, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TableCell cell = cell_in(c.preserve ? Mode::Preserve : Mode::Collapse, c.text);
    Paragraph p(c.text);
    p.preserve_spaces = c.preserve;
    EXPECT_EQ(line_texts(cell.layout_lines(pt(c.width))), line_texts(p.layout_lines(pt(c.width))));
    if (c.preserve) continue;
    EXPECT_EQ(cell.narrowest_text_width(), pt(c.narrowest));
    EXPECT_EQ(cell.narrowest_text_width(), p.min_content_width());
  }
}

TEST(TableCellText, WidestLineAndNestedContent) {
  EXPECT_EQ(text_cell("abc  d\nab").max_line_width(), pt(7.2 * 6));  // spaces not collapsed
  TableCell with_content = text_cell("ignored text");
  with_content.content = std::make_unique<TableFlowable>(rows_of_heights({5}));
  EXPECT_EQ(with_content.max_line_width(), pt(7.2 * 2));  // the nested table's one cell, "r0"
}

// Column widths and every layout read one record of the text's measured pieces; a copy shares it, a shell or a
// changed text or mode measures again.
TEST(TableCellText, TextPiecesAreMeasuredOncePerCellAndText) {
  TableCell c = text_cell("ab  cde\n\nf");
  const auto widths = c.text_widths();
  EXPECT_EQ(c.max_line_width(), pt(7.2 * 7));  // "ab  cde": spaces not collapsed
  EXPECT_EQ(c.widest_word(), pt(7.2 * 3));
  EXPECT_THAT(line_texts(c.layout_lines(pt(100))), ElementsAre("ab cde", "", "f"));
  EXPECT_THAT(line_texts(c.layout_lines(pt(30))), ElementsAre("ab", "cde", "", "f"));
  EXPECT_EQ(c.text_widths(), widths);
  EXPECT_EQ(TableCell(c).text_widths(), widths);
  EXPECT_NE(c.shell().text_widths(), widths);

  c.text = "abcdefgh";
  EXPECT_EQ(c.max_line_width(), pt(7.2 * 8));
  EXPECT_EQ(c.widest_word(), pt(7.2 * 8));
  c.no_wrap = true;  // words are not measured for a cell that never wraps at spaces
  EXPECT_FALSE(c.text_widths()->with_words);
  EXPECT_EQ(c.widest_word(), pt(7.2 * 8));
  EXPECT_THAT(line_texts(c.layout_lines(pt(10))), ElementsAre("abcdefgh"));
}

TEST(TableCellText, DrawingWithoutRegistryWithTabsAndVariants) {
  TableCell c = text_cell("");
  c.style.font_weight = 700;
  c.style.letter_spacing = pt(2);  // not drawn without a registry
  auto canvas = new_canvas();
  c.draw_text_line(canvas, pt(5), pt(7), "a\tb");  // tab size 8 spaces: expanded
  EXPECT_THAT(command_texts(canvas),
              ElementsAre("SetFontName(\"Helvetica-Bold\")",
                          "DrawString { x: Pt(5), y: Pt(7), text: \"a        b\" }"));
}

TEST(TableCellText, DrawingSpacedRunsWithARegistry) {
  TextStyle st;
  st.font_name = make_shared_string("DejaVu Sans");
  st.letter_spacing = pt(1);
  st.word_spacing = pt(3);
  const auto reg = dejavu_registry();
  TableCell c("", st, 0, 0, zero_edge_lengths(), std::nullopt, CellBorder{}, std::nullopt, nullptr, std::nullopt, 1,
              pt(12), reg, false, false);
  auto canvas = new_canvas();
  c.draw_text_line(canvas, pt(0), pt(0), "a b");
  const Pt a = reg->measure_text_width("DejaVu Sans", pt(12), "a");
  const Pt sp = reg->measure_text_width("DejaVu Sans", pt(12), " ");
  // One draw with the spacing; its characters stand where the cell measured them.
  EXPECT_THAT(command_texts(canvas),
              ElementsAre("SetFontName(\"DejaVu Sans\")",
                          "DrawString { x: Pt(0), y: Pt(0), text: \"a b\", letter_spacing: Pt(1), word_spacing: Pt(3) }"));
  std::vector<Pt> placed;
  canvas::for_each_spaced_piece(reg.get(), "DejaVu Sans", pt(12), pt(0), "a b", pt(1), pt(3), false,
                                [&](const canvas::SpacedPlace& place) { placed.push_back(place.x); });
  EXPECT_THAT(placed, ElementsAre(pt(0), a + pt(1), a + pt(1) + sp + pt(4)));
  // Measuring counts the same spacing: two letter spacings and one word spacing.
  EXPECT_EQ(c.measure_text_width("a b"), reg->measure_text_width("DejaVu Sans", pt(12), "a b") + pt(5));
}

TEST(TableCellText, WidthCacheLogsMissThenHit) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vd_table_perf_XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(tmpl.data()));
  const std::filesystem::path dir = tmpl;
  {
    auto logger = perf::PerfLogger::create(dir / "perf.log");
    ASSERT_TRUE(logger.ok());
    const ScopedPerfContext scope(PerfContext{logger.value(), 3});
    TableCell c = text_cell("");
    c.measure_text_width("hello");
    c.measure_text_width("hello");
    logger->flush();
  }
  std::ifstream in(dir / "perf.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"layout.tablecell.width\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"cache_miss\":1"), std::string::npos);
  EXPECT_NE(lines[1].find("\"cache_hit\":1"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::flowable

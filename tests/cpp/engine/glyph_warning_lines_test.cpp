/*
 * Checks the warning text for characters a font could not draw. A report is filled one character
 * at a time with the font chain asked for and how the character was drawn, or merged from smaller
 * reports; missing_glyph_messages or missing_glyphs_stderr_lines then turns it into sentences. The
 * first test compares the wording for different ways of drawing, the other two how records are
 * grouped, counted and ordered into lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/font.h"
#include "engine/messages/glyph_warning_lines.h"
#include "../common/glyph_drawing.h"

namespace vellumdex::engine {
namespace {

using glyph_report::DrawnIn;
using glyph_report::MissingGlyphDrawing;
using glyph_report::MissingGlyphReport;
using testing_support::drawing;

// Shared ending of the messages in the table below. The cases leave it out, so wording between the
// two matched ends is not checked.
constexpr std::string_view kListThem = ", or list them with render_pdf_with_glyph_report";

// Records the whole string once per round, so times raises the number of characters but not of
// distinct ones: two characters with times 2 make "4 characters (2 distinct)".
MissingGlyphReport report_of(std::u32string_view chars, std::vector<std::string_view> fonts,
                             const MissingGlyphDrawing& drawing, size_t times = 1) {
  MissingGlyphReport report;
  for (size_t i = 0; i < times; ++i) {
    for (char32_t c : chars) glyph_report::record_missing_glyph(report, c, fonts, drawing);
  }
  return report;
}

// The font file must exist at this system path: the cases for → and Ω expect 'DejaVu Sans' to be
// suggested as a registered font that has them.
font::FontRegistry dejavu() {
  font::FontRegistry r;
  r.register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  return r;
}

TEST(MissingGlyphMessages, SayWhatWasDrawnAndWhatToDo) {
  const font::FontRegistry fonts = dejavu();
  struct Case {
    const char* what;
    MissingGlyphReport report;
    std::string message;  // the whole message, or the words it holds before kListThem
  };
  // The chain given to report_of is what the document asked for, the family inside drawing() the
  // one used, as with 'Liberation Sans' and 'Helvetica' in the unregistered cases. A true after
  // the family stands for a font without '?', and a last string names the option to mention
  // instead of the CSS font-family. The first case records 目 before 次 and expects 次 U+6B21 first,
  // so characters are listed by code point.
  const std::vector<Case> cases = {
      {"registered font with a question mark",
       report_of(U"\u76EE\u6B21", {"Liberation Sans"}, drawing(DrawnIn::RegisteredFont, "Liberation Sans"), 2),
       "4 characters (2 distinct: 次 U+6B21, 目 U+76EE) are missing from font-family 'Liberation Sans' and drawn as "
       "'?'; register a font that has them (font_dirs, font_files) and name it in the CSS font-family"},
      {"registered font without one",
       report_of(U"\u76EE", {"Alpha"}, drawing(DrawnIn::RegisteredFont, "Alpha", true)),
       "1 character (1 distinct: 目 U+76EE) is missing from font-family 'Alpha' and drawn as its missing-glyph box, "
       "as it has no '?' to stand in for them (left blank under the PDF/A-2 and later, PDF/UA and WTPDF profiles, "
       "which forbid that glyph); register a font that has them"},
      {"standard font, and a registered font that has them",
       report_of(U"\u2192", {"Times-Roman"}, drawing(DrawnIn::StandardFont, "Times-Roman")),
       "1 character (1 distinct: → U+2192) is missing from font-family 'Times-Roman' and drawn as '?': "
       "'Times-Roman' is a standard PDF font, which draws Windows Latin-1 only (serif, sans-serif and monospace name "
       "the standard fonts); 'DejaVu Sans' is registered and has them: name it in the CSS font-family"},
      {"family not registered",
       report_of(U"\u306E", {"Liberation Sans"}, drawing(DrawnIn::DefaultFont, "Helvetica")),
       "1 character (1 distinct: の U+306E) is drawn as '?': the CSS font-family 'Liberation Sans' is not "
       "registered, so the default font is used ('Helvetica', a standard PDF font, which draws Windows Latin-1 only); "
       "give the text a font-family that names a font registered through font_dirs, font_files or a font asset that "
       "has them"},
      {"families not registered",
       report_of(U"\u03A9", {"Liberation Sans", "Noto Sans"}, drawing(DrawnIn::DefaultFont, "Helvetica")),
       "1 character (1 distinct: Ω U+03A9) is drawn as '?': the CSS font-families 'Liberation Sans', 'Noto Sans' are "
       "not registered, so the default font is used ('Helvetica', a standard PDF font, which draws Windows Latin-1 "
       "only); 'DejaVu Sans' is registered and has them: name it in the CSS font-family"},
      {"footer font not registered",
       report_of(U"\u306E", {"Liberation Sans"}, drawing(DrawnIn::DefaultFont, "Helvetica", false, "footer_font_name")),
       "1 character (1 distinct: の U+306E) is drawn as '?': footer_font_name 'Liberation Sans' is not registered, "
       "so its text is drawn in Windows Latin-1 only; set footer_font_name to a font registered through font_dirs, "
       "font_files or a font asset that has them"},
      {"header font without the character",
       report_of(U"\u03A9", {"Helvetica"}, drawing(DrawnIn::StandardFont, "Helvetica", false, "header_font_name")),
       "1 character (1 distinct: Ω U+03A9) is missing from header_font_name 'Helvetica' and drawn as '?': "
       "'Helvetica' is a standard PDF font, which draws Windows Latin-1 only; 'DejaVu Sans' is registered and has "
       "them: set header_font_name to it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passing the registry lets a message name a font that has the characters; the tests below
    // pass nullptr and get no such lookup.
    const std::vector<std::string> messages = missing_glyph_messages(c.report, &fonts);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(c.message)) << messages[0];
    EXPECT_TRUE(messages[0].ends_with(kListThem)) << messages[0];
  }
}

// The footer record goes in first and its line comes out last, so the order of lines does not
// follow the order of recording.
TEST(MissingGlyphMessages, OneLinePerWayOfDrawingCssFirst) {
  MissingGlyphReport report = report_of(U"\u306E", {"Liberation Sans"}, drawing(DrawnIn::DefaultFont, "Helvetica", false,
                                                                          "footer_font_name"));
  glyph_report::add_report(report, report_of(U"\u76EE", {"DejaVu Sans"}, drawing(DrawnIn::RegisteredFont, "DejaVu Sans")));
  // With 目 from the report above, these six make seven distinct characters. By code point the
  // first five are 一, 三, 二, 五 and 六, so 四 U+56DB and 目 U+76EE are left to the "...".
  glyph_report::add_report(report, report_of(U"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D", {"Alpha"},
                                              drawing(DrawnIn::RegisteredFont, "Alpha")));
  // 'Alpha' is expected before 'DejaVu Sans' although its report was merged in later, so the names
  // do not follow merge order either.
  const std::vector<std::string> lines = missing_glyphs_stderr_lines(3, report, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  // The two chains drawn alike share the line, each named once; past five the characters are only counted.
  EXPECT_TRUE(lines[0].starts_with("[vellumdex][fonts] doc 3: 7 characters (7 distinct: 一 U+4E00, 三 U+4E09, "
                                   "二 U+4E8C, 五 U+4E94, 六 U+516D, ...) are missing from font-family 'Alpha'; "
                                   "'DejaVu Sans' and drawn as '?'"))
      << lines[0];
  EXPECT_TRUE(lines[1].starts_with("[vellumdex][fonts] doc 3: 1 character (1 distinct: の U+306E) is drawn as '?': "
                                   "footer_font_name 'Liberation Sans'"))
      << lines[1];
  // A report with no entries gives no line at all, not a line that counts zero.
  EXPECT_TRUE(missing_glyphs_stderr_lines(0, {}, nullptr).empty());
}

TEST(MissingGlyphMessages, OneCharacterDrawnTwoWaysIsNamedOnEachLine) {
  // 中 twice in a font with a '?', once in one without, and once in a second font with one: two lines, the
  // character counted once in the distinct ones of each.
  MissingGlyphReport report;
  const std::vector<std::string_view> dejavu = {"DejaVu Sans"}, plain = {"No Question Sans"}, other = {"Beta"};
  glyph_report::record_missing_glyph(report, U'\u4E2D', dejavu, drawing(DrawnIn::RegisteredFont, "DejaVu Sans"));
  // The true flag marks a font without '?', which keeps this record off the line of the other
  // three although the character is the same.
  glyph_report::record_missing_glyph(report, U'\u4E2D', plain, drawing(DrawnIn::RegisteredFont, "No Question Sans", true));
  glyph_report::record_missing_glyph(report, U'\u4E2D', dejavu, drawing(DrawnIn::RegisteredFont, "DejaVu Sans"));
  glyph_report::record_missing_glyph(report, U'\u4E2D', other, drawing(DrawnIn::RegisteredFont, "Beta"));
  const std::vector<std::string> lines = missing_glyphs_stderr_lines(0, report, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  // Two records in 'DejaVu Sans' and one in 'Beta' make 3 characters; adding up distinct counts
  // per font would give 2 here instead of 1.
  EXPECT_TRUE(lines[0].starts_with("[vellumdex][fonts] doc 0: 3 characters (1 distinct: 中 U+4E2D) are missing from "
                                   "font-family 'DejaVu Sans'; 'Beta' and drawn as '?'"))
      << lines[0];
  EXPECT_TRUE(lines[1].starts_with("[vellumdex][fonts] doc 0: 1 character (1 distinct: 中 U+4E2D) is missing from "
                                   "font-family 'No Question Sans' and drawn as its missing-glyph box"))
      << lines[1];
}

}  // namespace
}  // namespace vellumdex::engine

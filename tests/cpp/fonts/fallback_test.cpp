#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "font_test_support.h"
#include "../common/glyph_drawing.h"

namespace vellumdex::font {
namespace {

using testing::kDejaVuDir;
using testing::kLiberationDir;
using types::Pt;
using testing_support::drawing;

// Liberation Sans (no Hebrew, no Georgian) first, then DejaVu Sans; neither has CJK.
FontRegistry latin_then_dejavu() {
  FontRegistry r;
  r.register_file_with_source(kLiberationDir / "LiberationSans-Regular.ttf", FontSourceKind::File);
  r.register_file_with_source(kDejaVuDir / "DejaVuSans.ttf", FontSourceKind::File);
  EXPECT_EQ(r.fonts().size(), 2u);
  return r;
}

struct RunText {
  std::string text;
  std::string font;
  bool operator==(const RunText&) const = default;
};

using Chain = std::vector<SharedFontName>;

std::vector<RunText> plain(const std::vector<FontRun>& runs) {
  std::vector<RunText> out;
  for (const auto& r : runs) out.push_back({r.text, *r.font_name});
  return out;
}

TEST(SplitTextByFallbacks, MixedScriptsGoToTheFontsThatDrawThem) {
  FontRegistry r = latin_then_dejavu();
  const SharedFontName primary = make_font_name("Liberation Sans");
  const std::vector<SharedFontName> fallbacks = {make_font_name("DejaVu Sans")};
  auto runs = r.split_text_by_fallbacks(primary, fallbacks, "Shalom \u05E9\u05DC\u05D5\u05DD!");
  EXPECT_EQ(plain(runs), (std::vector<RunText>{{"Shalom ", "Liberation Sans"},
                                           {"\u05E9\u05DC\u05D5\u05DD", "DejaVu Sans"},
                                           {"!", "Liberation Sans"}}));
  // Runs share the chain's name handles rather than copying them.
  EXPECT_EQ(runs[0].font_name.get(), primary.get());
  EXPECT_EQ(runs[1].font_name.get(), fallbacks[0].get());

  // A character that no font has stays in the primary's run: Latin, CJK, Latin is one run.
  EXPECT_EQ(plain(r.split_text_by_fallbacks(primary, fallbacks, "a\u4E2Db")),
            (std::vector<RunText>{{"a\u4E2Db", "Liberation Sans"}}));
  EXPECT_TRUE(r.split_text_by_fallbacks(primary, fallbacks, "").empty());
}

TEST(SplitTextByFallbacks, ChainEntriesAndUnregisteredNames) {
  FontRegistry r = latin_then_dejavu();
  const SharedFontName missing = make_font_name("No Such Font");
  // Everything in the second fallback: one run named by it.
  EXPECT_EQ(plain(r.split_text_by_fallbacks(missing, Chain{make_font_name("Courier"), make_font_name("'dejavu sans'")},
                                            "\u10D0\u10D1")),
            (std::vector<RunText>{{"\u10D0\u10D1", "'dejavu sans'"}}));
  // An unregistered primary with a registered fallback: what the fallback has goes to it, the rest to the primary.
  EXPECT_EQ(plain(r.split_text_by_fallbacks(missing, Chain{make_font_name("Liberation Sans")}, "ab\u05E9c")),
            (std::vector<RunText>{{"ab", "Liberation Sans"}, {"\u05E9", "No Such Font"}, {"c", "Liberation Sans"}}));
  // Entries with equal text form one run even at different chain positions.
  const SharedFontName a1 = make_font_name("DejaVu Sans"), a2 = make_font_name("DejaVu Sans");
  EXPECT_EQ(plain(r.split_text_by_fallbacks(make_font_name("Liberation Sans"), Chain{a1, a2}, "\u05E9\u10D0")).size(), 1u);
  // Invalid bytes read as U+FFFD and the runs still concatenate to the input.
  auto runs = r.split_text_by_fallbacks(make_font_name("Liberation Sans"), Chain{a1}, "x\xFF\u05E9y");
  std::string joined;
  for (const auto& run : runs) joined += run.text;
  EXPECT_EQ(joined, "x\xFF\u05E9y");
}

TEST(SplitTextByFallbacks, ACharacterThePrimaryLacksIsFoundAtAnyOffset) {
  FontRegistry r = latin_then_dejavu();
  const SharedFontName primary = make_font_name("Liberation Sans");
  const Chain fallbacks = {make_font_name("DejaVu Sans")};
  // Printable ASCII from its first to its last character is the primary's alone, however long.
  const std::string ascii = " !09AZaz{|}~ the tide over the marsh";
  EXPECT_EQ(plain(r.split_text_by_fallbacks(primary, fallbacks, ascii)),
            (std::vector<RunText>{{ascii, "Liberation Sans"}}));
  // One Hebrew letter at every offset of a 20-character text: before, inside and after each 8-byte group.
  const std::string shin = "\u05E9";
  for (size_t at = 0; at <= 20; ++at) {
    const std::string before(at, 'a'), after(20 - at, 'b');
    std::vector<RunText> want;
    if (!before.empty()) want.push_back({before, "Liberation Sans"});
    want.push_back({shin, "DejaVu Sans"});
    if (!after.empty()) want.push_back({after, "Liberation Sans"});
    EXPECT_EQ(plain(r.split_text_by_fallbacks(primary, fallbacks, before + shin + after)), want) << at;
  }
}

TEST(MeasureTextWidthWithFallbacks, SumsTheRuns) {
  FontRegistry r = latin_then_dejavu();
  const SharedFontName primary = make_font_name("Liberation Sans");
  const std::vector<SharedFontName> fallbacks = {make_font_name("DejaVu Sans")};
  const Pt size = Pt::new_pt(10);
  const Pt want = r.measure_text_width("Liberation Sans", size, "Hi ") +
                  r.measure_text_width("DejaVu Sans", size, "\u05E9\u05DC") +
                  r.measure_text_width("Liberation Sans", size, ".");
  EXPECT_EQ(r.measure_text_width_with_fallbacks(primary, fallbacks, size, "Hi \u05E9\u05DC."), want);
  EXPECT_EQ(r.measure_text_width_with_fallbacks(primary, Chain{}, size, "Hello"),
            r.measure_text_width("Liberation Sans", size, "Hello"));
  EXPECT_EQ(r.measure_text_width_with_fallbacks(primary, fallbacks, size, ""), Pt::zero());
}

// A long chain (unknown names before the font that draws Hebrew) splits and measures as a short one does.
TEST(MeasureWithFallbacks, LongChainsWithUnknownNames) {
  FontRegistry r = latin_then_dejavu();
  const SharedFontName primary = make_font_name("Liberation Sans");
  Chain fallbacks;
  for (int i = 0; i < 11; ++i) fallbacks.push_back(make_font_name("No Such Font " + std::to_string(i)));
  fallbacks.push_back(make_font_name("dejavu sans"));
  const std::string text = "Hi \u05E9\u05DC.";
  EXPECT_EQ(plain(r.split_text_by_fallbacks(primary, fallbacks, text)),
            (std::vector<RunText>{
                {"Hi ", "Liberation Sans"}, {"\u05E9\u05DC", "dejavu sans"}, {".", "Liberation Sans"}}));
  const Pt size = Pt::new_pt(12);
  EXPECT_EQ(r.measure_text_width_with_fallbacks(primary, fallbacks, size, text),
            r.measure_text_width("Liberation Sans", size, "Hi ") +
                r.measure_text_width("DejaVu Sans", size, "\u05E9\u05DC") +
                r.measure_text_width("Liberation Sans", size, "."));
  // With a primary no font answers to, the last entry draws everything.
  const SharedFontName unknown = make_font_name("Missing Primary");
  EXPECT_EQ(r.measure_text_width_with_fallbacks(unknown, fallbacks, size, text),
            r.measure_text_width("DejaVu Sans", size, text));
}

TEST(SplitTextByFallbacks, SymbolFontsAnswerThroughTheirFallbackSubtable) {
  FontRegistry r = testing::registry_with_fixture("symbol_only.ttf");  // A at U+F041 only
  auto runs = r.split_text_by_fallbacks(make_font_name("Primary"), Chain{make_font_name("Sym Only")}, "AB");
  EXPECT_EQ(plain(runs), (std::vector<RunText>{{"A", "Sym Only"}, {"B", "Primary"}}));
}

TEST(ReportMissingGlyphs, RecordsCodePointFontsAndCount) {
  FontRegistry r = latin_then_dejavu();
  glyph_report::MissingGlyphReport report;
  const SharedFontName primary = make_font_name("Liberation Sans");
  const std::vector<SharedFontName> chain = {make_font_name("Nope"), make_font_name("DejaVu Sans")};
  r.report_missing_glyphs(primary, chain, "\u4E2D a \u05E9 \u4E2D \U00020000 \x01", report);
  ASSERT_EQ(report.size(), 2u);  // Hebrew is drawn by DejaVu; ASCII (even U+0001) is never reported
  auto it = report.begin();
  EXPECT_EQ(it->first, 0x4E2Du);
  EXPECT_EQ(it->second.fonts_tried, (std::vector<std::string>{"Liberation Sans", "DejaVu Sans"}));
  EXPECT_EQ(it->second.count, 2u);
  ++it;
  EXPECT_EQ(it->first, 0x20000u);
  EXPECT_EQ(it->second.count, 1u);

  // A later chain adds occurrences but keeps the first fonts tried.
  r.report_missing_glyphs(make_font_name("DejaVu Sans"), Chain{}, "\u4E2D\u05E9", report);
  EXPECT_EQ(report.at(0x4E2D).count, 3u);
  EXPECT_EQ(report.at(0x4E2D).fonts_tried.size(), 2u);
  EXPECT_EQ(report.size(), 2u);

  // Without any registered font in the chain the text is drawn in a standard font: what it shows as "?" is
  // reported with the chain's names (the Latin-1 letter and the less-or-equal sign it draws are not).
  r.report_missing_glyphs(make_font_name("Nope"), Chain{make_font_name("Also Nope")},
                          "\u4E2D\u3042\u00E9\u2264", report);
  EXPECT_EQ(report.size(), 3u);
  EXPECT_EQ(report.at(0x4E2D).count, 4u);
  EXPECT_EQ(report.at(0x3042).fonts_tried, (std::vector<std::string>{"Nope", "Also Nope"}));
}

// What the report records of how a character was drawn, or nothing: a character drawn as what it is, without a
// glyph of its own, is not missing.
struct DrawnCase {
  const char* primary;
  std::vector<const char*> fallbacks;
  const char* text;
  std::optional<glyph_report::DrawnIn> drawn_in;  // none: nothing reported
  const char* font = "";
  bool without_placeholder = false;
};

TEST(ReportMissingGlyphs, RecordsWhatDrewTheTextAndLeavesOutWhatIsDrawnAsItself) {
  FontRegistry r = latin_then_dejavu();
  ASSERT_TRUE(r.register_bytes_with_source_kind(testing::fixture_bytes("alpha.ttf"), "alpha.ttf",
                                                FontSourceKind::Bytes)
                  .ok());  // a space, A, B and V: no question mark
  using glyph_report::DrawnIn;
  const std::vector<DrawnCase> cases = {
      // Spaces of fixed width are drawn as the font's space at their own width; invisible characters as nothing.
      {"Liberation Sans", {}, "10\u2009000\u2002\u2003\u202F\u205F\u3000", std::nullopt},
      {"DejaVu Sans", {}, "\u3000", std::nullopt},
      {"Alpha", {}, "A\u2009B", std::nullopt},
      {"Liberation Sans", {}, "a\u200B\u2060\uFE0F\u00AD", std::nullopt},
      {"Liberation Sans", {}, "\u76EE", DrawnIn::RegisteredFont, "Liberation Sans"},
      {"Nope", {"Liberation Sans", "DejaVu Sans"}, "\u76EE", DrawnIn::RegisteredFont, "Liberation Sans"},
      {"Alpha", {}, "\u00E9", DrawnIn::RegisteredFont, "Alpha", true},
      // A standard font ahead of the registered ones draws what they lack; with no file, a standard font's
      // name draws everything; a chain no name of which reaches a font is drawn in the default font.
      {"Helvetica", {"DejaVu Sans"}, "\u76EE", DrawnIn::StandardFont, "Helvetica"},
      {"Helvetica", {"DejaVu Sans"}, "\u00E9\u2009\u2264", std::nullopt},
      {"Times New Roman", {}, "\u2192", DrawnIn::StandardFont, "Times-Roman"},
      {"Nope", {"Also Nope"}, "\u306E", DrawnIn::DefaultFont, "Helvetica"},
      {"Nope", {}, "\u00E9\u3000\u200B", std::nullopt},
  };
  for (const DrawnCase& c : cases) {
    Chain chain;
    for (const char* f : c.fallbacks) chain.push_back(make_font_name(f));
    glyph_report::MissingGlyphReport report;
    r.report_missing_glyphs(make_font_name(c.primary), chain, c.text, report);
    SCOPED_TRACE(std::string(c.primary) + " / " + c.text);
    if (!c.drawn_in) {
      EXPECT_TRUE(report.empty());
      continue;
    }
    ASSERT_EQ(report.size(), 1u);
    ASSERT_EQ(report.begin()->second.ways.size(), 1u);
    const glyph_report::MissingGlyphWay& entry = report.begin()->second.ways[0];
    EXPECT_EQ(entry.drawn_in, *c.drawn_in);
    EXPECT_EQ(entry.drawn_font, c.font);
    EXPECT_EQ(entry.without_placeholder, c.without_placeholder);
    EXPECT_EQ(entry.font_option, "");
  }
  glyph_report::MissingGlyphReport footer;
  r.report_missing_glyphs(make_font_name("DejaVu Sans"), {}, "\u76EE", footer, "footer_font_name");
  EXPECT_EQ(footer.at(0x76EE).ways.at(0).font_option, "footer_font_name");
}

TEST(FontWithGlyphs, FindsTheRegularFaceThatHasThemAll) {
  FontRegistry r;
  for (const char* file : {"DejaVuMathTeXGyre.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSansMono.ttf"}) {
    r.register_file_with_source(kDejaVuDir / file, FontSourceKind::File);
  }
  r.register_file_with_source(kLiberationDir / "LiberationSans-Regular.ttf", FontSourceKind::File);
  const std::u32string greek = U"\u03A9\u03B1", arrows = U"\u2192\u21D2", cjk = U"\u76EE";
  ASSERT_NE(r.font_with_glyphs(greek), nullptr);
  // The regular text face, though the mathematics face has them too and came first, and so did the bold.
  EXPECT_EQ(r.font_with_glyphs(greek)->name, "DejaVuSans");
  EXPECT_EQ(r.font_with_glyphs(arrows)->name, "DejaVuSans");
  EXPECT_EQ(r.font_with_glyphs(cjk), nullptr);
  EXPECT_EQ(r.font_with_glyphs(std::u32string(U"\u03A9\u76EE")), nullptr);  // all of them, or none
}

TEST(GlyphReport, AddedReportsCountAgainKeepTheFirstEntryAndEachWayOfDrawing) {
  using glyph_report::DrawnIn;
  glyph_report::MissingGlyphReport into, from;
  const std::string_view first[] = {"A"}, second[] = {"B"};
  glyph_report::record_missing_glyph(into, 0x76EE, first);
  glyph_report::record_missing_glyph(from, 0x76EE, second, drawing(DrawnIn::StandardFont, "Helvetica"));
  glyph_report::record_missing_glyph(from, 0x76EE, second);
  glyph_report::record_missing_glyph(from, 0x76EE, first);
  glyph_report::record_missing_glyph(from, 0x6B21, second, drawing(DrawnIn::DefaultFont, "Helvetica"));
  glyph_report::add_report(into, from);
  glyph_report::add_report(into, from);
  const glyph_report::MissingGlyph& mu = into.at(0x76EE);
  EXPECT_EQ(mu.count, 7u);
  EXPECT_EQ(mu.fonts_tried, (std::vector<std::string>{"A"}));
  // Each way once, in order of first report, with its own count; the same chain drawn alike is one way.
  const auto way = [](const glyph_report::MissingGlyph& g, size_t i) {
    return std::tuple(g.ways.at(i).fonts_tried, g.ways.at(i).drawn_in, g.ways.at(i).drawn_font, g.ways.at(i).count);
  };
  ASSERT_EQ(mu.ways.size(), 3u);
  EXPECT_EQ(way(mu, 0), std::tuple(std::vector<std::string>{"A"}, DrawnIn::RegisteredFont, std::string(), size_t{3}));
  EXPECT_EQ(way(mu, 1), std::tuple(std::vector<std::string>{"B"}, DrawnIn::StandardFont, std::string("Helvetica"),
                                   size_t{2}));
  EXPECT_EQ(way(mu, 2), std::tuple(std::vector<std::string>{"B"}, DrawnIn::RegisteredFont, std::string(), size_t{2}));
  EXPECT_EQ(into.at(0x6B21).count, 2u);
  ASSERT_EQ(into.at(0x6B21).ways.size(), 1u);
  EXPECT_EQ(into.at(0x6B21).ways[0].drawn_in, DrawnIn::DefaultFont);
  into.at(0x6B21).count = std::numeric_limits<size_t>::max() - 1;
  into.at(0x6B21).ways[0].count = std::numeric_limits<size_t>::max() - 1;
  glyph_report::add_report(into, from);
  EXPECT_EQ(into.at(0x6B21).count, std::numeric_limits<size_t>::max());
  EXPECT_EQ(into.at(0x6B21).ways[0].count, std::numeric_limits<size_t>::max());
}

TEST(GlyphReport, CountSaturates) {
  glyph_report::MissingGlyphReport report;
  const std::string_view fonts[] = {"F"};
  glyph_report::record_missing_glyph(report, 0x4E2D, fonts);
  report.at(0x4E2D).count = std::numeric_limits<size_t>::max();
  glyph_report::record_missing_glyph(report, 0x4E2D, {});
  EXPECT_EQ(report.at(0x4E2D).count, std::numeric_limits<size_t>::max());
  EXPECT_EQ(report.at(0x4E2D).fonts_tried, (std::vector<std::string>{"F"}));
}

}  // namespace
}  // namespace vellumdex::font

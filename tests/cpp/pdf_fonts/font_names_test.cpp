#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/pdf_fonts.h"

namespace vellumdex::pdf {
namespace {

TEST(FontNames, KeysTrimQuotesAndLowerCaseAscii) {
  EXPECT_EQ(trim_font_name("  \"'Dejavu Sans'\"  "), "Dejavu Sans");
  EXPECT_EQ(normalize_font_key(" 'Helvetica-Bold' "), "helvetica-bold");
  EXPECT_EQ(normalize_font_key("\u00C9COLE Sans"), "\u00C9cole sans");  // only ASCII letters change case
  EXPECT_TRUE(is_base14_font(" \"helvetica\" "));
  EXPECT_TRUE(is_base14_font("ZapfDingbats"));
  EXPECT_TRUE(is_base14_font("Times-BoldItalic"));
  EXPECT_FALSE(is_base14_font("Arial"));
  EXPECT_FALSE(is_base14_font("Helvetica Bold"));
}

TEST(FontNames, SanitizedForBaseFont) {
  EXPECT_EQ(sanitize_font_name("Times New Roman"), "Times-New-Roman");
  EXPECT_EQ(sanitize_font_name("Noto_Sans(CJK)/JP"), "NotoSansCJKJP");
  EXPECT_EQ(sanitize_font_name("\u03A9\u03BC\u03AD\u03B3\u03B1"), "Helvetica");
  EXPECT_EQ(sanitize_font_name(""), "Helvetica");
}

TEST(FontKinds, ChoiceFollowsProfileRegistryAndFontData) {
  struct Case {
    FontKindInputs in;
    FontKindChoice expected;
  };
  // embedding, registry, registered, CID-keyed CFF, unicode, base14
  const std::vector<Case> cases = {
      {{true, false, false, false, true, false}, FontKindChoice::NoRegistry},
      {{true, true, false, false, true, true}, FontKindChoice::Unresolved},  // standard names get no exception
      {{true, true, true, false, false, false}, FontKindChoice::Simple},
      {{true, true, true, true, true, false}, FontKindChoice::Composite},
      // A CID-keyed program has no simple form: it stays composite when the option asks for simple fonts.
      {{true, true, true, true, false, false}, FontKindChoice::Composite},
      {{true, true, true, false, true, true}, FontKindChoice::Composite},  // a registered "Helvetica" is embedded
      {{false, true, true, false, true, true}, FontKindChoice::Standard},
      {{false, true, true, false, false, false}, FontKindChoice::Standard},
      {{false, true, true, true, false, false}, FontKindChoice::Standard},
      {{false, false, false, false, true, false}, FontKindChoice::Standard},
      {{false, true, false, false, true, false}, FontKindChoice::Standard},
      {{false, true, true, true, true, false}, FontKindChoice::Composite},
      {{false, true, true, false, true, false}, FontKindChoice::Composite},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(choose_font_kind(cases[i].in), cases[i].expected) << i;
  EXPECT_EQ(font_object_count(StreamFontKind::Standard), 1u);
  EXPECT_EQ(font_object_count(StreamFontKind::Simple), 3u);
  EXPECT_EQ(font_object_count(StreamFontKind::Composite), 5u);
}

TEST(FontKinds, WidthsEntriesPerGlyph) {
  EXPECT_EQ(cid_widths_entries({{3, 500}, {17, 0}, {65535, 65535}}), "3 [500] 17 [0] 65535 [65535]");
  EXPECT_EQ(cid_widths_entries({}), "");
  // Past the array limit: close codes share a run (the codes between them as 0), far ones and long runs split.
  EXPECT_EQ(cid_widths_entries({{3, 500}, {17, 0}}, 4), "3 [500] 17 [0]");
  EXPECT_EQ(cid_widths_entries({{3, 500}, {5, 600}, {40, 700}}, 4), "3 [500 0 600] 40 [700]");
  std::vector<std::pair<uint16_t, uint32_t>> spread;
  for (uint32_t i = 0; i < 4096; ++i) spread.emplace_back(static_cast<uint16_t>(i * 16), 1);
  const std::string runs = cid_widths_entries(spread, 8191);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), '['), 8);  // every 8191 codes
  EXPECT_EQ(runs.substr(0, 24), "0 [1 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(cid_widths_entries({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, 4), "0 [1 2 3 4] 4 [5]");
}

}  // namespace
}  // namespace vellumdex::pdf

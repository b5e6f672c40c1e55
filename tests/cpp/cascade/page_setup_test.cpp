// Page size and margins from @page rules.
#include <gtest/gtest.h>

#include "style/cascade/page_setup.h"

namespace vellumdex::style {
namespace {

const std::pair<Pt, Pt> kA4{Pt::from_f32(595.28f), Pt::from_f32(841.89f)};

// Passing nullopt for the viewport makes screen blocks apply as well; the A4 default has @media
// queries evaluated.
CssPageSetup setup(std::string_view css, std::optional<std::pair<Pt, Pt>> vp = kA4) {
  return extract_css_page_setup(css, nullptr, vp);
}

std::pair<Pt, Pt> pts(float w, float h) { return {Pt::from_f32(w), Pt::from_f32(h)}; }

TEST(PageSetup, SizeAndMargins) {
  const CssPageSetup s = setup("@page { size: A4 landscape; margin: 2cm }");
  EXPECT_EQ(s.size, pts(841.89f, 595.276f));
  // 2cm is 2 / 2.54 * 72 = 56.693pt.
  const Pt cm2 = Pt::from_f32(56.693f);
  EXPECT_EQ(s.margin_top, cm2);
  EXPECT_EQ(s.margin_right, cm2);
  EXPECT_EQ(s.margin_bottom, cm2);
  EXPECT_EQ(s.margin_left, cm2);
}

TEST(PageSetup, SizeTexts) {
  struct Case {
    const char* text;
    std::optional<std::pair<Pt, Pt>> size;
  };
  // An orientation word reorders the sides: 300pt 200pt portrait gives 200 by 300. A single
  // length, an orientation alone, a percentage or an unknown name gives no size at all, so the
  // caller can tell it from a real one.
  const Case cases[] = {
      {"a5", pts(419.528f, 595.276f)},    {"A3", pts(841.89f, 1190.551f)},  {"letter", pts(612, 792)},
      {"legal", pts(612, 1008)},          {"ledger", pts(792, 1224)},       {"tabloid landscape", pts(1224, 792)},
      {"300pt 200pt portrait", pts(200, 300)}, {"200pt 300pt landscape", pts(300, 200)},
      {"200pt, 300pt", pts(200, 300)},    {"a4 portrait landscape", pts(841.89f, 595.276f)},
      {"8.5in", std::nullopt},            {"landscape", std::nullopt},      {"auto", std::nullopt},
      {"b5", std::nullopt},               {"1in 2in 3in", std::nullopt},    {"1in 50%", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_page_size_from_str(c.text), c.size) << c.text;
}

TEST(PageSetup, WhichRulesApply) {
  EXPECT_EQ(setup("@page { size: letter } @page :first { size: legal } @page wide { size: a3 }").size,
            pts(612, 792));
  // A size that can't be read leaves the earlier one in place instead of clearing it.
  EXPECT_EQ(setup("@page { size: letter } @page { size: 8.5in } @page { size: b5 }").size, pts(612, 792));
  EXPECT_EQ(setup("@media print { @page { size: legal } }").size, pts(612, 1008));
  // The empty print block is enough to turn on the print preference, which rules the screen block
  // out.
  EXPECT_EQ(setup("@media screen { @page { size: legal } } @media print { }").size, std::nullopt);
  EXPECT_EQ(setup("@media screen { @page { size: legal } }", std::nullopt).size, pts(612, 1008));
  EXPECT_EQ(setup("@supports (color: red) { @page { size: legal } }").size, std::nullopt);
  EXPECT_EQ(setup(""), CssPageSetup{});
  // A flawed rule elsewhere in the sheet is dropped alone.
  EXPECT_EQ(setup("@page { size: a4 } $p { }"), setup("@page { size: a4 }"));
  EXPECT_EQ(setup("$p { } @page { *zoom: 1; size: a4 } }").size, setup("@page { size: a4 }").size);
  // Guards the comparisons above, which two empty setups would pass as well.
  EXPECT_NE(setup("@page { size: a4 }"), CssPageSetup{});
}

TEST(PageSetup, MarginDeclarations) {
  CssPageSetup s = setup("@page { margin: 1in 10% }");
  EXPECT_EQ(s.margin_top, Pt::new_pt(72));
  EXPECT_EQ(s.margin_bottom, Pt::new_pt(72));
  EXPECT_FALSE(s.margin_right || s.margin_left);

  s = setup("@page { margin-top: 1in; margin-top: auto; margin-left: 2em; margin-right: 36pt }");
  // The later auto clears the 1in set before it, and 2em leaves the left side unset.
  EXPECT_FALSE(s.margin_top || s.margin_left);
  EXPECT_EQ(s.margin_right, Pt::new_pt(36));

  // Importance counts only inside one rule: there 1in !important beats the later 2in. Across two
  // rules the later one wins, giving 2 * 72 = 144pt.
  EXPECT_EQ(setup("@page { margin-top: 1in !important; margin-top: 2in }").margin_top, Pt::new_pt(72));
  EXPECT_EQ(setup("@page { margin-top: 1in !important } @page { margin-top: 2in }").margin_top, Pt::new_pt(144));
  // Written with var(): the token text is read as it stands.
  s = setup("@page { margin: var(--m, 1in); margin-block-start: 3in }");
  EXPECT_FALSE(s.margin_top.has_value());
  s = setup("@page { margin: 10pt 20pt 30pt }");
  EXPECT_EQ(s.margin_top, Pt::new_pt(10));
  EXPECT_EQ(s.margin_right, Pt::new_pt(20));
  EXPECT_EQ(s.margin_left, Pt::new_pt(20));
  EXPECT_EQ(s.margin_bottom, Pt::new_pt(30));
  s = setup("@page { margin: 1pt 2pt 3pt 4pt 5pt }");
  // The fourth value is the left side, and the fifth is ignored.
  EXPECT_EQ(s.margin_left, Pt::new_pt(4));
  EXPECT_EQ(setup("@page { margin: auto }").margin_top, std::nullopt);
}

}  // namespace
}  // namespace vellumdex::style

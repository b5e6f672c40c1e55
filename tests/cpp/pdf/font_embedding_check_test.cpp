#include "pdf/font_embedding_check.h"

#include <gtest/gtest.h>

#include "pdf_test_support.h"

namespace vellumdex::pdf::test {
namespace {

TEST(FontEmbeddingCheck, CollectsTheFontsTextIsDrawnWith) {
  std::vector<Command> form = {DrawString{pt(0), pt(0), "in form"}, SetFontName{"Beta"},
                               DrawString{pt(0), pt(0), "b"}};
  std::vector<Command> page = {DrawString{pt(0), pt(0), "a"},
                               SetFontName{"Gamma"},
                               DrawStringTransformed{pt(0), pt(0), "t", 1, 0, 0, 1},
                               DefineForm{"f", pt(1), pt(1), form},
                               SetFontName{"Delta"},
                               DrawString{pt(0), pt(0), "d"}};
  std::set<std::string> names;
  collect_used_font_names_in_commands(page, names);
  // The form starts again from Helvetica; Gamma draws only transformed text.
  EXPECT_EQ(names, (std::set<std::string>{"Beta", "Delta", "Helvetica"}));
}

TEST(FontEmbeddingCheck, ReportsTheFirstUnresolvedNameInByteOrder) {
  const std::vector<Page> pages = {Page{{SetFontName{"Zeta"}, DrawString{pt(0), pt(0), "z"}, SetFontName{"Alpha"},
                                         DrawString{pt(0), pt(0), "a"}}}};
  auto none = [](std::string_view) { return false; };
  Result<void> r = validate_profile_font_embedding(pages, none, PdfProfile::Pdfa3a);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(),
            "io error: pdfa3a requires embedded fonts; unresolved font 'Alpha'. register an embeddable font asset.");
  auto only_alpha = [](std::string_view n) { return n == "Alpha"; };
  r = validate_profile_font_embedding(pages, only_alpha, PdfProfile::Pdfa3a);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().display().find("'Zeta'"), std::string::npos);
  auto all = [](std::string_view) { return true; };
  EXPECT_TRUE(validate_profile_font_embedding(pages, all, PdfProfile::Pdfa3a));
  EXPECT_TRUE(validate_profile_font_embedding(pages, {}, PdfProfile::Tagged));
  EXPECT_TRUE(validate_profile_font_embedding({Page{{SetFontName{"X"}}}}, {}, PdfProfile::Pdfa1b));
  // The first DrawString before any SetFontName draws in Helvetica.
  r = validate_profile_font_embedding({Page{{DrawString{pt(0), pt(0), "x"}}}}, none, PdfProfile::Pdfa1b);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().display().find("'Helvetica'"), std::string::npos);
}

}  // namespace
}  // namespace vellumdex::pdf::test

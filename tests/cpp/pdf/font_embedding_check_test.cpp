/*
 * Feeds hand-written command lists to the font embedding check and looks at which font names count
 * as used and how a refusal is worded. The collector follows the current font through the
 * commands, starting from Helvetica, and records a name when plain text is drawn in it. The
 * validator takes pages, a predicate that says whether a name can be resolved, and a profile. Its
 * error names one font together with the place its choice came from, which it reads from artifact,
 * scope and font meta commands.
 */
#include "pdf/font_embedding_check.h"

#include <gtest/gtest.h>

#include "pdf_test_support.h"

namespace vellumdex::pdf::test {
namespace {

// The missing Gamma carries two checks at once. A form that inherited the page's font would add it
// through "in form", and a transformed string that counted as use would add it directly. Helvetica
// proves less, since "a" already puts it in the set.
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
  // Zeta is drawn before Alpha, so an error that followed drawing order would name Zeta.
  const std::vector<Page> pages = {Page{{SetFontName{"Zeta"}, DrawString{pt(0), pt(0), "z"}, SetFontName{"Alpha"},
                                         DrawString{pt(0), pt(0), "a"}}}};
  auto none = [](std::string_view) { return false; };
  Result<void> r = validate_profile_font_embedding(pages, none, PdfProfile::Pdfa3a);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(),
            "pdf_profile=pdfa3a requires embedded fonts: the document's text is drawn in 'Alpha' (its CSS font-family), "
            "which is not embeddable: give it a font-family that names a font registered through font_dirs, "
            "font_files or a font asset");
  // With Alpha resolved, the check must go on to the next name instead of stopping at the first
  // one.
  auto only_alpha = [](std::string_view n) { return n == "Alpha"; };
  r = validate_profile_font_embedding(pages, only_alpha, PdfProfile::Pdfa3a);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().display().find("'Zeta'"), std::string::npos);
  auto all = [](std::string_view) { return true; };
  EXPECT_TRUE(validate_profile_font_embedding(pages, all, PdfProfile::Pdfa3a));
  // Tagged does not ask for embedded fonts, so even an empty predicate is accepted.
  EXPECT_TRUE(validate_profile_font_embedding(pages, {}, PdfProfile::Tagged));
  // Selecting a font is not using it. X is never drawn with, so this page passes under a profile
  // that does require embedding, again with an empty predicate.
  EXPECT_TRUE(validate_profile_font_embedding({Page{{SetFontName{"X"}}}}, {}, PdfProfile::Pdfa1b));
  // The first DrawString before any SetFontName draws in Helvetica.
  r = validate_profile_font_embedding({Page{{DrawString{pt(0), pt(0), "x"}}}}, none, PdfProfile::Pdfa1b);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().display().find("'Helvetica'"), std::string::npos);
}

TEST(FontEmbeddingCheck, NamesWhereTheFontWasChosen) {
  auto none = [](std::string_view) { return false; };
  const Command footer_begin = BeginArtifact{"Footer", true, true};
  // The commands become a single page, and the text in says must follow directly after the profile
  // prefix of the message. It may stop before the message ends.
  struct Case {
    std::vector<Command> commands;
    std::string says;
  };
  // Each case draws one string and the predicate refuses every name, so there is no doubt which
  // font is reported. In the third case the inner scope has no selector, so the search goes
  // outward and finds div.note.
  const std::vector<Case> cases = {
      // a running element names its option, also inside an element scope of the body
      {{footer_begin, SetFontName{"Courier"}, DrawString{pt(0), pt(0), "f"}, EndMarkedContent{}},
       "the footer is drawn in 'Courier', which is not embeddable: set footer_font_name to"},
      {{BeginArtifact{"Watermark", false, true}, BeginOptionalContent{"VDWM"}, DrawString{pt(0), pt(0), "w"}},
       "the watermark is drawn in 'Helvetica', which is not embeddable: set watermark_font_name to"},
      // body text names the innermost element that has a selector
      {{Meta{"__vd_diag_scope_begin", "flowable"}, Meta{"vd.owner.selector", "div.note"},
        Meta{"__vd_diag_scope_begin", "flowable"}, SetFontName{"Times-Roman"}, DrawString{pt(0), pt(0), "t"}},
       "the text of div.note is drawn in 'Times-Roman' (its CSS font-family)"},
      // a closed scope names nothing any more
      {{Meta{"__vd_diag_scope_begin", "flowable"}, Meta{"vd.owner.selector", "h1"},
        Meta{"__vd_diag_scope_end", "flowable"}, footer_begin, EndMarkedContent{}, DrawString{pt(0), pt(0), "x"}},
       "the document's text is drawn in 'Helvetica' (the default font, used where no font-family names a "
       "registered font)"},
      // the default font named by the CSS itself is its CSS font-family
      {{Meta{"font.named_by_css", "Helvetica"}, DrawString{pt(0), pt(0), "h"}},
       "the document's text is drawn in 'Helvetica' (its CSS font-family)"},
      // text that fell back from a family no font answers to names the family asked for
      {{Meta{"font.requested_name", "Arial"}, Meta{"font.fallback_reason", "unregistered_primary_fallback"},
        DrawString{pt(0), pt(0), "a"}},
       "the document's text is drawn in 'Helvetica' (its CSS font-family 'Arial' is not registered, so the default "
       "font is used)"},
  };
  for (const Case& c : cases) {
    Result<void> r = validate_profile_font_embedding({Page{c.commands}}, none, PdfProfile::Pdfa2b);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().display().find("pdfa2b requires embedded fonts: " + c.says), std::string::npos)
        << r.error().display();
  }
}

}  // namespace
}  // namespace vellumdex::pdf::test

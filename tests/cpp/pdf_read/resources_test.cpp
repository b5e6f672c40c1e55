#include <gtest/gtest.h>

#include "finalize/pdf_resources.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using test::Scratch;

TEST(Resources, CategoriesAndSkippedEntries) {
  Scratch s;
  EmbeddedFontMap embedded;
  const std::string form = s.ref("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
  auto r = resources_from_object(
      s.pdf(),
      s.indirect("<< /Font << /F1 << /Subtype /Type1 /BaseFont /Helvetica-Bold >> /F2 7 >> "
                 "/XObject << /Fm1 " + form + " /Direct << >> /Gone 999 0 R >> "
                 "/ColorSpace << /CS0 /DeviceCMYK /CS1 [/Lab << >>] >> "
                 "/ExtGState << /G1 << /ca 1.5 >> /G2 << /ca -0.2 /CA 0.5 >> /G3 5 >> >>"),
      embedded);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fonts.at("F1").name, "Helvetica-Bold");
  EXPECT_EQ(r->fonts.at("F2").name, "Helvetica");  // not a dictionary: the default resource
  // References are kept as they are; direct values are skipped, and a dangling reference reads as null (missing),
  // as viewers treat it.
  EXPECT_EQ(r->xobjects.size(), 1u);
  EXPECT_TRUE(r->xobjects.count("Fm1"));
  EXPECT_EQ(r->color_spaces.size(), 1u);
  EXPECT_EQ(r->ext_gstates.at("G1"), (ExtGStateAlpha{1, 1}));
  EXPECT_EQ(r->ext_gstates.at("G2"), (ExtGStateAlpha{0, 0.5f}));
  EXPECT_FALSE(r->ext_gstates.count("G3"));

  auto number = resources_from_object(s.pdf(), s.parse("12"), embedded);
  ASSERT_TRUE(number);
  EXPECT_TRUE(number->fonts.empty() && number->xobjects.empty());
}

TEST(Resources, FormEntriesWinWhenMerged) {
  PdfResources page, form;
  page.fonts["F1"] = default_font_resource("PageFont");
  page.fonts["F2"] = default_font_resource("Other");
  form.fonts["F1"] = default_font_resource("FormFont");
  page.ext_gstates["G"] = {0.5f, 0.5f};
  const PdfResources m = PdfResources::merged(page, form);
  EXPECT_EQ(m.fonts.at("F1").name, "FormFont");
  EXPECT_EQ(m.fonts.at("F2").name, "Other");
  EXPECT_EQ(m.ext_gstates.at("G"), (ExtGStateAlpha{0.5f, 0.5f}));
  EXPECT_EQ(page.fonts.at("F1").name, "PageFont");
}

TEST(Resources, EmbeddedProgramsByTaggedNameInOrderFound) {
  Scratch s;
  EmbeddedFontMap embedded;
  auto font = [&](const std::string& base, const std::string& program) {
    return "<< /Subtype /TrueType /BaseFont /" + base + " /FontDescriptor << /FontFile2 " + s.stream_ref(program) +
           " >> >>";
  };
  ASSERT_TRUE(resources_from_object(s.pdf(), s.parse("<< /Font << /F1 " + font("GHIJKL+X", "two") + " /F2 " +
                                                     font("ABCDEF+X", "one") + " >> >>"),
                                    embedded));
  ASSERT_TRUE(resources_from_object(s.pdf(), s.parse("<< /Font << /F1 " + font("ABCDEF+X", "later") + " >> >>"),
                                    embedded));
  // Two subsets of one face stay apart; the first program met under a name stays.
  ASSERT_EQ(embedded.in_order().size(), 2u);
  EXPECT_EQ(embedded.in_order()[0].first, "GHIJKL+X");
  EXPECT_EQ(embedded.in_order()[1].first, "ABCDEF+X");
  EXPECT_EQ(*embedded.find("ABCDEF+X"), "one");
  EXPECT_EQ(embedded.find("X"), nullptr);
}

}  // namespace
}  // namespace vellumdex::finalize

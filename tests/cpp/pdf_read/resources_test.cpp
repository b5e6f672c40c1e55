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
  const PdfResources& read = **r;
  EXPECT_EQ(read.fonts.at("F1")->name, "Helvetica-Bold");
  EXPECT_EQ(read.fonts.at("F2")->name, "Helvetica");  // not a dictionary: the default resource
  // References are kept as they are; direct values are skipped, and a dangling reference reads as null (missing),
  // as viewers treat it.
  EXPECT_EQ(read.xobjects.size(), 1u);
  EXPECT_TRUE(read.xobjects.count("Fm1"));
  EXPECT_EQ(read.color_spaces.size(), 1u);
  EXPECT_EQ(read.ext_gstates.at("G1"), (ExtGStateAlpha{1, 1}));
  EXPECT_EQ(read.ext_gstates.at("G2"), (ExtGStateAlpha{0, 0.5f}));
  EXPECT_FALSE(read.ext_gstates.count("G3"));

  auto number = resources_from_object(s.pdf(), s.parse("12"), embedded);
  ASSERT_TRUE(number);
  EXPECT_TRUE((*number)->fonts.empty() && (*number)->xobjects.empty());
}

TEST(Resources, AFormsEntriesShadowItsCallersWhichStayVisible) {
  PdfResources page, form;
  page.fonts["F1"] = std::make_shared<const PdfFontResource>(default_font_resource("PageFont"));
  page.fonts["F2"] = std::make_shared<const PdfFontResource>(default_font_resource("Other"));
  form.fonts["F1"] = std::make_shared<const PdfFontResource>(default_font_resource("FormFont"));
  page.ext_gstates["G"] = {0.5f, 0.5f};
  const PdfResourceScope on_page{&page};
  const PdfResourceScope in_form = on_page.drawn_with(&form);
  EXPECT_EQ((*in_form.find(&PdfResources::fonts, "F1"))->name, "FormFont");
  EXPECT_EQ((*in_form.find(&PdfResources::fonts, "F2"))->name, "Other");
  EXPECT_EQ(*in_form.find(&PdfResources::ext_gstates, "G"), (ExtGStateAlpha{0.5f, 0.5f}));
  EXPECT_EQ(in_form.find(&PdfResources::fonts, "F3"), nullptr);
  EXPECT_EQ((*on_page.find(&PdfResources::fonts, "F1"))->name, "PageFont");
  // A form without resources of its own draws with its caller's.
  EXPECT_EQ((*in_form.drawn_with(nullptr).find(&PdfResources::fonts, "F1"))->name, "FormFont");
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

TEST(Resources, ACacheReadsEachIndirectFontAndDictionaryOnce) {
  Scratch s;
  EmbeddedFontMap embedded;
  PdfObjectCache cache;
  const std::string font = s.ref("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
  auto shared = s.indirect("<< /Font << /F1 " + font + " >> >>");
  ASSERT_TRUE(resources_from_object(s.pdf(), shared, embedded, &cache));
  // Changing the objects afterwards shows what is read again: nothing, for objects the cache has met.
  s.pdf()->getObjectByID(std::stoi(font), 0).replaceKey("/BaseFont", s.parse("/Times-Roman"));
  auto again = resources_from_object(s.pdf(), shared, embedded, &cache);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *resources_from_object(s.pdf(), shared, embedded, &cache));  // the same reading, shared
  EXPECT_EQ((*again)->fonts.at("F1")->name, "Courier");
  // Another dictionary naming the same font object takes the font from the cache; a direct one is read anew.
  auto other = resources_from_object(s.pdf(), s.indirect("<< /Font << /F9 " + font + " >> >>"), embedded, &cache);
  ASSERT_TRUE(other);
  EXPECT_EQ((*other)->fonts.at("F9")->name, "Courier");
  auto uncached = resources_from_object(s.pdf(), s.indirect("<< /Font << /F1 " + font + " >> >>"), embedded);
  ASSERT_TRUE(uncached);
  EXPECT_EQ((*uncached)->fonts.at("F1")->name, "Times-Roman");
  EXPECT_EQ(cache.fonts.size(), 1u);
  EXPECT_EQ(cache.resources.size(), 2u);
  EXPECT_EQ(cache.counts.fonts_resolved, 1u);
}

}  // namespace
}  // namespace vellumdex::finalize

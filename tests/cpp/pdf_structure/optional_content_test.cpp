// Optional-content groups and the PDF/VT document part.
#include <gtest/gtest.h>

#include "pdf/pdf_optional_content.h"
#include "structure_test_support.h"

namespace vellumdex::pdf::test {
namespace {

std::vector<Command> layered(const std::string& name) {
  return {BeginOptionalContent{name}, DrawRect{pt(0), pt(0), pt(5), pt(5)}, EndMarkedContent{}};
}

TEST(OptionalContent, GroupsAreNamedOnceAndNumberedInNameOrder) {
  // "b" on page 1, "a" and "b" again on page 2, "VDWM" only inside a form.
  std::vector<Command> page2 = layered("a");
  for (Command& c : layered("b")) page2.push_back(std::move(c));
  std::vector<Command> page1 = layered("b");
  // Nothing on a page names VDWM directly, so its group is found only if the commands inside forms
  // are searched too.
  page1.push_back(DefineForm{"wm", pt(10), pt(10), layered("VDWM")});
  page1.push_back(DrawForm{pt(0), pt(0), pt(10), pt(10), "wm"});
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {page1, page2}), uncompressed()));
  // Leaf 4, content 5, page 6, form 7, content 8, page 9; groups 10 (VDWM), 11 (a), 12 (b).
  EXPECT_EQ(p.stream(5), "/OC /b BDC\n0 836.89 5 5 re\nf\nEMC\nq\n1 0 0 1 0 831.89 cm\n/Fm1 Do\nQ\n");
  // The y axis is turned over against the form's own height: 10 - 0 - 5 = 5. On the page the same
  // rectangle stands at 841.89 - 5 = 836.89.
  EXPECT_EQ(p.stream(7), "0 0 0 rg\n/OC /VDWM BDC\n0 5 5 5 re\nf\nEMC\n");
  EXPECT_EQ(p.object(10),
            "<< /Type /OCG /Name (VDWM) /Intent [/View /Design] /Usage << /View << /ViewState /ON >> /Print << "
            "/PrintState /ON >> >> >>");
  // Byte order puts capitals before small letters, so VDWM comes ahead of a and b.
  EXPECT_TRUE(contains(p.object(11), "/Name (a) "));
  EXPECT_TRUE(contains(p.object(12), "/Name (b) "));
  // Another group here would mean that "b" was written once for each page it is used on.
  EXPECT_EQ(p.object(13).find("<< /Type /OCG"), std::string::npos);
  EXPECT_TRUE(contains(p.object(3), " /Properties << /VDWM 10 0 R /a 11 0 R /b 12 0 R >> >>"));
  const std::string l = "10 0 R 11 0 R 12 0 R";
  EXPECT_TRUE(contains(p.object(1), " /OCProperties << /OCGs [" + l + "] /D << /Order [" + l + "] /ON [" + l +
                                        "] /AS [<< /Event /View /Category [/View] /OCGs [" + l +
                                        "] >> << /Event /Print /Category [/Print] /OCGs [" + l + "] >>] >> >> >>"));
}

TEST(OptionalContent, NamesAreEscapedAsNamesAndAsTextStrings) {
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {layered("Mark (d\xC3\xA9j\xC3\xA0)")}), uncompressed()));
  // In a name, the space, the parentheses and each byte outside ASCII become # and two hex digits,
  // so e acute, the UTF-8 bytes C3 A9, gives #C3#A9. The group's title is UTF-16 after a byte
  // order mark, where the same letter is 00E9.
  EXPECT_TRUE(contains(p.stream(5), "/OC /Mark#20#28d#C3#A9j#C3#A0#29 BDC\n"));
  EXPECT_TRUE(contains(p.object(7), "/Name <FEFF004D00610072006B00200028006400E9006A00E00029> "));
  // The resource key must be spelled exactly as the operand of BDC, or a reader finds no group for
  // the sequence.
  EXPECT_TRUE(contains(p.object(3), "/Properties << /Mark#20#28d#C3#A9j#C3#A0#29 7 0 R >>"));
}

TEST(OptionalContent, NoGroupsNoEntries) {
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {{DrawRect{pt(0), pt(0), pt(5), pt(5)}}})));
  EXPECT_FALSE(contains(p.bytes, "/OCProperties"));
  EXPECT_FALSE(contains(p.bytes, "/Properties"));
  EXPECT_FALSE(contains(p.bytes, "/OCG"));
  EXPECT_EQ(ocproperties_dict({}), "");
}

TEST(OptionalContent, WrittenUnderTaggedAndUntaggedProfiles) {
  // A profile that claims a standard names its default configuration and leaves out /AS, which PDF/A-2 and
  // later and PDF/UA forbid; without a claim the configuration keeps its usage application list.
  for (PdfProfile pr : all_profiles()) {
    if (pr == PdfProfile::Pdfa1a || pr == PdfProfile::Pdfa1b) continue;  // no optional content at all
    const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {layered("VDWM")}), profile_options(pr)));
    const std::string groups = p.object(1).substr(p.object(1).find("/OCProperties"));
    // The text starts at /OCProperties, so skipping the fixed opening and stopping at the first ]
    // leaves the one reference, say "7 0 R". It is read from the file because object numbers shift
    // with the profile.
    const size_t open = std::string("/OCProperties << /OCGs [").size();
    const std::string id = groups.substr(open, groups.find(']') - open);
    if (pr == PdfProfile::None || pr == PdfProfile::Tagged) {
      EXPECT_TRUE(contains(groups, "/D << /Order [" + id + "] /ON [" + id + "] /AS [")) << as_str(pr);
    } else {
      // The closing brackets right after /ON are part of the match, so a following /AS would fail
      // it.
      EXPECT_TRUE(contains(groups, "/OCProperties << /OCGs [" + id + "] /D << /Name (Default) /Order [" + id +
                                       "] /ON [" + id + "] >> >>"))
          << as_str(pr) << groups;
    }
  }
}

TEST(DocumentParts, OnePartSpansEveryPage) {
  PdfOptions o = profile_options(PdfProfile::Pdfvt1);
  ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {{}}), o));
  // Leaf 6, content 7, page 8.
  EXPECT_EQ(p.object(5), "<< /Type /DPart /Parent 4 0 R /Start 8 0 R >>");
  EXPECT_EQ(p.object(4), "<< /Type /DPartRoot /DPartRootNode 5 0 R /NodeNameList [/Document] >>");
  EXPECT_TRUE(contains(p.object(1), " /DPartRoot 4 0 R"));
  // Numbers and file order differ: part 5 is written ahead of its root 4.
  EXPECT_LT(p.offsets[5], p.offsets[4]);

  p = parse_pdf(write_pdf(make_document(a4(), {{}, {}, {}}), o));
  // Each page takes a content object and a page object, so three pages are 8, 10 and 12. /End
  // names the last page and is left out when the part holds one page.
  EXPECT_EQ(p.object(5), "<< /Type /DPart /Parent 4 0 R /Start 8 0 R /End 12 0 R >>");
  for (uint64_t page : {8, 10, 12}) EXPECT_TRUE(contains(p.object(page), " /DPart 5 0 R >>")) << page;
}

TEST(DocumentParts, NoPageNoPart) {
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {}), profile_options(PdfProfile::Pdfvt1)));
  EXPECT_EQ(p.object(4), "");
  EXPECT_EQ(p.object(5), "");
  EXPECT_FALSE(contains(p.object(1), "/DPartRoot"));
}

}  // namespace
}  // namespace vellumdex::pdf::test

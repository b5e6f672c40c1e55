// The tagged structure tree: element objects, kids, the parent tree, the PDF 2.0 Document wrapper, and the table
// header links in their attribute dictionaries.
#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "pdf/pdf_structure.h"
#include "structure_test_support.h"

namespace vellumdex::pdf::test {
namespace {

BeginTag tag(std::string role, std::optional<uint32_t> mcid) {
  BeginTag t;
  t.role = std::move(role);
  t.mcid = mcid;
  return t;
}

BeginTag group(std::string role) {
  BeginTag t;
  t.role = std::move(role);
  t.group_only = true;
  return t;
}

BeginTag cell(std::string role, uint32_t mcid, uint32_t table, uint16_t col, std::optional<std::string> scope = {}) {
  BeginTag t = tag(std::move(role), mcid);
  t.table_id = table;
  t.col_index = col;
  t.scope = std::move(scope);
  return t;
}

// A section holding a paragraph, after two graphics states that take objects 7 and 8, so that the tree starts
// at object 9 (leaf 4, content 5, page 6).
Document section_page() {
  return make_document(a4(), {{SetOpacity{0.5f, 1}, SetBlendMode{MixBlendMode::Multiply}, group("Sect"),
                               tag("P", 0), DrawRect{pt(10), pt(10), pt(50), pt(20)}, EndTag{}, EndTag{}}});
}

PdfOptions profile(PdfProfile p) {
  PdfOptions o = uncompressed();
  o.pdf_profile = p;
  return o;
}

TEST(StructureTree, TaggedSectionAndParagraphObjects) {
  const ParsedPdf p = parse_pdf(write_pdf(section_page(), profile(PdfProfile::Tagged)));
  EXPECT_EQ(p.object(9), "<< /Type /StructElem /S /Sect /P 12 0 R /Pg 6 0 R /K 10 0 R >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructElem /S /P /P 9 0 R /Pg 6 0 R /K 0 >>");
  EXPECT_EQ(p.object(11), "<< /Nums [0 [10 0 R]] >>");
  EXPECT_EQ(p.object(12), "<< /Type /StructTreeRoot /K [9 0 R] /ParentTree 11 0 R >>");
  EXPECT_TRUE(contains(p.object(1), " /StructTreeRoot 12 0 R /MarkInfo << /Marked true >> >>"));
  EXPECT_TRUE(contains(p.object(6), " /StructParents 0 /Tabs /S >>"));
  EXPECT_EQ(p.stream(5), "/GS1 gs\n/GS2 gs\n/Sect BMC\n/P <</MCID 0>> BDC\n10 811.89 50 20 re\nf\nEMC\nEMC\n");
}

TEST(StructureTree, NamespacedProfileWrapsTheTreeInADocumentElement) {
  const ParsedPdf p = parse_pdf(write_pdf(section_page(), profile(PdfProfile::Pdfua2)));
  EXPECT_EQ(p.object(9), "<< /Type /StructElem /S /Sect /P 13 0 R /Pg 6 0 R /K 10 0 R >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructElem /S /P /P 9 0 R /Pg 6 0 R /K 0 >>");
  EXPECT_EQ(p.object(11), "<< /Nums [0 [10 0 R]] >>");
  EXPECT_EQ(p.object(12), "<< /Type /StructTreeRoot /K [13 0 R] /ParentTree 11 0 R >>");
  EXPECT_EQ(p.object(13), "<< /Type /StructElem /S /Document /P 12 0 R /NS 14 0 R /K [9 0 R] >>");
  EXPECT_EQ(p.object(14), "<< /Type /Namespace /NS (http://iso.org/pdf2/ssn) >>");
  // Written in the order elements, parent tree, namespace, Document, root.
  EXPECT_LT(p.offsets[11], p.offsets[14]);
  EXPECT_LT(p.offsets[14], p.offsets[13]);
  EXPECT_LT(p.offsets[13], p.offsets[12]);
}

TEST(StructureTree, UntaggedDocumentStillGetsARoot) {
  const Document doc = make_document(a4(), {{}, {}});
  // Leaves 4; pages 5-6 and 7-8; the tree starts at 9.
  ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  EXPECT_EQ(p.object(9), "<< /Nums [0 [] 1 []] >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructTreeRoot /K [] /ParentTree 9 0 R >>");
  p = parse_pdf(write_pdf(doc, profile(PdfProfile::Pdfua2)));
  EXPECT_EQ(p.object(11), "<< /Type /StructElem /S /Document /P 10 0 R /NS 12 0 R /K [] >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructTreeRoot /K [11 0 R] /ParentTree 9 0 R >>");
}

TEST(StructureTree, UntaggedProfilesWriteNoTagsAndNoTree) {
  for (PdfProfile pr : {PdfProfile::None, PdfProfile::Pdfa2b}) {
    PdfOptions o = profile(pr);
    if (profile_requirements(pr).requires_output_intent) o.output_intent = test_output_intent();
    const ParsedPdf p = parse_pdf(write_pdf(section_page(), o));
    EXPECT_EQ(p.stream(5), "/GS1 gs\n/GS2 gs\n10 811.89 50 20 re\nf\n") << as_str(pr);
    EXPECT_FALSE(contains(p.bytes, "/StructTreeRoot")) << as_str(pr);
    EXPECT_FALSE(contains(p.bytes, "/StructParents")) << as_str(pr);
    EXPECT_FALSE(contains(p.bytes, "/Tabs")) << as_str(pr);
  }
}

TEST(StructureTree, KidsArrays) {
  std::vector<TagRecord> r(4);
  r[0].role = "Div";
  r[0].mcid = 7;
  r[1].role = "Span";
  r[1].parent = 0;
  r[1].mcid = 8;
  r[2].role = "Span";
  r[2].parent = 0;
  r[2].mcid = 9;
  r[3].role = "Sect";  // grouping, no children
  const StructureTreeObjects t = build_structure_tree(r, 10, {6}, false);
  EXPECT_TRUE(contains(t.objects[0].second, "/K [7 11 0 R 12 0 R] >>"));
  EXPECT_TRUE(contains(t.objects[1].second, "/K 8 >>"));
  EXPECT_TRUE(contains(t.objects[3].second, "/K [] >>"));
  EXPECT_EQ(t.objects[4].second, "<< /Nums [0 [null null null null null null null 10 0 R 11 0 R 12 0 R]] >>");
}

TEST(StructureTree, KidsPastTheArrayLimitGoIntoDivGroups) {
  // Limit 2: five top-level elements (groups of groups), the fourth a section whose own content runs over three
  // pages. Elements 10-14, parent tree 15, root 16, then the groups: a group's kids name it as their parent, and
  // marked content in a group is the group's in the parent tree.
  std::vector<TagRecord> r(5);
  for (uint32_t i = 0; i < 5; ++i) {
    r[i].role = "P";
    r[i].mcid = i;
  }
  r[3].role = "Sect";
  r[3].more_content = {{0, 1, std::nullopt, 4}, {0, 2, std::nullopt, 4}};
  const StructureTreeObjects t = build_structure_tree(r, 10, {6, 7, 8}, false, 2);
  EXPECT_EQ(t.extra_objects, 6u);
  std::map<uint64_t, std::string> o(t.objects.begin(), t.objects.end());
  EXPECT_EQ(o[13], "<< /Type /StructElem /S /Sect /P 21 0 R /Pg 6 0 R /K [17 0 R 18 0 R] >>");
  EXPECT_EQ(o[17], "<< /Type /StructElem /S /Div /P 13 0 R /Pg 6 0 R /K [3 << /Type /MCR /Pg 7 0 R /MCID 0 >>] >>");
  EXPECT_EQ(o[18], "<< /Type /StructElem /S /Div /P 13 0 R /Pg 6 0 R /K << /Type /MCR /Pg 8 0 R /MCID 0 >> >>");
  EXPECT_EQ(o[16], "<< /Type /StructTreeRoot /K [19 0 R 22 0 R] /ParentTree 15 0 R >>");
  EXPECT_EQ(o[19], "<< /Type /StructElem /S /Div /P 16 0 R /K [20 0 R 21 0 R] >>");
  EXPECT_EQ(o[20], "<< /Type /StructElem /S /Div /P 19 0 R /K [10 0 R 11 0 R] >>");
  EXPECT_EQ(o[21], "<< /Type /StructElem /S /Div /P 19 0 R /K [12 0 R 13 0 R] >>");
  EXPECT_EQ(o[22], "<< /Type /StructElem /S /Div /P 16 0 R /K 14 0 R >>");
  EXPECT_EQ(o[10], "<< /Type /StructElem /S /P /P 20 0 R /Pg 6 0 R /K 0 >>");
  EXPECT_EQ(o[14], "<< /Type /StructElem /S /P /P 22 0 R /Pg 6 0 R /K 4 >>");
  EXPECT_EQ(o[15], "<< /Nums [0 [10 0 R 11 0 R 12 0 R 17 0 R 14 0 R] 1 [17 0 R] 2 [18 0 R]] >>");
  // Without a limit nothing changes.
  EXPECT_EQ(build_structure_tree(r, 10, {6, 7, 8}, false).extra_objects, 0u);
}

TEST(StructureTree, ListItemsOutsideAListStandInListsOfTheirOwn) {
  // A Div holding: LI, LI, P, LI; an L holding an LI; a top-level LI. Elements 10-17, parent tree 18, root 19;
  // the lists made for the loose items are 20 (two items), 21 (one) and 22 (the top-level item).
  std::vector<TagRecord> r(8);
  const char* roles[] = {"Div", "LI", "LI", "P", "LI", "L", "LI", "LI"};
  const std::optional<size_t> parents[] = {std::nullopt, 0, 0, 0, 0, std::nullopt, 5, std::nullopt};
  for (uint32_t i = 0; i < 8; ++i) {
    r[i].role = roles[i];
    r[i].parent = parents[i];
    r[i].mcid = i;
  }
  const StructureTreeObjects t = build_structure_tree(r, 10, {6}, false);
  std::map<uint64_t, std::string> o(t.objects.begin(), t.objects.end());
  EXPECT_EQ(t.extra_objects, 3u);
  EXPECT_EQ(o[10], "<< /Type /StructElem /S /Div /P 19 0 R /Pg 6 0 R /K [0 20 0 R 13 0 R 21 0 R] >>");
  EXPECT_EQ(o[20], "<< /Type /StructElem /S /L /P 10 0 R /Pg 6 0 R /K [11 0 R 12 0 R] >>");
  EXPECT_EQ(o[21], "<< /Type /StructElem /S /L /P 10 0 R /Pg 6 0 R /K 14 0 R >>");
  EXPECT_EQ(o[11], "<< /Type /StructElem /S /LI /P 20 0 R /Pg 6 0 R /K 1 >>");
  EXPECT_EQ(o[14], "<< /Type /StructElem /S /LI /P 21 0 R /Pg 6 0 R /K 4 >>");
  EXPECT_EQ(o[16], "<< /Type /StructElem /S /LI /P 15 0 R /Pg 6 0 R /K 6 >>");  // in its list already
  EXPECT_EQ(o[19], "<< /Type /StructTreeRoot /K [10 0 R 15 0 R 22 0 R] /ParentTree 18 0 R >>");
  EXPECT_EQ(o[22], "<< /Type /StructElem /S /L /P 19 0 R /Pg 6 0 R /K 17 0 R >>");

  // Past the array limit (2) a run of items makes lists of at most two, and a list that goes into a Div group
  // names the group as its parent. Elements 10-14 (a Div and four items), parent tree 15, root 16; lists 17-18,
  // the Div groups 19 (the Div's first mark and the first list) and 20 (the second list).
  std::vector<TagRecord> many(5);
  many[0].role = "Div";
  many[0].mcid = 0;
  for (uint32_t i = 1; i < 5; ++i) {
    many[i].role = "LI";
    many[i].parent = 0;
    many[i].mcid = i;
  }
  const StructureTreeObjects g = build_structure_tree(many, 10, {6}, false, 2);
  std::map<uint64_t, std::string> m(g.objects.begin(), g.objects.end());
  EXPECT_EQ(m[17], "<< /Type /StructElem /S /L /P 19 0 R /Pg 6 0 R /K [11 0 R 12 0 R] >>");
  EXPECT_EQ(m[18], "<< /Type /StructElem /S /L /P 20 0 R /Pg 6 0 R /K [13 0 R 14 0 R] >>");
  EXPECT_EQ(m[19], "<< /Type /StructElem /S /Div /P 10 0 R /Pg 6 0 R /K [0 17 0 R] >>");
  EXPECT_EQ(m[20], "<< /Type /StructElem /S /Div /P 10 0 R /Pg 6 0 R /K 18 0 R >>");
  EXPECT_EQ(m[10], "<< /Type /StructElem /S /Div /P 16 0 R /Pg 6 0 R /K [19 0 R 20 0 R] >>");
  EXPECT_EQ(m[11], "<< /Type /StructElem /S /LI /P 17 0 R /Pg 6 0 R /K 1 >>");
}

TEST(StructureTree, ATableWithoutABodyWritesItsHeaderAndFooterAsBodies) {
  // Table > THead > TR, Table > TFoot; a second table with a body keeps its header.
  std::vector<TagRecord> r(6);
  const char* roles[] = {"Table", "THead", "TR", "TFoot", "Table", "THead"};
  const std::optional<size_t> parents[] = {std::nullopt, 0, 1, 0, std::nullopt, 4};
  for (size_t i = 0; i < 6; ++i) {
    r[i].role = roles[i];
    r[i].parent = parents[i];
  }
  r.push_back(r[5]);
  r[6].role = "TBody";
  const StructureTreeObjects t = build_structure_tree(r, 10, {6}, false);
  EXPECT_TRUE(contains(t.objects[1].second, "/S /TBody /P 10 0 R"));
  EXPECT_TRUE(contains(t.objects[2].second, "/S /TR /P 11 0 R"));
  EXPECT_TRUE(contains(t.objects[3].second, "/S /TBody /P 10 0 R"));
  EXPECT_TRUE(contains(t.objects[5].second, "/S /THead /P 14 0 R"));
}

TEST(StructureTree, AlternateTextIsATextString) {
  std::vector<TagRecord> r(2);
  r[0].role = "Figure";
  r[0].mcid = 0;
  r[0].alt = "A (red) box";
  r[1].role = "Figure";
  r[1].mcid = 1;
  r[1].alt = "caf\xC3\xA9";
  const StructureTreeObjects t = build_structure_tree(r, 1, {9}, false);
  EXPECT_EQ(t.objects[0].second, "<< /Type /StructElem /S /Figure /P 4 0 R /Pg 9 0 R /K 0 /Alt (A \\(red\\) box) >>");
  EXPECT_TRUE(contains(t.objects[1].second, "/Alt <FEFF00630061006600E9> >>")) << t.objects[1].second;
}

TEST(StructureTree, TagsNeverNestAcrossPages) {
  // A tag left open on page 1 is no parent on page 2; an EndTag with nothing open still closes a sequence in the
  // stream.
  const Document doc = make_document(a4(), {{tag("Div", 0)}, {tag("P", 0), EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Leaf 4, content 5, page 6; page 2: content 7, page 8; tree from 9.
  EXPECT_EQ(p.stream(7), "/P <</MCID 0>> BDC\nEMC\nEMC\n");
  EXPECT_EQ(p.object(9), "<< /Type /StructElem /S /Div /P 12 0 R /Pg 6 0 R /K 0 >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructElem /S /P /P 12 0 R /Pg 8 0 R /K 0 >>");
  EXPECT_EQ(p.object(11), "<< /Nums [0 [9 0 R] 1 [10 0 R]] >>");
  EXPECT_EQ(p.object(12), "<< /Type /StructTreeRoot /K [9 0 R 10 0 R] /ParentTree 11 0 R >>");
}

TEST(StructureTree, TagsInAFormAreElementsWithTheirContentInTheForm) {
  // The form's elements hang below the element open where it is defined; their marked content stays in the
  // form's stream, named by a reference to the stream and by the form's own parent-tree entry; the placement
  // of the form stands in a marked-content sequence.
  std::vector<Command> form_cmds = {tag("P", 5), DrawRect{pt(0), pt(0), pt(5), pt(5)}, EndTag{}};
  const Document doc = make_document(a4(), {{group("Sect"), DefineIsolatedForm{"f", pt(10), pt(10), form_cmds},
                                             DrawForm{pt(0), pt(0), pt(10), pt(10), "f"}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Leaf 4, content 5, page 6, form 7; tree from 8.
  EXPECT_TRUE(contains(p.object(7), " /StructParents 1073741824")) << p.object(7);
  EXPECT_EQ(p.stream(7), "0 0 0 rg\n/P <</MCID 5>> BDC\n0 5 5 5 re\nf\nEMC\n");
  EXPECT_EQ(p.stream(5), "/Sect BMC\n/P BMC\nq\n1 0 0 1 0 831.89 cm\n/Fm1 Do\nQ\nEMC\nEMC\n");
  EXPECT_EQ(p.object(8), "<< /Type /StructElem /S /Sect /P 11 0 R /Pg 6 0 R /K 9 0 R >>");
  EXPECT_EQ(p.object(9),
            "<< /Type /StructElem /S /P /P 8 0 R /Pg 6 0 R /K << /Type /MCR /Pg 6 0 R /Stm 7 0 R /MCID 5 >> >>");
  EXPECT_EQ(p.object(10), "<< /Nums [0 [] 1073741824 [null null null null null 9 0 R]] >>");

  // Without a structure tree the form is as it always was.
  const ParsedPdf plain = parse_pdf(write_pdf(doc, uncompressed()));
  EXPECT_FALSE(contains(plain.object(7), "StructParents"));
  EXPECT_EQ(plain.stream(7), "0 0 0 rg\n0 5 5 5 re\nf\n");
}

TEST(StructureTree, ArtifactsHoldNoStructure) {
  // Page furniture: a tag inside an artifact marks and records nothing, nor do the tags of a form made inside
  // one; a tag after the artifact is an element again.
  std::vector<Command> form_cmds = {tag("P", 0), DrawRect{pt(0), pt(0), pt(5), pt(5)}, EndTag{}};
  const Document doc = make_document(
      a4(), {{BeginArtifact{std::nullopt, true}, tag("P", 1), DefineForm{"f", pt(10), pt(10), form_cmds},
              DrawForm{pt(0), pt(0), pt(10), pt(10), "f"}, EndTag{}, EndMarkedContent{}, tag("P", 2), EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Leaf 4, content 5, page 6, form 7; tree from 8.
  EXPECT_EQ(p.stream(7), "0 0 0 rg\n0 5 5 5 re\nf\n");
  EXPECT_EQ(p.stream(5),
            "/Artifact BMC\nq\n1 0 0 1 0 831.89 cm\n/Fm1 Do\nQ\nEMC\n/P <</MCID 2>> BDC\nEMC\n");
  EXPECT_EQ(p.object(8), "<< /Type /StructElem /S /P /P 10 0 R /Pg 6 0 R /K 2 >>");
  EXPECT_EQ(p.object(9), "<< /Nums [0 [null null 8 0 R]] >>");
}

BeginTag part(std::string role, std::optional<uint32_t> mcid, std::optional<uint32_t> row = {},
              std::optional<uint16_t> col = {}) {
  BeginTag t = mcid ? tag(std::move(role), mcid) : group(std::move(role));
  t.table_id = 1;
  t.row_index = row;
  t.col_index = col;
  return t;
}

TEST(StructureTree, ATableOverPagesIsOneElement) {
  // Page 1 holds row 0 and the top of row 1; page 2 the rest of row 1 and row 2. The parts met again are the
  // elements of page 1: their children and marked content follow, the later content by reference to its page.
  const Document doc = make_document(
      a4(), {{part("Table", {}), part("TBody", {}), part("TR", {}, 0), part("TD", 0, 0, 0), EndTag{}, EndTag{},
              part("TR", {}, 1), part("TD", 1, 1, 0), EndTag{}, EndTag{}, EndTag{}, EndTag{}},
             {part("Table", {}), part("TBody", {}), part("TR", {}, 1), part("TD", 0, 1, 0), EndTag{}, EndTag{},
              part("TR", {}, 2), part("TD", 1, 2, 0), EndTag{}, EndTag{}, EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Leaf 4, content 5, page 6; page 2: content 7, page 8; tree from 9: Table, TBody, TR 0, TD, TR 1, TD, TR 2,
  // TD; parent tree 17, root 18.
  EXPECT_EQ(p.object(9), "<< /Type /StructElem /S /Table /P 18 0 R /Pg 6 0 R /K 10 0 R >>");
  EXPECT_EQ(p.object(10), "<< /Type /StructElem /S /TBody /P 9 0 R /Pg 6 0 R /K [11 0 R 13 0 R 15 0 R] >>");
  EXPECT_EQ(p.object(14),
            "<< /Type /StructElem /S /TD /P 13 0 R /Pg 6 0 R /K [1 << /Type /MCR /Pg 8 0 R /MCID 0 >>] >>");
  EXPECT_EQ(p.object(16), "<< /Type /StructElem /S /TD /P 15 0 R /Pg 8 0 R /K 1 >>");
  EXPECT_EQ(p.object(17), "<< /Nums [0 [12 0 R 14 0 R] 1 [14 0 R 16 0 R]] >>");
  EXPECT_EQ(p.object(18), "<< /Type /StructTreeRoot /K [9 0 R] /ParentTree 17 0 R >>");
  // Both pages' streams still open and close every sequence.
  EXPECT_EQ(p.stream(7),
            "/Table BMC\n/TBody BMC\n/TR BMC\n/TD <</MCID 0>> BDC\nEMC\nEMC\n/TR BMC\n/TD <</MCID 1>> BDC\n"
            "EMC\nEMC\nEMC\nEMC\n");
}

// The writer looks up every table part it meets in a hash map: parts of different tables must hash apart, even
// those that hold only a table id (no row, no column), or tagging n tables costs n squared lookups.
TEST(StructureTree, TablePartKeysOfManyTablesHashApart) {
  constexpr uint32_t kTables = 12000;
  struct Shape {
    uint64_t row;
    uint32_t col;
    const char* role;
  };
  const Shape shapes[] = {{UINT64_MAX, UINT32_MAX, "Table"}, {UINT64_MAX, UINT32_MAX, "TBody"},
                          {0, UINT32_MAX, "TR"}, {0, 0, "TD"}};
  for (const Shape& shape : shapes) {
    std::unordered_set<size_t> hashes;
    for (uint32_t table = 0; table < kTables; ++table) {
      hashes.insert(TablePartKeyHash{}(TablePartKey{0, table, shape.row, shape.col, shape.role}));
    }
    // 64-bit hashes of 12,000 distinct keys: a collision at all would be a fault of the mixing.
    EXPECT_EQ(hashes.size(), kTables) << shape.role;
  }
  // The same holds across the documents of a batch and the rows of one table.
  std::unordered_set<size_t> hashes;
  for (size_t document = 0; document < 100; ++document) {
    for (uint64_t row = 0; row < 100; ++row) hashes.insert(TablePartKeyHash{}(TablePartKey{document, 7, row, 0, "TD"}));
  }
  EXPECT_EQ(hashes.size(), 10000u);
}

TEST(StructureTree, AContinuingTagGoesOnThePreviousElementOfItsRole) {
  BeginTag item = group("LI"), body = group("LBody");
  item.continues = body.continues = true;
  BeginTag label = group("Lbl");
  label.continues = true;  // no Lbl closed before it under the item: a new element
  const Document doc = make_document(
      a4(), {{group("L"), group("LI"), group("LBody"), tag("P", 0), EndTag{}, EndTag{}, EndTag{}, item, body,
              tag("P", 1), EndTag{}, EndTag{}, label, EndTag{}, EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Tree from 7: L, LI, LBody, P, P, then the item's second element: the Lbl.
  EXPECT_EQ(p.object(8), "<< /Type /StructElem /S /LI /P 7 0 R /Pg 6 0 R /K [9 0 R 12 0 R] >>");
  EXPECT_EQ(p.object(9), "<< /Type /StructElem /S /LBody /P 8 0 R /Pg 6 0 R /K [10 0 R 11 0 R] >>");
  EXPECT_EQ(p.object(12), "<< /Type /StructElem /S /Lbl /P 8 0 R /Pg 6 0 R /K [] >>");
}

TEST(StructureTree, ATagThatMarksNothingClosesNothing) {
  BeginTag bare;
  bare.role = "Span";
  const Document doc = make_document(a4(), {{bare, tag("P", 0), EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  EXPECT_EQ(p.stream(5), "/P <</MCID 0>> BDC\nEMC\n");
  EXPECT_EQ(p.object(7), "<< /Type /StructElem /S /Span /P 10 0 R /Pg 6 0 R /K 8 0 R >>");
}

TEST(StructureTree, GroupOnlyTagsFillNoParentTreeSlot) {
  const Document doc = make_document(a4(), {{group("Table"), group("TR"), tag("TD", 0), EndTag{}, EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  EXPECT_EQ(p.object(10), "<< /Nums [0 [9 0 R]] >>");
}

TEST(TableHeaders, ScopeNamesAndHeaderIdsInTheTableAttributes) {
  // Header row then data row, as a table with id 3 is tagged; the data cell of column 1 comes before its
  // header in record order on purpose, and a later page repeats the header row with the same table id.
  const Document doc = make_document(
      a4(), {{group("Table"), group("TR"), cell("TH", 0, 3, 0, "ColGroup"), EndTag{}, cell("TD", 1, 3, 1),
              EndTag{}, cell("TH", 2, 3, 1, "col"), EndTag{}, EndTag{}, group("TR"), cell("TD", 3, 3, 0), EndTag{},
              cell("td", 4, 3, 0), EndTag{}, cell("TD", 5, 4, 0), EndTag{}, EndTag{}, EndTag{}},
             {group("Table"), cell("TH", 0, 3, 0, "Row"), EndTag{}, cell("TD", 1, 3, 0), EndTag{}, EndTag{}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, profile(PdfProfile::Tagged)));
  // Leaf 4, pages 5-6 and 7-8, elements from 9 in record order.
  const uint64_t th0 = 11, td1 = 12, th1 = 13, td0 = 15, lower_td = 16, other_table = 17, th_again = 19, td_again = 20;
  EXPECT_EQ(p.object(th0),
            "<< /Type /StructElem /S /TH /P 10 0 R /Pg 6 0 R /K 0 /ID (TH11) /A << /O /Table /Scope /Column >> >>");
  EXPECT_EQ(p.object(td1),
            "<< /Type /StructElem /S /TD /P 10 0 R /Pg 6 0 R /K 1 /A << /O /Table /Headers [(TH13)] >> >>");
  EXPECT_TRUE(contains(p.object(th1), "/ID (TH13) /A << /O /Table /Scope /Column >> >>"));
  EXPECT_TRUE(contains(p.object(td0), "/A << /O /Table /Headers [(TH11)] >> >>"));
  EXPECT_FALSE(contains(p.object(lower_td), "/A "));
  EXPECT_FALSE(contains(p.object(other_table), "/A "));
  // The repeated header keeps its own id and scope; the first header of the column still heads it.
  EXPECT_TRUE(contains(p.object(th_again), "/ID (TH19) /A << /O /Table /Scope /Row >> >>"));
  EXPECT_TRUE(contains(p.object(td_again), "/A << /O /Table /Headers [(TH11)] >> >>"));
  // Every id is found from the root, keys in byte order.
  EXPECT_TRUE(contains(p.object(22), " /IDTree << /Names [(TH11) 11 0 R (TH13) 13 0 R (TH19) 19 0 R] >> >>"))
      << p.object(22);
  EXPECT_FALSE(contains(p.bytes, "/Headers [1"));
}

TEST(TableHeaders, LinksStayWithinTheirDocument) {
  // Table ids restart with every document, so two documents of one output both hold table 1: each data cell is
  // headed by the header cell of its own document.
  const Document doc = make_document(a4(), {{group("Table"), cell("TH", 0, 1, 0, "col"), EndTag{}, cell("TD", 1, 1, 0),
                                             EndTag{}, EndTag{}}});
  const LoggedOutput out = write_logged({doc, doc}, profile(PdfProfile::Tagged));
  const ParsedPdf p = parse_pdf(out.bytes);
  // Leaf 4, pages 5-6 and 7-8, elements from 9 in record order: Table, TH, TD of each document.
  EXPECT_TRUE(contains(p.object(10), "/ID (TH10)")) << p.object(10);
  EXPECT_TRUE(contains(p.object(11), "/Headers [(TH10)]")) << p.object(11);
  EXPECT_TRUE(contains(p.object(13), "/ID (TH13)")) << p.object(13);
  EXPECT_TRUE(contains(p.object(14), "/Headers [(TH13)]")) << p.object(14);
}

TEST(TableHeaders, ScopeSpellings) {
  struct Case {
    const char* scope;
    std::optional<std::string_view> name;
  };
  for (const Case& c : std::vector<Case>{{"col", "Column"},
                                         {"Column", "Column"},
                                         {"ColGroup", "Column"},
                                         {"colgroup", "Column"},
                                         {"ROW", "Row"},
                                         {"RowGroup", "Row"},
                                         {"both", "Both"},
                                         {"", std::nullopt},
                                         {"auto", std::nullopt},
                                         {"columns", std::nullopt}}) {
    EXPECT_EQ(table_scope_name(c.scope), c.name) << c.scope;
  }
  // An unknown scope writes no attribute at all.
  std::vector<TagRecord> r(1);
  r[0].role = "TH";
  r[0].mcid = 0;
  r[0].scope = "sideways";
  EXPECT_EQ(build_structure_tree(r, 1, {9}, false).objects[0].second,
            "<< /Type /StructElem /S /TH /P 3 0 R /Pg 9 0 R /K 0 /ID (TH1) >>");
}

}  // namespace
}  // namespace vellumdex::pdf::test

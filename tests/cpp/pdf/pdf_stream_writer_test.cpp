/*
 * Writes small documents through PdfStreamWriter and reads the bytes back to check object numbers,
 * dictionaries, file order and refusals. Creation checks the options and page size before it
 * writes the header; add_document then draws pages, and finish adds the resources, page tree,
 * catalog, cross-reference table and trailer. Since the file is written in one forward pass,
 * object numbers for things written last, such as the catalog, are fixed at the start. Many
 * expected strings depend on that numbering, so one extra object early in the file shifts the
 * numbers in many tests.
 */
#include "pdf/pdf_stream_writer.h"

#include <gtest/gtest.h>

#include "pdf_test_support.h"

namespace vellumdex::pdf::test {
namespace {

std::vector<Command> red_rect() {
  return {SetFillColor{Color{1, 0, 0}}, DrawRect{pt(10), pt(20), pt(100), pt(50)}};
}

// Objects 1 to 3 are the catalog, the page tree root and the shared resources, and 4 is the first
// leaf of the tree. Each page then takes two numbers, content first: 5 and 6, then 7 and 8. /Size
// is 9 because it also counts object 0.
TEST(PdfStreamWriter, TwoPagesGetTheFixedObjectNumbering) {
  const std::string bytes = write_pdf(make_document(a4(), {red_rect(), red_rect()}), uncompressed());
  const ParsedPdf p = parse_pdf(bytes);
  // The second line holds four bytes above 127, which tell transfer programs that the file is
  // binary. Both lines together are the 15 bytes written at creation.
  EXPECT_EQ(bytes.substr(0, 15), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
  EXPECT_EQ(p.size, 9u);
  // Layout measures y down from the top, PDF up from the bottom, and re wants the lower edge:
  // 841.89 - 20 - 50 = 771.89.
  EXPECT_EQ(p.stream(5), "1 0 0 rg\n10 771.89 100 50 re\nf\n");
  EXPECT_EQ(p.stream(7), "1 0 0 rg\n10 771.89 100 50 re\nf\n");
  // The three content lines take 9 + 20 + 2 = 31 bytes. The line feed before endstream is not
  // counted.
  EXPECT_EQ(p.object(5).substr(0, 22), "<< /Length 31 >>\nstrea");
  EXPECT_EQ(p.object(6),
            "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595.28 841.89] /Resources 3 0 R /Contents 5 0 R >>");
  EXPECT_EQ(p.object(8),
            "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595.28 841.89] /Resources 3 0 R /Contents 7 0 R >>");
  EXPECT_EQ(p.object(4), "<< /Type /Pages /Parent 2 0 R /Count 2 /Kids [6 0 R 8 0 R] >>");
  EXPECT_EQ(p.object(2), "<< /Type /Pages /Count 2 /Kids [4 0 R] >>");
  EXPECT_EQ(p.object(3), "<< /Font <<  >> >>");
  EXPECT_EQ(p.object(1), "<< /Type /Catalog /Pages 2 0 R >>");
  // Objects come in the order of the forward pass: pages, then resources, page tree, catalog.
  EXPECT_LT(p.offsets[8], p.offsets[3]);
  EXPECT_LT(p.offsets[3], p.offsets[4]);
  EXPECT_LT(p.offsets[4], p.offsets[2]);
  EXPECT_LT(p.offsets[2], p.offsets[1]);
  const size_t trailer = bytes.find("trailer\n");
  EXPECT_EQ(bytes.substr(trailer, 34), "trailer\n<< /Size 9 /Root 1 0 R >>\n");
}

TEST(PdfStreamWriter, EmptyWriterHasAnEmptyPageTree) {
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, {});
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->finish());
  const ParsedPdf p = parse_pdf(bytes);
  // Objects 1 to 3 plus object 0. Without a page no leaf is opened, so number 4 is not used.
  EXPECT_EQ(p.size, 4u);
  EXPECT_EQ(p.object(2), "<< /Type /Pages /Count 0 /Kids [] >>");
  EXPECT_EQ(p.object(3), "<< /Font <<  >> >>");
  // Object 0 heads the list of free entries, and it points to itself because no other number is
  // free.
  EXPECT_NE(bytes.find("xref\n0 4\n0000000000 65535 f \n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\n%%EOF");
}

TEST(PdfStreamWriter, PageTreeLeavesHoldAtMost256Pages) {
  // One page more than a leaf holds. The first 256 pages use 512 numbers, so the second leaf gets
  // its number only when page 257 arrives, and 518 is that page's content.
  std::vector<std::vector<Command>> pages(257);
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), pages)));
  // First leaf 4, pages 5..516 (content, page); second leaf 517 with page 519.
  EXPECT_EQ(p.object(2), "<< /Type /Pages /Count 257 /Kids [4 0 R 517 0 R] >>");
  EXPECT_EQ(p.object(517), "<< /Type /Pages /Parent 2 0 R /Count 1 /Kids [519 0 R] >>");
  EXPECT_NE(p.object(4).find("/Count 256 "), std::string::npos);
}

TEST(PdfStreamWriter, ContentStreamsAreCompressedFromTheThreshold) {
  // The two pages lie on either side of the limit: 127 bytes stay as they are, 128 are deflated.
  std::vector<Command> c127(62, Command(ClosePath{}));  // 62 x "h\n" + "f*\n" = 127 bytes
  c127.push_back(FillEvenOdd{});
  std::vector<Command> c128(64, Command(ClosePath{}));  // 64 x "h\n" = 128 bytes
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {c127, c128})));
  EXPECT_EQ(p.object(5).substr(0, 21), "<< /Length 127 >>\nstr");
  EXPECT_EQ(p.stream(5).size(), 127u);
  // The first ">>" ends the dictionary because a content stream's dictionary has no other one
  // nested in it.
  const std::string dict = p.object(7).substr(0, p.object(7).find(">>") + 2);
  // Skips the 8 characters of "\nstream\n" after the dictionary and drops the 10 of "\nendstream"
  // at the end, which leaves the deflated bytes that /Length must count.
  const std::string data = p.object(7).substr(dict.size() + 8, p.object(7).size() - dict.size() - 8 - 10);
  EXPECT_EQ(dict, "<< /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>");
  std::string expected;
  for (int i = 0; i < 64; ++i) expected += "h\n";
  EXPECT_EQ(p.stream(7), expected);
}

}  // namespace
}  // namespace vellumdex::pdf::test

namespace vellumdex::pdf::test {
namespace {

TEST(PdfStreamWriter, ProfilesShapeHeaderAndPageDictionaries) {
  const Document doc = make_document(a4(), {{}, {}});
  {
    PdfOptions o;
    o.pdf_profile = PdfProfile::Pdfua1;
    const ParsedPdf p = parse_pdf(write_pdf(doc, o));
    // /StructParents is the page's own key into the structure tree, so it has to differ from page
    // to page; here it counts up from 0.
    EXPECT_NE(p.object(6).find("/Contents 5 0 R /StructParents 0 /Tabs /S >>"), std::string::npos);
    EXPECT_NE(p.object(8).find("/Contents 7 0 R /StructParents 1 /Tabs /S >>"), std::string::npos);
  }
  {
    PdfOptions o;
    o.pdf_profile = PdfProfile::Pdfa1b;
    o.output_intent = test_output_intent();
    const ParsedPdf p = parse_pdf(write_pdf(doc, o));
    EXPECT_EQ(p.object(6).find("/StructParents"), std::string::npos);
    EXPECT_EQ(p.object(6).find("/Tabs"), std::string::npos);
  }
  {
    PdfOptions o;
    o.pdf_profile = PdfProfile::Pdfx4;
    o.output_intent = test_output_intent();
    const ParsedPdf p = parse_pdf(write_pdf(doc, o));
    // No box is set in the options, so the trim, bleed and crop boxes all repeat the media box.
    EXPECT_EQ(p.object(6),
              "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595.28 841.89] /TrimBox [0 0 595.28 841.89] "
              "/BleedBox [0 0 595.28 841.89] /CropBox [0 0 595.28 841.89] /Resources 3 0 R /Contents 5 0 R >>");
  }
  {
    PdfOptions o;
    o.pdf_profile = PdfProfile::Pdfa4;
    o.output_intent = test_output_intent();
    // An explicit 1.7 does not win over a profile that needs 2.0.
    o.pdf_version = PdfVersion::Pdf17;
    EXPECT_EQ(write_pdf(doc, o).substr(0, 9), "%PDF-2.0\n");
  }
}

TEST(PdfStreamWriter, DocumentPartProfileReservesObjectsFourAndFive) {
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfvt1;
  o.output_intent = test_output_intent();
  // Objects 4 and 5 are taken for the document parts before any page exists, which moves the first
  // leaf from 4 to 6.
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {{}}), o));
  // Leaf 6, content 7, page 8; the page refers to the document part.
  EXPECT_NE(p.object(8).find("/Contents 7 0 R /DPart 5 0 R >>"), std::string::npos);
  EXPECT_EQ(p.object(2), "<< /Type /Pages /Count 1 /Kids [6 0 R] >>");

  // With no page the two reserved numbers are never written: they are free entries, linked from object 0.
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, o);
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->finish());
  // Metadata 6, ICC profile 7, output intent 8 and Info 9 follow them.
  EXPECT_NE(bytes.find("xref\n0 10\n0000000004 65535 f \n"), std::string::npos);
  EXPECT_NE(bytes.find(" n \n0000000005 00000 f \n0000000000 00000 f \n"), std::string::npos);
  EXPECT_NE(bytes.find("trailer\n<< /Size 10 "), std::string::npos);
  parse_pdf(bytes);
}

TEST(PdfStreamWriter, CatalogLanguageIsATextString) {
  PdfOptions o;
  o.document_lang = "en-US";
  EXPECT_EQ(parse_pdf(write_pdf(make_document(a4(), {}), o)).object(1),
            "<< /Type /Catalog /Pages 2 0 R /Lang (en-US) >>");
  // Text outside PDFDocEncoding is written as UTF-16BE in hex behind the mark FEFF, so "s" becomes
  // 0073 and the last letter 040B.
  o.document_lang = "sr-\xD0\x8B";  // a Cyrillic letter: not PDFDocEncoding
  // Setting a title is what brings /DisplayDocTitle into the catalog.
  o.document_title = "T";
  EXPECT_EQ(parse_pdf(write_pdf(make_document(a4(), {}), o)).object(1),
            "<< /Type /Catalog /Pages 2 0 R /Lang <FEFF00730072002D040B> /ViewerPreferences << /DisplayDocTitle true "
            ">> >>");
}

TEST(PdfStreamWriter, PageSizesMayDifferByAHundredthOfAPoint) {
  const Document first = make_document(a4(), {{}});
  // A difference of 10 thousandths of a point is still accepted, and 11 is refused.
  const Document close = make_document(Size{a4().width, a4().height + mpt(10)}, {{}});
  const Document off = make_document(Size{a4().width, a4().height - mpt(11)}, {{}});
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, {});
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->add_document(0, first));
  ASSERT_TRUE(w->add_document(1, close));
  Result<void> r = w->add_document(2, off);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "io error: mixed page sizes are not supported in a single PDF stream");
  EXPECT_EQ(w->page_count(), 2u);  // the earlier pages stay written
  // Object 6 is the first document's page, and its bytes are in the buffer although finish was not
  // called.
  EXPECT_NE(bytes.find("6 0 obj\n"), std::string::npos);
}

TEST(PdfStreamWriter, EmbeddingProfilesRefuseTextWithoutAFontRegistry) {
  const Document doc = make_document(a4(), {{DrawString{pt(10), pt(10), "Hi"}}});
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfua1;
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, o);
  ASSERT_TRUE(w);
  Result<void> r = w->add_document(0, doc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "pdf_profile=pdfua1 requires a font registry for embedded font resolution");
  // The 15 bytes are the header from creation. The fonts are checked before a page is drawn, so a
  // refused document leaves no objects behind.
  EXPECT_EQ(bytes.size(), 15u);  // nothing of the document was written

  // Neither profile asks for embedded fonts, so the same text goes through.
  for (PdfProfile p : {PdfProfile::None, PdfProfile::Tagged}) {
    o.pdf_profile = p;
    EXPECT_TRUE(try_write({doc}, o, a4()));
  }
}

TEST(PdfStreamWriter, OutputIntentCheckRunsBeforeAnyByteIsWritten) {
  PdfOptions o;
  o.pdf_profile = PdfProfile::Pdfa2b;
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, o);
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().display(), "io error: pdfa2b requires an output intent");
  // Not even the header may reach the sink when the options are refused.
  EXPECT_TRUE(bytes.empty());
}

TEST(PdfStreamWriter, PageSizesOutsidePdfsRangeAreRefused) {
  // The limit is 14400 points, or 14400000 in the thousandths used here. That value passes and one
  // more fails, while a side of a single thousandth is still large enough.
  const struct {
    Pt width, height;
    bool ok;
  } cases[] = {
      {mpt(0), mpt(100000), false},       {mpt(-595280), a4().height, false}, {a4().width, mpt(0), false},
      {mpt(14400001), mpt(1000), false},  {mpt(1000), mpt(20000000), false},  {mpt(14400000), mpt(1), true},
  };
  for (const auto& c : cases) {
    std::string bytes;
    auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), c.width, c.height, nullptr, {});
    EXPECT_EQ(static_cast<bool>(w), c.ok) << c.width.to_millis() << " x " << c.height.to_millis();
    if (!w) {
      EXPECT_NE(w.error().display().find("page size"), std::string::npos) << w.error().display();
      EXPECT_TRUE(bytes.empty());
    }
  }
}

// Whatever a page leaves open is closed at its end, so every BDC and BMC has its EMC; a form alike.
// Page contents are deflated in batches. An object written while a page is drawn (a form), a page too small to
// deflate, more pages than one batch and a second document must all keep the file order of writing each page at
// once, with every offset right and the counts summed.
TEST(PdfStreamWriter, BatchedPageDeflateKeepsFileOrderAroundOtherWrites) {
  std::vector<std::vector<Command>> pages;
  for (int i = 0; i < 70; ++i) {
    std::vector<Command> page;
    if (i == 40) page.push_back(DefineForm{"f", pt(10), pt(10), red_rect()});
    // A rectangle takes about 20 bytes of content, so one stays far below the 128-byte limit and
    // eight, about 160 bytes, pass it.
    const int rects = i == 5 ? 1 : 8 + i % 3;  // page 5 stays below the deflate threshold
    for (int k = 0; k < rects; ++k) page.push_back(DrawRect{pt(i), pt(k), pt(10), pt(10)});
    pages.push_back(std::move(page));
  }
  const Document doc = make_document(a4(), pages);
  // Two more pages from a second document bring the total to 72, still within a single leaf.
  const Document second = make_document(a4(), {pages[7], pages[8]});

  std::string bytes;
  Result<PdfStreamWriter> w =
      PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, {});
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->add_document(0, doc));
  ASSERT_TRUE(w->add_document(1, second));
  // Read before finish, so the counters cover just the page contents and the form.
  const uint64_t compressed = w->compressed_streams(), raw = w->content_raw_bytes();
  const uint64_t encoded = w->content_encoded_bytes();
  ASSERT_TRUE(w->finish());
  const ParsedPdf p = parse_pdf(bytes);
  // The same documents without compression serve as the reference for what each stream must
  // contain.
  Result<std::string> plain_bytes = try_write({doc, second}, uncompressed(), a4());
  ASSERT_TRUE(plain_bytes);
  const ParsedPdf plain = parse_pdf(*plain_bytes);

  // Pages in tree order, each with its content stream.
  std::vector<uint64_t> page_ids, content_ids;
  const std::string kids = p.object(4);
  // Walks the entries of "/Kids [6 0 R 8 0 R]": reads a number, steps over the 4 characters of " 0
  // R" and then over the space, if another entry follows.
  for (size_t at = kids.find("/Kids [") + 7; at < kids.size() && kids[at] != ']';) {
    const size_t end = kids.find(" 0 R", at);
    page_ids.push_back(std::stoull(kids.substr(at, end - at)));
    at = end + 4;
    if (kids[at] == ' ') ++at;
  }
  ASSERT_EQ(page_ids.size(), 72u);
  uint64_t form_id = 0, raw_sum = 0, encoded_sum = 0;
  // The form's number depends on when it was drawn, so it is looked up by its subtype.
  for (uint64_t id = 1; id < p.size; ++id) {
    if (p.object(id).find("/Subtype /Form") != std::string::npos) form_id = id;
  }
  ASSERT_NE(form_id, 0u);
  for (size_t i = 0; i < page_ids.size(); ++i) {
    const std::string page = p.object(page_ids[i]);
    const size_t at = page.find("/Contents ") + 10;
    content_ids.push_back(std::stoull(page.substr(at)));
    const uint64_t c = content_ids.back();
    // Using the same number in both files also checks that compression does not change the
    // numbering.
    EXPECT_EQ(p.stream(c), plain.stream(c)) << "page " << i;
    EXPECT_EQ(p.object(c).find("/FlateDecode") != std::string::npos, i != 5) << "page " << i;
    raw_sum += p.stream(c).size();
    const std::string obj = p.object(c);
    const size_t len = obj.find("/Length ") + 8;
    encoded_sum += std::stoull(obj.substr(len));
    // Together with the check against the previous page below, this makes one chain through the
    // file: content, its page, next content, next page.
    EXPECT_LT(p.offsets[c], p.offsets[page_ids[i]]) << "page " << i;
    if (i > 0) {
      EXPECT_LT(p.offsets[page_ids[i - 1]], p.offsets[c]) << "page " << i;
    }
  }
  // The form is written while page 40 is drawn: after page 39, before page 40's content.
  EXPECT_LT(p.offsets[page_ids[39]], p.offsets[form_id]);
  EXPECT_LT(p.offsets[form_id], p.offsets[content_ids[40]]);
  // 72 pages less the small page 5. The form's 31 bytes are below the limit too, so it adds to the
  // byte counts but not to this one.
  EXPECT_EQ(compressed, 71u);
  EXPECT_EQ(raw, raw_sum + p.stream(form_id).size());
  EXPECT_EQ(encoded, encoded_sum + std::stoull(p.object(form_id).substr(p.object(form_id).find("/Length ") + 8)));
  // The library reads it back too.
  TempDir dir;
  write_file(dir.path() / "batched.pdf", bytes);
  EXPECT_EQ(run_quiet("qpdf --check '" + (dir.path() / "batched.pdf").string() + "'"), 0);
}

TEST(PdfStreamWriter, MarkedContentLeftOpenIsClosedAtTheEndOfTheStream) {
  BeginTag tag;
  tag.role = "P";
  tag.mcid = 0;
  // Three scopes are opened and none is closed, so each EMC in the output has to come from the
  // writer.
  const std::vector<Command> open = {BeginOptionalContent{"Layer"}, BeginArtifact{"Watermark"}, tag,
                                     DrawRect{pt(10), pt(10), pt(5), pt(5)}};
  for (PdfProfile profile : {PdfProfile::None, PdfProfile::Tagged}) {
    PdfOptions o = uncompressed();
    o.pdf_profile = profile;
    std::vector<Command> page = open;
    // The form is defined while the page's own scopes are still open. Marked content must balance
    // within its own stream, so the form may not leave its closing to the page.
    page.push_back(DefineForm{"f", pt(10), pt(10), open});
    const std::string bytes = write_pdf(make_document(a4(), {page}), o);
    const ParsedPdf p = parse_pdf(bytes);
    for (uint64_t id = 1; id < p.size; ++id) {
      const std::string obj = p.object(id);
      // Metadata is a stream of XML, not of drawing operators, so it is left out.
      if (obj.find("stream") == std::string::npos || obj.find("/Type /Metadata") != std::string::npos) continue;
      const std::string content = p.stream(id);
      size_t opens = 0, closes = 0;
      // BDC and BMC follow their operands, hence the leading space in the search, while EMC has
      // none. Moving on by one keeps the next search from finding the same match again.
      for (size_t at = 0; (at = content.find(" BDC\n", at)) != std::string::npos; ++at) ++opens;
      for (size_t at = 0; (at = content.find(" BMC\n", at)) != std::string::npos; ++at) ++opens;
      for (size_t at = 0; (at = content.find("EMC\n", at)) != std::string::npos; ++at) ++closes;
      EXPECT_EQ(opens, closes) << as_str(profile) << " object " << id << ":\n" << content;
    }
  }
}

}  // namespace
}  // namespace vellumdex::pdf::test

// XMP metadata, the information dictionary, output intents, the seed file and the file identifier.
#include <gtest/gtest.h>

#include "pdf/pdf_document_info.h"
#include "pdf/pdf_output_intent.h"
#include "pdf/pdf_xmp.h"
#include "structure_test_support.h"

namespace vellumdex::pdf::test {
namespace {

// Checks the metadata of a PDF against exact text, first from the builder functions alone and then
// in whole files made by write_pdf and taken apart by parse_pdf. The profile decides which XMP
// identification block, information entries, output intent subtype and extra files are expected.
// Object numbers in the expectations follow the order in which the writer hands them out, so an
// object added earlier shifts those after it. Dates are fixed at 1970 and the identifier comes
// from the document's own data, so equal input must give equal bytes.
TEST(Xmp, WholePacketWithLanguageAndTitle) {
  EXPECT_EQ(build_xmp_metadata(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "en", "A <b> & \"c\""),
            "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreateDate=\"1970-01-01T00:00:00Z\" "
            "xmp:ModifyDate=\"1970-01-01T00:00:00Z\" xmp:MetadataDate=\"1970-01-01T00:00:00Z\"/>\n"
            "<rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"VellumDex\" "
            "pdf:PDFVersion=\"1.7\"/>\n"
            "<rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"2\" "
            "pdfaid:conformance=\"B\"/>\n"
            "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:language><rdf:Bag><rdf:li>en"
            "</rdf:li></rdf:Bag></dc:language></rdf:Description>\n"
            "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt>"
            "<rdf:li xml:lang=\"x-default\">A &lt;b&gt; &amp; &quot;c&quot;</rdf:li></rdf:Alt></dc:title>"
            "</rdf:Description>\n"
            "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
}

TEST(Xmp, IdentificationBlockOfEachProfile) {
  const std::string a = "<rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" ";
  const std::string x = "<rdf:Description xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\"><pdfxid:GTS_PDFXVersion>"
                        "PDF/X-4</pdfxid:GTS_PDFXVersion></rdf:Description>\n";
  // Print files also say they are not trapped, and who they are.
  const std::string print = "<rdf:Description xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
                            "xmpMM:DocumentID=\"uuid:a&amp;b\" xmpMM:VersionID=\"1\" "
                            "xmpMM:RenditionClass=\"default\"/>\n";
  const std::string ua = "<rdf:Description xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\" ";
  // The two wtpdf profiles are identified by a declaration that names a URI, not by a part number,
  // and their blocks differ in that URI alone.
  auto declaration = [](const std::string& uri) {
    return "<rdf:Description rdf:about=\"\" xmlns:pdfd=\"http://pdfa.org/declarations/\"><pdfd:declarations>"
           "<rdf:Bag><rdf:li rdf:parseType=\"Resource\"><pdfd:conformsTo>" +
           uri + "</pdfd:conformsTo></rdf:li></rdf:Bag></pdfd:declarations></rdf:Description>\n";
  };
  // Each string is all that may stand between the version line and the end of the packet. It is
  // empty for Tagged, which has metadata but no identification block.
  const std::vector<std::pair<PdfProfile, std::string>> cases = {
      {PdfProfile::Pdfa1a, a + "pdfaid:part=\"1\" pdfaid:conformance=\"A\"/>\n"},
      {PdfProfile::Pdfa1b, a + "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"},
      {PdfProfile::Pdfa2a, a + "pdfaid:part=\"2\" pdfaid:conformance=\"A\"/>\n"},
      {PdfProfile::Pdfa2u, a + "pdfaid:part=\"2\" pdfaid:conformance=\"U\"/>\n"},
      {PdfProfile::Pdfa3a, a + "pdfaid:part=\"3\" pdfaid:conformance=\"A\"/>\n"},
      {PdfProfile::Pdfa3b, a + "pdfaid:part=\"3\" pdfaid:conformance=\"B\"/>\n"},
      {PdfProfile::Pdfa3u, a + "pdfaid:part=\"3\" pdfaid:conformance=\"U\"/>\n"},
      {PdfProfile::Pdfa4, a + "pdfaid:part=\"4\" pdfaid:rev=\"2020\"/>\n"},
      {PdfProfile::Pdfa4e, a + "pdfaid:part=\"4\" pdfaid:conformance=\"E\" pdfaid:rev=\"2020\"/>\n"},
      {PdfProfile::Pdfa4f, a + "pdfaid:part=\"4\" pdfaid:conformance=\"F\" pdfaid:rev=\"2020\"/>\n"},
      {PdfProfile::Pdfx4, print + x},
      {PdfProfile::Pdfua1, ua + "pdfuaid:part=\"1\"/>\n"},
      {PdfProfile::Pdfua2, ua + "pdfuaid:part=\"2\" pdfuaid:rev=\"2024\"/>\n"},
      {PdfProfile::Pdfvt1, print + x + "<rdf:Description xmlns:pdfvtid=\"http://www.npes.org/pdfvt/ns/id/\" "
                               "pdfvtid:GTS_PDFVTVersion=\"PDF/VT-1\" "
                               "pdfvtid:GTS_PDFVTModDate=\"1970-01-01T00:00:00Z\"/>\n"},
      {PdfProfile::Wtpdf1r, declaration("http://pdfa.org/declarations/wtpdf#reuse1.0")},
      {PdfProfile::Wtpdf1a, declaration("http://pdfa.org/declarations/wtpdf#accessibility1.0")},
      {PdfProfile::Tagged, ""},
  };
  for (const auto& [profile, block] : cases) {
    // Language and title are left out, so no dc blocks follow the identification. The & in the
    // document id must be written as &amp;, which shows in the two print profiles, the ones that
    // expect a DocumentID.
    const std::string packet =
        build_xmp_metadata(profile, PdfVersion::Pdf17, std::nullopt, std::nullopt, "uuid:a&b");
    // pdfx4 and pdfvt1 add pdf:Trapped to the version line, so the text to search for depends on
    // the profile.
    const bool printed = profile == PdfProfile::Pdfx4 || profile == PdfProfile::Pdfvt1;
    const std::string version =
        printed ? "pdf:PDFVersion=\"1.7\" pdf:Trapped=\"False\"/>\n" : "pdf:PDFVersion=\"1.7\"/>\n";
    ASSERT_TRUE(contains(packet, version)) << as_str(profile);
    // This relies on the ASSERT above: if find failed, npos plus the length would wrap round to a
    // small offset and the comparison would start in the wrong place.
    const size_t at = packet.find(version) + version.size();
    // The whole rest of the packet is compared, so a block too many fails just as a missing one
    // does.
    EXPECT_EQ(packet.substr(at, packet.size() - at), block + "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
        << as_str(profile);
  }
  EXPECT_TRUE(contains(build_xmp_metadata(PdfProfile::Pdfa4, PdfVersion::Pdf20, {}, {}),
                       "pdf:PDFVersion=\"2.0\"/>\n"));
  // These two lines measure the literals spelled here, not a packet: 34 characters up to "wtpdf",
  // then 9 for "#reuse1.0" or 17 for "#accessibility1.0".
  EXPECT_EQ(std::string_view("http://pdfa.org/declarations/wtpdf#reuse1.0").size(), 43u);
  EXPECT_EQ(std::string_view("http://pdfa.org/declarations/wtpdf#accessibility1.0").size(), 51u);
}

TEST(Xmp, XmlTextEscapes) {
  // All five XML special characters are escaped, while the two-byte letter and the line feed pass
  // unchanged.
  EXPECT_EQ(escape_xml_text("a&b<c>d\"e'f \xC3\xA9\n"), "a&amp;b&lt;c&gt;d&quot;e&apos;f \xC3\xA9\n");
  // /Length counts the 4 bytes of "<x/>" and leaves out the line end before endstream.
  EXPECT_EQ(metadata_stream_object("<x/>"), "<< /Type /Metadata /Subtype /XML /Length 4 >>\nstream\n<x/>\nendstream");
}

TEST(InfoDictionary, EntriesPerProfile) {
  EXPECT_EQ(info_object("T", PdfProfile::None), "<< /Title (T) >>");
  EXPECT_EQ(info_object(std::nullopt, PdfProfile::Pdfx4), "<< /GTS_PDFXVersion (PDF/X-4) /Trapped /False >>");
  // The title is a PDF string here, so <, & and > stay as they are, unlike in the XMP packet.
  // pdfvt1 carries the PDF/X-4 entries as well as its own.
  EXPECT_EQ(info_object("A<&>", PdfProfile::Pdfvt1),
            "<< /Title (A<&>) /GTS_PDFXVersion (PDF/X-4) /Trapped /False /GTS_PDFVTVersion (PDF/VT-1) >>");
  // A title outside ASCII becomes UTF-16BE in hex behind the byte order mark FEFF: the UTF-8 bytes
  // C3 9C are U+00DC, hence 00DC.
  EXPECT_EQ(info_object("\xC3\x9C", PdfProfile::Pdfa2b), "<< /Title <FEFF00DC> >>");
}

TEST(InfoDictionary, WhenTheWriterWritesIt) {
  struct Case {
    PdfProfile profile;
    bool title;
    bool info;
  };
  // A title brings an information dictionary, except under the two PDF/A-4 profiles listed. The
  // print profiles have one even without a title, since they put their version and /Trapped there.
  for (const Case& c : std::vector<Case>{{PdfProfile::None, true, true},
                                         {PdfProfile::None, false, false},
                                         {PdfProfile::Pdfa2b, true, true},
                                         {PdfProfile::Pdfa2b, false, false},
                                         {PdfProfile::Pdfa4f, true, false},
                                         {PdfProfile::Pdfa4, true, false},
                                         {PdfProfile::Pdfx4, false, true},
                                         {PdfProfile::Pdfvt1, false, true}}) {
    PdfOptions o = profile_options(c.profile);
    if (c.title) o.document_title = "Report";
    const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {{}}), o));
    EXPECT_EQ(contains(p.bytes, "/Root 1 0 R /Info "), c.info) << as_str(c.profile) << c.title;
    // The viewer preference follows the title alone: pdfa4 has it without an information
    // dictionary, and pdfx4 has the dictionary without it.
    EXPECT_EQ(contains(p.object(1), "/ViewerPreferences << /DisplayDocTitle true >>"), c.title) << as_str(c.profile);
  }
}

TEST(OutputIntents, DictionaryAndProfileStream) {
  OutputIntent oi = test_output_intent();
  // The profile chooses the subtype, not the intent: the same intent gives GTS_PDFA1 here and
  // GTS_PDFX under the print profiles below.
  EXPECT_EQ(output_intent_object(oi, 9, PdfProfile::Pdfua1),
            "<< /Type /OutputIntent /S /GTS_PDFA1 /DestOutputProfile 9 0 R /OutputConditionIdentifier (Custom) "
            "/OutputCondition (Custom) /RegistryName (http://www.color.org) /Info (Custom) >>");
  // One letter outside ASCII turns the entire string into UTF-16BE hex, so the plain "Coated "
  // before it also takes four digits a character.
  oi.info = "Coated \xC3\xA9";
  EXPECT_TRUE(contains(output_intent_object(oi, 9, PdfProfile::Pdfvt1), "/S /GTS_PDFX "));
  EXPECT_TRUE(contains(output_intent_object(oi, 9, PdfProfile::Pdfx4), "/Info <FEFF0043006F00610074006500640020"
                                                                         "00E9> >>"));

  // Under pdfua1 a configured intent is written after the metadata; under none it is not written at all.
  PdfOptions o = uncompressed();
  o.pdf_profile = PdfProfile::Pdfua1;
  o.output_intent = test_output_intent();
  ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {}), o));
  // Resources 3, root 2, tree 4 (parent tree) and 5 (root), metadata 6, ICC 7, intent 8.
  EXPECT_TRUE(contains(p.object(6), "<< /Type /Metadata /Subtype /XML /Length "));
  // The profile data begins with a NUL, so the string is built with its length of 4; from the bare
  // literal it would come out empty. /N is the number of colour components.
  EXPECT_EQ(p.object(7), std::string("<< /N 3 /Length 4 >>\nstream\n") + std::string("\0\1\2\3", 4) + "\nendstream");
  EXPECT_TRUE(contains(p.object(8), "/S /GTS_PDFA1 /DestOutputProfile 7 0 R "));
  EXPECT_TRUE(contains(p.object(1), " /Metadata 6 0 R /OutputIntents [8 0 R]"));
  // The intent is still set in o, so this shows that the profile, not the option, decides whether
  // it is written.
  o.pdf_profile = PdfProfile::None;
  p = parse_pdf(write_pdf(make_document(a4(), {}), o));
  EXPECT_FALSE(contains(p.bytes, "OutputIntent"));
  EXPECT_FALSE(contains(p.bytes, "/Metadata"));
  EXPECT_FALSE(contains(p.bytes, "/ID"));
}

TEST(OutputIntents, CmykOutputRefusesAnRgbIntent) {
  PdfOptions o = profile_options(PdfProfile::Pdfx4);
  o.color_space = PdfColorSpace::Cmyk;
  Result<std::string> r = try_write({make_document(a4(), {{}})}, o, a4());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "io error: pdfx4 output intent n_components must be 4 for color_space cmyk (got 3)");
  // Changing the declared count is enough for the write to succeed: the check compares
  // n_components with the colour space, and the profile data stays as it was.
  o.output_intent->n_components = 4;
  EXPECT_TRUE(try_write({make_document(a4(), {{}})}, o, a4()));
  // The earlier checks keep their order: a missing identifier is reported first.
  o.output_intent->n_components = 3;
  // A single space counts as empty. With n_components back at 3 both checks would fail, so the
  // message shows which one runs first.
  o.output_intent->identifier = " ";
  r = try_write({}, o, a4());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "io error: pdfx4 output intent identifier cannot be empty");
  // RGB output with the same intent is fine.
  o = profile_options(PdfProfile::Pdfa1b);
  EXPECT_TRUE(try_write({}, o, a4()));
}

TEST(SeedFile, Pdfa4fAssociatedFile) {
  PdfOptions o = profile_options(PdfProfile::Pdfa4f);
  o.document_title = "Seeded";
  // The seed text is 54 bytes with its full stop and without a line end, and /Size and /Length
  // must both say so.
  const ParsedPdf p = parse_pdf(write_pdf(make_document(a4(), {}), o));
  // Resources 3, root 2, metadata 4, ICC 5, intent 6, file 7, specification 8, names 9; no Info.
  EXPECT_EQ(p.object(7),
            "<< /Type /EmbeddedFile /Subtype /text#2Fplain /Params << /Size 54 /CreationDate (D:19700101000000Z) "
            "/ModDate (D:19700101000000Z) >> /Length 54 >>\nstream\n"
            "VellumDex deterministic PDF/A-4f associated file seed.\nendstream");
  EXPECT_EQ(p.object(8),
            "<< /Type /Filespec /F (vellumdex-pdfa4f-seed.txt) /UF (vellumdex-pdfa4f-seed.txt) /Desc (VellumDex "
            "PDF/A-4f associated file seed) /AFRelationship /Data /EF << /F 7 0 R /UF 7 0 R >> >>");
  // 189 characters with each "{id}" standing for the number.
  EXPECT_EQ(pdfa4f_seed_file_spec_object(7).size() - 2 + 2 * std::string("{id}").size(), 189u);
  EXPECT_EQ(p.object(9), "<< /Names [(vellumdex-pdfa4f-seed.txt) 8 0 R] >>");
  // The catalog must lead to the file in two ways: through the name tree in object 9 and directly
  // to the file specification, object 8, in /AF.
  EXPECT_TRUE(contains(p.object(1), " /Names << /EmbeddedFiles 9 0 R >> /AF [8 0 R]"));
  EXPECT_TRUE(contains(p.object(4), "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Seeded</rdf:li>"));
  EXPECT_FALSE(contains(p.bytes, "/Root 1 0 R /Info"));
  // Objects 1 to 9 plus number 0, which the PDF cross-reference table reserves, make 10, so no
  // object follows the name tree.
  EXPECT_EQ(p.size, 10u);
}

TEST(FileIdentifier, DependsOnTheDocumentsOwnDataOnly) {
  const std::string id = deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "en", "T", 1, 9, 1234);
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(id, deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "en", "T", 1, 9, 1234));
  // Each 16-digit half is compared on its own, so a field that reached just one half of the
  // identifier would fail.
  auto halves_differ = [&](const std::string& other) {
    return id.substr(0, 16) != other.substr(0, 16) && id.substr(16) != other.substr(16);
  };
  EXPECT_TRUE(halves_differ(deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "en", "U", 1, 9, 1234)));
  EXPECT_TRUE(halves_differ(deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "en", "T", 2, 9, 1234)));
  EXPECT_TRUE(halves_differ(deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf20, "en", "T", 1, 9, 1234)));
  // pdfa2u and pdfa2b share the part number and differ in conformance, which must be enough to
  // change the identifier.
  EXPECT_TRUE(halves_differ(deterministic_file_id(PdfProfile::Pdfa2u, PdfVersion::Pdf17, "en", "T", 1, 9, 1234)));
  // Fields are separated: moving a character from the language to the title changes the identifier.
  EXPECT_TRUE(halves_differ(deterministic_file_id(PdfProfile::Pdfa2b, PdfVersion::Pdf17, "e", "nT", 1, 9, 1234)));

  // In the file: both halves twice, and the same document gives the same trailer.
  PdfOptions o = profile_options(PdfProfile::Pdfa2b);
  o.document_title = "T";
  const std::string a = write_pdf(make_document(a4(), {{}}), o);
  EXPECT_EQ(a, write_pdf(make_document(a4(), {{}}), o));
  const size_t at = a.find(" /ID [<");
  ASSERT_NE(at, std::string::npos);
  // " /ID [<" is 7 characters long, so the first 32 digits start at 7 and end before 39. The three
  // characters "> <" follow, which puts the second copy at 42.
  EXPECT_EQ(a.substr(at + 7, 32), a.substr(at + 42, 32));
}

}  // namespace
}  // namespace vellumdex::pdf::test

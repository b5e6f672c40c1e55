#include <gtest/gtest.h>
#include <zlib.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "finalize/pdf_page_list.h"
#include "finalize/pdf_page_text.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::finalize {

// Failure messages show pieces as text (found by argument-dependent lookup, so outside the unnamed namespace).
void PrintTo(const PdfTextPiece& p, std::ostream* os) {
  *os << (p.is_error ? "error \"" : "text \"") << p.text << '"';
}

namespace {

using Handle = QPDFObjectHandle;

const char* const kFonts =
    "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >>";

// A PDF with one page per content text, the fonts /F1 and /F2 on every page; `edit` may add objects (forms) and
// change pages before the file is written.
std::string make_pdf(const std::vector<std::string>& contents,
                     const std::function<void(QPDF&, std::vector<Handle>&)>& edit = {}) {
  QPDF pdf;
  pdf.emptyPDF();
  Handle pages = pdf.getRoot().getKey("/Pages");
  std::vector<Handle> kids;
  for (const auto& content : contents) {
    Handle page = pdf.makeIndirectObject(Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Contents", Handle::newStream(&pdf, content));
    page.replaceKey("/Resources", Handle::parse(std::string("<< /Font ") + kFonts + " >>"));
    page.replaceKey("/Parent", pages);
    kids.push_back(page);
  }
  pages.replaceKey("/Kids", Handle::newArray(kids));
  pages.replaceKey("/Count", Handle::newInteger(static_cast<long long>(kids.size())));
  if (edit) edit(pdf, kids);
  QPDFWriter w(pdf);
  w.setOutputMemory();
  w.write();
  auto buf = w.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
}

PdfTextPiece text(std::string t) { return PdfTextPiece{false, std::move(t)}; }
PdfTextPiece error(std::string t) { return PdfTextPiece{true, std::move(t)}; }

std::vector<PdfPageTextPieces> pieces_of(const std::string& bytes) {
  auto r = extract_pdf_text_pieces_from_bytes(bytes);
  EXPECT_TRUE(r) << (r ? "" : r.error().payload());
  return r ? *r : std::vector<PdfPageTextPieces>{};
}

// A form XObject holding `content`, with `resources` when given; returns its reference text "N 0 R".
std::string add_form(QPDF& pdf, const std::string& content, const std::string& resources = "") {
  Handle form = Handle::newStream(&pdf, content);
  form.getDict().replaceKey("/Type", Handle::newName("/XObject"));
  form.getDict().replaceKey("/Subtype", Handle::newName("/Form"));
  form.getDict().replaceKey("/BBox", Handle::parse("[0 0 612 792]"));
  if (!resources.empty()) form.getDict().replaceKey("/Resources", Handle::parse(&pdf, resources));
  return std::to_string(form.getObjectID()) + " 0 R";
}

void set_xobjects(Handle page, QPDF& pdf, const std::string& dict) {
  page.getKey("/Resources").replaceKey("/XObject", Handle::parse(&pdf, dict));
}

TEST(PdfPageText, PieceGranularity) {
  struct Case {
    const char* content;
    PdfPageTextPieces expected;
  };
  const std::vector<Case> cases = {
      {"BT /F1 12 Tf 72 700 Td (Hello) Tj ET", {text("Hello\n")}},
      // A font selection closes the running piece before text that starts a line; text going on with its line
      // in another font stays in the line's piece.
      {"BT /F1 12 Tf 72 700 Td (A) Tj /F2 9 Tf (B) Tj ET BT 72 680 Td (C) Tj /F1 12 Tf 0 -20 Td (D) Tj ET",
       {text("AB\nC\n"), text("D\n")}},
      // Text before any font, and in a font the resources lack, is left out.
      {"BT (x) Tj /F1 12 Tf (y) Tj /F9 12 Tf (z) Tj ET", {text("y\n")}},
      // ' and " begin a line; TJ joins its strings (a small adjustment is kerning, a wide one a word gap).
      {"BT /F1 12 Tf (a) Tj (b) ' 1 2 (c) \" [(d) 80 (e) -250 (f)] TJ ET", {text("a\nb\ncde f\n")}},
      // Q gives back the font that was selected at q.
      {"q BT /F1 12 Tf 72 700 Td (a) Tj ET Q BT 72 680 Td (b) Tj ET BT /F2 8 Tf 72 660 Td (c) Tj ET",
       {text("a\n"), text("c\n")}},
      // Operators without their operand give an error where they stand.
      {"BT /F1 12 Tf (a) Tj 5 Tj (b) Tj [(c)] ' /F1 1 Tf (d) TJ ET",
       {text("a\n"), error("Tj without a string operand"), text("b\n"), error("' without a string operand"),
        error("TJ without an array operand")}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto pages = pieces_of(make_pdf({c.content}));
    ASSERT_EQ(pages.size(), 1u) << c.content;
    EXPECT_EQ(pages[0], c.expected) << c.content;
  }
}

// Producers that write a whole page in one text object set lines and cells apart only by moving the text
// position; the jumps become line feeds and spaces inside the piece, so words do not run together.
TEST(PdfPageText, PositionJumpsInsideOneTextObjectSeparateWords) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // /F1 has no widths: each code advances half an em (6 units at size 12).
  const std::vector<Case> cases = {
      {"BT /F1 12 Tf 72 700 Td (Hello) Tj 0 -14 Td (World) Tj ET", "Hello\nWorld\n"},
      {"BT /F1 12 Tf 14 TL 72 700 Td (one) Tj T* (two) Tj 0 -14 TD (three) Tj T* (four) Tj ET",
       "one\ntwo\nthree\nfour\n"},
      // A cell a word gap along the same baseline goes on with the line; one further than a few ems, and one far
      // back to the left, start lines of their own.
      {"BT /F1 12 Tf 72 700 Td (Cell A) Tj 40 0 Td (Cell B) Tj 100 0 Td (far) Tj -150 0 Td (left) Tj ET",
       "Cell A Cell B\nfar\nleft\n"},
      // A run placed where the one before ended continues the word; a run already ending in a space adds none.
      {"BT /F1 12 Tf 72 700 Td (ab) Tj 12 0 Td (cd) Tj (x ) Tj 50 0 Td (y) Tj ET", "abcdx y\n"},
      // Scaled text matrices with a unit font size, as some producers write them: distances count in ems.
      {"BT /F1 1 Tf 20 0 0 20 72 700 Tm (Big) Tj 20 0 0 20 110 700 Tm (Same) Tj 10 0 0 10 72 650 Tm (small) Tj ET",
       "Big Same\nsmall\n"},
      // A new text object far along the baseline (a next cell) starts a line of its own.
      {"BT /F1 12 Tf 72 700 Td (a) Tj ET BT 300 700 Td (b) Tj ET", "a\nb\n"},
      // Letters and spaces in text objects of their own, spaced apart (letter-spacing, word-spacing), and letters
      // drawn a little closer than their advance, continue the line; the next baseline starts another.
      {"BT /F1 12 Tf 72 700 Td (a) Tj ET BT /F1 12 Tf 79 700 Td (b) Tj ET BT /F1 12 Tf 86 700 Td ( ) Tj ET "
       "BT /F1 12 Tf 96 700 Td (c) Tj ET BT /F1 12 Tf 101 700 Td (d) Tj ET BT 72 686 Td (e) Tj ET",
       "ab cd\ne\n"},
      // A list marker and its item's text, a word gap apart, are one line.
      {"BT /F1 12 Tf 72 700 Td (a) Tj ET BT 82 700 Td (bc) Tj ET", "a bc\n"},
  };
  for (const Case& c : cases) {
    auto pages = pieces_of(make_pdf({c.content}));
    ASSERT_EQ(pages.size(), 1u) << c.content;
    EXPECT_EQ(pages[0], PdfPageTextPieces{text(c.expected)}) << c.content;
  }
}

// Text is gathered into the lines it is drawn in, whatever text object, font, matrix or form shows it.
TEST(PdfPageText, LinesAreGatheredWhereTheTextIsDrawn) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // /F1 has no widths: each code advances half an em (6 units at size 12). /F4 gives a, b and d half an em, c
  // nothing (a mark).
  const std::vector<Case> cases = {
      // Words in text objects of their own (justified text), and a word in another font, on one baseline.
      {"BT /F1 12 Tf 72 700 Td (one) Tj ET BT /F1 12 Tf 100 700 Td (two) Tj ET BT /F2 12 Tf 130 700 Td (three) Tj ET",
       "one two three\n"},
      // A mark drawn back over its letter and the pen moved on again is no gap.
      {"BT /F4 12 Tf 72 700 Td [(ab) 250 (c) -250 (d)] TJ ( b) Tj ET", "abcd b\n"},
      // Words drawn from the right read left to right.
      {"BT /F1 12 Tf 200 700 Td (three) Tj -40 0 Td (two) Tj -40 0 Td (one) Tj ET", "one two three\n"},
      // Pieces placed by the current matrix, one scaled with its text upside down (as some writers draw pages).
      {"q 1 0 0 1 72 700 cm BT /F1 12 Tf (one) Tj ET Q q 1 0 0 1 100 700 cm BT /F1 12 Tf (two) Tj ET Q "
       "q 0.5 0 0 -0.5 0 1400 cm BT /F1 24 Tf 1 0 0 -1 256 1400 Tm (three) Tj ET Q",
       "one two three\n"},
      // A smaller figure raised a little (a superscript) stays in the line, a word apart as its baseline is
      // another; text turned another way, or a baseline half an em off, does not.
      {"BT /F1 12 Tf 72 700 Td (x) Tj ET BT /F1 8 Tf 78 703 Td (2) Tj ET BT 0 1 -1 0 90 700 Tm (up) Tj ET "
       "BT 72 650 Td (a) Tj 0 5 Td (b) Tj ET",
       "x 2\nup\na\nb\n"},
  };
  for (const Case& c : cases) {
    auto pages = pieces_of(make_pdf({c.content}, [](QPDF& pdf, std::vector<Handle>& pages) {
      pages[0].getKey("/Resources").getKey("/Font").replaceKey(
          "/F4", Handle::parse(&pdf, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 97 /LastChar 100 "
                                     "/Widths [500 500 0 500] >>"));
    }));
    ASSERT_EQ(pages.size(), 1u) << c.content;
    EXPECT_EQ(pages[0], PdfPageTextPieces{text(c.expected)}) << c.content;
  }
  // A form drawn with its own matrix goes on with the line it is drawn on.
  auto bytes = make_pdf({"BT /F1 12 Tf 72 700 Td (before) Tj ET /X1 Do"}, [](QPDF& pdf, auto& pages) {
    const std::string form = add_form(pdf, "BT /F1 12 Tf (form) Tj ET");
    pdf.getObjectByID(std::stoi(form), 0).getDict().replaceKey("/Matrix", Handle::parse("[1 0 0 1 112 700]"));
    set_xobjects(pages[0], pdf, "<< /X1 " + form + " >>");
  });
  EXPECT_EQ(pieces_of(bytes)[0], PdfPageTextPieces{text("before form\n")});
}

// Marked content with a replacement text reads as that text: written in place or named from the resources, as a
// UTF-16BE or PDFDocEncoding string, inside other marked content, around no text at all.
TEST(PdfPageText, ReplacementTextsReadInPlaceOfTheirGlyphs) {
  struct Case {
    const char* content;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"BT /F1 12 Tf 72 700 Td (a) Tj /P <</MCID 0>> BDC /Span <</ActualText <FEFF00660069>>> BDC (X) Tj EMC EMC "
       "(b) Tj ET",
       "afib\n"},
      {"BT /F1 12 Tf 72 700 Td /Span <</ActualText (\\223 \\200)>> BDC (XY) Tj EMC ET", "\uFB01 \u2022\n"},
      {"BT /F1 12 Tf 72 700 Td /Span /MC0 BDC (X) Tj EMC /Span /MC1 BDC (Y) Tj EMC ET", "namedY\n"},
      // An empty replacement text marks glyphs that are no text (a shadow's copies).
      {"BT /F1 12 Tf 72 700 Td /Artifact <</ActualText ()>> BDC (X) Tj EMC (z) Tj ET", "z\n"},
      {"/Figure <</ActualText (a chart)>> BDC 0 0 10 10 re f EMC", "a chart\n"},
  };
  for (const Case& c : cases) {
    auto pages = pieces_of(make_pdf({c.content}, [](QPDF& pdf, std::vector<Handle>& pages) {
      pages[0].getKey("/Resources").replaceKey(
          "/Properties", Handle::parse(&pdf, "<< /MC0 << /ActualText (named) >> /MC1 << /MCID 3 >> >>"));
    }));
    ASSERT_EQ(pages.size(), 1u) << c.content;
    EXPECT_EQ(pages[0], PdfPageTextPieces{text(c.expected)}) << c.content;
  }
}

// /F3 maps single bytes to Hebrew and Arabic letters (its other bytes read as themselves): A ש, B ל, C ו, D ם;
// E the lam-alef ligature (two letters in the order written), G س, H م, I ا, J ل. Its codes advance half an em.
std::string with_right_to_left_font(const std::vector<std::string>& contents) {
  return make_pdf(contents, [](QPDF& pdf, std::vector<Handle>& pages) {
    Handle cmap = Handle::newStream(
        &pdf, "begincmap\n9 beginbfchar\n<41> <05E9>\n<42> <05DC>\n<43> <05D5>\n<44> <05DD>\n<45> <06440627>\n"
              "<47> <0633>\n<48> <0645>\n<49> <0627>\n<4A> <0644>\nendbfchar\nendcmap\n");
    Handle font = pdf.makeIndirectObject(
        Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 >>"));
    font.replaceKey("/Widths", Handle::newArray(std::vector<Handle>(95, Handle::newInteger(500))));
    font.replaceKey("/ToUnicode", cmap);
    for (Handle& page : pages) page.getKey("/Resources").getKey("/Font").replaceKey("/F3", font);
  });
}

// Right-to-left text is drawn in visual order, left to right across the page: each line that holds it is read in
// the order written, a unit (what one code or one replacement stands for) kept whole.
TEST(PdfPageText, RightToLeftLinesReadInTheOrderWritten) {
  struct Case {
    const char* content;
    PdfPageTextPieces expected;
  };
  const std::vector<Case> cases = {
      {"BT /F3 12 Tf 72 700 Td (DCBA) Tj ET", {text("\u05E9\u05DC\u05D5\u05DD\n")}},
      // A ligature's letters stay in the order its map gives them: "السلام" drawn as م, لا, س, ل, ا.
      {"BT /F3 12 Tf 72 700 Td (HEGJI) Tj ET", {text("\u0627\u0644\u0633\u0644\u0627\u0645\n")}},
      // Left-to-right words and numbers inside keep their order; the line's letters are mostly right to left.
      {"BT /F3 12 Tf 72 700 Td (DCBA abc 12 DCBA) Tj ET",
       {text("\u05E9\u05DC\u05D5\u05DD abc 12 \u05E9\u05DC\u05D5\u05DD\n")}},
      // ... or mostly left to right: the right-to-left word turns round in its place.
      {"BT /F3 12 Tf 72 700 Td (one DCBA two) Tj ET", {text("one \u05E9\u05DC\u05D5\u05DD two\n")}},
      // Each line on its own, a form feed of lines of one text object too.
      {"BT /F3 12 Tf 14 TL 72 700 Td (DCBA) Tj T* (abc) Tj T* (BA) Tj ET",
       {text("\u05E9\u05DC\u05D5\u05DD\nabc\n\u05E9\u05DC\n")}},
      // The runs of one line drawn side by side as text objects of their own read as one line; text further along
      // the baseline (a next cell) keeps a line of its own.
      {"BT /F3 12 Tf 72 700 Td (DCBA) Tj ET BT /F3 12 Tf 96 700 Td [( ) (abc)] TJ ET "
       "BT /F3 12 Tf 300 700 Td (BA) Tj ET",
       {text("abc \u05E9\u05DC\u05D5\u05DD\n"), text("\u05E9\u05DC\n")}},
      // ... drawn a word space apart (word-spacing), with the space between them.
      {"BT /F3 12 Tf 72 700 Td (DCBA) Tj ET BT /F3 12 Tf 100 700 Td (abc) Tj ET",
       {text("abc \u05E9\u05DC\u05D5\u05DD\n")}},
      // A replacement text over several codes comes in the order drawn, as their own texts would (a word drawn
      // spaced out); over one code, it is that code's text, in the order written.
      {"BT /F3 12 Tf 72 700 Td /Span <</ActualText <FEFF05DD05D505DC05E9>>> BDC (D) Tj 8 0 Td (C) Tj 8 0 Td (B) Tj "
       "8 0 Td (A) Tj EMC ET",
       {text("\u05E9\u05DC\u05D5\u05DD\n")}},
      {"BT /F3 12 Tf 72 700 Td (H) Tj /Span <</ActualText <FEFF06440627>>> BDC (?) Tj EMC (GJI) Tj ET",
       {text("\u0627\u0644\u0633\u0644\u0627\u0645\n")}},
      // Brackets pair as the algorithm pairs them, whether each holds the text it shows or, drawn as its mirror
      // image, the text written (then the closing one comes first as drawn): "של (abc) שלום".
      {"BT /F3 12 Tf 72 700 Td (DCBA \\(abc\\) BA) Tj ET", {text("\u05E9\u05DC (abc) \u05E9\u05DC\u05D5\u05DD\n")}},
      {"BT /F3 12 Tf 72 700 Td (DCBA \\)abc\\( BA) Tj ET", {text("\u05E9\u05DC (abc) \u05E9\u05DC\u05D5\u05DD\n")}},
      // Where the line drawn reads two ways, the text objects decide: a number drawn apart from the Latin word
      // beside it stands in another run, written before it; drawn in one piece with it, after it.
      {"BT /F3 12 Tf 72 700 Td (abc) Tj ET BT /F3 12 Tf 90 700 Td ( ) Tj ET BT /F3 12 Tf 96 700 Td (12) Tj ET "
       "BT /F3 12 Tf 108 700 Td ( DCBA) Tj ET",
       {text("\u05E9\u05DC\u05D5\u05DD 12 abc\n")}},
      {"BT /F3 12 Tf 72 700 Td (abc 12) Tj ET BT /F3 12 Tf 108 700 Td ( DCBA) Tj ET",
       {text("\u05E9\u05DC\u05D5\u05DD abc 12\n")}},
      // A replaced run drawn on from the end of the run before it goes on with its line.
      {"BT /F3 12 Tf 72 700 Td (abc ) Tj ET BT /F3 12 Tf 96 700 Td /Span <</ActualText <FEFF05DC05E9>>> BDC (B) Tj "
       "(A) Tj EMC ET",
       {text("abc \u05E9\u05DC\n")}},
  };
  for (const Case& c : cases) {
    auto pages = pieces_of(with_right_to_left_font({c.content}));
    ASSERT_EQ(pages.size(), 1u) << c.content;
    EXPECT_EQ(pages[0], c.expected) << c.content;
  }
}

TEST(PdfPageText, FormsShowTheirTextInPlaceWithMergedResources) {
  auto bytes = make_pdf({"BT /F1 12 Tf 72 700 Td (before) Tj ET /X1 Do BT 72 500 Td (after) Tj ET"}, [](QPDF& pdf,
                                                                                                 auto& pages) {
    // The inner form uses the page's /F1 and its own /F3; it also draws the outer form (a cycle, cut there).
    std::string inner_ref = add_form(pdf, "BT 72 600 Td (inherited) Tj ET BT /F3 10 Tf 72 580 Td (own) Tj ET /X1 Do",
                                     "<< /Font << /F3 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> >> >>");
    std::string outer_ref = add_form(pdf, "BT /F2 12 Tf 72 650 Td (outer) Tj ET /X2 Do /X2 Do");
    set_xobjects(pages[0], pdf, "<< /X1 " + outer_ref + " >>");
    Handle outer = pdf.getObjectByID(std::stoi(outer_ref), 0);
    outer.getDict().replaceKey("/Resources", Handle::parse(&pdf, "<< /XObject << /X2 " + inner_ref + " >> >>"));
    Handle inner = pdf.getObjectByID(std::stoi(inner_ref), 0);
    inner.getDict().getKey("/Resources").replaceKey("/XObject", Handle::parse(&pdf, "<< /X1 " + outer_ref + " >>"));
  });
  auto pages = pieces_of(bytes);
  ASSERT_EQ(pages.size(), 1u);
  // The form starts with its caller's font (/F2 inside the outer form) and ends with it restored: "after" is
  // shown in /F1 again.
  EXPECT_EQ(pages[0], (PdfPageTextPieces{text("before\n"), text("outer\ninherited\n"), text("own\ninherited\n"),
                                         text("own\nafter\n")}));
}

TEST(PdfPageText, UnreadablePagesGiveOneErrorAndTheRestAreRead) {
  auto bytes = make_pdf({"BT /F1 12 Tf (one) Tj ET", "BT /F1 12 Tf (two) Tj ET (open", "BT /F1 12 Tf (three) Tj ET",
                         "BT /F1 12 Tf (four) Tj ET"},
                        [](QPDF& pdf, auto& pages) {
                          // Page 3: a content stream whose filter data is damaged.
                          Handle broken = Handle::newStream(&pdf, "not deflated at all");
                          broken.getDict().replaceKey("/Filter", Handle::newName("/FlateDecode"));
                          pages[2].replaceKey("/Contents", broken);
                          // Page 4: a filter the library does not undo.
                          Handle odd = Handle::newStream(&pdf, "BT /F1 12 Tf (four) Tj ET");
                          odd.getDict().replaceKey("/Filter", Handle::newName("/NoSuchDecode"));
                          pages[3].replaceKey("/Contents", odd);
                        });
  auto pages = pieces_of(bytes);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0], PdfPageTextPieces{text("one\n")});
  for (size_t i = 1; i < 4; ++i) {
    ASSERT_EQ(pages[i].size(), 1u) << i;
    EXPECT_TRUE(pages[i][0].is_error) << i;
    EXPECT_EQ(pages[i][0].text.find("pdf raster error"), std::string::npos) << pages[i][0].text;
  }
  EXPECT_NE(pages[1][0].text.find("content stream"), std::string::npos) << pages[1][0].text;
}

std::string deflated(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      data.size(), 9),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(PdfPageText, CapsOnContentAndFormsFailOnlyTheirPage) {
  auto bytes = make_pdf({"BT /F1 12 Tf (bomb) Tj ET", "/A Do", "/B Do", "BT /F1 12 Tf (fine) Tj ET"},
                        [](QPDF& pdf, auto& pages) {
                          // Page 1: a few kilobytes of compressed content that expand past the cap.
                          std::string content = "BT /F1 12 Tf (bomb) Tj ET\n" +
                                                std::string(kMaxPageTextContentBytes, ' ');
                          Handle bomb = Handle::newStream(&pdf);
                          bomb.replaceStreamData(deflated(content), Handle::newName("/FlateDecode"), Handle::newNull());
                          pages[0].replaceKey("/Contents", bomb);
                          // Page 2: each form draws the next one twice, 2^23 draws in all.
                          std::string next = add_form(pdf, "");
                          for (int i = 0; i < 22; ++i)
                            next = add_form(pdf, "/N Do /N Do", "<< /XObject << /N " + next + " >> >>");
                          set_xobjects(pages[1], pdf, "<< /A " + next + " >>");
                          // Page 3: forms nested deeper than the cap, each one distinct.
                          std::string deep = add_form(pdf, "BT /F1 12 Tf (deep) Tj ET");
                          for (size_t i = 0; i < kMaxFormDepth + 1; ++i)
                            deep = add_form(pdf, "/N Do", "<< /XObject << /N " + deep + " >> >>");
                          set_xobjects(pages[2], pdf, "<< /B " + deep + " >>");
                        });
  auto pages = pieces_of(bytes);
  ASSERT_EQ(pages.size(), 4u);
  const char* reasons[] = {"larger than", "XObjects drawn", "nested"};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(pages[i].size(), 1u) << i;
    EXPECT_TRUE(pages[i][0].is_error);
    EXPECT_NE(pages[i][0].text.find(reasons[i]), std::string::npos) << pages[i][0].text;
  }
  EXPECT_EQ(pages[3], PdfPageTextPieces{text("fine\n")});
}

TEST(PdfPageText, DocumentCapsStopPagesThatShareOneStream) {
  // Four pages share one content stream of 35 bytes showing 5 bytes of text.
  const std::string content = "BT /F1 12 Tf 72 700 Td (text) Tj ET";
  ASSERT_EQ(content.size(), 35u);
  auto bytes = make_pdf({"", "", "", ""}, [&](QPDF& pdf, auto& pages) {
    Handle shared = Handle::newStream(&pdf, content);
    for (auto& page : pages) page.replaceKey("/Contents", shared);
  });
  struct Case {
    PdfTextCaps caps;
    const char* reason;
  };
  const Case cases[] = {
      {PdfTextCaps{1000, 1000, 35 * 3, 1000}, "decoded content of the document larger than 105 bytes"},
      {PdfTextCaps{1000, 1000, 1000, 5 * 3}, "extracted text of the document larger than 15 bytes"},
  };
  for (const Case& c : cases) {
    auto r = extract_pdf_text_pieces_from_bytes(bytes, "shared", c.caps);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*r)[i], PdfPageTextPieces{text("text\n")}) << c.reason << i;
    EXPECT_EQ((*r)[3], PdfPageTextPieces{error(c.reason)});
  }
  // The page caps name the page.
  auto r = extract_pdf_text_pieces_from_bytes(bytes, "shared", PdfTextCaps{34, 1000, 1000, 1000});
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[0], PdfPageTextPieces{error("decoded content larger than 34 bytes")});
}

// Fonts and forms are read once per document however often a form is drawn and however its font is held: a page
// draws a form four times, which draws the next four times, four levels down to the forms showing "x" in a
// Helvetica held without widths (256 draws of those).
TEST(PdfPageText, FormsDrawnOverAndOverReadTheirFontsAndContentOnce) {
  const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::string show_x = "BT /F3 12 Tf (x) Tj ET";
  struct LastLevel {
    std::string xobjects;  // the /XObject entries of the level above
    std::string draws;     // its content
  };
  struct Case {
    const char* name;
    std::function<LastLevel(QPDF&)> last_level;  // adds the forms showing "x"
    uint64_t forms;                              // distinct forms
  };
  const Case cases[] = {
      {"font held directly in the form's resources",
       [&](QPDF& pdf) {
         return LastLevel{"/L " + add_form(pdf, show_x, "<< /Font << /F3 " + helvetica + " >> >>"),
                          "/L Do /L Do /L Do /L Do"};
       },
       4},
      {"font held by reference",
       [&](QPDF& pdf) {
         Handle font = pdf.makeIndirectObject(Handle::parse(helvetica));
         return LastLevel{"/L " + add_form(pdf, show_x, "<< /Font << /F3 " + std::to_string(font.getObjectID()) +
                                                            " 0 R >> >>"),
                          "/L Do /L Do /L Do /L Do"};
       },
       4},
      {"two forms sharing one resources object that holds the font directly",
       [&](QPDF& pdf) {
         Handle res = pdf.makeIndirectObject(Handle::parse("<< /Font << /F3 " + helvetica + " >> >>"));
         auto sharing = [&] {
           const std::string ref = add_form(pdf, show_x);
           pdf.getObjectByID(std::stoi(ref), 0).getDict().replaceKey("/Resources", res);
           return ref;
         };
         return LastLevel{"/L " + sharing() + " /M " + sharing(), "/L Do /M Do /L Do /M Do"};
       },
       5},
  };
  for (const Case& c : cases) {
    auto bytes = make_pdf({"/A Do /A Do /A Do /A Do"}, [&](QPDF& pdf, auto& pages) {
      const LastLevel last = c.last_level(pdf);
      std::string ref = add_form(pdf, last.draws, "<< /XObject << " + last.xobjects + " >> >>");
      for (int level = 0; level < 2; ++level)
        ref = add_form(pdf, "/N Do /N Do /N Do /N Do", "<< /XObject << /N " + ref + " >> >>");
      set_xobjects(pages[0], pdf, "<< /A " + ref + " >>");
    });
    PdfReadCounts counts;
    auto r = extract_pdf_text_pieces_from_bytes(bytes, "forms", {}, &counts);
    ASSERT_TRUE(r) << c.name;
    std::string shown;
    for (const PdfTextPiece& piece : (*r)[0]) shown += piece.text;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 'x'), 256) << c.name;
    // The page's own two fonts and Helvetica.
    EXPECT_EQ(counts.fonts_resolved, 3u) << c.name;
    EXPECT_EQ(counts.forms_read, c.forms) << c.name;
    // A form read once still counts its content at every draw: the page's budget stops it as before.
    auto capped = extract_pdf_text_pieces_from_bytes(bytes, "forms", PdfTextCaps{2000, 1000000, 1000000, 1000000});
    ASSERT_TRUE(capped) << c.name;
    EXPECT_EQ((*capped)[0], PdfPageTextPieces{error("decoded content larger than 2000 bytes")}) << c.name;
  }
}

TEST(PdfPageText, PageTreeLoopsAreCutAndRepeatedPagesListedAsTheyStand) {
  auto bytes = make_pdf({"BT /F1 12 Tf (one) Tj ET", "BT /F1 12 Tf (two) Tj ET"}, [](QPDF& pdf, auto& pages) {
    Handle root_pages = pdf.getRoot().getKey("/Pages");
    // The first page stands twice, the tree names itself as a kid, and a node under it names the root again.
    Handle middle = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages /Count 1 >>"));
    middle.replaceKey("/Kids", Handle::newArray({pages[1], root_pages}));
    root_pages.replaceKey("/Kids", Handle::newArray({pages[0], middle, pages[0], root_pages}));
  });
  QPDF written;
  written.processMemoryFile("written", bytes.data(), bytes.size());
  ASSERT_EQ(written.getRoot().getKey("/Pages").getKey("/Kids").getArrayNItems(), 4);  // the writer kept the loop
  auto pages = pieces_of(bytes);
  // Page 3 is the first page again, as viewers number it.
  EXPECT_EQ(pages, (std::vector<PdfPageTextPieces>{{text("one\n")}, {text("two\n")}, {text("one\n")}}));
}

TEST(PdfPageText, APageTreeThatDoublesAtEveryLevelStopsWithAnError) {
  auto bytes = make_pdf({"BT /F1 12 Tf (leaf) Tj ET"}, [](QPDF& pdf, auto& pages) {
    // 64 levels, each naming the level below twice: 2^64 pages from a few kilobytes.
    Handle level = pages[0];
    for (int i = 0; i < 64; ++i) {
      Handle node = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages >>"));
      node.replaceKey("/Kids", Handle::newArray({level, level}));
      level = node;
    }
    pdf.getRoot().getKey("/Pages").replaceKey("/Kids", Handle::newArray({level}));
  });
  auto r = extract_pdf_text_pieces_from_bytes(bytes);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().payload().find("page tree has more than 1048576 nodes"), std::string::npos)
      << r.error().payload();
}

TEST(PdfPageText, FilesThatDoNotLoadAreErrors) {
  for (const std::string& bytes : {std::string(), std::string("just some text\n")}) {
    auto r = extract_pdf_text_pieces_from_bytes(bytes);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().payload().empty());
  }
  auto missing = extract_pdf_text_pieces("/no/such/dir/file.pdf");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().payload().rfind("/no/such/dir/file.pdf: ", 0), 0u) << missing.error().payload();
}

}  // namespace
}  // namespace vellumdex::finalize

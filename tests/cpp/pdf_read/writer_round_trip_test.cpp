// The engine's own PDFs read back: the font resources give the widths the writer wrote, and decoding every shown
// string gives back the drawn text, as pdftotext reads it too.
#include <gtest/gtest.h>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "../pdf_fonts/pdf_fonts_test_support.h"
#include "core/utf8.h"
#include "finalize/pdf_font_resource.h"
#include "finalize/pdf_text_decode.h"

namespace vellumdex::finalize {
namespace {

using pdf::test::registry_of;
using pdf::test::write_with;

// The (font key, string operand) of every Tj and every string of every TJ, in order.
class ShownStrings : public QPDFObjectHandle::ParserCallbacks {
 public:
  std::vector<std::pair<std::string, QPDFObjectHandle>> shown;
  void handleObject(QPDFObjectHandle obj) override {
    if (!obj.isOperator()) {
      operands_.push_back(obj);
      return;
    }
    const std::string op = obj.getOperatorValue();
    if (op == "Tf" && !operands_.empty() && operands_[0].isName()) font_ = operands_[0].getName();
    if (op == "Tj" && !operands_.empty()) shown.emplace_back(font_, operands_[0]);
    if (op == "TJ" && !operands_.empty() && operands_[0].isArray())
      for (auto item : operands_[0].aitems())
        if (item.isString()) shown.emplace_back(font_, item);
    operands_.clear();
  }
  void handleEOF() override {}

 private:
  std::vector<QPDFObjectHandle> operands_;
  std::string font_;
};

struct ReadBack {
  std::map<std::string, PdfFontResource> fonts;  // by resource key
  std::string text;                               // every shown string decoded, joined
};

ReadBack read_back(const std::string& bytes) {
  QPDF pdf;
  pdf.processMemoryFile("rt.pdf", bytes.data(), bytes.size());
  ReadBack out;
  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  EXPECT_EQ(pages.size(), 1u);
  QPDFObjectHandle fonts = pages[0].getObjectHandle().getKey("/Resources").getKey("/Font");
  for (const auto& key : fonts.getKeys()) {
    auto r = resolve_font_resource(&pdf, fonts.getKey(key));
    EXPECT_TRUE(r);
    if (r) out.fonts.emplace(key, *r);
  }
  ShownStrings shown;
  pages[0].parseContents(&shown);
  for (const auto& [key, operand] : shown.shown) {
    auto it = out.fonts.find(key);
    auto text = decode_text_operand(operand, it == out.fonts.end() ? nullptr : &it->second);
    EXPECT_TRUE(text);
    if (text) out.text += *text;
  }
  return out;
}

std::string pdftotext(const std::string& bytes) {
  pdf::test::TempDir dir;
  pdf::test::write_file(dir.path() / "t.pdf", bytes);
  const std::string txt = (dir.path() / "t.txt").string();
  EXPECT_EQ(pdf::test::run_quiet("pdftotext -enc UTF-8 " + (dir.path() / "t.pdf").string() + " " + txt), 0);
  std::ifstream in(txt, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::string(utf8::trim_white_space(s));
}

canvas::Document page_with(const std::string& font, const std::string& text) {
  return pdf::test::make_document(Size{pdf::test::pt(600), pdf::test::pt(800)},
                                  {{canvas::cmd::SetFontName{font},
                                    canvas::cmd::DrawString{pdf::test::pt(10), pdf::test::pt(20), text}}});
}

TEST(WriterRoundTrip, StandardSimpleCompositeAndShapedText) {
  struct Case {
    std::string label;
    std::string font;
    std::string text;
    std::vector<std::string> files;
    bool unicode = true;
    std::map<uint16_t, float> widths;  // some of the widths the writer wrote
  };
  const Case cases[] = {
      {"standard", "Helvetica", "Hello, \u20ACuro world", {}, true, {}},
      {"simple", "Win Test", "A\u20AC\u2013\u2122", {"winansi.ttf"}, false,
       {{'A', 600}, {0x80, 777}, {0x96, 555}, {0x99, 999}}},
      {"composite", "DejaVu Sans", "Gr\u00FC\u00DFe \u03A9mega", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
       true, {}},
      {"shaped", "Shaped Test", "AVA", {"shaped.ttf"}, true, {{2, 684}, {3, 664}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    pdf::PdfOptions o = pdf::test::uncompressed();
    if (!c.unicode) {
      o.pdf_profile = pdf::PdfProfile::Pdfua1;
      o.unicode_support = false;
    }
    const std::string bytes = c.files.empty() ? pdf::test::write_pdf(page_with(c.font, c.text), o)
                                              : write_with({page_with(c.font, c.text)}, o,
                                                           c.files.size() == 1 ? registry_of({c.files[0]})
                                                                               : registry_of({}));
    const ReadBack rb = read_back(bytes);
    EXPECT_EQ(rb.text, c.text);
    EXPECT_EQ(pdftotext(bytes), c.text);
    ASSERT_EQ(rb.fonts.size(), 1u);
    const PdfFontResource& f = rb.fonts.begin()->second;
    for (const auto& [code, w] : c.widths) EXPECT_EQ(f.metrics.widths.at(code), w) << code;
    if (c.label == "composite" || c.label == "shaped") {
      EXPECT_TRUE(f.metrics.two_byte);
      EXPECT_TRUE(f.program_is_sfnt);
      EXPECT_TRUE(std::holds_alternative<CodeToGlyphIdentity>(f.code_to_glyph));
      EXPECT_FALSE(f.metrics.widths.empty());
    }
  }
}

// The replacement texts of the marked spans, in the order written.
std::vector<std::string> actual_texts(const std::string& bytes) {
  std::vector<std::string> out;
  const std::string key = "/ActualText (";
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    const size_t start = at + key.size();
    size_t end = start;
    while (end < bytes.size() && !(bytes[end] == ')' && bytes[end - 1] != '\\')) ++end;
    std::string text;
    for (size_t i = start; i < end; ++i) {
      if (bytes[i] != '\\') text += bytes[i];
    }
    out.push_back(text);
  }
  return out;
}

TEST(WriterRoundTrip, TextSetRightToLeftDrawsMirrorImagesThatCopyAsWritten) {
  // A run without letters set right to left, drawn from its last character, each bracket as its mirror image. Set
  // character by character (unshaped, or in a standard font) the writer turns the brackets and gives each its own
  // character as replacement text; shaped, the glyphs' own texts are the characters written (the mirror images
  // met first here).
  struct Case {
    std::string label;
    std::string font;
    bool shape = true;
    std::string glyph_texts;  // the glyphs' texts, left to right
    std::vector<std::string> replacements;
  };
  const Case cases[] = {{"shaped", "DejaVu Sans", true, "x[ )", {}},
                        {"unshaped", "DejaVu Sans", false, "x] (", {"[", ")"}},
                        {"standard", "Helvetica", true, "x] (", {"[", ")"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    pdf::PdfOptions o = pdf::test::uncompressed();
    o.shape_text = c.shape;
    const canvas::Document doc = pdf::test::make_document(
        Size{pdf::test::pt(600), pdf::test::pt(800)},
        {{canvas::cmd::SetFontName{c.font},
          canvas::cmd::DrawString{pdf::test::pt(10), pdf::test::pt(20), ") [x", {}, {}, true}}});
    const std::string bytes =
        c.font == "Helvetica" ? pdf::test::write_pdf(doc, o)
                              : write_with({doc}, o, registry_of({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}));
    EXPECT_EQ(read_back(bytes).text, c.glyph_texts);
    EXPECT_EQ(actual_texts(bytes), c.replacements);
    EXPECT_EQ(pdftotext(bytes), "x[ )");  // read left to right, as a line of no direction is
  }
}

}  // namespace
}  // namespace vellumdex::finalize

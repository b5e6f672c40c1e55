#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "finalize/pdf_text_emit.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using namespace canvas;
using namespace canvas::cmd;
using test::Handle;

Pt pt(double v) { return Pt::from_f64(v); }

std::shared_ptr<const std::string> dejavu() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A composite font with an embedded TrueType program, /CIDToGIDMap /Identity and /W 500 for codes 3 and 4.
PdfFontResource composite() {
  PdfFontResource f;
  f.name = "ABCDEF+Sans";
  f.font_program = dejavu();
  f.program_is_sfnt = true;
  f.metrics.two_byte = true;
  f.metrics.default_width = 1000;
  f.metrics.widths = {{3, 500}, {4, 500}};
  f.code_to_glyph = CodeToGlyphIdentity{};
  return f;
}

PdfTextState at(float x, float y, double size) {
  PdfTextState s;
  s.font_size = pt(size);
  s.text_matrix = Matrix{1, 0, 0, 1, x, y};
  return s;
}

TEST(GlyphRuns, CompositeFontWithProgram) {
  std::vector<Command> out;
  const std::vector<uint16_t> codes{3, 4};
  const PdfFontResource font = composite();
  ASSERT_TRUE(emit_glyph_run(out, at(100, 700, 10), codes, &font, 792));
  DrawGlyphRun expected;
  expected.x = pt(100);
  expected.y = pt(92);
  expected.glyph_ids = {3, 4};
  expected.advances = {{pt(5), pt(0)}, {pt(5), pt(0)}};
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Command(expected));

  // Text running up the page: the y advance is negative in the y-down frame.
  PdfTextState up = at(100, 700, 10);
  up.text_matrix = Matrix{0, 1, -1, 0, 100, 700};
  out.clear();
  ASSERT_TRUE(emit_glyph_run(out, up, codes, &font, 792));
  const auto* run = out[0].get_if<DrawGlyphRun>();
  EXPECT_EQ(run->advances[0], (std::pair<Pt, Pt>{pt(0), pt(-5)}));
  EXPECT_EQ(run->m01, 1);
}

TEST(GlyphRuns, OnlyForReadableCompositePrograms) {
  const std::vector<uint16_t> codes{1, 5};
  std::vector<Command> out;
  PdfFontResource table = composite();
  table.code_to_glyph = CodeToGlyphTable{{0, 9}};
  ASSERT_TRUE(emit_glyph_run(out, at(0, 0, 10), codes, &table, 792));
  EXPECT_EQ(out[0].get_if<DrawGlyphRun>()->glyph_ids, (std::vector<uint16_t>{9, 5}));

  PdfFontResource simple = composite();
  simple.code_to_glyph = CodeToGlyphUnmapped{};
  PdfFontResource cff = composite();
  cff.font_program = std::make_shared<const std::string>("bare CFF");
  cff.program_is_sfnt = false;
  PdfFontResource no_program = composite();
  no_program.font_program.reset();
  PdfTextState invisible = at(0, 0, 10);
  invisible.text_render_mode = 3;
  out.clear();
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), codes, &simple, 792));
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), codes, &cff, 792));
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), codes, &no_program, 792));
  EXPECT_FALSE(emit_glyph_run(out, invisible, codes, &table, 792));
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), {}, &table, 792));
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), codes, nullptr, 792));
  EXPECT_TRUE(out.empty());
  // Invisible text draws nothing by any way, but still advances by its estimate.
  emit_text_auto(out, invisible, "x", 792);
  (void)emit_text_by_codes(out, invisible, codes, table, 792);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(estimate_text_advance_from_operand(Handle::newString(std::string("\x00\x03", 2)), invisible, &table, ""),
            5.0f);
}

TEST(TextByName, AxisAlignedAndRotatedFrames) {
  std::vector<Command> out;
  emit_text_auto(out, at(72, 700, 12), "Hi", 792);
  EXPECT_EQ(out, (std::vector<Command>{SetFontSize{pt(12)}, DrawString{pt(72), pt(80), "Hi"}}));

  out.clear();
  PdfTextState rotated = at(0, 0, 12);
  rotated.text_matrix = Matrix{0, 1, -1, 0, 72, 700};
  emit_text_auto(out, rotated, "Hi", 792);
  DrawStringTransformed t;
  t.x = pt(72);
  t.y = pt(92);  // measured from the top, like every drawing command
  t.text = "Hi";
  t.m00 = 0, t.m01 = 1, t.m10 = -1, t.m11 = 0;
  EXPECT_EQ(out, (std::vector<Command>{t}));

  // The size on the page comes from both the text matrix and the CTM.
  struct Case {
    Matrix tm, ctm;
    double size;
    double drawn;
  };
  const Case cases[] = {
      {{2, 0, 0, 2, 0, 0}, {}, 6, 12},
      {{}, {2, 0, 0, 2, 0, 0}, 6, 12},
      {{1, 0, 0, 0, 0, 0}, {}, 6, 6},  // a flat second row falls back to the first
      {{}, {}, 0, 0.01},
  };
  for (const auto& c : cases) {
    out.clear();
    PdfTextState s = at(0, 0, c.size);
    s.text_matrix = c.tm;
    s.ctm = c.ctm;
    emit_text_auto(out, s, "x", 792);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Command(SetFontSize{pt(c.drawn)})) << c.size;
  }

  // Rise moves the origin up in text space.
  out.clear();
  PdfTextState risen = at(10, 100, 10);
  risen.text_rise = 5;
  emit_text_auto(out, risen, "x", 200);
  EXPECT_EQ(out[1], Command(DrawString{pt(10), pt(85), "x"}));
}

TEST(TextByName, SimpleFontsDrawCodeByCode) {
  PdfFontResource f;
  f.name = "Sans";
  f.font_program = dejavu();
  f.program_is_sfnt = true;
  f.metrics.widths = {{65, 600}, {66, 400}};
  f.metrics.win_ansi = true;
  f.metrics.glyph_texts = {{67, ""}};
  std::vector<Command> out;
  const std::vector<uint16_t> codes{65, 67, 0x80, 66};
  EXPECT_FALSE(emit_glyph_run(out, at(0, 0, 10), codes, &f, 100));
  ASSERT_TRUE(emit_text_by_codes(out, at(0, 50, 10), codes, f, 100));
  // A at 0; the empty glyph text draws nothing but advances by the default width 0; the euro sign follows A.
  EXPECT_EQ(out, (std::vector<Command>{SetFontSize{pt(10)}, DrawString{pt(0), pt(40), "A"}, SetFontSize{pt(10)},
                                       DrawString{pt(6), pt(40), "\u20AC"}, SetFontSize{pt(10)},
                                       DrawString{pt(6), pt(40), "B"}}));
  EXPECT_FALSE(emit_text_by_codes(out, at(0, 0, 10), {}, f, 100));
}

TEST(Advances, SpacingScalingAndFallbacks) {
  PdfFontResource two;
  two.metrics.two_byte = true;
  two.metrics.default_width = 1000;
  two.to_unicode = {{0x0003, " "}};
  PdfTextState s = at(0, 0, 10);
  s.word_spacing = 2;
  s.char_spacing = 1;
  EXPECT_FLOAT_EQ(glyph_advance_text_space(3, s, two), 13);  // 10 + Tc 1 + Tw 2 (a space by ToUnicode)
  EXPECT_FLOAT_EQ(glyph_advance_text_space(4, s, two), 11);
  PdfFontResource one;
  EXPECT_FLOAT_EQ(glyph_advance_text_space(32, s, one), 3);  // code 32 is a space in any font
  s.horizontal_scale = -1;
  EXPECT_FLOAT_EQ(glyph_advance_text_space(3, s, two), 0);

  // Operand estimates: a two-byte font with a single byte falls back to the text.
  PdfTextState plain = at(0, 0, 10);
  EXPECT_EQ(estimate_text_advance_from_operand(Handle::newString("A"), plain, &two, "AB"), 10.0f);
  EXPECT_EQ(estimate_text_advance_from_operand(Handle::newString(""), plain, &one, ""), 0.0f);
  EXPECT_EQ(estimate_text_advance_from_operand(Handle::newInteger(1), plain, &one, "x"), std::nullopt);
  EXPECT_EQ(estimate_text_advance_from_operand(Handle::newString("A"), plain, nullptr, "A"), std::nullopt);

  EXPECT_FLOAT_EQ(estimate_text_advance_fallback("abc", at(0, 0, 0), nullptr), 0.015f);
  // Measured in the embedded program: DejaVu Sans's "A" is 1401 of 2048 units.
  PdfFontResource sans;
  sans.font_program = dejavu();
  EXPECT_NEAR(estimate_text_advance_fallback("A\u4E00", at(0, 0, 20), &sans), 20 * 1401.0 / 2048 + 10, 1e-3);
}

}  // namespace
}  // namespace vellumdex::finalize

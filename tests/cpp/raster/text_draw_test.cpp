// Text on raster pages: placement of the baseline, shaping, glyph runs, debug lines, and agreement with the PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/font.h"
#include "core/font_face.h"
#include "raster/text_draw.h"
#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu";
const char* kLiberation = "/usr/share/fonts/truetype/liberation";

// System fonts come from the Liberation fonts the bootstrap installs, also named through VELLUMDEX_FONT_DIR.
// Set before any test resolves a family: outcomes stay cached.
const bool kFontDirSet = [] {
  ::setenv("VELLUMDEX_FONT_DIR", kLiberation, 1);
  return true;
}();

std::vector<uint8_t> read_font(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::shared_ptr<font::FontRegistry> dejavu_registry() {
  auto reg = std::make_shared<font::FontRegistry>();
  reg->register_dir(kDejaVu);
  return reg;
}

Image render_with(const Document& doc, const font::FontRegistry* fonts, uint32_t dpi = 72, bool shape = true) {
  auto r = document_to_png_pages(doc, dpi, fonts, shape);
  EXPECT_TRUE(r);
  return r && !r->empty() ? decode(r->front()) : Image{};
}

// The first and last rows holding a dark pixel within columns [x0, x1).
std::pair<int, int> dark_rows(const Image& img, int x0, int x1, int y0 = 0, int y1 = -1) {
  if (y1 < 0) y1 = img.height;
  int first = -1, last = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1 && x < img.width; ++x)
      if (img.dark(x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

class CaptureStderr {
 public:
  CaptureStderr() { ::testing::internal::CaptureStderr(); }
  std::string text() { return ::testing::internal::GetCapturedStderr(); }
};

TEST(RasterText, DrawStringBaselineIsOneFontSizeBelowTheTop) {
  ASSERT_TRUE(kFontDirSet);
  if (!std::filesystem::exists(std::string(kLiberation) + "/LiberationSans-Regular.ttf")) GTEST_SKIP();
  // No registry: Helvetica resolves to Liberation Sans through the system fallback.
  Image img = render_with(one_page(100, 792, {DrawString{pt(10), pt(0), "HHH"}}), nullptr, 144);
  const auto [top, bottom] = dark_rows(img, 0, img.width);
  EXPECT_EQ(bottom, 23);  // baseline at 12 pt = row 24 at 144 dpi; the H sits on it
  EXPECT_NEAR(top, 24 - 0.729 * 24, 1.0);  // cap height of Liberation Sans
}

TEST(RasterText, ShapingFollowsTheTextDirection) {
  const auto font = read_font(std::string(kDejaVu) + "/DejaVuSans.ttf");
  ASSERT_FALSE(font.empty());
  const std::string hebrew = "\xD7\x90\xD7\x91";  // alef, bet
  const auto shaped = layout_text_glyphs(font, hebrew, true, 10, 0, 0);
  const auto plain = layout_text_glyphs_unshaped(font, hebrew, 10, 0, 0);
  ASSERT_EQ(shaped.size(), 2u);
  ASSERT_EQ(plain.size(), 2u);
  // Right to left: bet comes first from the left.
  EXPECT_EQ(shaped[0].glyph_id, plain[1].glyph_id);
  EXPECT_EQ(shaped[1].glyph_id, plain[0].glyph_id);
  EXPECT_EQ(shaped[0].x, 0);
  // Latin stays left to right and unshaped layout skips unmapped controls with half the size.
  const auto latin = layout_text_glyphs_unshaped(font, "A\x01" "B", 10, 5, 7);
  ASSERT_EQ(latin.size(), 2u);
  EXPECT_EQ(latin[0].x, 5);
  EXPECT_EQ(latin[0].y, 7);
  EXPECT_GT(latin[1].x, latin[0].x + 5);
  // A visible character the font lacks is drawn as its question mark, shaped or not.
  const auto question = layout_text_glyphs_unshaped(font, "?", 10, 0, 0);
  ASSERT_EQ(question.size(), 1u);
  for (const bool shape : {true, false}) {
    const auto han = layout_text_glyphs(font, "A\u4E2D", shape, 10, 0, 0);
    ASSERT_EQ(han.size(), 2u);
    EXPECT_EQ(han[1].glyph_id, question[0].glyph_id);
  }
  EXPECT_TRUE(layout_text_glyphs(std::vector<uint8_t>{1, 2, 3}, "A", true, 10, 0, 0).empty());
}

TEST(RasterText, ZeroUnitsPerEmCountsAsOne) {
  auto bytes = read_font(std::string(kDejaVu) + "/DejaVuSans.ttf");
  auto face = font::FontFace::parse(bytes);
  ASSERT_TRUE(face);
  const auto head = face->table(font::sfnt_tag("head"));
  ASSERT_GE(head.size(), 20u);
  const size_t at = static_cast<size_t>(head.data() - bytes.data()) + 18;  // unitsPerEm
  bytes[at] = bytes[at + 1] = 0;
  for (bool shape : {false, true}) {
    const auto glyphs = layout_text_glyphs(bytes, "AB", shape, 10, 0, 0);
    ASSERT_EQ(glyphs.size(), 2u) << shape;
    EXPECT_EQ(glyphs[0].scale, 10.0f) << shape;
    EXPECT_GT(glyphs[1].x, 1000.0f) << shape;  // an advance of over a thousand units, each a whole size
  }
}

TEST(RasterText, GlyphRunUsesGivenAdvancesThenTheFonts) {
  auto reg = dejavu_registry();
  const auto* f = reg->resolve("DejaVuSans");
  ASSERT_NE(f, nullptr);
  const auto glyphs = layout_text_glyphs_unshaped(f->data, "I", 20, 0, 0);
  ASSERT_EQ(glyphs.size(), 1u);
  const uint16_t bar = glyphs[0].glyph_id;
  DrawGlyphRun run{pt(10), pt(30), {bar, bar, bar}, {{pt(30), pt(0)}}, 1, 0, 0, 1};
  Image img = render_with(one_page(200, 50, {SetFontName{f->name}, SetFontSize{pt(20)}, run}), reg.get());
  std::vector<int> columns;
  for (int x = 0; x < img.width; ++x)
    if (img.dark(x, 25) && (columns.empty() || columns.back() + 1 < x)) columns.push_back(x);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_NEAR(columns[1] - columns[0], 30, 1);
  // The font's advance of "I" at 20 pt (DejaVu Sans: 604 / 2048 em).
  EXPECT_NEAR(columns[2] - columns[1], 20.0 * 604 / 2048, 1);
  // Baseline at y = 30: the bars end there.
  EXPECT_EQ(dark_rows(img, columns[0], columns[0] + 2).second, 29);
  // A glyph run in a font the registry does not hold draws nothing (its ids mean nothing in another font).
  Image none = render_with(one_page(200, 50, {SetFontName{"Helvetica"}, SetFontSize{pt(20)}, run}), reg.get());
  EXPECT_EQ(dark_rows(none, 0, none.width).first, -1);
}

TEST(RasterText, TransformedStringsUseYUpTextMatrices) {
  auto reg = dejavu_registry();
  // Rotated a quarter turn counter-clockwise on the page: the text runs upwards from the origin.
  DrawStringTransformed up{pt(50), pt(90), "IIII", 0, 1, -1, 0};
  Image img = render_with(one_page(100, 100, {SetFontName{"DejaVuSans"}, SetFontSize{pt(10)}, up}), reg.get());
  const auto [top, bottom] = dark_rows(img, 0, img.width);
  EXPECT_LT(bottom, 91);
  EXPECT_GT(bottom, 85);
  EXPECT_LT(top, 80);
  // Glyphs extend to the left of the origin (text up points to -x).
  EXPECT_TRUE(img.dark(46, bottom));
  EXPECT_FALSE(img.dark(52, bottom));
}

TEST(RasterText, DebugLinesAndSwitch) {
  auto reg = dejavu_registry();
  {
    ::setenv("VELLUMDEX_RASTER_DEBUG_TEXT", "1", 1);
    CaptureStderr err;
    render_with(one_page(100, 792, {SetFontName{"DejaVuSans"}, DrawString{pt(10), pt(10), "Hi\nthere"},
                                    DrawString{pt(10), pt(10), ""}, DrawString{pt(10), pt(10), "   "}}),
                reg.get());
    EXPECT_EQ(err.text(),
              "[raster-text] draw font='DejaVuSans' fallback=false size=12.00 fill_opacity=1.00 clip=false "
              "glyphs=7 at=(10.00,770.00) first=(10.00,770.00) text='Hi there'\n"
              "[raster-text] skip: no_placements font='DejaVuSans' text=''\n"
              "[raster-text] skip: no_outlines font='DejaVuSans' text='   '\n");
    ::unsetenv("VELLUMDEX_RASTER_DEBUG_TEXT");
  }
  const std::pair<const char*, bool> table[] = {{nullptr, false}, {"", false},  {"0", false}, {"false", false},
                                                {"FALSE", false}, {" 0", true}, {"no", true}, {"1", true}};
  for (const auto& [value, on] : table) {
    if (value) ::setenv("VELLUMDEX_RASTER_DEBUG_TEXT", value, 1);
    else ::unsetenv("VELLUMDEX_RASTER_DEBUG_TEXT");
    EXPECT_EQ(raster_debug_text_enabled(), on) << (value ? value : "(unset)");
  }
  ::unsetenv("VELLUMDEX_RASTER_DEBUG_TEXT");
  const std::string sixty(60, 'x');
  EXPECT_EQ(truncate_debug_text(sixty), std::string(48, 'x') + "...");
  EXPECT_EQ(truncate_debug_text(std::string(48, 'y')), std::string(48, 'y'));
  EXPECT_EQ(truncate_debug_text("a\tb\x7f" "c\xC2\x85"), "a b c ");
}

TEST(RasterText, ParagraphsAgreeWithThePdf) {
  if (run_quiet("command -v pdftoppm") != 0) GTEST_SKIP() << "pdftoppm not installed";
  auto reg = dejavu_registry();
  std::vector<Command> c;
  const char* lines[] = {"THE RASTER AND THE PDF WRITER", "AGREE ON WHERE EACH LINE SITS",
                         "Mixed text with descenders: jumpy", "MORE CAPITAL LETTERS IN SERIF"};
  // Baselines on multiples of 12 pt fall on whole pixels at 72 and 150 dpi, where pdftoppm puts them too (it
  // rounds each glyph's vertical position to a pixel; this rasterizer keeps the exact position).
  auto baseline = [](int i) { return 60 + 48 * i; };
  auto size = [](int i) { return 12 + 2 * i; };
  for (int i = 0; i < 4; ++i) {
    c.push_back(SetFontName{i == 3 ? "DejaVuSerif" : "DejaVuSans"});
    c.push_back(SetFontSize{pt(size(i))});
    c.push_back(DrawString{pt(30), pt(baseline(i) - size(i)), lines[i]});
  }
  const Document doc = one_page(420, 300, c);
  for (uint32_t dpi : {72u, 150u}) {
    Image ours = render_with(doc, reg.get(), dpi);
    Image theirs = render_through_pdf(doc, dpi, reg);
    ASSERT_EQ(ours.width, theirs.width);
    // Glyph edges differ a little everywhere: the PDF's glyph widths are rounded to 1/1000 em, so positions drift
    // by a fraction of a pixel along a line, and pdftoppm rounds glyph origins to its own grid. A missing,
    // misplaced or wrong glyph differs at full strength, which this bound catches.
    EXPECT_LE(share_differing(ours, theirs, 128), 0.01) << dpi;
    // Each line's baseline (the last dark row of the capitals-only lines) within one pixel.
    const double k = dpi / 72.0;
    for (int i : {0, 1, 3}) {
      const int y0 = static_cast<int>((baseline(i) - 24) * k), y1 = static_cast<int>((baseline(i) + 2) * k);
      const int ours_base = dark_rows(ours, 0, ours.width, y0, y1).second;
      const int theirs_base = dark_rows(theirs, 0, theirs.width, y0, y1).second;
      ASSERT_GE(ours_base, 0);
      EXPECT_NEAR(ours_base, theirs_base, 1) << "line " << i << " at " << dpi;
      EXPECT_NEAR(ours_base + 1, baseline(i) * k, 1.0) << "line " << i;
      // And each line starts and ends where the PDF's does.
      auto ink_columns = [&](const Image& img) {
        int first = -1, last = -1;
        for (int x = 0; x < img.width; ++x)
          for (int y = y0; y < y1; ++y)
            if (img.dark(x, y)) {
              if (first < 0) first = x;
              last = x;
              break;
            }
        return std::make_pair(first, last);
      };
      const auto a = ink_columns(ours), b = ink_columns(theirs);
      EXPECT_NEAR(a.first, b.first, 1) << "line " << i << " at " << dpi;
      EXPECT_NEAR(a.second, b.second, 1) << "line " << i << " at " << dpi;
    }
  }
}

}  // namespace
}  // namespace vellumdex::raster::test

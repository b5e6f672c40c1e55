// Arbitrary command streams with extreme values never crash the rasterizer, hang it or make it fail.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/font.h"
#include "../common/cpu_time.h"
#include "raster/raster_limits.h"
#include "raster_test_support.h"

namespace vellumdex::raster::test {
namespace {

// Turns a seed into a stream of drawing commands whose arguments mix ordinary and extreme values.
// All randomness comes from the one rng_, and braced initialisers evaluate left to right, so with
// a given standard library the seed fixes the stream. Adding, removing or reordering a draw
// changes the commands that follow it.
class CommandSource {
 public:
  explicit CommandSource(uint32_t seed) : rng_(seed) {}

  // One call in four takes an extreme, infinities and NaN included; the others fall between -100
  // and 300.
  float number() {
    static const float extremes[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, -1e30f, 1e30f, 3.4e38f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(), std::nanf("")};
    if (pick(4) == 0) return extremes[pick(std::size(extremes))];
    return std::uniform_real_distribution<float>(-100, 300)(rng_);
  }
  // One length in eight is a limit of Pt; the rest pass through from_f32, which therefore also
  // meets NaN, infinity and 1e30.
  Pt length() { return pick(8) == 0 ? (pick(2) ? Pt::max() : Pt::min()) : Pt::from_f32(number()); }
  Color color() { return Color{number(), number(), number()}; }

  Command command(int depth) {
    // The pick gives 0 to 33, and 29 has no case of its own, so it reaches the default. A new case
    // must take 29 or raise the 34, or it is never chosen.
    switch (pick(34)) {
      case 30: return SetFontName{pick(2) ? "DejaVuSans" : "Helvetica"};
      case 31: return DrawString{length(), length(), text()};
      case 32: return DrawStringTransformed{length(), length(), text(), number(), number(), number(), number()};
      case 33: {
        DrawGlyphRun run{length(), length(), {}, {}, number(), number(), number(), number()};
        // Glyph and advance counts are drawn separately, 0 to 5 and 0 to 3, so a run can have five
        // glyphs and no advances.
        for (size_t i = 0, n = pick(6); i < n; ++i) run.glyph_ids.push_back(static_cast<uint16_t>(pick(65536)));
        for (size_t i = 0, n = pick(4); i < n; ++i) run.advances.push_back({length(), length()});
        return run;
      }
      case 0: return SaveState{};
      case 1: return RestoreState{};
      case 2: return Translate{length(), length()};
      case 3: return Scale{number(), number()};
      case 4: return Rotate{number()};
      case 5: return ConcatMatrix{number(), number(), number(), number(), length(), length()};
      case 6: return SetFillColor{color()};
      case 7: return SetLineWidth{length()};
      case 8: return SetDash{{length(), length(), length()}, length()};
      case 9: return SetOpacity{number(), number()};
      case 10: return SetBlendMode{static_cast<MixBlendMode>(pick(types::kMixBlendModeCount))};
      case 11: return ClipRect{length(), length(), length(), length()};
      case 12: return ClipPath{pick(2) == 0};
      case 13: return MoveTo{length(), length()};
      case 14: return LineTo{length(), length()};
      case 15: return CurveTo{length(), length(), length(), length(), length(), length()};
      case 16: return ClosePath{};
      case 17: return Fill{};
      case 18: return Stroke{};
      case 19: return FillStrokeEvenOdd{};
      case 20: return DrawRect{length(), length(), length(), length()};
      case 21:
        return ShadingFill{types::RadialShading{number(), number(), number(), number(), number(), number(),
                                                {{number(), color()}, {number(), color()}}}};
      case 22: return ShadingFill{types::AxialShading{number(), number(), number(), number(), {}}};
      case 23: {
        std::vector<Command> body;
        // Definitions nest at most four deep, at depths 0 to 3; at depth 3 the body holds just the
        // form draw below.
        if (depth < 3)
          for (int i = 0; i < 6; ++i) body.push_back(command(depth + 1));
        // With three ids in all, this draw can name the form being defined, or one that draws it
        // back, which makes cycles the renderer has to cut off.
        body.push_back(DrawForm{length(), length(), length(), length(), form_id()});
        if (pick(2)) return DefineForm{form_id(), length(), length(), std::move(body)};
        return DefineIsolatedForm{form_id(), length(), length(), std::move(body)};
      }
      case 24: return DrawForm{length(), length(), length(), length(), form_id()};
      case 25: {
        PaintFilterSpec f;
        f.saturate = number();
        f.hue_rotate = number();
        f.opacity = number();
        // The remainder keeps a finite radius below 20 points, for example -30 becomes 10, while
        // an infinite one turns into NaN. The shadow's lengths below have no such limit.
        f.blur_radius = Pt::from_f32(std::fmod(std::fabs(number()), 20.0f));
        f.drop_shadows.push_back(FilterDropShadowSpec{length(), length(), length(), color(), number(), false});
        return pick(2) ? Command(ApplyBackdropFilter{length(), length(), length(), length(), length(), f})
                       : Command(DrawFilteredForm{length(), length(), length(), length(), form_id(), f});
      }
      // Any byte may arrive as a line cap, undefined ones included, whereas the blend mode above
      // stays below its count.
      case 26: return SetLineCap{static_cast<uint8_t>(pick(256))};
      case 27: return SetMiterLimit{length()};
      case 28: return SetFontSize{length()};
      default: return DrawImage{length(), length(), length(), length(), SharedText("data:image/png;base64,AAAA")};
    }
  }

 private:
  // Both ends of the distribution are included, hence n - 1. The argument must be at least 1,
  // since 0 would wrap to the largest size_t.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::string form_id() { return "f" + std::to_string(pick(3)); }
  // Bytes of any kind: invalid UTF-8, controls, right-to-left letters.
  std::string text() {
    // The third piece holds bytes that never occur in UTF-8, and the last is a three-byte sequence
    // cut short, which runs into whatever piece is appended after it.
    static const char* pieces[] = {"Hello", "\xD7\x90\xD7\x91", "\xFF\xFE", "\n\t", "\xF0\x9F\x98\x80", " ", "\xE2\x80"};
    std::string out;
    for (size_t i = 0, n = pick(5); i < n; ++i) out += pieces[pick(std::size(pieces))];
    return out;
  }
  std::mt19937 rng_;
};

TEST(HostileInput, RandomCommandStreamsRenderWithoutFailing) {
  font::FontRegistry fonts;
  fonts.register_dir("/usr/share/fonts/truetype/dejavu");
  // The guard is on the work: form drawings stay within the page budgets, and the whole run within a CPU time
  // far above what it takes (about 13 s on one core), whatever else the machine is doing.
  const double cpu_start = testing_support::process_cpu_seconds();
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // A fresh source per seed means the seed in a failure message is enough to rebuild that
    // document. Both pages draw from it in turn, so the second continues the stream.
    CommandSource source(seed);
    Document doc;
    doc.page_size = Size{pt(120), pt(90)};
    for (int p = 0; p < 2; ++p) {
      Page page;
      for (int i = 0; i < 120; ++i) page.commands.push_back(source.command(0));
      doc.pages.push_back(std::move(page));
    }
    RasterDiagnostics diagnostics;
    auto pngs = document_to_png_pages(doc, 36, &fonts, seed % 2 == 0, &diagnostics);
    ASSERT_TRUE(pngs) << "seed " << seed << ": " << pngs.error().display();
    ASSERT_EQ(pngs->size(), 2u);
    // The counters cover the whole document while the budgets hold per page, hence the factor 2
    // for its two pages.
    EXPECT_LE(diagnostics.form_draws, 2 * kMaxFormDrawsPerPage) << "seed " << seed;
    EXPECT_LE(diagnostics.form_commands, 2 * kMaxFormCommandsPerPage) << "seed " << seed;
  }
  EXPECT_LT(testing_support::process_cpu_seconds() - cpu_start, 300.0);
}

}  // namespace
}  // namespace vellumdex::raster::test

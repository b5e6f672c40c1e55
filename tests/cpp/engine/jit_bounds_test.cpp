/*
 * Checks how a bounding box is derived from a list of drawing commands. commands_bbox follows the
 * current transform and font size and joins the extents of what is painted, while a "__vd_bbox"
 * record, read by parse_bbox_meta as four milli-point integers, takes over from the geometry after
 * it. The helpers take points, so 1000 in a record compares with 1 in a box.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <vector>

#include "core/font.h"
#include "engine/jit_bounds.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using jit::CommandBox;
using jit::commands_bbox;
using jit::parse_bbox_meta;
using types::Color;
using types::Pt;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }
CommandBox box(double x, double y, double w, double h) { return {pt(x), pt(y), pt(w), pt(h)}; }
std::optional<CommandBox> bbox(const std::vector<Command>& cs) { return commands_bbox(cs, nullptr); }
Command record(const char* v) { return cmd::Meta{"__vd_bbox", v}; }
Command rect(double x, double y, double w, double h) { return cmd::DrawRect{pt(x), pt(y), pt(w), pt(h)}; }

}  // namespace

TEST(ParseBboxMeta, ReadsFourMilliPointIntegers) {
  struct Case {
    const char* value;
    std::optional<CommandBox> want;
  };
  // Spaces around a number, one plus sign and a fifth field are accepted; an empty or fractional
  // field, a double sign or fewer than four fields is not. INT64_MAX still parses, and one more
  // gives no box.
  const Case cases[] = {
      {"1000,2000,3000,4000", box(1, 2, 3, 4)},
      {"1000, 2000 ,+3000,4000", box(1, 2, 3, 4)},
      {"1000,2000,3000,4000,junk", box(1, 2, 3, 4)},
      {"-1500,0,-1,9223372036854775807", CommandBox{pt(-1.5), pt(0), pt(-0.001), Pt::from_millis(INT64_MAX)}},
      {"1000,2000,3000", std::nullopt},
      {"1000,2000,3000,4x", std::nullopt},
      {"1000,,3000,4000", std::nullopt},
      {"+,2000,3000,4000", std::nullopt},
      {"+-1,2000,3000,4000", std::nullopt},
      {"1.5,2000,3000,4000", std::nullopt},
      {"9223372036854775808,0,0,0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_bbox_meta(c.value), c.want) << c.value;
}

TEST(CommandsBbox, NothingDrawnGivesNone) {
  EXPECT_EQ(bbox({}), std::nullopt);
  EXPECT_EQ(bbox({cmd::SaveState{}, cmd::SetFillColor{Color{1, 0, 0}}, cmd::ClipRect{pt(0), pt(0), pt(9), pt(9)},
                  cmd::RestoreState{}, record("1,2,3")}),
            std::nullopt);
  // A path never painted contributes nothing.
  EXPECT_EQ(bbox({cmd::MoveTo{pt(0), pt(0)}, cmd::LineTo{pt(5), pt(5)}}), std::nullopt);
}

// In the path case x runs from -10 to 5 and y from -10 to 8, the 8 being a curve control point,
// hence 15 by 18. In the scale case the corner lands at 10 + 2 * 1 = 12 and 20 + 3 * 1 = 23.
TEST(CommandsBbox, PathsTransformsAndClipPoints) {
  // The clip path's points stay pending and widen the next painted path.
  EXPECT_EQ(bbox({cmd::MoveTo{pt(-10), pt(-10)}, cmd::ClipPath{}, cmd::MoveTo{pt(1), pt(2)},
                  cmd::CurveTo{pt(3), pt(8), pt(4), pt(4), pt(5), pt(3)}, cmd::ClosePath{}, cmd::Fill{}}),
            box(-10, -10, 15, 18));
  // Translate then scale act inside each other; restore without save resets to the identity.
  EXPECT_EQ(bbox({cmd::Translate{pt(10), pt(20)}, cmd::Scale{2, 3}, rect(1, 1, 1, 1)}), box(12, 23, 2, 3));
  EXPECT_EQ(bbox({cmd::Translate{pt(10), pt(20)}, cmd::RestoreState{}, rect(1, 1, 1, 1)}), box(1, 1, 1, 1));
  EXPECT_EQ(bbox({cmd::ConcatMatrix{1, 0, 0, 1, pt(5), pt(6)}, cmd::Translate{pt(1), pt(1)}, rect(0, 0, 2, 2)}),
            box(6, 7, 2, 2));
  // A quarter turn: (x, y) -> (-y, x).
  const auto rotated = bbox({cmd::Rotate{static_cast<float>(std::numbers::pi / 2)}, rect(0, 0, 10, 4)});
  // The corners (0, 0) and (10, 4) turn into x from -4 to 0 and y from 0 to 10.
  ASSERT_TRUE(rotated);
  EXPECT_EQ(rotated->x.to_millis(), -4000);
  EXPECT_EQ(rotated->y.to_millis(), 0);
  EXPECT_EQ(rotated->width.to_millis(), 4000);
  EXPECT_EQ(rotated->height.to_millis(), 10000);
}

TEST(CommandsBbox, TextAndGlyphRunsUseTheCurrentFontSize) {
  // Without fonts: 0.6 em per character, one em high from the top of the em box; font state survives restore.
  EXPECT_EQ(bbox({cmd::SaveState{}, cmd::SetFontSize{pt(10)}, cmd::RestoreState{},
                  cmd::DrawString{pt(5), pt(7), "abc"}}),
            box(5, 7, 18, 10));
  // These five bytes are three characters, and with no size set the em is 12 pt: 3 * 0.6 * 12 =
  // 21.6. The matrix arguments do not turn the expected box.
  EXPECT_EQ(bbox({cmd::DrawStringTransformed{pt(0), pt(0), "\xC3\xA9t\xC3\xA9", 0, 1, -1, 0}}), box(0, 0, 21.6, 12));
  // Stepping from (10, 10) reaches (15, 10) and (20, 8); the box extends 1 pt beyond these on each
  // side, although the font size is 0.5.
  cmd::DrawGlyphRun run{pt(10), pt(10), {1, 2}, {{pt(5), pt(0)}, {pt(5), pt(-2)}}};
  EXPECT_EQ(bbox({cmd::SetFontSize{pt(0.5)}, run}), box(9, 7, 12, 4));

  font::FontRegistry fonts;
  fonts.register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  const std::vector<Command> text = {cmd::SetFontName{"DejaVu Sans"}, cmd::SetFontSize{pt(10)},
                                     cmd::DrawString{pt(0), pt(0), "iii"}};
  const auto measured = commands_bbox(text, &fonts);
  ASSERT_TRUE(measured);
  // With a registry the font's own widths replace the estimate of 3 * 0.6 * 10 = 18, which a
  // narrow letter stays below.
  EXPECT_EQ(measured->width, Pt::from_f32(fonts.measure_text_width("DejaVu Sans", pt(10), "iii").to_f32()));
  EXPECT_LT(measured->width, pt(18));
}

TEST(CommandsBbox, PlacementRecordsWinOverLaterGeometry) {
  // Records are page coordinates: earlier transforms do not move them; geometry before the first record stays.
  EXPECT_EQ(bbox({cmd::Translate{pt(100), pt(100)}, cmd::Rotate{1}, record("1000,2000,3000,4000")}),
            box(1, 2, 3, 4));
  // The first rect covers 0 to 1, the readable records (5, 5) to (6, 6) and (2, -3) to (3, -2), so
  // x spans 0 to 6 and y -3 to 6. The rect at 50, the other key and the unreadable record add
  // nothing.
  EXPECT_EQ(bbox({rect(0, 0, 1, 1), record("5000,5000,1000,1000"), rect(50, 50, 10, 10),
                  cmd::Meta{"other", "x"}, record("bad"), record("2000,-3000,1000,1000")}),
            box(0, -3, 6, 9));
  // A negative width is not reordered: alone it gives width 0 at its own x.
  EXPECT_EQ(bbox({record("5000,0,-2000,1000")}), box(5, 0, 0, 1));
  // The first record's right edge is 5 - 2 = 3, so joined with 0 to 1 the box spans 0 to 3.
  EXPECT_EQ(bbox({record("5000,0,-2000,1000"), record("0,0,1000,1000")}), box(0, 0, 3, 1));
}

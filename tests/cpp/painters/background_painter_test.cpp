/*
 * Checks how box backgrounds turn into canvas commands, from the arithmetic of tile positions
 * along one axis up to whole layers with clips, blend modes, colour filters and tile limits. Most
 * tests fill a container's background lists, draw onto a fresh page canvas, then compare either
 * the recorded command text or selected commands picked out of the list. Lengths are compared as
 * Pt values, so float noise below a milli-point mostly disappears, while raw shading coordinates
 * are compared with a tolerance where they come from trigonometry. The small builders at the top
 * supply the shared geometry whose numbers the expected values are worked out from, so changing
 * one of them shifts the results of many tests.
 */
#include "layout/paint/background_painter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "core/debug.h"
#include "layout/boxes/container_flowable.h"
#include "layout/paint_log.h"
#include "layout/paint/rounded_corners.h"
#include "painters_test_support.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;
using test::all_radii;
using test::data_path;
using test::page;
using test::pt;
using test::read_file;
using test::recorded;
using R = BackgroundRepeatMode;

const Color kRed{1, 0, 0};
const Color kBlue{0, 0, 1};

// The 10 pt is what em lengths resolve against and the 16 pt what rem lengths resolve against, so
// Em(3) gives 30 in the size table below.
ContainerFlowable box() { return ContainerFlowable::new_pt({}, pt(10), pt(16)); }

// Border box (10, 20, 200, 100), borders 5, top and left padding 10, content 170 x 70: the padding box is
// (15, 25, 190, 90) and the content box (25, 35, 170, 70).
BackgroundGeometry geometry(ResolvedBorderRadii radii = {}) {
  // The right and bottom padding are not passed but follow from the rest: 190 - 10 - 170 and 90 -
  // 10 - 70 both leave 10.
  return BackgroundGeometry{pt(10), pt(20), pt(200), pt(100), Edges{pt(5), pt(5), pt(5), pt(5)},
                            pt(10), pt(10), pt(170), pt(70), radii};
}

// A plain 300 x 300 box without borders or padding.
BackgroundGeometry square300() {
  // Border, padding and content box coincide here, so expected tile sizes depend on the 300 x 300
  // area alone.
  return BackgroundGeometry{pt(0), pt(0), pt(300), pt(300), Edges{}, pt(0), pt(0), pt(300), pt(300), {}};
}

BackgroundPaint image(std::string source) { return BackgroundPaint{BackgroundPaint::Image{std::move(source)}}; }
// The angle is in degrees, with 0 pointing up and 90 pointing right, as the axial coordinates
// checked further down show.
BackgroundPaint linear(float angle, std::vector<types::ShadingStop> stops = {{0, kRed}, {1, kBlue}}) {
  return BackgroundPaint{BackgroundPaint::LinearGradient{angle, std::move(stops)}};
}
// Embedding the file's bytes gives a source with a known pixel size of 200 x 100 that does not
// depend on a path.
std::string png_data_uri() {
  return "data:image/png;base64," + base64::encode_standard(read_file(data_path("red_200x100.png")));
}
BackgroundSizeSpec size(double w, double h) {
  return BackgroundSizeSpec{LengthSpec::Points(pt(w)), LengthSpec::Points(pt(h)), BackgroundSizeMode::Explicit};
}

// The positions in whole milli-points, as the layer step converts them.
std::vector<Pt> positions(const AxisTiles& t) {
  std::vector<Pt> out;
  float p = t.first;
  // With a count of zero the loop never runs, so the first position is not reported for an empty
  // axis. The running position stays an unrounded float and only the copy pushed to the result is
  // rounded; feeding the rounded value back would let the error grow from tile to tile.
  for (uint64_t k = 0; k < t.count; ++k) {
    if (k > 0) p = t.next(p, k);
    out.push_back(Pt::from_f32(p));
  }
  return out;
}

std::vector<Pt> pts(std::initializer_list<double> values) {
  std::vector<Pt> out;
  for (double v : values) out.push_back(pt(v));
  return out;
}

std::vector<cmd::DrawImage> images(const Canvas& c) {
  std::vector<cmd::DrawImage> out;
  // Only the canvas's own command list is searched. Images recorded inside a form are not found
  // here, which is why the last test walks the form's commands itself.
  for (const auto& command : c.current_commands()) {
    if (const auto* d = command.get_if<cmd::DrawImage>()) out.push_back(*d);
  }
  return out;
}

size_t count_kind(const Canvas& c, CommandKind kind) {
  size_t n = 0;
  // The comparison yields 0 or 1, so the sum is the number of matching commands.
  for (const auto& command : c.current_commands()) n += command.kind() == kind;
  return n;
}

TEST(BackgroundTiles, PositionsAlongOneAxis) {
  struct Case {
    const char* name;
    R mode;
    float offset, area, tile;
    std::vector<Pt> expected;
    double tile_used;
  };
  // Repeat steps back from the offset to the last start at or before zero: 30 - 2 x 20 = -10, and
  // -45 + 2 x 20 = -5. It stops before a tile that would begin at the area's end, so 100 is
  // absent. Space fits 3 tiles of 30 into 100 and shares the remaining 10 over two gaps, a step of
  // 35; with one fitting tile it keeps the offset. Round takes 100 / 30 as 3 tiles of 33.333, and
  // lifts 100 / 300 to one tile of 100.
  const Case cases[] = {
      {"repeat from a positive offset", R::Repeat, 30, 100, 20, pts({-10, 10, 30, 50, 70, 90}), 20},
      {"repeat from zero", R::Repeat, 0, 100, 20, pts({0, 20, 40, 60, 80}), 20},
      {"repeat from a negative offset", R::Repeat, -45, 100, 20, pts({-5, 15, 35, 55, 75, 95}), 20},
      {"no-repeat keeps the offset", R::NoRepeat, 130, 100, 20, pts({130}), 20},
      {"space spreads to both ends", R::Space, 7, 100, 30, pts({0, 35, 70}), 30},
      {"space with one fitting tile", R::Space, 7, 100, 60, pts({7}), 60},
      {"round stretches the tile", R::Round, 7, 100, 30, pts({0, 33.333, 66.667}), 33.333},
      {"round never below one tile", R::Round, 7, 100, 300, pts({0}), 100},
      {"empty area", R::Repeat, 0, 0, 20, pts({}), 20},
      {"empty tile", R::Repeat, 0, 100, 0, pts({}), 0.01},
  };
  for (const auto& k : cases) {
    const AxisTiles t = background_axis_tiles(k.mode, k.offset, k.area, k.tile);
    EXPECT_EQ(positions(t), k.expected) << k.name;
    // The tile size is checked apart from the positions because round changes it, and because an
    // empty tile is still raised to 0.01 although it yields no positions.
    EXPECT_EQ(Pt::from_f32(t.tile), pt(k.tile_used)) << k.name;
  }
}

TEST(BackgroundTiles, TinyTilesAndFarOffsetsStayBounded) {
  // A tile of 0.001 is tiled as 0.01; a repeated axis stops after 10001 positions.
  const AxisTiles tiny = background_axis_tiles(R::Repeat, 0, 1000, 0.001f);
  EXPECT_EQ(tiny.tile, 0.01f);
  // Covering 1000 with steps of 0.01 would take about 100000 positions, so the count here comes
  // from the cap and not from the area.
  EXPECT_EQ(tiny.count, kMaxRepeatPositionsPerAxis);
  // An offset a hundred million tiles away is reduced at once instead of walked tile by tile.
  const AxisTiles far = background_axis_tiles(R::Repeat, 1e6f, 100, 0.01f);
  // The reduced start lies within one tile before the area, in the range from -tile (excluded) to
  // 0 (included), which guarantees that the area's start is covered. The count is only bounded
  // from below, since 0.01 has no exact float value.
  EXPECT_GT(far.first, -0.01f);
  EXPECT_LE(far.first, 0.0f);
  EXPECT_GE(far.count, 10000u);
  const AxisTiles far_back = background_axis_tiles(R::Repeat, -2e9f, 100, 3);
  // In exact arithmetic -2e9 reduces to -2 on a step of 3, so the tiles start at -2, 1, and so on
  // up to 97, which makes 34.
  EXPECT_EQ(far_back.count, 34u);
  // Space and round count without listing: a huge area costs nothing until the layer checks its limit.
  EXPECT_GT(background_axis_tiles(R::Space, 0, 2e9f, 0.01f).count, 199'000'000'000u);
  EXPECT_GT(background_axis_tiles(R::Round, 0, 2e9f, 0.01f).count, 199'000'000'000u);
}

TEST(BackgroundTiles, PositionOffsetsAndBoxes) {
  // A percentage is taken of the free space and not of the area: (100 - 20) x 0.5 = 40. Em and rem
  // use the 10 and 16 passed first, and auto counts as zero.
  EXPECT_EQ(resolve_background_position_offset(pt(10), pt(16), LengthSpec::Percent(0.5f), pt(100), pt(20)), pt(40));
  EXPECT_EQ(resolve_background_position_offset(pt(10), pt(16), LengthSpec::Em(2), pt(100), pt(20)), pt(20));
  EXPECT_EQ(resolve_background_position_offset(pt(10), pt(16), LengthSpec::Rem(1), pt(100), pt(20)), pt(16));
  EXPECT_EQ(resolve_background_position_offset(pt(10), pt(16), LengthSpec::Auto(), pt(100), pt(20)), pt(0));
  // The four calc parts are added up: 1 pt, half of the free 80 pt, 1 em of 10 and 1 rem of 16, so
  // 1 + 40 + 10 + 16 = 67.
  EXPECT_EQ(resolve_background_position_offset(pt(10), pt(16), LengthSpec::Calc({pt(1), 0.5f, 1, 1}), pt(100),
                                               pt(20)),
            pt(67));

  // Four different widths make a swapped side show up. The order is top, right, bottom, left: the
  // padding box starts at 10 + 4 and 20 + 1, and measures 100 - 4 - 2 by 50 - 1 - 3.
  const Edges b{pt(1), pt(2), pt(3), pt(4)};
  // A negative width becomes zero while the position is kept; the content box below does the same
  // with its width of -8.
  EXPECT_EQ(background_box_rect(BackgroundBox::BorderBox, pt(10), pt(20), pt(-5), pt(50), b, pt(6), pt(7), pt(8),
                                pt(9)),
            (Rect{pt(10), pt(20), pt(0), pt(50)}));
  EXPECT_EQ(background_box_rect(BackgroundBox::PaddingBox, pt(10), pt(20), pt(100), pt(50), b, pt(6), pt(7), pt(8),
                                pt(9)),
            (Rect{pt(14), pt(21), pt(94), pt(46)}));
  // The two paddings are passed top first, then left, so x is 10 + 4 + 7 = 21 and y is 20 + 1 + 6
  // = 27. The content size is taken as given and not derived from the border box.
  EXPECT_EQ(background_box_rect(BackgroundBox::ContentBox, pt(10), pt(20), pt(100), pt(50), b, pt(6), pt(7),
                                pt(-8), pt(9)),
            (Rect{pt(21), pt(27), pt(0), pt(9)}));
}

TEST(BackgroundLayers, ImageLayerGoldenAndPositionAnchors) {
  // The 200 x 100 px image is 150 x 75 pt, placed at the padding box's start and clipped to the border box.
  const std::string path = data_path("red_200x100.png");
  ContainerFlowable c = box();
  c.background_layers = {image(path)};
  // Without this entry the image would repeat on both axes, and the golden text would hold more
  // than one DrawImage.
  c.background_repeats = {{R::NoRepeat, R::NoRepeat}};
  Canvas canvas = page();
  draw_background_layers(canvas, c, geometry());
  EXPECT_EQ(recorded(canvas), "SaveState\nClipRect { 10, 20, 200, 100 }\nDrawImage { 15, 25, 150, 75, \"" + path +
                                  "\" }\nRestoreState\n");

  // End 10 pt from the right edge, centred vertically (the offset ignored).
  c.background_positions = {BackgroundPositionSpec{BackgroundAnchor::End, LengthSpec::Points(pt(10)),
                                                   BackgroundAnchor::Center, LengthSpec::Points(pt(99))}};
  Canvas placed = page();
  draw_background_layers(placed, c, geometry());
  ASSERT_EQ(images(placed).size(), 1u);
  // An end anchor measures from the far edge to the tile's far edge, so the tile's own width is
  // subtracted too: 15 + 190 - 150 - 10 = 45.
  EXPECT_EQ(images(placed)[0].x, pt(15 + 190 - 150 - 10));
  // Half of the free height, (90 - 75) / 2 = 7.5, is added to the padding box's top; the 99 pt
  // offset must leave no trace.
  EXPECT_EQ(images(placed)[0].y, pt(25 + 7.5));
}

TEST(BackgroundLayers, TileSizesFromTheImageAndTheSizeSpec) {
  struct Case {
    const char* name;
    BackgroundSizeSpec size;
    std::string source;
    double w, h;
  };
  const LengthSpec a = LengthSpec::Auto();
  // A pixel counts as 0.75 pt, so the PNG is 150 x 75 pt. Cover scales by the larger of 300 / 150
  // and 300 / 75, which is 4, and contain by the smaller, 2. When no image size can be read, an
  // automatic side takes the full 300 of the area. With one side given the other follows the
  // ratio: half of 300 is 150 high, hence 300 wide. The negative height ends up as zero.
  const Case cases[] = {
      {"cover", {a, a, BackgroundSizeMode::Cover}, png_data_uri(), 600, 300},
      {"contain", {a, a, BackgroundSizeMode::Contain}, png_data_uri(), 300, 150},
      {"cover without an image size", {a, a, BackgroundSizeMode::Cover}, "missing.png", 300, 300},
      {"auto", {a, a, BackgroundSizeMode::Explicit}, png_data_uri(), 150, 75},
      {"auto without an image size", {a, a, BackgroundSizeMode::Explicit}, "missing.png", 300, 300},
      {"width given, height by ratio", {LengthSpec::Points(pt(100)), a, {}}, png_data_uri(), 100, 50},
      {"height given, width by ratio", {LengthSpec::Initial(), LengthSpec::Percent(0.5f), {}}, png_data_uri(), 300,
       150},
      {"height given without an image", {a, LengthSpec::Points(pt(40)), {}}, "missing.png", 300, 40},
      {"both given", {LengthSpec::Em(3), LengthSpec::Points(pt(-5)), {}}, png_data_uri(), 30, 0},
      {"jpeg file", {a, a, {}}, data_path("blue_40x80.jpg"), 30, 60},
      {"percent-encoded payload", {a, a, {}}, "", 150, 75},
      {"payload that is not base64", {a, a, {}}, "data:image/png;base64,iVBOR w0K", 300, 300},
  };
  std::string encoded = "data:image/png,";
  // Each byte becomes a percent sign and two hex digits, for example 0x4F becomes %4F. The loop
  // variable has to be unsigned: with a signed char, bytes from 0x80 up would shift to a negative
  // index into the digit table.
  for (unsigned char ch : read_file(data_path("red_200x100.png"))) {
    static const char* kHex = "0123456789ABCDEF";
    encoded += '%';
    encoded += kHex[ch >> 4];
    encoded += kHex[ch & 15];
  }
  for (const auto& k : cases) {
    ContainerFlowable c = box();
    c.background_layers = {image(k.source.empty() ? encoded : k.source)};
    c.background_sizes = {k.size};
    c.background_repeats = {{R::NoRepeat, R::NoRepeat}};
    c.background_origins = {BackgroundBox::BorderBox};
    Canvas canvas = page();
    draw_background_layers(canvas, c, square300());
    const auto drawn = images(canvas);
    // A tile with a zero side must leave the canvas untouched, without even a saved state or a
    // clip. The case ends here because the checks below index the first drawn image.
    if (k.w == 0 || k.h == 0) {
      EXPECT_TRUE(drawn.empty()) << k.name;
      EXPECT_EQ(recorded(canvas), "") << k.name;
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u) << k.name;
    EXPECT_EQ(drawn[0].width, pt(k.w)) << k.name;
    EXPECT_EQ(drawn[0].height, pt(k.h)) << k.name;
  }
}

TEST(BackgroundLayers, PerLayerListsRepeatAndLayersPaintLastToFirst) {
  // Three layers, one position for all, two repeat entries used as 0, 1, 0; each tile 100 x 50.
  ContainerFlowable c = box();
  c.background_layers = {linear(10), linear(20), linear(30)};
  c.background_sizes = {size(100, 50)};
  c.background_positions = {BackgroundPositionSpec{BackgroundAnchor::Start, LengthSpec::Points(pt(5)),
                                                   BackgroundAnchor::Start, LengthSpec::Points(pt(0))}};
  // Shorter lists are cycled by layer index, so layer 2 uses entry 2 mod 2 = 0 and does not
  // repeat, while layer 1 repeats along x only.
  c.background_repeats = {{R::NoRepeat, R::NoRepeat}, {R::Repeat, R::NoRepeat}};
  Canvas canvas = page();
  draw_background_layers(canvas, c, geometry());
  // Layer 2 (one tile at x 20), layer 1 (tiles from -95 across the 190 pt padding box), layer 0 (one tile).
  std::vector<std::pair<double, double>> clips;
  for (const auto& command : canvas.current_commands()) {
    if (const auto* r = command.get_if<cmd::ClipRect>()) {
      // Each gradient tile records a clip of its own 100 pt width, whereas the clip round a whole
      // layer is the 200 pt border box. The width therefore separates tile clips from layer clips.
      if (r->width == pt(100)) clips.emplace_back(r->x.to_f64(), r->y.to_f64());
    }
  }
  // Layer 1 starts from 15 + 5 = 20 and steps by 100 both ways: -80 still reaches into the padding
  // box, and 220 would lie past its right edge at 205.
  EXPECT_EQ(clips, (std::vector<std::pair<double, double>>{{20, 25}, {-80, 25}, {20, 25}, {120, 25}, {20, 25}}));
  std::vector<float> angles;  // the axial shading of 30 degrees is drawn first, 10 degrees last
  for (const auto& command : canvas.current_commands()) {
    if (const auto* s = command.get_if<cmd::ShadingFill>()) {
      const auto& ax = std::get<types::AxialShading>(s->shading);
      // Canvas y grows downwards, so y0 - y1 is the upward part of the axis. Passing the x part
      // first measures the angle clockwise from straight up, matching the angle given to the
      // gradient, and rounding removes the float error.
      angles.push_back(std::round(std::atan2(ax.x1 - ax.x0, ax.y0 - ax.y1) * 180 / 3.14159265f));
    }
  }
  // Layer 1 contributes its angle three times, once for each of its tiles.
  EXPECT_EQ(angles, (std::vector<float>{30, 20, 20, 20, 10}));

  // With no layer list, the single background paint is the one layer.
  ContainerFlowable single = box();
  single.background_paint = linear(90);
  Canvas one = page();
  draw_background_layers(one, single, geometry());
  // The paint has no repeat or size entry, yet gives one shading: a gradient without a size fills
  // the origin box, so a single tile covers it.
  EXPECT_EQ(count_kind(one, CommandKind::ShadingFill), 1u);
}

TEST(BackgroundLayers, RepeatedTilesCoverTheOriginBoxAndAreClippedToTheClipBox) {
  ContainerFlowable c = box();
  c.background_layers = {image("tile.png")};
  c.background_sizes = {size(50, 40)};
  c.background_blend_modes = {MixBlendMode::Multiply};
  Canvas canvas = page();
  draw_background_layers(canvas, c, geometry());
  // The blend mode is set once for the layer and inside the saved state, so RestoreState takes it
  // away again before anything else is drawn.
  std::string expected = "SaveState\nClipRect { 10, 20, 200, 100 }\nSetBlendMode { Multiply }\n";
  // Rows are the outer loop and columns the inner one. The next steps, y 145 and x 215, fall
  // outside the padding box, which ends at 115 and 205. The last column reaches 165 + 50 = 215,
  // past the border box's edge at 210, and is cut by the clip.
  for (int y : {25, 65, 105}) {
    for (int x : {15, 65, 115, 165}) {
      expected += "DrawImage { " + std::to_string(x) + ", " + std::to_string(y) + ", 50, 40, \"tile.png\" }\n";
    }
  }
  EXPECT_EQ(recorded(canvas), expected + "RestoreState\n");
}

TEST(BackgroundLayers, ClipsFollowTheSmallestRadiusAndTheColourTheBoxShape) {
  ContainerFlowable c = box();
  c.background_color = kRed;
  c.background_layers = {image("a.png")};
  c.background_repeats = {{R::NoRepeat, R::NoRepeat}};
  c.background_sizes = {size(10, 10)};
  // One square corner: the colour still follows the rounded box, the layer is clipped to a plain rectangle.
  const ResolvedBorderRadii one_square = test::radii(0, 0, 10, 10, 10, 10, 10, 10);
  Canvas canvas = page();
  draw_background_color(canvas, c, geometry(one_square));
  draw_background_layers(canvas, c, geometry(one_square));
  // The expected text is recorded through the same path helper, so the test fixes which path is
  // drawn and with which radii, without spelling out its curve points.
  Canvas expected = page();
  expected.set_fill_color(kRed);
  rounded_rect_corners_path(expected, pt(10), pt(20), pt(200), pt(100), one_square);
  expected.fill();
  EXPECT_EQ(recorded(canvas), recorded(expected) +
                                  "SaveState\nClipRect { 10, 20, 200, 100 }\n"
                                  "DrawImage { 15, 25, 10, 10, \"a.png\" }\nRestoreState\n");

  // All corners rounded: the layer clip is the single-radius path of the smallest radius.
  Canvas rounded = page();
  draw_background_layers(rounded, c, geometry(all_radii(10)));
  Canvas clip = page();
  rounded_rect_path(clip, pt(10), pt(20), pt(200), pt(100), pt(10));
  EXPECT_EQ(recorded(rounded), "SaveState\n" + recorded(clip) +
                                   "ClipPath { false }\nDrawImage { 15, 25, 10, 10, \"a.png\" }\nRestoreState\n");

  // The colour uses the first clip entry: the padding box, as a plain rectangle even with rounded corners.
  c.background_clips = {BackgroundBox::PaddingBox, BackgroundBox::BorderBox};
  Canvas padding = page();
  draw_background_color(padding, c, geometry(all_radii(10)));
  EXPECT_EQ(recorded(padding), "SetFillColor(Color { 1.0, 0.0, 0.0 })\nDrawRect { 15, 25, 190, 90 }\n");

  // The colour passes through the box's filter.
  c.paint_filter = PaintFilterSpec{};
  c.paint_filter->invert = 1;
  Canvas filtered = page();
  draw_background_color(filtered, c, geometry());
  EXPECT_EQ(filtered.state().fill_color, c.apply_paint_filter_color(kRed));
  // Guards the check above, which would also pass if the filter left red unchanged.
  EXPECT_NE(filtered.state().fill_color, kRed);
}

TEST(BackgroundLayers, GradientStopsPassThroughTheFilter) {
  ContainerFlowable c = box();
  c.paint_filter = PaintFilterSpec{};
  c.paint_filter->invert = 1;
  c.background_layers = {linear(180)};
  c.background_repeats = {{R::NoRepeat, R::NoRepeat}};
  Canvas canvas = page();
  draw_background_layers(canvas, c, geometry());
  ASSERT_EQ(count_kind(canvas, CommandKind::ShadingFill), 1u);
  for (const auto& command : canvas.current_commands()) {
    if (const auto* s = command.get_if<cmd::ShadingFill>()) {
      const auto& stops = std::get<types::AxialShading>(s->shading).stops;
      // The filter changes the colour of a stop but must leave its offset alone, so both are
      // compared together.
      EXPECT_EQ(stops[0], (types::ShadingStop{0, c.apply_paint_filter_color(kRed)}));
      EXPECT_EQ(stops[1], (types::ShadingStop{1, c.apply_paint_filter_color(kBlue)}));
    }
  }
}

TEST(BackgroundPaint, LinearAndRadialGradientsAreClippedShadings) {
  Canvas up = page();
  // Zero degrees runs from the middle of the bottom edge, (50, 50), to the middle of the top edge,
  // (50, 0).
  draw_background_paint(up, pt(0), pt(0), pt(100), pt(50), linear(0));
  EXPECT_EQ(recorded(up),
            "SaveState\nClipRect { 0, 0, 100, 50 }\n"
            "ShadingFill(Axial { 50.0, 50.0, 50.0, 0.0, [ShadingStop { 0.0, Color { 1.0, 0.0, 0.0 } }, "
            "ShadingStop { 1.0, Color { 0.0, 0.0, 1.0 } }] })\nRestoreState\n");
  Canvas right = page();
  draw_background_paint(right, pt(0), pt(0), pt(100), pt(50), linear(90));
  // Index 2 relies on the fixed order SaveState, ClipRect, ShadingFill; a command added before the
  // shading would break this lookup and the radial ones below.
  const auto& ax = std::get<types::AxialShading>(right.current_commands()[2].get<cmd::ShadingFill>().shading);
  EXPECT_NEAR(ax.x0, 0, 1e-4);
  EXPECT_NEAR(ax.y0, 25, 1e-4);
  EXPECT_NEAR(ax.x1, 100, 1e-4);
  EXPECT_NEAR(ax.y1, 25, 1e-4);

  Canvas radial = page();
  draw_background_paint(radial, pt(0), pt(0), pt(100), pt(100),
                        BackgroundPaint{BackgroundPaint::RadialGradient{0.5f, 1.5f, {{0, kRed}, {1, kBlue}}}});
  const auto& rs = std::get<types::RadialShading>(radial.current_commands()[2].get<cmd::ShadingFill>().shading);
  EXPECT_EQ(rs.x0, 50);
  EXPECT_EQ(rs.y0, 100);  // 1.5 is clamped to 1
  EXPECT_EQ(rs.r0, 0);
  // The outer radius reaches the farthest corner. From the clamped centre (50, 100) that is the
  // square root of 50² + 100², about 111.803; from the middle of the box it is that of 50² + 50²,
  // about 70.711.
  EXPECT_NEAR(rs.r1, 111.803, 1e-3);
  Canvas centred = page();
  draw_background_paint(centred, pt(0), pt(0), pt(100), pt(100),
                        BackgroundPaint{BackgroundPaint::RadialGradient{0.5f, 0.5f, {{0, kRed}, {1, kBlue}}}});
  const auto& cs = std::get<types::RadialShading>(centred.current_commands()[2].get<cmd::ShadingFill>().shading);
  EXPECT_EQ(Pt::from_f32(cs.r1), pt(70.711));

  // Fewer than two stops, or a radial or conic gradient in an empty rectangle: nothing, not even the clip.
  Canvas none = page();
  // All three calls share one canvas, so a single empty recording at the end covers each of them.
  draw_background_paint(none, pt(0), pt(0), pt(100), pt(50), linear(0, {{0, kRed}}));
  draw_background_paint(none, pt(0), pt(0), pt(0), pt(50),
                        BackgroundPaint{BackgroundPaint::RadialGradient{0.5f, 0.5f, {{0, kRed}, {1, kBlue}}}});
  draw_background_paint(none, pt(0), pt(0), pt(10), pt(0),
                        BackgroundPaint{BackgroundPaint::ConicGradient{0, 0.5f, 0.5f, {{0, kRed}, {1, kBlue}}}});
  EXPECT_EQ(recorded(none), "");

  // An image is one DrawImage, with no clip and no state change.
  Canvas img = page();
  draw_background_paint(img, pt(1), pt(2), pt(3), pt(4), image("x.png"));
  EXPECT_EQ(recorded(img), "DrawImage { 1, 2, 3, 4, \"x.png\" }\n");
}

TEST(BackgroundPaint, ConicGradientsAreOverlappingWedges) {
  const BackgroundPaint conic{BackgroundPaint::ConicGradient{0, 0.5f, 0.5f, {{0, kRed}, {1, kBlue}}}};
  Canvas small = page();
  draw_background_paint(small, pt(0), pt(0), pt(10), pt(10), conic);
  // 128 wedges cover the full turn at 360 / 128 = 2.8125 degrees each.
  EXPECT_EQ(count_kind(small, CommandKind::Fill), 128u);
  // The first wedge: centre, then the rim at -1.125 and 3.9375 degrees (a 2.8125 degree wedge widened by 40 %
  // of it on each side), radius 8.071 (one beyond the corners); the colour at its middle, 1/256 of the way.
  const std::string text = recorded(small);
  // The 5 is the length of the searched text, which keeps the first Fill line itself in the
  // result. The line break in the search stops SetFillColor from matching.
  const std::string first = text.substr(0, text.find("Fill\n") + 5);
  // The radius is half the diagonal plus one, 7.071 + 1 = 8.071. The first rim point is then 5 +
  // 8.071 x sin(-1.125°) = 4.842 across and 5 - 8.071 x cos(-1.125°) = -3.07 down. The colour has
  // moved 1/256 = 0.00390625 from red towards blue.
  EXPECT_EQ(first,
            "SaveState\nClipRect { 0, 0, 10, 10 }\n"
            "SetFillColor(Color { 0.99609375, 0.0, 0.00390625 })\n"
            "MoveTo { 5, 5 }\nLineTo { 4.842, -3.07 }\nLineTo { 5.554, -3.052 }\nClosePath\nFill\n");
  EXPECT_TRUE(text.ends_with("Fill\nRestoreState\n"));

  Canvas large = page();
  draw_background_paint(large, pt(0), pt(0), pt(1000), pt(1000), conic);
  // The wedge count grows with the box: here it is 720, which makes each wedge half a degree
  // before widening.
  EXPECT_EQ(count_kind(large, CommandKind::Fill), 720u);

  // A single colour records its fill colour once.
  Canvas flat = page();
  draw_background_paint(flat, pt(0), pt(0), pt(10), pt(10),
                        BackgroundPaint{BackgroundPaint::ConicGradient{45, 0, 0, {{0, kRed}, {1, kRed}}}});
  EXPECT_EQ(count_kind(flat, CommandKind::SetFillColor), 1u);
}

TEST(BackgroundLimits, LayersPastTheTileLimitDrawNothingAndAreLogged) {
  test::TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());

  ContainerFlowable c = box();
  c.background_layers = {image("dot.png"), linear(0)};
  // Along x, 190 / 0.01 would be 19000 positions and is cut to 10001; along y, 90 / 0.01 = 9000
  // stays below that cap. The product of 90009000 is what the layer is refused for.
  c.background_sizes = {size(0.001, 0.001), size(1, 1)};  // layer 0: 10001 x 9000 positions of 0.01 pt
  c.background_repeats = {{R::Repeat, R::Repeat}, {R::Space, R::NoRepeat}};
  Canvas canvas = page();
  {
    // The log is in place only within this block, and the 7 comes back as the document id in the
    // logged line. The block has to close before the check that the slot is empty again.
    ScopedPaintLog log(&*logger, 7);
    draw_background_layers(canvas, c, geometry());
  }
  // Layer 1 spaces 190 tiles of 1 pt along x and is drawn; layer 0 is skipped whole.
  EXPECT_EQ(count_kind(canvas, CommandKind::ShadingFill), 190u);
  EXPECT_EQ(count_kind(canvas, CommandKind::DrawImage), 0u);
  EXPECT_EQ(current_paint_log().logger, nullptr);  // the scope put the empty slot back

  // The summary is written after the skip event and flushed before the file is read, so the event
  // is the first line and the summary the second.
  logger->emit_summary("test");
  logger->flush();
  const std::string log = read_file(dir / "debug.log");
  const auto lines_end = log.find('\n');
  const auto line = nlohmann::json::parse(log.substr(0, lines_end));
  EXPECT_EQ(line["type"], "layout.background_tiles_skipped");
  EXPECT_EQ(line["doc_id"], 7);
  EXPECT_EQ(line["layer"], 0);
  EXPECT_EQ(line["tiles_x"], 10001);
  EXPECT_EQ(line["tiles_y"], 9000);
  EXPECT_EQ(line["tiles"], 90009000);
  EXPECT_EQ(line["limit"], kMaxBackgroundTilesPerLayer);
  // Parsing everything after the first line break also shows that the summary is the last entry,
  // since the parser throws on further text after one JSON value.
  const auto summary = nlohmann::json::parse(log.substr(lines_end + 1));
  EXPECT_EQ(summary["counts"]["layout.background_tiles_skipped"], 1);

  // Space and round past the limit are skipped too, with no logger nothing is written.
  for (R mode : {R::Space, R::Round}) {
    c.background_layers = {image("dot.png")};
    c.background_sizes = {size(0.001, 0.001)};
    c.background_repeats = {{mode, mode}};
    Canvas skipped = page();
    draw_background_layers(skipped, c, geometry());
    EXPECT_EQ(recorded(skipped), "");
  }
}

TEST(BackgroundLimits, ManyTilesAreOneLineInAFormDrawnOncePerLine) {
  const std::string source = png_data_uri();
  ContainerFlowable c = box();
  c.background_layers = {image(source)};
  c.background_sizes = {size(1, 1)};
  Canvas canvas = page();
  draw_background_layers(canvas, c, geometry());
  // The pointers collected below point into this list, so nothing may be drawn on the canvas until
  // the checks are done.
  const auto& cmds = canvas.current_commands();
  // 190 x 90 tiles of 1 pt: one form holds a line of 190 (with a point of margin round it), drawn 90 times a
  // point apart; every tile shares one source text.
  std::vector<const cmd::DrawForm*> draws;
  const cmd::DefineForm* form = nullptr;
  for (const auto& command : cmds) {
    if (const auto* d = command.get_if<cmd::DrawForm>()) draws.push_back(d);
    if (const auto* f = command.get_if<cmd::DefineForm>()) form = f;
    // No image may be drawn directly on the page; otherwise the 17100 tiles would not all come
    // from the form.
    EXPECT_FALSE(command.is<cmd::DrawImage>());
  }
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->width, pt(192));
  EXPECT_EQ(form->height, pt(3));
  std::vector<const cmd::DrawImage*> tiles;
  for (const auto& command : form->commands) {
    if (const auto* d = command.get_if<cmd::DrawImage>()) tiles.push_back(d);
  }
  ASSERT_EQ(tiles.size(), 190u);
  for (size_t i = 0; i < tiles.size(); ++i) {
    // The form's one point of margin moves the first tile to (1, 1), which also explains the size
    // of 190 + 2 by 1 + 2.
    EXPECT_EQ(tiles[i]->x, pt(1 + static_cast<double>(i)));
    EXPECT_EQ(tiles[i]->y, pt(1));
    // Addresses are compared, not contents: the tiles must refer to one shared string, because
    // equal copies would repeat the whole embedded image text for each tile.
    ASSERT_EQ(&tiles[i]->resource_id.str(), &tiles[0]->resource_id.str());
  }
  EXPECT_EQ(tiles[0]->resource_id.str(), source);
  ASSERT_EQ(draws.size(), 90u);
  for (size_t j = 0; j < draws.size(); ++j) {
    EXPECT_EQ(draws[j]->resource_id, form->resource_id);
    // Only the spacing is fixed, relative to the first draw, so draw j lies j points below it
    // while the x position stays the same.
    EXPECT_EQ(draws[j]->y + pt(1), draws[0]->y + pt(1 + static_cast<double>(j)));
    EXPECT_EQ(draws[j]->x, draws[0]->x);
  }
}

}  // namespace
}  // namespace vellumdex::flowable

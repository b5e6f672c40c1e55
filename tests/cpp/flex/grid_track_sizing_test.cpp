// Grid track sizing: the widths of the columns from their sizes and the items they hold.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "layout/flex/grid_track_sizing.h"

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

GridBreadth length(double v) { return GridBreadth{GridBreadthKind::Length, LengthSpec::Points(pt(v)), 0}; }
GridBreadth fr(float f) { return GridBreadth{GridBreadthKind::Flex, LengthSpec::Points(Pt{}), f}; }
GridBreadth keyword(GridBreadthKind k) { return GridBreadth{k, LengthSpec::Points(Pt{}), 0}; }
GridTrackSize track(GridBreadth min, GridBreadth max) { return GridTrackSize{min, max, std::nullopt}; }
GridTrackSize fixed(double v) { return track(length(v), length(v)); }
const GridTrackSize kAuto{};
GridTrackSize flex(float f) { return track(GridBreadth{}, fr(f)); }

GridItemWidths item(uint32_t start, uint32_t span, double min, double max) {
  return GridItemWidths{start, span, pt(min), pt(max), pt(min)};
}

std::vector<double> widths(const std::vector<GridTrackSize>& tracks, const std::vector<GridItemWidths>& items,
                           double available, GridSizingMode mode = GridSizingMode::Definite, double gap = 0) {
  const GridTrackWidths out = size_grid_tracks(tracks, static_cast<uint32_t>(tracks.size()), items, pt(gap), mode,
                                               pt(available), pt(12), pt(12));
  std::vector<double> v;
  for (const Pt w : out.widths) v.push_back(w.to_f64());
  return v;
}

TEST(GridTrackSizing, Widths) {
  struct Case {
    const char* name;
    std::vector<GridTrackSize> tracks;
    std::vector<GridItemWidths> items;
    double available;
    GridSizingMode mode;
    double gap;
    std::vector<double> expected;
  };
  const GridSizingMode definite = GridSizingMode::Definite;
  const std::vector<Case> cases = {
      {"a length and the rest", {fixed(150), flex(1)}, {}, 500, definite, 10, {150, 340}},
      {"fr shares", {flex(1), flex(3), flex(1)}, {}, 500, definite, 0, {100, 300, 100}},
      // A word wider than its share keeps its track; the others share what is left.
      {"fr below its content", {flex(1), flex(1), flex(1)}, {item(1, 1, 250, 250)}, 400, definite, 0, {75, 250, 75}},
      {"minmax(0, 1fr) ignores its content", {track(length(0), fr(1)), track(length(0), fr(1))},
       {item(0, 1, 250, 250)}, 400, definite, 0, {200, 200}},
      // Auto tracks: their max-content when it fits, then the room left shared between them.
      {"auto tracks stretched", {kAuto, kAuto}, {item(0, 1, 20, 40), item(1, 1, 30, 60)}, 400, definite, 0,
       {190, 210}},
      {"auto beside fr", {kAuto, flex(1)}, {item(0, 1, 20, 40), item(1, 1, 30, 60)}, 400, definite, 0, {40, 360}},
      // Too little room: each starts at its min-content and grows equally toward its max-content.
      {"auto tracks squeezed", {kAuto, kAuto}, {item(0, 1, 20, 300), item(1, 1, 30, 300)}, 150, definite, 0,
       {70, 80}},
      {"fit-content", {GridTrackSize{GridBreadth{}, keyword(GridBreadthKind::MaxContent), LengthSpec::Points(pt(100))},
                       flex(1)},
       {item(0, 1, 30, 400)}, 500, definite, 0, {100, 400}},
      // A span over two auto tracks widens both equally past what the tracks' own items ask.
      {"a span over auto tracks", {kAuto, kAuto}, {item(0, 2, 100, 300), item(0, 1, 10, 10), item(1, 1, 10, 10)},
       200, definite, 0, {100, 100}},
      {"a span over a length and an fr track", {fixed(100), flex(1)}, {item(0, 2, 300, 300)}, 300, definite, 0,
       {100, 200}},
      // Content wider than the room gives it back, the widest first; a length keeps its own.
      {"content wider than the room", {kAuto, kAuto, kAuto},
       {item(0, 1, 300, 300), item(1, 1, 50, 50), item(2, 1, 250, 250)}, 400, definite, 0, {175, 50, 175}},
      {"a length beside content too wide", {fixed(300), kAuto}, {item(1, 1, 200, 200)}, 400, definite, 0, {300, 100}},
      {"min-content width", {kAuto, flex(1), fixed(20)}, {item(0, 1, 20, 40), item(1, 1, 30, 60)}, 0,
       GridSizingMode::MinContent, 5, {20, 30, 20}},
      {"max-content width", {kAuto, flex(1), flex(2)}, {item(0, 1, 20, 40), item(1, 1, 30, 60)}, 0,
       GridSizingMode::MaxContent, 0, {40, 60, 120}},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = widths(c.tracks, c.items, c.available, c.mode, c.gap);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 0.002) << c.name << " track " << i;
  }
}

// Equal fr shares are told apart: the engine draws them as it always has.
TEST(GridTrackSizing, EqualShares) {
  const std::vector<GridTrackSize> three = {flex(1), flex(1), flex(1)};
  EXPECT_TRUE(size_grid_tracks(three, 3, {}, pt(10), GridSizingMode::Definite, pt(300), pt(12), pt(12)).equal_shares);
  const std::vector<GridItemWidths> wide = {item(0, 1, 200, 200)};
  EXPECT_FALSE(size_grid_tracks(three, 3, wide, Pt{}, GridSizingMode::Definite, pt(300), pt(12), pt(12)).equal_shares);
  const std::vector<GridTrackSize> mixed = {flex(1), flex(2)};
  EXPECT_FALSE(size_grid_tracks(mixed, 2, {}, Pt{}, GridSizingMode::Definite, pt(300), pt(12), pt(12)).equal_shares);
}

}  // namespace
}  // namespace vellumdex::flowable

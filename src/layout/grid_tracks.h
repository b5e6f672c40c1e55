#pragma once
// The sizes a grid's track list gives its tracks, as the style engine hands them to layout: each track a minimum
// and a maximum sizing function (a length, a share of the free room, or one of the content keywords).
#include <cstdint>
#include <optional>
#include <vector>

#include "layout/length_spec.h"

namespace vellumdex::flowable {

enum class GridBreadthKind : uint8_t { Auto, Length, Flex, MinContent, MaxContent };

struct GridBreadth {
  GridBreadthKind kind = GridBreadthKind::Auto;
  LengthSpec length = LengthSpec::Points(Pt{});  // Length: a length or a percentage of the grid's content width
  float flex = 0;                                // Flex: the fr factor (a maximum only)
  bool operator==(const GridBreadth&) const = default;
};

// One track: `1fr` is minmax(auto, 1fr), a length L minmax(L, L), `fit-content(L)` minmax(auto, max-content)
// held to L.
struct GridTrackSize {
  GridBreadth min;
  GridBreadth max;
  std::optional<LengthSpec> fit_content;  // the limit of fit-content()
  bool operator==(const GridTrackSize&) const = default;
};

// The sizes of a track list, one per track in order; empty when none is given (or the list could not be read),
// and the tracks are then laid out as equal shares.
struct GridTrackList {
  std::vector<GridTrackSize> tracks;
  bool empty() const { return tracks.empty(); }
  bool operator==(const GridTrackList&) const = default;
};

}  // namespace vellumdex::flowable

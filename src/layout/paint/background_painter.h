#pragma once
// Background painting: the background colour, then the background layers (images and gradients), each sized,
// positioned, tiled and clipped by its own per-layer values; and the routine that draws one background paint
// into one rectangle. Everything is recorded on the canvas; nothing fails.
#include <cstdint>

#include "core/rect.h"
#include "core/types.h"
#include "core/xobject_draws.h"
#include "layout/background_spec.h"
#include "layout/border_spec.h"
#include "layout/boxes/container_layout.h"
#include "layout/length_spec.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

class ContainerFlowable;

// A repeated axis stops after this many positions, whatever the tile: enough for a 0.01 pt tile over a 100 pt
// box, or a 1 pt tile over a box far taller than any page.
inline constexpr uint64_t kMaxRepeatPositionsPerAxis = 10001;

// The most tiles one background layer draws (core/xobject_draws.h: the engine's PDF readers take pages of such
// layers). A layer past it draws nothing; it is named on standard error and reported to the debug log as
// "layout.background_tiles_skipped".
inline constexpr uint64_t kMaxBackgroundTilesPerLayer = kMaxTilesPerBackgroundLayer;

// The tile start positions along one axis, relative to the start of the positioning area, as a progression:
// `count` positions from `first`. Repeat walks them (each position is the previous plus `step`, as the walk from
// the offset emits them); Space and Round place position k at k x `step`. `tile` is the tile length to use.
struct AxisTiles {
  uint64_t count = 0;
  float first = 0;
  float step = 0;
  float tile = 0;
  bool walk = false;

  // Position k (k >= 1) given position k - 1.
  float next(float previous, uint64_t k) const { return walk ? previous + step : static_cast<float>(k) * step; }
};

// The rectangle of a background box kind, from the border box, the border widths, the top and left padding and
// the content size.
types::Rect background_box_rect(BackgroundBox kind, Pt x, Pt y, Pt width, Pt height, const Edges& borders,
                                Pt padding_top, Pt padding_left, Pt content_width, Pt content_height);

// The tiles along one axis (lengths in points): no positions for an empty area or tile; one at the offset for
// NoRepeat; from less than one tile before the start to the end of the area for Repeat (at most
// kMaxRepeatPositionsPerAxis); spread to touch both ends for Space; stretched to fit a whole number for Round.
// Tiles shorter than 0.01 pt are tiled as 0.01 pt.
AxisTiles background_axis_tiles(BackgroundRepeatMode repeat, float offset, float area, float tile);

// A position offset along one axis; a percentage is of the free space (area minus tile), so 50 % centres.
Pt resolve_background_position_offset(Pt font_size, Pt root_font_size, const LengthSpec& offset, Pt area, Pt tile);

// One paint into one rectangle: an image as one DrawImage; a gradient (at least two stops) clipped to the
// rectangle, as a shading, or as wedges for a conic gradient.
void draw_background_paint(canvas::Canvas& canvas, Pt x, Pt y, Pt width, Pt height, const BackgroundPaint& paint);

// The resolved box the background step paints: the border box, its border widths, the top and left padding, the
// content size and the border box's corner radii.
struct BackgroundGeometry {
  Pt x, y, width, height;
  Edges border;
  Pt padding_top;
  Pt padding_left;
  Pt content_width;
  Pt content_height;
  ResolvedBorderRadii radii;
};

// The box's background colour (through its paint filter), filling the box of the first background-clip entry;
// the border box with a rounded corner is filled along its rounded path.
void draw_background_color(canvas::Canvas& canvas, const ContainerFlowable& box, const BackgroundGeometry& geometry);

// The box's background layers, the last layer first so that the first ends on top; the layer list is the
// single background paint when the list is empty. The caller paints them only for a visible box.
void draw_background_layers(canvas::Canvas& canvas, const ContainerFlowable& box,
                            const BackgroundGeometry& geometry);

}  // namespace vellumdex::flowable

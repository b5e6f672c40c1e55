#pragma once
// How many images and forms a page may draw: shared by the painting that records tiled backgrounds and the engine's
// PDF readers, so that the engine reads back every page it writes.
#include <cstdint>

namespace vellumdex {

// The most tiles one background layer draws. Every tile is at least one recorded command (a gradient tile
// several), so a tiny tile over a large box could otherwise record millions of them and exhaust memory. The limit
// leaves room for fine textures (a 3 pt tile over a whole A4 page is about 56,000 tiles) while bounding an image
// layer to a few megabytes of commands.
inline constexpr uint64_t kMaxTilesPerBackgroundLayer = 100'000;

// Background layers at the tile limit that one page of the engine's output may show and still read back. A page
// shows a handful of tiled layers at most; hostile input past this reads back as an error naming the limit.
inline constexpr uint64_t kTiledLayersReadPerPage = 16;

// Images and forms the engine's PDF readers draw on one page (each Do carried out, a form's own draws counted at
// every draw of the form). A layer of many tiles draws them as lines of tiles in a form, each line at least two
// tiles, so a layer at the limit makes at most one and a half times its tiles in draws. The cap bounds the work of
// forms drawing forms, which nesting alone does not.
inline constexpr uint64_t kMaxXObjectDrawsPerPage = kTiledLayersReadPerPage * (kMaxTilesPerBackgroundLayer * 3 / 2);

}  // namespace vellumdex

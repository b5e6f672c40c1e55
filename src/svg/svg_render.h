#pragma once
// Compiled SVG items into drawing commands on a canvas, offset by the SVG box's top-left corner.
#include "core/canvas.h"
#include "svg/compiled_item.h"

namespace vellumdex::svg {

// Records every item in list order. Fill and stroke colour, line width, cap and join are recorded only when they
// change the canvas's state; miter limit, dash and opacity for every stroked or drawn path item.
void render_compiled_items(const CompiledItems& items, Canvas& canvas, Pt x, Pt y);

namespace draw_compiled_path {
// One path-construction command per segment, each coordinate put on the milli-point grid and offset.
void emit_path(Canvas& canvas, const Path& segments, Pt x, Pt y);
}  // namespace draw_compiled_path

}  // namespace vellumdex::svg

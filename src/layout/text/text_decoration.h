#pragma once
// Decoration lines of text (underline, overline, line-through) in the styles solid, double, dotted, dashed and
// wavy, placed from the font size or from the metrics of the style's font.
#include "core/types.h"
#include "layout/text/text_style.h"
#include "layout/text_modes.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// Records the decoration lines of the style for a piece of text that starts at x, whose line box has its top
// at y, and that is `width` wide. Nothing at all when the style has no line or the width is not above 0.
void draw_text_decorations(canvas::Canvas& canvas, const TextStyle& style, const font::FontRegistry* registry, Pt x,
                           Pt y, Pt width);
// The same in another colour than the style's decoration colour (text shadows draw their copies' lines so).
void draw_text_decorations_in_color(canvas::Canvas& canvas, const TextStyle& style, Color color,
                                    const font::FontRegistry* registry, Pt x, Pt y, Pt width);

// Strokes one decoration line whose centre line runs from (x, y) to (x + width, y).
void draw_styled_text_decoration_line(canvas::Canvas& canvas, flowable::TextDecorationStyleMode mode, Pt x, Pt y,
                                      Pt width, Pt thickness);

}  // namespace vellumdex::flowable

#pragma once
// From a style's font families, weight and slant to the font names that are measured, drawn and written to
// PDF, and the notes that record in the drawing commands which font was asked for when another one is drawn.
#include <cstdint>
#include <string_view>
#include <vector>

#include "layout/text_style.h"
#include "style/text_values.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// The face to use for a family at a weight and slant: the standard face for the three standard families with
// variants; with a registry, the first registered "<family> Bold", "<family> Italic", ... candidate; otherwise
// the family itself (the same shared string).
SharedString resolve_font_variant_name(const font::FontRegistry* registry, const SharedString& family,
                                       uint16_t weight, style::FontStyleSpec font_style);

struct FontStack {
  SharedString primary;
  std::vector<SharedString> fallbacks;
};

// The primary font and the fallbacks of a style. With a registry only names the registry knows, or standard
// names, survive; when none does, "Helvetica" alone.
FontStack resolve_font_stack(const font::FontRegistry* registry, const TextStyle& style);

// Records "font.requested_name" and "font.fallback_reason" before a run drawn in a font other than the one the
// style asked for (nothing when requested, used and primary are all the same name).
void emit_font_resolution_meta(canvas::Canvas& canvas, const font::FontRegistry& registry,
                               const SharedString& requested, std::string_view used, std::string_view primary);

}  // namespace vellumdex::flowable

#pragma once
// What markup may ask of the 2D SVG rasterizer, checked before it is handed over. The rasterizer has no limits of
// its own: a font size near 2,000,000 px aborts the process inside its text layout, a convolution kernel of more
// than 400 numbers aborts it too, a turbulence of a million octaves runs for minutes, and a pattern, mask, marker
// or filter image drawn once per element that refers to it renders its content again each time (a few hundred
// kilobytes of markup can ask for tens of millions of element renders). The caps are in svg_limits.h.
#include <algorithm>
#include <string>
#include <string_view>

#include "svg/svg_limits.h"

namespace pugi {
class xml_document;
}

namespace vellumdex::svg {

// Rewrites the counts the rasterizer's cost grows with where a smaller value draws the same: a turbulence's
// numOctaves past kMaxRasterOctaves is lowered to it.
void clamp_raster_counts(pugi::xml_document& doc);

// Sets the notes for what the rasterizer cannot be asked to do: a text element whose font size may reach
// kMaxRasterFontSize (font_size_capped), a convolution kernel of more than kMaxRasterKernelNumbers numbers
// (filter_kernel_capped), and more than kMaxSvgVisits element renders once every use, paint server, clip path,
// mask, filter image and marker instance is counted (visits_capped). Font sizes and references are followed as
// the rasterizer follows them (inherited, through use, from style attributes and style sheets); where the markup
// says more than this reading can tell (selectors past class, id and type, escapes), it assumes the larger cost.
void check_raster_work(pugi::xml_document& doc, SvgCompileNotes& notes);

// Calls f(declaration_start, value_start, value_end) for each "font" or "font-size" declaration of a CSS text (a
// style attribute or a style sheet), positions into `text`; comments are skipped and property names are matched in
// any ASCII case.
template <typename F>
void for_each_font_declaration(std::string_view text, F&& f);

// The largest font size a font or font-size value may give, in px: `absolute` for the sizes it states outright,
// `relative` for the factor it applies to the inherited size (1 when none). Every number of the value counts
// (a line height or a weight too), and units the reading does not know count both ways at their largest.
struct FontSizeBound {
  double absolute = 0;
  double relative = 1;
};
FontSizeBound font_size_bound(std::string_view value);

// Implementation of the template above.
std::string ascii_lower_blanking_comments(std::string_view text);
template <typename F>
void for_each_font_declaration(std::string_view text, F&& f) {
  const std::string lower = ascii_lower_blanking_comments(text);
  for (size_t at = lower.find("font"); at != std::string::npos; at = lower.find("font", at + 4)) {
    const char before = at > 0 ? lower[at - 1] : ' ';
    if ((before >= 'a' && before <= 'z') || (before >= '0' && before <= '9') || before == '-' || before == '_') {
      continue;
    }
    size_t i = at + 4;
    if (lower.compare(i, 5, "-size") == 0) i += 5;
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '\t' || lower[i] == '\n' || lower[i] == '\r')) ++i;
    if (i >= lower.size() || lower[i] != ':') continue;
    const size_t end = std::min(lower.find(';', i), lower.find('}', i));
    f(at, i + 1, end == std::string::npos ? lower.size() : end);
  }
}

}  // namespace vellumdex::svg

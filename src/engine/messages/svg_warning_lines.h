#pragma once
// How SVG content that the vector drawing leaves out reaches the user: one standard-error line per document,
// however many drawings hold such content, and one "svg.content_left_out" record per drawing in the debug log
// when there is one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/messages/batch_warning_lines.h"

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::engine {

// A drawing by its element's selector, with the kinds of content left out (svg/raster_only_content.h).
using SvgLeftOut = std::pair<std::string, uint32_t>;

// "[vellumdex][svg] doc {index}: {selector} holds {kinds} that the vector drawing leaves out; set
// svg_raster_fallback=True to draw it as an image", or for several drawings "{first selector} and {n} more SVG
// drawings hold {the kinds of all}...draw them as images"; the selector escaped as the asset lines escape
// references. Empty for no drawings.
std::string svg_left_out_stderr_line(size_t doc_index, const std::vector<SvgLeftOut>& drawings);

// The line without its "[vellumdex][svg] doc {index}: ".
std::string svg_left_out_message(const std::vector<SvgLeftOut>& drawings);

// Says the line (when there are drawings; through the batch's lines when given) and, with a logger, writes a record
// {"type":"svg.content_left_out","doc_id":..,"selector":..,"left_out":[kinds as words]} per drawing.
void report_svg_left_out(size_t doc_index, const std::vector<SvgLeftOut>& drawings,
                         const debug::DebugLogger* logger, BatchWarningLines* batch = nullptr);

}  // namespace vellumdex::engine

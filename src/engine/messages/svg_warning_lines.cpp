/*
 * Turns the SVG content that drawings leave out into text for the user. The message names the
 * first drawing, counts the others and merges their kinds; the standard-error line adds the
 * document prefix, and the report function says the message before logging a record per drawing.
 * An empty list yields empty text and no output.
 */
#include "engine/messages/svg_warning_lines.h"

#include <cstdio>
#include <string_view>

#include "core/debug.h"
#include "core/json_text.h"
#include "svg/raster_only_content.h"

namespace vellumdex::engine {

using json_text::append_json_string;

std::string svg_left_out_message(const std::vector<SvgLeftOut>& drawings) {
  if (drawings.empty()) return {};
  uint32_t kinds = 0;
  for (const SvgLeftOut& d : drawings) kinds |= d.second;
  std::string line;
  json_text::append_controls_escaped(line, drawings.front().first);
  const size_t more = drawings.size() - 1;
  if (more == 0) {
    line += " holds " + svg::raster_only_words(kinds) + " that the vector drawing leaves out; set "
            "svg_raster_fallback=True to draw it as an image";
  } else {
    line += " and " + std::to_string(more) + (more == 1 ? " more SVG drawing" : " more SVG drawings") + " hold " +
            svg::raster_only_words(kinds) + " that the vector drawing leaves out; set svg_raster_fallback=True to "
            "draw them as images";
  }
  return line;
}

std::string svg_left_out_stderr_line(size_t doc_index, const std::vector<SvgLeftOut>& drawings) {
  if (drawings.empty()) return {};
  return doc_warning_line(MessageArea::Svg, doc_index, svg_left_out_message(drawings));
}

void report_svg_left_out(size_t doc_index, const std::vector<SvgLeftOut>& drawings,
                         const debug::DebugLogger* logger, BatchWarningLines* batch) {
  if (drawings.empty()) return;
  say_document_messages(doc_index, MessageArea::Svg, {svg_left_out_message(drawings)}, batch);
  if (logger == nullptr) return;
  for (const SvgLeftOut& d : drawings) {
    std::string record = debug_record_head("svg.content_left_out", doc_index) + R"(,"selector":)";
    append_json_string(record, d.first);
    record += R"(,"left_out":[)";
    bool first = true;
    // Walks the set bits from lowest to highest: a mask of 5 writes the words for 1 and 4, skips 2
    // and stops at 8. When the top bit is set the last shift gives 0, and without the zero test
    // the loop would not end.
    for (uint32_t bit = 1; bit != 0 && bit <= d.second; bit <<= 1) {
      if ((d.second & bit) == 0) continue;
      if (!first) record += ',';
      first = false;
      append_json_string(record, svg::raster_only_words(bit));
    }
    record += "]}";
    logger->log_json(record);
  }
}

}  // namespace vellumdex::engine

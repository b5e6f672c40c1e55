/*
 * Words and sends two warnings about content cut at the page's bottom edge: one for content taller
 * than its room, one for content a fixed box would hand on to the next page. Each report function
 * writes a readable line to standard error and, when given a logger, also logs a JSON event. The
 * builders they call only return strings.
 */
#include "layout/pagination/clipped_content.h"

#include <cstdio>

#include "core/json_text.h"
#include "layout/pagination/element_names.h"

namespace vellumdex::flowable {

namespace {

std::string points(Pt v) {
  char buf[48];
  // The largest float has 39 digits before the point, so sign, one decimal, unit and terminator
  // still fit in 48 bytes. Rounding to a tenth makes 700.04 read as 700.0pt.
  std::snprintf(buf, sizeof buf, "%.1fpt", static_cast<double>(v.to_f32()));
  return buf;
}

}  // namespace

std::string clipped_content_line(const ClippedContent& c) {
  std::string line = "[vellumdex][layout] doc " + std::to_string(c.doc_index.value_or(0)) + ": page " +
                     std::to_string(c.page) + ": ";
  std::string shown = named_content(c.name, c.metadata);
  // When named_content gives back just the words for the kind, the caller's element says more and
  // replaces them; any other name is kept.
  if (!c.element.empty() && shown == flowable_kind_words(c.name)) shown = c.element;
  json_text::append_controls_escaped(line, shown);
  line += " is " + points(c.height) + " tall but the page offers " + points(c.room) +
          (c.repeats ? ": it stands in a fixed box, drawn again on every page, and is cut at the page's bottom edge"
                     : ": it cannot be split and is cut at the page's bottom edge");
  return line;
}

std::string clipped_content_json(const ClippedContent& c) {
  std::string out = R"({"type":"layout.content_clipped","doc_id":)";
  // A missing document index is null in the event, while the readable line shows it as 0.
  out += c.doc_index ? std::to_string(*c.doc_index) : "null";
  out += R"(,"page":)" + std::to_string(c.page) + R"(,"flowable":")";
  json_text::append_json_escaped(out, c.name);
  out += R"(","height":)";
  json_text::append_json_f32(out, c.height.to_f32());
  out += R"(,"room":)";
  json_text::append_json_f32(out, c.room.to_f32());
  out += '}';
  return out;
}

void report_clipped_content(const ClippedContent& c, const debug::DebugLogger* logger) {
  // The newline is joined on first, so the whole line goes out in one write.
  const std::string line = clipped_content_line(c) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (logger) logger->log_json(clipped_content_json(c));
}

std::string repeated_content_line(std::optional<uint64_t> doc_index, uint64_t page, std::string_view element) {
  std::string line = "[vellumdex][layout] doc " + std::to_string(doc_index.value_or(0)) + ": page " +
                     std::to_string(page) + ": ";
  json_text::append_controls_escaped(line, element);
  line += " would go on to the next page from a fixed box, which every page draws again: it is cut at the page's "
          "bottom edge";
  return line;
}

void report_repeated_content(std::optional<uint64_t> doc_index, uint64_t page, std::string_view element,
                             const debug::DebugLogger* logger) {
  const std::string line = repeated_content_line(doc_index, page, element) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (!logger) return;
  std::string out = R"({"type":"layout.repeated_content_cut","doc_id":)";
  out += doc_index ? std::to_string(*doc_index) : "null";
  out += R"(,"page":)" + std::to_string(page) + R"(,"element":")";
  json_text::append_json_escaped(out, element);
  out += "\"}";
  logger->log_json(out);
}

}  // namespace vellumdex::flowable

/*
 * Turns the selectors of one document's boxes with undrawn filters into a single warning that
 * names the first and counts the others, and into one debug record for each selector. An empty
 * list yields no output.
 */
#include "engine/messages/filter_warning_lines.h"

#include <cstdio>

#include "core/debug.h"
#include "core/json_text.h"

namespace vellumdex::engine {

namespace {

// Needs at least one selector, which both callers check first: front() has no element otherwise,
// and size() - 1 would wrap around. Three selectors give the first one "and 2 more boxes".
std::string unfiltered_boxes_message(const std::vector<std::string>& selectors) {
  std::string line;
  json_text::append_controls_escaped(line, selectors.front());
  const size_t more = selectors.size() - 1;
  if (more == 0) {
    line += " has a CSS filter (filter or backdrop-filter) that the PDF draws unfiltered; PNG pages "
            "(render_image_pages) apply it";
  } else {
    line += " and " + std::to_string(more) + (more == 1 ? " more box" : " more boxes") +
            " have CSS filters (filter or backdrop-filter) that the PDF draws unfiltered; PNG pages "
            "(render_image_pages) apply them";
  }
  return line;
}

}  // namespace

std::string unfiltered_boxes_stderr_line(size_t doc_index, const std::vector<std::string>& selectors) {
  if (selectors.empty()) return {};
  return doc_warning_line(MessageArea::Pdf, doc_index, unfiltered_boxes_message(selectors));
}

void report_unfiltered_boxes(size_t doc_index, const std::vector<std::string>& selectors,
                             const debug::DebugLogger* logger, BatchWarningLines* batch) {
  if (selectors.empty()) return;
  // In a batch, documents share this line only when their first selector and their number of
  // selectors agree, since both are part of the text.
  say_document_messages(doc_index, MessageArea::Pdf, {unfiltered_boxes_message(selectors)}, batch);
  if (logger == nullptr) return;
  for (const std::string& selector : selectors) {
    std::string record = debug_record_head("pdf.filter_not_drawn", doc_index) + R"(,"selector":)";
    json_text::append_json_string(record, selector);
    record += '}';
    logger->log_json(record);
  }
}

}  // namespace vellumdex::engine

#pragma once
// CSS filters (filter, backdrop-filter) are applied on PNG pages only: the PDF draws such boxes unfiltered. That
// is said once per document on standard error, naming the boxes, and once per box in the debug log.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/messages/batch_warning_lines.h"

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::engine {

// "[vellumdex][pdf] doc {index}: div.hero:nth-child(1) has a CSS filter that the PDF draws unfiltered ...", or
// "{first} and {n} more boxes have CSS filters ..."; empty for no boxes.
std::string unfiltered_boxes_stderr_line(size_t doc_index, const std::vector<std::string>& selectors);

// Says the line (when there are boxes; through the batch's lines when given) and, with a logger, writes
// {"type":"pdf.filter_not_drawn","doc_id":..,"selector":..} per box.
void report_unfiltered_boxes(size_t doc_index, const std::vector<std::string>& selectors,
                             const debug::DebugLogger* logger, BatchWarningLines* batch = nullptr);

}  // namespace vellumdex::engine

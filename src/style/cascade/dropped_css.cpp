/*
 * Writes one JSON log line for each dropped CSS item and then raises the counter once by their
 * number. Each text fragment closes the quoted value before it.
 */
#include "style/cascade/dropped_css.h"

#include <string>

#include "core/json_text.h"

namespace vellumdex::style {

void log_dropped_items(const debug::DebugLogger& log, const std::vector<css::Rejection>& dropped, std::string_view in,
                       std::string_view element) {
  for (const css::Rejection& r : dropped) {
    std::string line = "{\"type\":\"css.rule_dropped\",\"in\":\"";
    json_text::append_json_escaped(line, in);
    // Without an element path the key is left out instead of being written empty.
    if (!element.empty()) {
      line += "\",\"element\":\"";
      json_text::append_json_escaped(line, element);
    }
    line += "\",\"reason\":\"";
    json_text::append_json_escaped(line, css::reject_reason_name(r.reason));
    line += "\",\"line\":" + std::to_string(r.line) + ",\"column\":" + std::to_string(r.column) + "}";
    log.log_json(line);
  }
  if (!dropped.empty()) log.increment("css.rules_dropped", dropped.size());
}

}  // namespace vellumdex::style

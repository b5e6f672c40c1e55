#pragma once
// How HTML asset warnings reach the user: one standard-error line per warning, always, and one
// "jit.html_asset_warning" record per warning in the debug log when there is one.
#include <cstddef>
#include <string>
#include <vector>

#include "html/asset_warnings.h"

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::engine {

// "[vellumdex][assets] doc {index}: {message}{items}" without the line feed; items shows at most three references
// and "..." for the rest. Control characters from the HTML are written as the JSON escapes (\n, \u001b), so a
// reference can neither end the line early nor forge another one.
std::string asset_warning_stderr_line(size_t doc_index, const html::HtmlAssetWarning& warning);

// {"type":"jit.html_asset_warning","doc_id":..,"kind":..,"message":..,"details":[every item]}, JSON-escaped.
std::string asset_warning_debug_record(size_t doc_index, const html::HtmlAssetWarning& warning);

// Writes each warning's line to standard error and, with a logger, its record to the debug log.
void report_asset_warnings(size_t doc_index, const std::vector<html::HtmlAssetWarning>& warnings,
                           const debug::DebugLogger* logger);

}  // namespace vellumdex::engine

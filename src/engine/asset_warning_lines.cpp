/*
 * Formats problems with a document's assets and images as text for people and as JSON records for
 * the debug log. The two report functions loop over their input in order, write one line to
 * standard error per entry, and add a record when a logger is given. Text taken from the document
 * passes through an escaping helper in both forms, while the fixed parts are written literally.
 */
#include "engine/asset_warning_lines.h"

#include <cstdio>
#include <string_view>

#include "core/debug.h"
#include "core/json_text.h"

namespace vellumdex::engine {

namespace {

// Adds the surrounding quotes itself, so callers write only the key and colon before it.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  json_text::append_json_escaped(out, text);
  out += '"';
}

}  // namespace

std::string asset_warning_stderr_line(size_t doc_index, const html::HtmlAssetWarning& warning) {
  constexpr size_t kShownItems = 3;
  std::string line = "[vellumdex][assets] doc " + std::to_string(doc_index) + ": ";
  json_text::append_controls_escaped(line, warning.message);
  if (!warning.items.empty()) {
    line += " (";
    // With five items a to e this gives " (a, b, c, ...)"; with exactly three there is no
    // ellipsis, and with none the parentheses are left out too.
    for (size_t i = 0; i < warning.items.size() && i < kShownItems; ++i) {
      if (i > 0) line += ", ";
      json_text::append_controls_escaped(line, warning.items[i]);
    }
    if (warning.items.size() > kShownItems) line += ", ...";
    line += ')';
  }
  return line;
}

std::string asset_warning_debug_record(size_t doc_index, const html::HtmlAssetWarning& warning) {
  std::string out = R"({"type":"jit.html_asset_warning","doc_id":)" + std::to_string(doc_index) + R"(,"kind":)";
  append_json_string(out, warning.code);
  out += R"(,"message":)";
  append_json_string(out, warning.message);
  out += R"(,"details":[)";
  // Unlike the standard-error line, the record is not shortened; no items leave an empty array.
  for (size_t i = 0; i < warning.items.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, warning.items[i]);
  }
  out += "]}";
  return out;
}

void report_asset_warnings(size_t doc_index, const std::vector<html::HtmlAssetWarning>& warnings,
                           const debug::DebugLogger* logger) {
  for (const auto& w : warnings) {
    const std::string line = asset_warning_stderr_line(doc_index, w) + "\n";
    // The line feed is already part of the string, so text and line end go out in one call.
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (logger != nullptr) logger->log_json(asset_warning_debug_record(doc_index, w));
  }
}

std::string image_without_alt_stderr_line(size_t doc_index, std::string_view source) {
  std::string line = "[vellumdex][pdfua] doc " + std::to_string(doc_index) + ": image without alt text: ";
  json_text::append_controls_escaped(line, source);
  line += "; the file will not pass PDF/UA";
  return line;
}

void report_images_without_alt(size_t doc_index, const std::vector<std::string>& sources,
                               const debug::DebugLogger* logger) {
  for (const std::string& source : sources) {
    const std::string line = image_without_alt_stderr_line(doc_index, source) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (logger != nullptr) {
      // Built only when there is a logger, since nothing else uses the record.
      std::string record = R"({"type":"jit.pdfua_image_without_alt","doc_id":)" + std::to_string(doc_index) +
                           R"(,"src":)";
      append_json_string(record, source);
      record += '}';
      logger->log_json(record);
    }
  }
}

}  // namespace vellumdex::engine

#pragma once
// How HTML asset warnings reach the user: one standard-error line per warning (image sources past a few counted in
// one line), and one "jit.html_asset_warning" record per warning in the debug log when there is one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/messages/batch_warning_lines.h"
#include "html/asset_warnings.h"

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::engine {

// "{message}{items}": items shows at most three references and "..." for the rest. Control characters from the
// HTML are written as the JSON escapes (\n, \u001b), so a reference can neither end the line early nor forge
// another one.
std::string asset_warning_message(const html::HtmlAssetWarning& warning);
// "[vellumdex][assets] doc {index}: " and the message, without the line feed.
std::string asset_warning_stderr_line(size_t doc_index, const html::HtmlAssetWarning& warning);

// {"type":"jit.html_asset_warning","doc_id":..,"kind":..,"message":..,"details":[every item]}, JSON-escaped.
std::string asset_warning_debug_record(size_t doc_index, const html::HtmlAssetWarning& warning);

// Image sources left out (code "image") named one by one on standard error before the rest are counted together.
inline constexpr size_t kImageSourceLines = 5;

// Says each warning's line on standard error (through the batch's lines when given), the image warnings past
// kImageSourceLines as one line counting them, and, with a logger, writes every warning's record to the debug log.
void report_asset_warnings(size_t doc_index, const std::vector<html::HtmlAssetWarning>& warnings,
                           const debug::DebugLogger* logger, BatchWarningLines* batch = nullptr);

// "[vellumdex][pdfua] doc {index}: image without alt text: {src}; the file will not pass PDF/UA", the src
// escaped as the asset lines escape references.
std::string image_without_alt_stderr_line(size_t doc_index, std::string_view source);

// The line for `count` images of one source: the line above for one, otherwise
// "[vellumdex][pdfua] doc {index}: {count} images without alt text: {src}; the file will not pass PDF/UA".
std::string images_without_alt_stderr_line(size_t doc_index, std::string_view source, size_t count);

// Distinct sources named one by one before the rest are counted together.
inline constexpr size_t kImagesWithoutAltLines = 5;

// Under the PDF/UA profiles, an image whose Figure has no alternate text makes the file fail them, though the
// render goes on: on standard error (through the batch's lines when given) one line per distinct source with its
// count, for the first kImagesWithoutAltLines sources, and one line counting the images of the others; with a
// logger a "jit.pdfua_image_without_alt" record {"doc_id":..,"src":..} per image.
void report_images_without_alt(size_t doc_index, const std::vector<std::string>& sources,
                               const debug::DebugLogger* logger, BatchWarningLines* batch = nullptr);

}  // namespace vellumdex::engine

#include "engine/messages/asset_warning_lines.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "core/debug.h"
#include "core/json_text.h"

namespace vellumdex::engine {

using json_text::append_json_string;

std::string asset_warning_message(const html::HtmlAssetWarning& warning) {
  constexpr size_t kShownItems = 3;
  std::string line;
  json_text::append_controls_escaped(line, warning.message);
  if (!warning.items.empty()) {
    line += " (";
    for (size_t i = 0; i < warning.items.size() && i < kShownItems; ++i) {
      if (i > 0) line += ", ";
      json_text::append_controls_escaped(line, warning.items[i]);
    }
    if (warning.items.size() > kShownItems) line += ", ...";
    line += ')';
  }
  return line;
}

std::string asset_warning_stderr_line(size_t doc_index, const html::HtmlAssetWarning& warning) {
  return doc_warning_line(MessageArea::Assets, doc_index, asset_warning_message(warning));
}

std::string asset_warning_debug_record(size_t doc_index, const html::HtmlAssetWarning& warning) {
  std::string out = debug_record_head("jit.html_asset_warning", doc_index) + R"(,"kind":)";
  append_json_string(out, warning.code);
  out += R"(,"message":)";
  append_json_string(out, warning.message);
  out += R"(,"details":[)";
  for (size_t i = 0; i < warning.items.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, warning.items[i]);
  }
  out += "]}";
  return out;
}

void report_asset_warnings(size_t doc_index, const std::vector<html::HtmlAssetWarning>& warnings,
                           const debug::DebugLogger* logger, BatchWarningLines* batch) {
  // Each image source left out is one warning: past a few of them the rest are counted in one line, so that a
  // page of many GIFs or missing files does not flood standard error (the debug log keeps every one).
  std::vector<std::string> messages;
  size_t images = 0;
  for (const auto& w : warnings) {
    if (w.code == "image" && ++images > kImageSourceLines) continue;
    messages.push_back(asset_warning_message(w));
  }
  if (images > kImageSourceLines) {
    const size_t rest = images - kImageSourceLines;
    messages.push_back(std::to_string(rest) + (rest == 1 ? " more image source" : " more image sources") +
                       " left out; the debug log (debug=True) names each");
  }
  say_document_messages(doc_index, MessageArea::Assets, std::move(messages), batch);
  if (logger == nullptr) return;
  for (const auto& w : warnings) logger->log_json(asset_warning_debug_record(doc_index, w));
}

namespace {

// "{count} images without alt text: {src}; the file will not pass PDF/UA" ("image without alt text" for one).
std::string images_without_alt_message(std::string_view source, size_t count) {
  std::string message = count == 1 ? std::string("image without alt text: ")
                                   : std::to_string(count) + " images without alt text: ";
  json_text::append_controls_escaped(message, source);
  message += "; the file will not pass PDF/UA";
  return message;
}

}  // namespace

std::string image_without_alt_stderr_line(size_t doc_index, std::string_view source) {
  return doc_warning_line(MessageArea::Pdfua, doc_index, images_without_alt_message(source, 1));
}

std::string images_without_alt_stderr_line(size_t doc_index, std::string_view source, size_t count) {
  return doc_warning_line(MessageArea::Pdfua, doc_index, images_without_alt_message(source, count));
}

void report_images_without_alt(size_t doc_index, const std::vector<std::string>& sources,
                               const debug::DebugLogger* logger, BatchWarningLines* batch) {
  // One line per distinct source, in the order first met, with how many images use it; past a few sources the
  // rest are counted in one line, so that a document of thousands of images does not flood standard error.
  std::vector<std::pair<std::string_view, size_t>> distinct;
  std::unordered_map<std::string_view, size_t> index_of;
  for (const std::string& source : sources) {
    const auto [it, fresh] = index_of.try_emplace(source, distinct.size());
    if (fresh) distinct.emplace_back(source, 0);
    ++distinct[it->second].second;
  }
  std::vector<std::string> messages;
  size_t rest_images = 0;
  for (size_t i = 0; i < distinct.size(); ++i) {
    if (i < kImagesWithoutAltLines) {
      messages.push_back(images_without_alt_message(distinct[i].first, distinct[i].second));
    } else {
      rest_images += distinct[i].second;
    }
  }
  if (rest_images > 0) {
    messages.push_back(std::to_string(rest_images) + (rest_images == 1 ? " more image" : " more images") +
                       " without alt text from " + std::to_string(distinct.size() - kImagesWithoutAltLines) +
                       " other sources; the file will not pass PDF/UA");
  }
  say_document_messages(doc_index, MessageArea::Pdfua, std::move(messages), batch);
  for (const std::string& source : sources) {
    if (logger != nullptr) {
      std::string record = debug_record_head("jit.pdfua_image_without_alt", doc_index) + R"(,"src":)";
      append_json_string(record, source);
      record += '}';
      logger->log_json(record);
    }
  }
}

}  // namespace vellumdex::engine

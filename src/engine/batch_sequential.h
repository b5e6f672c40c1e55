#pragma once
// Sequential batches: a list of HTML documents rendered one after another on the calling thread, their pages in
// list order in one PDF. The plain forms share one CSS text and one render context; the `_with_css` forms take
// a CSS text with every document and build a context per document. The document index is the position in the
// list; the first failing document ends the batch with its error.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

// One document of a `_with_css` batch.
struct BatchJob {
  std::string html;
  std::string css;
};

// Streams each document into the file as soon as it is rendered; an empty list writes a PDF without pages at
// the first page template's size. Returns the bytes written. The file is created first and keeps what was
// written when the batch fails.
Result<uint64_t> render_many_to_file(const VellumDex& engine, const std::vector<std::string>& html_list,
                                     std::string_view css, const std::filesystem::path& path);
// Renders every document, merges them and returns the PDF; an empty list fails with EmptyDocumentSet.
Result<std::string> render_many_to_buffer(const VellumDex& engine, const std::vector<std::string>& html_list,
                                          std::string_view css);
// The writer's page size is that of the first job's first page template (the engine's page size for no jobs).
Result<uint64_t> render_many_to_file_with_css(const VellumDex& engine, const std::vector<BatchJob>& jobs,
                                              const std::filesystem::path& path);
Result<std::string> render_many_to_buffer_with_css(const VellumDex& engine, const std::vector<BatchJob>& jobs);

}  // namespace vellumdex::engine

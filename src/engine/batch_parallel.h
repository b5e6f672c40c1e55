#pragma once
// Collected parallel batches: the documents of one CSS text rendered as tasks of the worker pool, put back into
// input order, merged and written as one PDF (to a buffer, while later documents are still being rendered). Every
// document is rendered even when another one fails; the error returned is that of the lowest failing index,
// whichever finished first.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/vellum_dex.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

struct BatchFileWithPageData {
  uint64_t bytes = 0;
  // One entry per input document, in input order; present exactly when the engine has a paginated context.
  std::vector<std::optional<page_data::PageDataContext>> page_data;
};

Result<std::string> render_many_to_buffer_parallel(const VellumDex& engine,
                                                   const std::vector<std::string>& html_list, std::string_view css);
// Creates the file before rendering; it stays empty when the call fails before writing.
Result<BatchFileWithPageData> render_many_to_file_parallel_with_page_data(const VellumDex& engine,
                                                                          const std::vector<std::string>& html_list,
                                                                          std::string_view css,
                                                                          const std::filesystem::path& path);

}  // namespace vellumdex::engine

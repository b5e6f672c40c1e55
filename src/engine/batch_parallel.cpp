#include "engine/batch_parallel.h"

#include "engine/batch_output.h"
#include "engine/batch_task.h"
#include "engine/render_context.h"

namespace vellumdex::engine {

namespace {

std::vector<std::optional<Result<PipelineResult>>> render_all(const VellumDex& engine,
                                                              const std::vector<std::string>& html_list,
                                                              const RenderContext& context) {
  return render_all_in_pool<PipelineResult>(
      html_list.size(), [&](size_t i) { return run_document_task(engine, i, html_list[i], context); });
}

}  // namespace

Result<std::string> render_many_to_buffer_parallel(const VellumDex& engine,
                                                   const std::vector<std::string>& html_list, std::string_view css) {
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  auto results = render_all(engine, html_list, *context);
  if (const error::VellumDexError* failure = lowest_failure(results)) return *failure;
  std::vector<canvas::Document> documents;
  documents.reserve(results.size());
  for (auto& r : results) documents.push_back(std::move((*r)->document));
  results.clear();
  return merged_pdf_bytes(engine, std::move(documents));
}

Result<BatchFileWithPageData> render_many_to_file_parallel_with_page_data(const VellumDex& engine,
                                                                          const std::vector<std::string>& html_list,
                                                                          std::string_view css,
                                                                          const std::filesystem::path& path) {
  Result<OutputFile> file = create_output_file(path);
  if (!file) return std::move(file).error();
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  auto results = render_all(engine, html_list, *context);
  if (const error::VellumDexError* failure = lowest_failure(results)) return *failure;
  BatchFileWithPageData out;
  std::vector<canvas::Document> documents;
  documents.reserve(results.size());
  out.page_data.reserve(results.size());
  for (auto& r : results) {
    documents.push_back(std::move((*r)->document));
    out.page_data.push_back(std::move((*r)->page_data));
  }
  results.clear();
  Result<uint64_t> written = write_merged_pdf(engine, std::move(documents), file->get());
  if (!written) return std::move(written).error();
  if (Result<void> committed = file->commit(); !committed) return committed.error();
  out.bytes = *written;
  return out;
}

}  // namespace vellumdex::engine

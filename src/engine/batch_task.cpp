/*
 * Runs one document of a batch through the render pipeline and hands back its result or an error.
 * What the pipeline throws is caught here and worded with the document's index, as the caller
 * stores one result per index.
 */
#include "engine/batch_task.h"

#include <exception>
#include <new>
#include <string>

#include "core/source_reads.h"

namespace vellumdex::engine {

// The index is written as given, counted from 0: index 3 with "bad data" gives "document 3 failed:
// bad data".
error::VellumDexError task_failure(size_t index, const char* what) {
  return error::VellumDexError::io_error_invalid_input("document " + std::to_string(index) +
                                                       " failed: " + std::string(what));
}

Result<PipelineResult> run_document_task(const VellumDex& engine, size_t index, std::string_view html,
                                         const RenderContext& context, BatchWarningLines& warning_lines) noexcept {
  // The scope is made inside the try too, since an exception that reached the noexcept boundary
  // would end the process.
  try {
    // The batch's record of its picture files: a file its documents name is read once for all of them.
    const assets::SourceReadsScope reads(context.sources);
    return render_to_document_and_page_data_with_resolver_and_report_at(engine, index, html, context.page_templates,
                                                                        context.resolver, nullptr, true, &warning_lines);
  } catch (const std::exception& e) {
    return task_failure(index, e.what());
  } catch (...) {
    return task_failure(index, "unknown failure");
  }
}

}  // namespace vellumdex::engine

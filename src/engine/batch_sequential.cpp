/*
 * Renders batches one document after another on the calling thread, with either one stylesheet for
 * all or one per job. The file variants pass each document to a streaming writer as soon as it is
 * rendered and commit the file after the writer has finished. The buffer variants collect all
 * documents and merge them at the end. The first failure ends a batch, so later documents are not
 * rendered.
 */
#include "engine/batch_sequential.h"

#include "engine/batch_output.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "engine/writing_engine.h"

namespace vellumdex::engine {

namespace {

// The view points into the first job's own HTML, so the jobs must outlive it. An empty batch gives
// nullopt.
std::optional<std::string_view> first_html(const std::vector<BatchJob>& jobs) {
  if (jobs.empty()) return std::nullopt;
  return jobs.front().html;
}

// Renders the document at this index and keeps only the canvas document from the pipeline result;
// its page data is dropped. Warnings are collected in the caller's warning_lines, which spans the
// whole batch.
Result<canvas::Document> render_one(const VellumDex& engine, size_t index, std::string_view html,
                                    const RenderContext& context, BatchWarningLines& warning_lines) {
  Result<PipelineResult> result = render_to_document_and_page_data_with_resolver_and_report_at(
      engine, index, html, context.page_templates, context.resolver, nullptr, true, &warning_lines);
  if (!result) return std::move(result).error();
  return std::move(result->document);
}

}  // namespace

Result<uint64_t> render_many_to_file(const VellumDex& given, const std::vector<std::string>& html_list,
                                     std::string_view css, const std::filesystem::path& path) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(html_list));
  if (!writing) return std::move(writing).error();
  // A reference obtained from `writing`, which therefore has to stay alive until the function
  // returns.
  const VellumDex& engine = writing->get();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  Result<StreamedBatchOutput> output = open_streamed_batch(engine, css, path);
  if (!output) return std::move(output).error();
  // Both references point into `output`, so it must not be moved from while the loop runs.
  const RenderContext& context = output->context;
  pdf::PdfStreamWriter& writer = output->writer;
  for (size_t i = 0; i < html_list.size(); ++i) {
    // Lives for one round of the loop, so rendered documents do not pile up here as they do in the
    // buffer variants.
    Result<canvas::Document> document = render_one(engine, i, html_list[i], context, warning_lines);
    // Returning here skips the commit, even though earlier documents have already gone to the
    // writer.
    if (!document) return std::move(document).error();
    Result<void> added = writer.add_document(i, *document);
    if (!added) return added.error();
  }
  Result<uint64_t> written = writer.finish();
  if (!written) return written;
  // Only after finish() has succeeded, since the writer may still have output to write until then.
  // The bytes returned are the count from finish().
  if (Result<void> committed = output->file.commit(); !committed) return committed.error();
  write_batch_summary(engine, "render_many_to_writer");
  return written;
}

Result<std::string> render_many_to_buffer(const VellumDex& given, const std::vector<std::string>& html_list,
                                          std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(html_list));
  if (!writing) return std::move(writing).error();
  const VellumDex& engine = writing->get();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  // Every document stays in memory until the merge, so memory use grows with the batch.
  std::vector<canvas::Document> documents;
  documents.reserve(html_list.size());
  for (size_t i = 0; i < html_list.size(); ++i) {
    Result<canvas::Document> document = render_one(engine, i, html_list[i], *context, warning_lines);
    if (!document) return std::move(document).error();
    documents.push_back(std::move(*document));
  }
  // Takes the documents over by move; the list is not used afterwards.
  Result<std::string> pdf = merged_pdf_bytes(engine, std::move(documents));
  if (!pdf) return pdf;
  write_batch_summary(engine, "render_many_to_buffer");
  return pdf;
}

Result<uint64_t> render_many_to_file_with_css(const VellumDex& given, const std::vector<BatchJob>& jobs,
                                              const std::filesystem::path& path) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(jobs));
  if (!writing) return std::move(writing).error();
  const VellumDex& engine = writing->get();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  Result<OutputFile> file = create_output_file(path);
  if (!file) return std::move(file).error();
  // The writer needs a page size before any document exists. The engine's own size is the fallback
  // for an empty batch or a first stylesheet without page templates, a case that
  // open_streamed_batch treats as an error.
  Size page_size = engine.page_size;
  if (!jobs.empty()) {
    // Built only to learn the page size and then dropped; the loop builds the context of job 0
    // again. A stylesheet that fails here ends the batch before the writer is created.
    Result<RenderContext> first = build_render_context(engine, jobs.front().css, 0);
    if (!first) return std::move(first).error();
    if (!first->page_templates.empty()) page_size = first->page_templates.front().page_size;
  }
  Result<pdf::PdfStreamWriter> writer = create_stream_writer(engine, file->get(), page_size);
  if (!writer) return std::move(writer).error();
  for (size_t i = 0; i < jobs.size(); ++i) {
    // Each job gets a context of its own, even when two jobs carry the same CSS. The index passed
    // along is the job's position in the batch.
    Result<RenderContext> context = build_render_context(engine, jobs[i].css, i);
    if (!context) return std::move(context).error();
    Result<canvas::Document> document = render_one(engine, i, jobs[i].html, *context, warning_lines);
    if (!document) return std::move(document).error();
    Result<void> added = writer->add_document(i, *document);
    if (!added) return added.error();
  }
  Result<uint64_t> written = writer->finish();
  if (!written) return written;
  // Reached only when every job was rendered and added and the writer finished; any earlier return
  // leaves the file uncommitted.
  if (Result<void> committed = file->commit(); !committed) return committed.error();
  return written;
}

Result<std::string> render_many_to_buffer_with_css(const VellumDex& given, const std::vector<BatchJob>& jobs) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(jobs));
  if (!writing) return std::move(writing).error();
  const VellumDex& engine = writing->get();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  std::vector<canvas::Document> documents;
  documents.reserve(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    // The context lasts for this round only, while the document made with it is kept until the
    // merge.
    Result<RenderContext> context = build_render_context(engine, jobs[i].css, i);
    if (!context) return std::move(context).error();
    Result<canvas::Document> document = render_one(engine, i, jobs[i].html, *context, warning_lines);
    if (!document) return std::move(document).error();
    documents.push_back(std::move(*document));
  }
  // Page sizes can differ here, as each job brings its own CSS; an error from merging is returned
  // as it is.
  return merged_pdf_bytes(engine, std::move(documents));
}

}  // namespace vellumdex::engine

#include "engine/batch_parallel.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <new>
#include <optional>

#include "engine/batch_output.h"
#include "engine/batch_take_in_order.h"
#include "engine/batch_task.h"
#include "engine/batch_translate_ahead.h"
#include "engine/render_context.h"
#include "engine/writing_engine.h"
#include "pdf/pdf_options.h"
#include "pdf/pdf_sink.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::engine {

namespace {

std::vector<std::optional<Result<PipelineResult>>> render_all(const VellumDex& engine,
                                                              const std::vector<std::string>& html_list,
                                                              const RenderContext& context,
                                                              BatchWarningLines& warning_lines) {
  return render_all_in_pool<PipelineResult>(html_list.size(), [&](size_t i) {
    return run_document_task(engine, i, html_list[i], context, warning_lines);
  });
}

// The merged PDF written while the documents are still being rendered: each one goes into the writer as soon as
// it and all before it are done, so the writer's work overlaps the rendering instead of following it, and only
// the documents that arrive early wait in memory. The bytes are those of merging all the documents and writing
// them at once, and so are the errors: the lowest failing index, then mixed page sizes, then the writer's.
// Documents come from whichever thread of the batch is taking at the time, one call after another.
class MergingWriter {
 public:
  MergingWriter(const VellumDex& engine, size_t count, AheadTranslation& ahead)
      : engine_(engine), count_(count), ahead_(ahead) {}
  MergingWriter(const MergingWriter&) = delete;  // the writer's sink points into this object
  MergingWriter& operator=(const MergingWriter&) = delete;

  // A document translated ahead is only numbered and copied.
  void take(size_t index, const RenderedDocument& rendered) {
    const canvas::Document& document = rendered.document;
    if (index == 0) {
      size_ = document.page_size;
      Result<pdf::PdfStreamWriter> created =
          pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&bytes_), size_.width, size_.height,
                                       engine_.font_registry, engine_.pdf_options, engine_.debug_logger,
                                       engine_.perf_logger);
      if (!created) {
        error_ = std::move(created).error();
        return;
      }
      writer_.emplace(std::move(*created));
      if (Result<void> r = writer_->begin_document(0, document); !r) error_ = std::move(r).error();
    } else if (document.page_size.width != size_.width || document.page_size.height != size_.height) {
      mixed_sizes_ = true;
    }
    if (mixed_sizes_ || error_) return;
    Result<void> added =
        rendered.prepared && writer_->prepared_pages_fit(*rendered.prepared)
            ? writer_->add_prepared_pages(*rendered.prepared)
            : writer_->add_document_pages(document);
    if (!added) {
      error_ = std::move(added).error();
      return;
    }
    ahead_.publish(*writer_, size_);
    if (!reserved_ && bytes_.size() >= kReserveAfterBytes) reserve_for_all(index + 1);
  }

  Result<std::string> finish() {
    if (mixed_sizes_) return error::VellumDexError::inconsistent_page_sizes();
    if (error_) return *error_;
    if (Result<void> r = writer_->end_document(); !r) return std::move(r).error();
    if (Result<uint64_t> written = writer_->finish(); !written) return std::move(written).error();
    return std::move(bytes_);
  }

 private:
  // Room for the whole batch, guessed once the first documents are written, so that the buffer does not grow by
  // copying itself over and over: each step would leave the old block behind in the heap of whichever thread was
  // taking then, and those blocks add up to more than the final buffer. Pages of the reserve that are never
  // written do not count against the process's memory, so a generous guess costs nothing; a short one only means
  // growing. (The writer holds back a few deflated pages, so `taken` documents have written a little less.)
  static constexpr size_t kReserveAfterBytes = 16 * 1024;
  static constexpr size_t kMaxReserveBytes = size_t{256} << 20;
  void reserve_for_all(size_t taken) {
    reserved_ = true;
    const size_t per_document = bytes_.size() / taken + 1;
    if (count_ <= taken || per_document > kMaxReserveBytes / count_) return;
    try {
      bytes_.reserve(std::min(kMaxReserveBytes, per_document * count_ + per_document * count_ / 2));
    } catch (const std::bad_alloc&) {
      // The buffer grows as it must.
    }
  }

  const VellumDex& engine_;
  const size_t count_;  // documents in the batch
  AheadTranslation& ahead_;
  std::string bytes_;  // the writer's sink points here
  bool reserved_ = false;
  std::optional<pdf::PdfStreamWriter> writer_;
  types::Size size_;
  bool mixed_sizes_ = false;
  std::optional<error::VellumDexError> error_;
};

// A profile that requires embedded fonts checks the fonts of every page before writing the first, so it needs
// the whole merged document at once.
bool overlaps_writing(const VellumDex& engine, const std::vector<std::string>& html_list) {
  return !html_list.empty() && !pdf::profile_requirements(engine.pdf_options.pdf_profile).requires_embedded_fonts;
}

// Documents per pool thread that may be rendered ahead of the writer: the bound on the batch's memory. Fewer
// stall the pool whenever the writer or a worker loses its core for a while (on a busy machine, 200 small
// invoices: 2 per thread 12.5 ms, 3 10.5 ms, 4 10.3 ms, unbounded 9.9 ms); with 3, their peak RSS increase
// stays just under 2 times one invoice's (bench/batch_parallel.py), which leaves no room for more.
constexpr size_t kDocumentsAheadPerThread = 3;

// The merged PDF's bytes, written while the documents are rendered; `page_data`, when given, receives each
// document's page data in its slot.
Result<std::string> render_and_merge(const VellumDex& engine, const std::vector<std::string>& html_list,
                                     const RenderContext& context,
                                     std::vector<std::optional<page_data::PageDataContext>>* page_data,
                                     BatchWarningLines& warning_lines) {
  const size_t threads = static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
  AheadTranslation ahead(engine, threads > 1 && html_list.size() > 1);
  MergingWriter merging(engine, html_list.size(), ahead);
  Result<void> taken = take_rendered_in_order(
      html_list.size(), threads, kDocumentsAheadPerThread * threads,
      [&](size_t i) -> Result<RenderedDocument> {
        Result<PipelineResult> result = run_document_task(engine, i, html_list[i], context, warning_lines);
        if (!result) return std::move(result).error();
        if (page_data) (*page_data)[i] = std::move(result->page_data);  // each task its own slot
        RenderedDocument rendered{std::move(result->document), std::nullopt};
        rendered.prepared = ahead.prepare(rendered.document);
        // Taking a prepared document reads only its page size: its commands are freed now, on this thread, so
        // the documents waiting to be taken hold little more than their PDF bytes.
        if (rendered.prepared) std::vector<canvas::Page>().swap(rendered.document.pages);
        return rendered;
      },
      [&](size_t i, RenderedDocument& rendered) { merging.take(i, rendered); });
  if (!taken) return std::move(taken).error();
  return merging.finish();
}

}  // namespace

Result<std::string> render_many_to_buffer_parallel(const VellumDex& given,
                                                   const std::vector<std::string>& html_list, std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(html_list));
  if (!writing) return std::move(writing).error();
  const VellumDex& engine = writing->get();
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  if (overlaps_writing(engine, html_list)) return render_and_merge(engine, html_list, *context, nullptr, warning_lines);
  auto results = render_all(engine, html_list, *context, warning_lines);
  if (const error::VellumDexError* failure = lowest_failure(results)) return *failure;
  std::vector<canvas::Document> documents;
  documents.reserve(results.size());
  for (auto& r : results) documents.push_back(std::move((*r)->document));
  results.clear();
  return merged_pdf_bytes(engine, std::move(documents));
}

Result<BatchFileWithPageData> render_many_to_file_parallel_with_page_data(const VellumDex& given,
                                                                          const std::vector<std::string>& html_list,
                                                                          std::string_view css,
                                                                          const std::filesystem::path& path) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(html_list));
  if (!writing) return std::move(writing).error();
  const VellumDex& engine = writing->get();
  Result<OutputFile> file = create_output_file(path);
  if (!file) return std::move(file).error();
  Result<RenderContext> context = build_render_context(engine, css, std::nullopt);
  if (!context) return std::move(context).error();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  if (overlaps_writing(engine, html_list)) {
    // Made in memory and written at the end; the target is replaced only once every document has rendered.
    BatchFileWithPageData out;
    out.page_data.resize(html_list.size());
    Result<std::string> bytes = render_and_merge(engine, html_list, *context, &out.page_data, warning_lines);
    if (!bytes) return std::move(bytes).error();
    pdf::PdfSink sink = pdf::PdfSink::to_file(file->get());
    if (Result<void> r = sink.write(*bytes); !r) return std::move(r).error();
    if (Result<void> r = sink.flush(); !r) return std::move(r).error();
    if (Result<void> committed = file->commit(); !committed) return committed.error();
    out.bytes = bytes->size();
    return out;
  }
  auto results = render_all(engine, html_list, *context, warning_lines);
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

/*
 * Turns a list of HTML texts into one PDF by handing a per-document render function to
 * stream_documents_in_order and then closing the output. The JIT mode picks one of two roads: the
 * pipeline's finished document, or layout, plan and replay with an optional spill store. Both
 * roads share one engine, one render context and one set of warning lines across tasks, while only
 * the calling thread touches the writer. A successful batch must pass through three steps in
 * order: streaming, finishing the writer, committing the file.
 */
#include "engine/batch_streamed.h"

#include <tbb/task_arena.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "core/ascii_case.h"
#include "engine/batch_stream_order.h"
#include "engine/batch_output.h"
#include "engine/batch_task.h"
#include "engine/jit_finalize.h"
#include "engine/jit_paint.h"
#include "engine/jit_plan.h"
#include "engine/overlays.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "engine/spill_store.h"
#include "engine/writing_engine.h"

namespace vellumdex::engine {

using Clock = std::chrono::steady_clock;

namespace {

// Keeps the fraction: 1500 µs gives 1.5.
template <typename D>
double ms_of(D d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Tells an unset variable (none) from one set to nothing (an empty view). The view points into the
// process environment, so it must be used or copied before anything changes that variable.
std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string_view(value);
}

// Keeps only the document of the pipeline's result; everything else in it is dropped when the task
// returns.
Result<canvas::Document> plain_document(const VellumDex& engine, size_t index, std::string_view html,
                                        const RenderContext& context, BatchWarningLines& warning_lines) {
  Result<PipelineResult> result = run_document_task(engine, index, html, context, warning_lines);
  if (!result) return std::move(result).error();
  return std::move(result->document);
}

// Lay out, plan and replay one document. What it holds that cannot be drawn is said as on every other road, with
// the batch's other documents.
Result<canvas::Document> replayed_document(const VellumDex& engine, size_t index, std::string_view html,
                                           const RenderContext& context, BatchWarningLines& warning_lines) {
  report_html_asset_warnings(engine, index, html, &warning_lines);
  html::ImageWarnings image_warnings;
  Result<LaidOutWithLayers> laid_out = lay_out_with_layers(engine, index, html, context.page_templates,
                                                           context.resolver, nullptr, &image_warnings, &warning_lines);
  // Reported before the layout's error is looked at, so the image warnings gathered up to a
  // failure are still told.
  report_image_warnings(engine, index, image_warnings, true, &warning_lines);
  if (!laid_out) return std::move(laid_out).error();
  const StoryLayoutResult& layout = laid_out->layout;
  const std::optional<page_data::PageDataContext>& page_data = laid_out->page_data;
  const OverlayDocuments& layers = laid_out->layers;

  const auto plan_start = Clock::now();
  // A missing background or overlay is passed as a null pointer, not as an empty document.
  jit::DocPlan plan = jit::plan_document_with_overlay(
      index, layout.document, layers.background ? &*layers.background : nullptr,
      layers.overlay ? &*layers.overlay : nullptr, page_data, engine.debug_logger, engine.font_registry.get());
  // Layer time counts as planning: 2 ms for the layers and 3 ms for the plan are logged as 5 ms.
  // Painting comes later and is in none of these figures.
  const double plan_ms = laid_out->layers_ms + ms_of(Clock::now() - plan_start);

  if (engine.debug_logger) {
    log_jit_metrics(*engine.debug_logger, index, engine.jit_mode, engine.pdf_options,
                    JitTimings{layout.story_ms, layout.layout_ms, plan_ms, std::nullopt}, layout.document.pages,
                    layers.overlay ? &*layers.overlay : nullptr, &plan, page_data ? &*page_data : nullptr);
  }
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    perf->log_span_ms("story", index, layout.story_ms);
    perf->log_span_ms("layout", index, layout.layout_ms);
    perf->log_span_ms("plan", index, plan_ms);
    perf->log_counts("doc", index,
                     {{"pages", layout.document.pages.size()},
                      {"commands", command_count(layout.document.pages)},
                      {"template_bindings", laid_out->binding_decisions}});
  }
  // The document sent to the writer is built anew from the painted plan at the plan's page size;
  // the laid-out document itself goes no further than this task.
  const types::Size page_size = plan.page_size;
  return jit::ops_to_document(page_size, jit::paint_plan_parallel(plan, engine.debug_logger));
}

}  // namespace

// For example 0 threads give 4, 8 give 32, and 100 give 256 rather than 400. In replay mode with a
// store the same number also limits the early documents kept in memory.
size_t batch_channel_capacity(size_t pool_threads) {
  return std::min<size_t>(4 * std::max<size_t>(pool_threads, 1), 256);
}

std::optional<std::filesystem::path> spill_root_from(std::optional<std::string_view> spill_switch,
                                                     std::optional<std::string_view> spill_dir) {
  // The directory is looked at first, so it wins even when the switch says "0".
  if (spill_dir) return std::filesystem::path(std::string(*spill_dir));
  const bool on = spill_switch && (*spill_switch == "1" || ascii_case::equal_ignoring_case(*spill_switch, "true"));
  if (!on) return std::nullopt;
  // The store's own private directory is made right in the shared temporary directory: a fixed-name folder there
  // could be made first by another user, with permissions of their choosing.
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, which lets the fallback below
  // take over.
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp;
}

std::optional<std::filesystem::path> spill_root_from_environment() {
  return spill_root_from(env("VELLUMDEX_JIT_SPILL"), env("VELLUMDEX_JIT_SPILL_DIR"));
}

// The unit is chosen before rounding, so 999,999 ns reads "1000.00µs" and not "1.00ms". Negative
// durations count as zero and read "0.00ns".
std::string short_duration_text(std::chrono::nanoseconds duration) {
  const int64_t ns = std::max<int64_t>(duration.count(), 0);
  const char* unit = "ns";
  int64_t scale = 1;
  if (ns >= 1'000'000'000) {
    unit = "s";
    scale = 1'000'000'000;
  } else if (ns >= 1'000'000) {
    unit = "ms";
    scale = 1'000'000;
  } else if (ns >= 1'000) {
    unit = "µs";
    scale = 1'000;
  }
  // Hundredths of the unit, rounded half up, in integers so that no float rounding moves the last digit.
  const __int128 hundredths = (static_cast<__int128>(ns) * 100 + scale / 2) / scale;
  // Example: 1,235,000 ns has scale 1,000,000, so (123,500,000 + 500,000) / 1,000,000 = 124
  // hundredths, printed as "1.24ms". The 128-bit product matters for very long durations, since ns
  // * 100 would overflow 64 bits from about three years on.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%" PRId64 ".%02d%s", static_cast<int64_t>(hundredths / 100),
                static_cast<int>(hundredths % 100), unit);
  return buf;
}

Result<uint64_t> render_many_to_file_parallel(const VellumDex& given, const std::vector<std::string>& html_list,
                                              std::string_view css, const std::filesystem::path& path) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, first_html(html_list));
  if (!writing) return std::move(writing).error();
  // This reference comes from `writing`, which therefore has to stay alive until the batch is
  // done; from here on `given` is no longer used.
  const VellumDex& engine = writing->get();
  const auto total_start = Clock::now();
  Result<StreamedBatchOutput> output = open_streamed_batch(engine, css, path);
  if (!output) return std::move(output).error();
  const RenderContext& context = output->context;
  pdf::PdfStreamWriter& writer = output->writer;
  // Checked only after the output is opened, and returned without finishing the writer or
  // committing the file.
  if (html_list.empty()) return error::VellumDexError::empty_document_set();

  const bool replay = engine.jit_mode == JitMode::PlanAndReplay;
  // Stays null in plain mode or without a spill root; early documents then wait in memory however
  // many they are. A store that cannot be created ends the batch before any document is rendered.
  std::unique_ptr<spill::SpillStore> store;
  if (replay) {
    if (std::optional<std::filesystem::path> root = spill_root_from_environment()) {
      Result<std::unique_ptr<spill::SpillStore>> created = spill::SpillStore::create(*root);
      if (!created) return std::move(created).error();
      store = std::move(*created);
    }
  }

  const size_t threads = static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
  const size_t capacity = batch_channel_capacity(threads);
  // Never set in replay mode, where the stream leaves the wait times at zero and the line would
  // mislead.
  const bool timing = !replay && env("VELLUMDEX_TIMING") == std::optional<std::string_view>("1");
  const size_t count = html_list.size();
  BatchWarningLines warning_lines;  // written when the batch ends, however it ends
  // Called from several pool threads at once. It captures locals by reference, which holds because
  // the streaming call returns only after every task has ended.
  const DocumentRenderer render = [&](size_t i) {
    return replay ? replayed_document(engine, i, html_list[i], context, warning_lines)
                  : plain_document(engine, i, html_list[i], context, warning_lines);
  };
  StreamStats stats;
  Result<void> streamed =
      stream_documents_in_order(count, threads, capacity, render,
                                replay ? StreamWriterMode::Replay : StreamWriterMode::Plain, store.get(), writer, stats);
  // Leaves before finish and commit, so a failed batch is never committed.
  if (!streamed) return streamed.error();

  if (replay) {
    // Every task has ended by now, so the file and byte counts are final.
    if (store && engine.debug_logger) {
      engine.debug_logger->log_json(R"({"type":"jit.spill","files":)" + std::to_string(store->files()) +
                                    R"(,"bytes":)" + std::to_string(store->bytes()) + "}");
    }
    Result<uint64_t> written = writer.finish();
    if (!written) return written;
    if (Result<void> committed = output->file.commit(); !committed) return committed.error();
    return written;
  }
  if (timing) {
    std::fprintf(stderr, "[vellumdex] parallel pipeline: recv_wait=%s write_time=%s\n",
                 short_duration_text(stats.recv_wait).c_str(), short_duration_text(stats.write_time).c_str());
  }
  // The byte count comes from finish, but is returned only if the commit after it succeeds too.
  Result<uint64_t> written = writer.finish();
  if (!written) return written;
  if (Result<void> committed = output->file.commit(); !committed) return committed.error();
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    perf->log_span_ms("batch.recv_wait", std::nullopt, ms_of(stats.recv_wait));
    // Summed over all tasks, so it can exceed batch.total: eight tasks blocked 10 ms each add up
    // to 80 ms. recv_wait and write_time are spent on the calling thread alone.
    perf->log_span_ms("batch.send_wait", std::nullopt, static_cast<double>(stats.send_wait_ns) / 1e6);
    perf->log_span_ms("batch.write_time", std::nullopt, ms_of(stats.write_time));
    perf->log_span_ms("batch.total", std::nullopt, ms_of(Clock::now() - total_start));
    perf->log_counts("batch", std::nullopt,
                     {{"bytes", *written},
                      {"docs", count},
                      {"buffer_cap", capacity},
                      {"send_count", stats.send_count},
                      {"send_blocked", stats.send_blocked},
                      {"pending_max", stats.pending_max}});
  }
  return written;
}

}  // namespace vellumdex::engine

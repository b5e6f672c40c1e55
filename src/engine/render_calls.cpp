/*
 * Runs whole render calls from HTML and CSS to PDF bytes, a PDF file, PNG pages or text artifacts.
 * The PDF calls first obtain a writing engine for the document, lay it out, write the PDF and then
 * emit the log summary; the variants differ in what they hand back besides the PDF. The image
 * calls lay out with the given engine directly and rasterize the result. Errors end a call at the
 * step that failed, so a summary follows only the steps that succeeded before it.
 */
#include "engine/render_calls.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/replacing_file.h"
#include "engine/call_source_reads.h"
#include "engine/output_files.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "engine/writing_engine.h"
#include "finalize/template_binding_resolve.h"
#include "html/html_snippet.h"
#include "pdf/pdf_entry_points.h"
#include "raster/page_driver.h"
#include <chrono>

namespace vellumdex::engine {

namespace {

// Called after the work it sums up, so that the records of that work are in the log before the
// flush. The performance log is flushed even when there is no debug logger.
void write_summary(const VellumDex& engine, std::string_view context) {
  if (engine.debug_logger) {
    engine.debug_logger->emit_summary(context);
    engine.debug_logger->flush();
  }
  if (engine.perf_logger) engine.perf_logger->flush();
}

// Uses the fonts, options and loggers of the engine passed in, so callers hand over the writing
// engine they laid the document out with, not the one they were given.
Result<std::string> pdf_bytes(const VellumDex& engine, const canvas::Document& document) {
  return pdf::document_to_pdf_with_metrics_and_registry_with_logs(document, nullptr, engine.font_registry,
                                                                  engine.pdf_options, engine.debug_logger,
                                                                  engine.perf_logger);
}

// Lays out a single document under index 0. The context owns the page templates and the resolver
// that the pipeline uses, so it is kept alive until the pipeline returns. A null report means
// missing characters are not collected, and `drawn_as_pdf` is false only for the image calls.
Result<PipelineResult> run_pipeline(const VellumDex& engine, std::string_view html, std::string_view css,
                                    glyph_report::MissingGlyphReport* report, bool drawn_as_pdf = true) {
  Result<RenderContext> context = build_render_context(engine, css, 0);
  if (!context) return context.error();
  return render_to_document_and_page_data_with_resolver_and_report_at(engine, 0, html, context->page_templates,
                                                                      context->resolver, report, drawn_as_pdf);
}

}  // namespace

Result<std::string> render_to_buffer(const VellumDex& given, std::string_view html, std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  // This reference comes from `writing`, which must stay in scope until the PDF is written and the
  // summary emitted. The other PDF calls below follow the same pattern.
  const VellumDex& engine = writing->get();
  // Takes the document alone, since this call returns neither page data nor a glyph report.
  Result<canvas::Document> document = render_to_document(engine, html, css);
  if (!document) return document.error();
  Result<std::string> pdf = pdf_bytes(engine, *document);
  if (!pdf) return pdf.error();
  write_summary(engine, "render_to_buffer");
  return pdf;
}

Result<uint64_t> render_to_file(const VellumDex& given, std::string_view html, std::string_view css,
                                const std::filesystem::path& path) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  const VellumDex& engine = writing->get();
  // Opened before layout, so a path that cannot be written fails before the costly work begins.
  Result<ReplacingFile> file = ReplacingFile::create(path);
  if (!file) return std::move(file).error();
  Result<PipelineResult> result = run_pipeline(engine, html, css, nullptr);
  if (!result) return result.error();
  // Streams the PDF into the open file instead of building it in memory first, and yields the
  // count that the call returns.
  Result<uint64_t> written = pdf::document_to_pdf_with_metrics_and_registry_to_writer_with_logs(
      result->document, nullptr, engine.font_registry, engine.pdf_options, engine.debug_logger, engine.perf_logger,
      file->get());
  if (!written) return written.error();
  // Committing comes after the whole PDF has been written, so a failed layout or write returns
  // without it. A failed commit is an error too, and then no summary is logged.
  if (Result<void> committed = file->commit(); !committed) return committed.error();
  // The label differs from the function's name; anyone searching the log for this call needs
  // "render_to_writer".
  write_summary(engine, "render_to_writer");
  return written;
}

Result<PdfWithPageData> render_with_page_data(const VellumDex& given, std::string_view html, std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  const VellumDex& engine = writing->get();
  Result<PipelineResult> result = run_pipeline(engine, html, css, nullptr);
  if (!result) return result.error();
  Result<std::string> pdf = pdf_bytes(engine, result->document);
  if (!pdf) return pdf.error();
  write_summary(engine, "render_with_page_data");
  // The page data can be moved out here because the PDF, which needs only the document, is already
  // written.
  return PdfWithPageData{std::move(*pdf), std::move(result->page_data)};
}

Result<PdfWithPageDataAndReport> render_with_page_data_and_glyph_report(const VellumDex& given,
                                                                        std::string_view html, std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  const VellumDex& engine = writing->get();
  glyph_report::MissingGlyphReport report;
  // The pipeline fills the local report during layout. It is returned only if the PDF succeeds as
  // well, so an error carries no partial report.
  Result<PipelineResult> result = run_pipeline(engine, html, css, &report);
  if (!result) return result.error();
  Result<std::string> pdf = pdf_bytes(engine, result->document);
  if (!pdf) return pdf.error();
  write_summary(engine, "render_with_page_data_and_glyph_report");
  return PdfWithPageDataAndReport{std::move(*pdf), std::move(result->page_data), std::move(report)};
}

// Drops the page data from the fuller call. It writes no summary of its own, so the log shows the
// label of the function it calls.
Result<PdfWithReport> render_with_glyph_report(const VellumDex& engine, std::string_view html, std::string_view css) {
  Result<PdfWithPageDataAndReport> result = render_with_page_data_and_glyph_report(engine, html, css);
  if (!result) return result.error();
  return PdfWithReport{std::move(result->pdf), std::move(result->report)};
}

Result<PdfWithReportAndDocument> render_with_glyph_report_and_document(const VellumDex& given,
                                                                       std::string_view html, std::string_view css) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  const VellumDex& engine = writing->get();
  glyph_report::MissingGlyphReport report;
  Result<PipelineResult> result = run_pipeline(engine, html, css, &report);
  if (!result) return result.error();
  // This call logs two summaries, one after layout and one after the PDF. If writing the PDF
  // fails, the first is already in the log.
  write_summary(engine, "render_to_document_with_glyph_report");
  // Moved into a local that lasts until the return, because the same document is first written as
  // a PDF and then handed to the caller.
  canvas::Document document = std::move(result->document);
  Result<std::string> pdf = pdf_bytes(engine, document);
  if (!pdf) return pdf.error();
  write_summary(engine, "render_with_glyph_report_and_document");
  return PdfWithReportAndDocument{std::move(*pdf), std::move(report), std::move(document)};
}

namespace {

// Shared body of the two template-binding calls, which differ in whether a report is collected and
// in the summary label.
Result<PdfWithPageDataAndBindings> render_with_bindings(const VellumDex& given, std::string_view html,
                                                       std::string_view css, bool with_report,
                                                       std::string_view summary) {
  Result<WritingEngine> writing = WritingEngine::for_document(given, html);
  if (!writing) return writing.error();
  const VellumDex& engine = writing->get();
  PdfWithPageDataAndBindings out;
  // The report is filled in place inside the result; without one it keeps its default value.
  Result<PipelineResult> result = run_pipeline(engine, html, css, with_report ? &out.report : nullptr);
  if (!result) return result.error();
  // Bindings are resolved on the laid-out document before the PDF is written, so a binding error
  // ends the call without spending time on the PDF. An engine without a binding spec leaves
  // `decisions` at its default.
  if (engine.template_binding_spec) {
    auto decisions = finalize::resolve_template_bindings_for_document(result->document, *engine.template_binding_spec);
    if (!decisions) return decisions.error();
    out.decisions = std::move(*decisions);
  }
  Result<std::string> pdf = pdf_bytes(engine, result->document);
  if (!pdf) return pdf.error();
  write_summary(engine, summary);
  out.pdf = std::move(*pdf);
  out.page_data = std::move(result->page_data);
  return out;
}

}  // namespace

Result<PdfWithPageDataAndBindings> render_with_page_data_and_template_bindings(const VellumDex& engine,
                                                                               std::string_view html,
                                                                               std::string_view css) {
  return render_with_bindings(engine, html, css, false, "render_with_page_data_and_template_bindings");
}

Result<PdfWithPageDataAndBindings> render_with_page_data_and_template_bindings_and_glyph_report(
    const VellumDex& engine, std::string_view html, std::string_view css) {
  return render_with_bindings(engine, html, css, true,
                              "render_with_page_data_and_template_bindings_and_glyph_report");
}

Result<std::vector<std::string>> render_image_pages(const VellumDex& engine, std::string_view html,
                                                    std::string_view css, uint32_t dpi) {
  // Held by name so that it lasts for the whole call, covering layout and rasterizing; an unnamed
  // temporary would end on this line.
  const CallSourceReads reads(engine.perf_log());
  // Passes false because these pages become images, and uses the given engine directly since no
  // PDF is written.
  Result<PipelineResult> result = run_pipeline(engine, html, css, nullptr, false);
  if (!result) return result.error();
  // Starts after layout, so the logged "raster" time covers drawing and encoding the pages alone.
  const auto start = std::chrono::steady_clock::now();
  Result<std::vector<std::string>> pages = raster::document_to_png_pages(
      result->document, dpi, engine.font_registry.get(), engine.pdf_options.shape_text);
  if (!pages) return pages.error();
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    perf->log_span_ms("raster", 0, ms);
    perf->log_counts("raster", 0, {{"pages", pages->size()}});
  }
  write_summary(engine, "render_image_pages");
  return pages;
}

Result<std::vector<std::filesystem::path>> render_image_pages_to_dir(const VellumDex& engine, std::string_view html,
                                                                     std::string_view css,
                                                                     const std::filesystem::path& dir, uint32_t dpi,
                                                                     std::string_view stem) {
  // Bad names are refused here, before layout; the page writer relies on this check.
  if (Result<void> named = refuse_nul_in_page_files(dir, stem); !named) return std::move(named).error();
  Result<std::vector<std::string>> pages = render_image_pages(engine, html, css, dpi);
  if (!pages) return pages.error();
  return write_page_files(*pages, dir, stem);
}

Result<std::string> emit_css_artifact(const VellumDex& engine, std::string_view css,
                                      const std::filesystem::path& path) {
  // The merged text is both written and returned, so the caller gets exactly what was passed to
  // the file. A failed write returns the error instead of the text.
  std::string text = merge_css(engine, css);
  if (Result<void> written = write_whole_file(path, text); !written) return std::move(written).error();
  return text;
}

std::string html_artifact_text(const VellumDex& engine, std::string_view html, bool wrap) {
  if (!wrap) return std::string(html);
  // Language and title are escaped because they are plain text placed inside markup, one in an
  // attribute and the other in an element. Without an engine setting they become "en" and
  // "vellumdex document".
  const std::string lang = html::escape_html_text(engine.pdf_options.document_lang.value_or("en"));
  const std::string title = html::escape_html_text(engine.pdf_options.document_title.value_or("vellumdex document"));
  std::string out = "<!doctype html><html lang=\"" + lang +
                    "\"><head><meta charset=\"utf-8\" /><meta name=\"viewport\" content=\"width=device-width, "
                    "initial-scale=1\" /><title>" +
                    title + "</title></head><body>";
  // The caller's HTML goes in unescaped because it is markup itself. It should be body content: a
  // complete document would end up nested inside this body.
  out += html;
  out += "</body></html>";
  return out;
}

Result<std::string> emit_html_artifact(const VellumDex& engine, std::string_view html,
                                       const std::filesystem::path& path, bool wrap) {
  // With `wrap` false the file holds the caller's HTML unchanged, and the engine's language and
  // title play no part.
  std::string text = html_artifact_text(engine, html, wrap);
  if (Result<void> written = write_whole_file(path, text); !written) return std::move(written).error();
  return text;
}

}  // namespace vellumdex::engine

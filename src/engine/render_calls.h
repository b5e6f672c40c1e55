#pragma once
// The engine's public calls for one HTML document: PDF bytes or a PDF file, with page data, the missing-glyph
// report or the final document, and the HTML and CSS artifacts. Each call builds its own render context
// (document 0) and runs the per-document pipeline; on success it writes the debug summary and flushes the logs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/glyph_report.h"
#include "core/result.h"
#include "engine/vellum_dex.h"
#include "finalize/template_binding.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::engine {

struct PdfWithPageData {
  std::string pdf;
  std::optional<page_data::PageDataContext> page_data;
};

struct PdfWithPageDataAndReport {
  std::string pdf;
  std::optional<page_data::PageDataContext> page_data;
  glyph_report::MissingGlyphReport report;
};

struct PdfWithPageDataAndBindings {
  std::string pdf;
  std::optional<page_data::PageDataContext> page_data;
  std::optional<std::vector<finalize::PageBindingDecision>> decisions;  // none without a binding spec
  glyph_report::MissingGlyphReport report;                              // filled by the glyph-report form only
};

struct PdfWithReport {
  std::string pdf;
  glyph_report::MissingGlyphReport report;
};

struct PdfWithReportAndDocument {
  std::string pdf;
  glyph_report::MissingGlyphReport report;
  canvas::Document document;
};

Result<std::string> render_to_buffer(const VellumDex& engine, std::string_view html, std::string_view css);
// Writes the PDF beside the file and renames it over the file once complete (a failed render leaves the file as
// it was; a path that exists and is no regular file is refused); returns the number of bytes written.
Result<uint64_t> render_to_file(const VellumDex& engine, std::string_view html, std::string_view css,
                                const std::filesystem::path& path);
Result<PdfWithPageData> render_with_page_data(const VellumDex& engine, std::string_view html, std::string_view css);
Result<PdfWithPageDataAndReport> render_with_page_data_and_glyph_report(const VellumDex& engine,
                                                                        std::string_view html, std::string_view css);
Result<PdfWithReport> render_with_glyph_report(const VellumDex& engine, std::string_view html, std::string_view css);
Result<PdfWithReportAndDocument> render_with_glyph_report_and_document(const VellumDex& engine,
                                                                       std::string_view html, std::string_view css);

// With the engine's template-binding spec, one decision per page of the final document (its failure is the
// call's); without one, no decisions.
Result<PdfWithPageDataAndBindings> render_with_page_data_and_template_bindings(const VellumDex& engine,
                                                                               std::string_view html,
                                                                               std::string_view css);
Result<PdfWithPageDataAndBindings> render_with_page_data_and_template_bindings_and_glyph_report(
    const VellumDex& engine, std::string_view html, std::string_view css);

// One PNG per page at `dpi` (0 means 150).
Result<std::vector<std::string>> render_image_pages(const VellumDex& engine, std::string_view html,
                                                    std::string_view css, uint32_t dpi);
// The pages written as "{stem}_page{n}.png" (n from 1; a blank stem is "render") into the directory, created
// with its parents after rendering succeeded. Returns the paths in page order.
Result<std::vector<std::filesystem::path>> render_image_pages_to_dir(const VellumDex& engine, std::string_view html,
                                                                     std::string_view css,
                                                                     const std::filesystem::path& dir, uint32_t dpi,
                                                                     std::string_view stem);

// The merged CSS written to the path (parent directories created); returns the text.
Result<std::string> emit_css_artifact(const VellumDex& engine, std::string_view css,
                                      const std::filesystem::path& path);
// The HTML, or with `wrap` a whole document around it with the engine's language and title (escaped), written
// to the path (parent directories created); returns the text.
Result<std::string> emit_html_artifact(const VellumDex& engine, std::string_view html,
                                       const std::filesystem::path& path, bool wrap);
// The text emit_html_artifact writes.
std::string html_artifact_text(const VellumDex& engine, std::string_view html, bool wrap);

}  // namespace vellumdex::engine

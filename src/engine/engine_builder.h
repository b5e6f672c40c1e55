#pragma once
// VellumDexBuilder: every option of one engine as a plain value. Setting an option never fails and never checks
// it; `build` validates the whole set once and turns it into the engine (engine/vellum_dex.h).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/result.h"
#include "core/types.h"
#include "engine/engine_options.h"
#include "finalize/template_binding.h"
#include "layout/pagination/doc_template.h"
#include "layout/pagination/page_data.h"
#include "pdf/pdf_options.h"

namespace vellumdex::engine {

using types::Size;

class VellumDex;

// The largest page number `page_margins` may name. The render context makes one page template per page number
// up to the largest key, and no render lays out more pages than this, so larger keys could never apply and
// would only cost memory.
inline constexpr uint64_t kMaxPageMarginsPage = doc_template::kMaxPagesPerRender;

struct VellumDexBuilder {
  // Page
  Size page_size{Pt::from_millis(595'280), Pt::from_millis(841'890)};  // A4
  Margins margins = Margins::all(Pt::new_pt(36));
  std::map<uint64_t, Margins> page_margins;  // page number (from 1) -> margins of that page
  bool page_size_explicit = false;           // then the page size wins over a CSS @page size
  bool margins_explicit = false;             // then the margins win over CSS @page margins
  // Fonts
  std::vector<std::filesystem::path> font_dirs;
  std::vector<std::filesystem::path> font_files;
  bool unicode_metrics = true;  // becomes the font registry's shaping switch
  // Assets: fonts are registered, CSS is joined into every document's CSS
  assets::AssetBundle assets;
  // Output
  pdf::PdfOptions pdf_options;
  bool pdf_version_explicit = false;  // then a profile that is written in the other version refuses it
  bool svg_form_xobjects = false;
  bool svg_raster_fallback = true;
  // Overlays, page data and bindings
  std::optional<PageHeaderSpec> page_header;
  std::optional<PageFooterSpec> page_footer;
  std::optional<PageHeaderHtmlSpec> page_header_html;
  std::optional<WatermarkSpec> watermark;
  std::optional<page_data::PaginatedContextSpec> paginated_context;
  std::optional<finalize::TemplateBindingSpec> template_binding_spec;
  // Layout
  LayoutStrategy layout_strategy = LayoutStrategy::Eager;
  bool accept_lazy_layout_cost = false;  // must be true for the Lazy strategy
  uint64_t lazy_max_passes = 4;
  double lazy_budget_ms = 50.0;
  JitMode jit_mode = JitMode::Off;
  // Logs
  std::optional<std::string> debug_log_path;
  std::optional<std::string> perf_log_path;
  bool perf_enabled = false;  // the perf log is on even without a path (then "vellumdex_perf.log")

  // Setters change the builder and return it, so calls chain. Lengths are points; a non-finite one becomes 0.
  VellumDexBuilder& set_page_header(std::optional<std::string> first, std::optional<std::string> each,
                                    std::optional<std::string> last, std::string font_name, float x,
                                    float y_from_top, float font_size, Color color);
  VellumDexBuilder& set_page_footer(std::optional<std::string> first, std::optional<std::string> each,
                                    std::optional<std::string> last, std::string font_name, float x,
                                    float y_from_bottom, float font_size, Color color);
  VellumDexBuilder& set_page_header_html(std::optional<std::string> first, std::optional<std::string> each,
                                         std::optional<std::string> last, float x, float y_from_top, float width,
                                         float height);
  VellumDexBuilder& set_watermark(WatermarkSpec spec);
  VellumDexBuilder& set_output_intent(pdf::OutputIntent intent);
  // Replaces the assets with the bundle's: the previous bundle is dropped, not merged.
  VellumDexBuilder& register_bundle(assets::AssetBundle bundle);
  VellumDexBuilder& register_font_dir(std::filesystem::path dir);
  VellumDexBuilder& register_font_file(std::filesystem::path file);
  VellumDexBuilder& set_paginated_context(page_data::PaginatedContextSpec spec);
  VellumDexBuilder& set_template_binding_spec(finalize::TemplateBindingSpec spec);

  // Validates the options and builds the engine; the builder is consumed either way.
  Result<VellumDex> build() &&;
};

}  // namespace vellumdex::engine

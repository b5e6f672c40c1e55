#pragma once
// VellumDex, the engine: the validated options of one builder, one font registry with every configured font,
// the asset bundle and its CSS, and the two loggers. Read-only once built: any number of threads may render
// with one engine at once, and the shared handles may outlive a single call.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/assets.h"
#include "core/debug.h"
#include "core/font.h"
#include "core/perf.h"
#include "engine/engine_builder.h"

namespace vellumdex::engine {

// Where the perf log goes when it is on without a path: the working directory.
inline constexpr const char* kDefaultPerfLogPath = "vellumdex_perf.log";

class VellumDex {
 public:
  std::optional<WatermarkSpec> watermark;
  std::string bundle_css;  // the bundle's CSS assets, joined
  pdf::PdfOptions pdf_options;
  std::optional<PageHeaderSpec> page_header;
  std::optional<PageFooterSpec> page_footer;
  std::optional<finalize::TemplateBindingSpec> template_binding_spec;
  std::optional<PageHeaderHtmlSpec> page_header_html;
  std::shared_ptr<const font::FontRegistry> font_registry;
  std::shared_ptr<const assets::AssetBundle> bundle;
  Size page_size;
  Margins margins;
  std::map<uint64_t, Margins> page_margins;
  std::optional<debug::DebugLogger> debug_logger;
  std::optional<perf::PerfLogger> perf_logger;
  uint64_t lazy_max_passes = 4;
  double lazy_budget_ms = 50.0;
  std::optional<page_data::PaginatedContextSpec> paginated_context;
  bool page_size_explicit = false;
  bool margins_explicit = false;
  bool svg_form_xobjects = false;
  bool svg_raster_fallback = true;
  LayoutStrategy layout_strategy = LayoutStrategy::Eager;
  JitMode jit_mode = JitMode::Off;

  // The document language and title of the PDF options; absent when unset or blank, never an empty text.
  std::optional<std::string> document_language() const;
  std::optional<std::string> document_title() const;

  const debug::DebugLogger* debug_log() const { return debug_logger ? &*debug_logger : nullptr; }
  const perf::PerfLogger* perf_log() const { return perf_logger ? &*perf_logger : nullptr; }
};

}  // namespace vellumdex::engine

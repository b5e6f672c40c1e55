#include "python/trace_methods.h"

#include "audit/traces/asset_resolution_trace.h"
#include "audit/traces/font_resolution_trace.h"
#include "audit/traces/pagination_trace.h"
#include "audit/traces/reading_order_trace.h"
#include "audit/traces/region_alignment_trace.h"
#include "audit/traces/structure_trace.h"
#include "audit/traces/typography_drift_trace.h"
#include "engine/render_pipeline.h"
#include "python/pdf_engine.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kReadingOrderTrace = "export_render_time_reading_order_trace";
const char* const kStructureTrace = "export_render_time_structure_trace";
const char* const kFontResolutionTrace = "export_render_time_font_resolution_trace";
const char* const kAssetResolutionTrace = "export_render_time_asset_resolution_trace";
const char* const kPaginationTrace = "export_render_time_pagination_trace";
const char* const kTypographyDriftTrace = "export_render_time_typography_drift_trace";
const char* const kRegionAlignmentTrace = "export_render_time_region_text_alignment_trace";

// What a trace is built from: the rendered document, the engine that rendered it and the call's HTML text.
struct TraceInputs {
  const canvas::Document& document;
  const engine::VellumDex& engine;
  const std::string& html;
};

// Renders (html, css) to the final document with the lock released, then builds a trace over it with the lock
// held; a render error raises before anything is built. The engine is kept alive by its own copy while the trace
// reads the engine's font registry and bundle.
template <typename Build>
py::object export_trace(PdfEngine& self, const char* name, const py::args& args, const py::kwargs& kwargs,
                        Build&& build) {
  const Signature sig(name, {{"html", {}}, {"css", {}}});
  const auto v = sig.bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {name, "html"});
  const std::string css = to_text(v[1], {name, "css"});
  const std::shared_ptr<const engine::VellumDex> engine = self.engine;
  auto document = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_to_document(e, html, css);
  });
  if (!document) raise_engine_error(document.error());
  return value_tree_to_py(build(TraceInputs{*document, *engine, html}));
}

std::string html_css_doc(const char* name) { return Signature(name, {{"html", {}}, {"css", {}}}).doc(true); }

template <typename Build>
void def_trace(py::class_<PdfEngine>& cls, const char* name, Build build) {
  cls.def(
      name,
      [name, build](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return export_trace(self, name, args, kwargs, build);
      },
      html_css_doc(name).c_str());
}

}  // namespace

void bind_trace_methods(py::class_<PdfEngine>& cls) {
  def_trace(cls, kReadingOrderTrace, [](const TraceInputs& in) {
    return audit::build_render_time_reading_order_trace(in.document, *in.engine.font_registry);
  });
  def_trace(cls, kStructureTrace,
            [](const TraceInputs& in) { return audit::build_render_time_structure_trace(in.document); });
  def_trace(cls, kFontResolutionTrace, [](const TraceInputs& in) {
    return audit::build_render_time_font_resolution_trace(in.document.pages, *in.engine.font_registry);
  });
  // The render only checks that the document renders; the trace is read from the HTML text itself.
  def_trace(cls, kAssetResolutionTrace, [](const TraceInputs& in) {
    return audit::build_asset_resolution_trace(in.html, in.engine.bundle.get(), in.engine.svg_raster_fallback);
  });
  def_trace(cls, kPaginationTrace, [](const TraceInputs& in) {
    return audit::build_render_time_pagination_trace(in.document, *in.engine.font_registry);
  });
  def_trace(cls, kTypographyDriftTrace, [](const TraceInputs& in) {
    return audit::build_render_time_typography_drift_trace(in.document, *in.engine.font_registry);
  });
  def_trace(cls, kRegionAlignmentTrace, [](const TraceInputs& in) {
    return audit::build_render_time_region_text_alignment_trace(in.document, *in.engine.font_registry);
  });
}

}  // namespace vellumdex::python

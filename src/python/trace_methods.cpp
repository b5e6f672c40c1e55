#include "python/trace_methods.h"

#include "audit/font_resolution_trace.h"
#include "audit/pagination_trace.h"
#include "audit/reading_order_trace.h"
#include "engine/render_pipeline.h"
#include "python/pdf_engine.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kReadingOrderTrace = "export_render_time_reading_order_trace";
const char* const kFontResolutionTrace = "export_render_time_font_resolution_trace";
const char* const kPaginationTrace = "export_render_time_pagination_trace";

// Renders (html, css) to the final document with the lock released, then builds a trace over it with the lock
// held. The engine is kept alive by its own copy while the trace reads the engine's font registry.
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
  return value_tree_to_py(build(*document, *engine->font_registry));
}

std::string html_css_doc(const char* name) { return Signature(name, {{"html", {}}, {"css", {}}}).doc(true); }

}  // namespace

void bind_trace_methods(py::class_<PdfEngine>& cls) {
  cls.def(
      kReadingOrderTrace,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return export_trace(self, kReadingOrderTrace, args, kwargs,
                            [](const canvas::Document& d, const font::FontRegistry& fonts) {
                              return audit::build_render_time_reading_order_trace(d, fonts);
                            });
      },
      html_css_doc(kReadingOrderTrace).c_str());
  cls.def(
      kFontResolutionTrace,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return export_trace(self, kFontResolutionTrace, args, kwargs,
                            [](const canvas::Document& d, const font::FontRegistry& fonts) {
                              return audit::build_render_time_font_resolution_trace(d.pages, fonts);
                            });
      },
      html_css_doc(kFontResolutionTrace).c_str());
  cls.def(
      kPaginationTrace,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return export_trace(self, kPaginationTrace, args, kwargs,
                            [](const canvas::Document& d, const font::FontRegistry& fonts) {
                              return audit::build_render_time_pagination_trace(d, fonts);
                            });
      },
      html_css_doc(kPaginationTrace).c_str());
}

}  // namespace vellumdex::python

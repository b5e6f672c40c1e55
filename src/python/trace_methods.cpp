#include "python/trace_methods.h"

#include "audit/pagination_trace.h"
#include "engine/render_pipeline.h"
#include "python/pdf_engine.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kPaginationTrace = "export_render_time_pagination_trace";

const Signature& pagination_trace_sig() {
  static const Signature* s = new Signature(kPaginationTrace, {{"html", {}}, {"css", {}}});
  return *s;
}

py::object export_render_time_pagination_trace(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = pagination_trace_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {kPaginationTrace, "html"});
  const std::string css = to_text(v[1], {kPaginationTrace, "css"});
  // The engine is kept alive by this copy while the trace is read from its font registry.
  const std::shared_ptr<const engine::VellumDex> engine = self.engine;
  auto document = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_to_document(e, html, css);
  });
  if (!document) raise_engine_error(document.error());
  return value_tree_to_py(audit::build_render_time_pagination_trace(*document, *engine->font_registry));
}

}  // namespace

void bind_trace_methods(py::class_<PdfEngine>& cls) {
  cls.def(kPaginationTrace, &export_render_time_pagination_trace, pagination_trace_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

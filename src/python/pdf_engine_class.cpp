#include "python/artifact_methods.h"
#include "python/bare_new_guard.h"
#include "python/batch_render_methods.h"
#include "python/compose_planning.h"
#include "python/document_properties.h"
#include "python/finalized_pdf_methods.h"
#include "python/pdf_engine.h"
#include "python/render_methods.h"
#include "python/render_variant_methods.h"
#include "python/trace_methods.h"
#include "python/verify_methods.h"

namespace vellumdex::python {

SharedAccess::SharedAccess(PdfEngine& e) : e_(e) {
  // Exclusive holders never run Python code that could re-enter a method, so this only guards against misuse.
  if (e_.exclusive) throw std::runtime_error("PdfEngine is already mutably borrowed");
  ++e_.shared_count;
}

SharedAccess::~SharedAccess() { --e_.shared_count; }

void bind_pdf_engine_class(py::module_& m) {
  const Signature& sig = pdf_engine_signature();
  py::class_<PdfEngine> cls(m, "PdfEngine", py::is_final(), sig.doc(false).c_str());
  cls.def(py::init([](const py::args& args, const py::kwargs& kwargs) {
        return make_pdf_engine(pdf_engine_signature().bind(args, kwargs));
      }),
      init_doc(sig).c_str());
  refuse_bare_new(cls);
  // Registration order is the order in which the class lists its members.
  bind_document_properties(cls);        // register_bundle, the six properties, document_metadata
  bind_artifact_methods(cls);           // emit_html, emit_css, emit_artifacts
  bind_verify_methods(cls);             // verify_accessibility_*, verify_paged_media_rank_*
  bind_render_pdf(cls);
  bind_image_page_methods(cls);
  bind_finalized_pdf_methods(cls);
  bind_page_data_variants(cls);
  bind_trace_methods(cls);              // export_render_time_*
  bind_template_binding_variants(cls);
  bind_compose_planning(cls);           // plan_template_compose
  bind_glyph_report_variants(cls);
  bind_render_pdf_to_file(cls);
  bind_batch_render_methods(cls);
}

}  // namespace vellumdex::python

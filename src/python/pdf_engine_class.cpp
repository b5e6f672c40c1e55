#include "python/artifact_methods.h"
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
  bind_document_properties(cls);
  bind_artifact_methods(cls);
  bind_verify_methods(cls);
  bind_render_methods(cls);
  bind_image_page_methods(cls);
  bind_finalized_pdf_methods(cls);
  bind_render_variant_methods(cls);
  bind_compose_planning(cls);
  bind_trace_methods(cls);
  bind_batch_render_methods(cls);
}

}  // namespace vellumdex::python

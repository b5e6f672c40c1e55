#include "python/finalized_pdf_methods.h"

#include <limits>

#include "engine/finalized_pdf_pages.h"
#include "python/pdf_engine.h"

namespace vellumdex::python {

namespace {

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& finalized_pages_sig() {
  static const Signature* s =
      new Signature("render_finalized_pdf_image_pages", {{"pdf_path", {}}, {"dpi", py::int_(150)}});
  return *s;
}

py::list render_finalized_pdf_image_pages(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  static const char* const kWho = "render_finalized_pdf_image_pages";
  const auto v = finalized_pages_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string path = to_text(v[0], {kWho, "pdf_path"});
  const uint64_t dpi = to_count(v[1], {kWho, "dpi"});
  if (dpi > std::numeric_limits<uint32_t>::max())
    raise_overflow_error(std::string(kWho) + "(): argument 'dpi' is out of range for an unsigned 32-bit integer");
  auto pages = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_finalized_pdf_image_pages(e, path, static_cast<uint32_t>(dpi));
  });
  if (!pages) raise_engine_error(pages.error());
  py::list out;
  for (const auto& png : *pages) out.append(py::bytes(png));
  return out;
}

}  // namespace

void bind_finalized_pdf_methods(py::class_<PdfEngine>& cls) {
  cls.def("render_finalized_pdf_image_pages", &render_finalized_pdf_image_pages,
          finalized_pages_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

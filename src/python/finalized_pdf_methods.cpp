/*
 * Adds to PdfEngine the methods that draw the pages of an existing PDF file as PNG images, either
 * handed back as bytes or written into a directory. Both bind their arguments, take shared access
 * to the engine, convert the arguments to C++ values, run the engine through run_engine_released
 * and turn the outcome into a Python list. An engine error is raised instead of returned.
 */
#include "python/finalized_pdf_methods.h"

#include "engine/finalized_pdf_pages.h"
#include "python/image_pages_py.h"
#include "python/pdf_engine.h"

namespace vellumdex::python {

namespace {

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& finalized_pages_sig() {
  static const Signature* s =
      new Signature("render_finalized_pdf_image_pages", {{"pdf_path", {}}, {"dpi", py::int_(150)}});
  return *s;
}

const Signature& finalized_pages_to_dir_sig() {
  // The positions here are the indexes read after bind: v[2] is dpi and v[3] is stem. The other
  // signature has no out_dir, so there dpi is v[1].
  static const Signature* s = new Signature(
      "render_finalized_pdf_image_pages_to_dir",
      {{"pdf_path", {}}, {"out_dir", {}}, {"dpi", py::int_(150)}, {"stem", py::none()}});
  return *s;
}

py::list render_finalized_pdf_image_pages_to_dir(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  static const char* const kWho = "render_finalized_pdf_image_pages_to_dir";
  const auto v = finalized_pages_to_dir_sig().bind(args, kwargs);
  // Held until the method returns, so it covers both the argument conversion and the engine run.
  SharedAccess access(self);
  const std::string path = to_path_text(v[0], {kWho, "pdf_path"});
  const std::string out_dir = to_path_text(v[1], {kWho, "out_dir"});
  const uint32_t dpi = to_dpi(v[2], kWho);
  // None becomes the stem "render"; a stem that does not name a file inside out_dir raises here,
  // before any page is drawn.
  const std::string stem = to_page_file_stem(v[3], kWho);
  // The lambda uses only C++ values converted beforehand and touches no Python object. Keep it
  // that way: Python work belongs before or after this call.
  auto paths = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_finalized_pdf_image_pages_to_dir(e, path, out_dir, dpi, stem);
  });
  if (!paths) raise_engine_error(paths.error());
  return page_paths_to_py(*paths);
}

py::list render_finalized_pdf_image_pages(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  static const char* const kWho = "render_finalized_pdf_image_pages";
  const auto v = finalized_pages_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string path = to_path_text(v[0], {kWho, "pdf_path"});
  const uint32_t dpi = to_dpi(v[1], kWho);
  auto pages = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_finalized_pdf_image_pages(e, path, dpi);
  });
  if (!pages) raise_engine_error(pages.error());
  // Empties each string in pages as it is copied into a bytes object, so pages must not be const
  // and must not be read afterwards.
  return png_pages_to_py(*pages);
}

}  // namespace

void bind_finalized_pdf_methods(py::class_<PdfEngine>& cls) {
  cls.def("render_finalized_pdf_image_pages", &render_finalized_pdf_image_pages,
          finalized_pages_sig().doc(true).c_str());
  cls.def("render_finalized_pdf_image_pages_to_dir", &render_finalized_pdf_image_pages_to_dir,
          finalized_pages_to_dir_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

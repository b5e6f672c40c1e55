/*
 * Renders HTML and CSS through the PdfEngine object to PDF bytes, to a PDF file or to page images.
 * The methods share one path: bind the arguments, take SharedAccess, convert the arguments to C++
 * values, run the engine with the Python lock released, then, with the lock held again, raise the
 * engine's error or build the Python result. The two PDF methods can also write a SHA-256 digest
 * to a file, which happens only after the render has succeeded.
 */
#include "python/render_methods.h"

#include "core/replacing_file.h"
#include "core/sha256.h"
#include "core/sha256_file.h"
#include "engine/render_calls.h"
#include "python/image_pages_py.h"
#include "python/pdf_engine.h"

namespace vellumdex::python {

std::string sha256_hex(std::string_view bytes) { return sha256::hex_digest(bytes); }

std::string sha256_file_hex(const std::string& path) {
  auto d = sha256::file_hex(path);
  // The Open and Read cases have no break because raise_value_error leaves by throwing; only None
  // reaches the return.
  switch (d.failure) {
    case sha256::FileDigest::Failure::Open: raise_value_error("failed to open output file for hashing: " + d.error);
    case sha256::FileDigest::Failure::Read: raise_value_error("failed to read output file for hashing: " + d.error);
    case sha256::FileDigest::Failure::None: break;
  }
  // The move is needed because returning a member of a local object would otherwise copy the
  // string.
  return std::move(d.hex);
}

void write_hash_file(const std::string& path, const std::string& digest) {
  if (Result<void> written = replace_file_contents(path, digest); !written) {
    raise_value_error("deterministic_hash: failed to write the hash file: " + written.error().payload());
  }
}

namespace {

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& render_pdf_sig() {
  static const Signature* s = new Signature("render_pdf", {{"html", {}}, {"css", {}}, {"deterministic_hash", none()}});
  return *s;
}
const Signature& render_pdf_to_file_sig() {
  static const Signature* s = new Signature(
      "render_pdf_to_file", {{"html", {}}, {"css", {}}, {"path", {}}, {"deterministic_hash", none()}});
  return *s;
}

py::bytes render_pdf(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const Signature& sig = render_pdf_sig();
  const auto v = sig.bind(args, kwargs);
  // Held until the method returns, so the count is given back on an exception too. Binding comes
  // first, so a call with wrong arguments fails before it takes access.
  SharedAccess access(self);
  // The arguments become C++ values while the Python lock is still held, since the lambda below
  // runs without it and must not touch Python objects. They are converted in signature order, so
  // with several bad values the first one is reported.
  const std::string html = to_text(v[0], {"render_pdf", "html"});
  const std::string css = to_text(v[1], {"render_pdf", "css"});
  const auto hash_path = to_optional_path_text(v[2], {"render_pdf", "deterministic_hash"});
  // Capturing by reference is fine because run_engine_released runs the lambda to its end before
  // it returns.
  auto pdf = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_to_buffer(e, html, css);
  });
  if (!pdf) raise_engine_error(pdf.error());
  // The digest is taken from the same buffer that is returned. If the hash file cannot be written,
  // the call raises and the caller gets no PDF bytes.
  if (hash_path) write_hash_file(*hash_path, sha256_hex(*pdf));
  return py::bytes(*pdf);
}

py::int_ render_pdf_to_file(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const Signature& sig = render_pdf_to_file_sig();
  const auto v = sig.bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"render_pdf_to_file", "html"});
  const std::string css = to_text(v[1], {"render_pdf_to_file", "css"});
  const std::string path = to_path_text(v[2], {"render_pdf_to_file", "path"});
  const auto hash_path = to_optional_path_text(v[3], {"render_pdf_to_file", "deterministic_hash"});
  auto written = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_to_file(e, html, css, path);
  });
  if (!written) raise_engine_error(written.error());
  // The engine has written the PDF itself and no buffer is at hand, so the digest is computed by
  // reading the file back from path. This runs with the Python lock held, and an error here is
  // raised after the PDF has already been written; nothing in this method removes it.
  if (hash_path) write_hash_file(*hash_path, sha256_file_hex(path));
  return py::int_(*written);
}

const Signature& render_image_pages_sig() {
  static const Signature* s =
      new Signature("render_image_pages", {{"html", {}}, {"css", {}}, {"dpi", py::int_(150)}});
  return *s;
}
const Signature& render_image_pages_to_dir_sig() {
  // The table's order fixes the indexes used in the method: dpi is v[3] and stem v[4] here, while
  // dpi is v[2] in render_image_pages. Inserting a parameter means renumbering the reads.
  static const Signature* s = new Signature(
      "render_image_pages_to_dir",
      {{"html", {}}, {"css", {}}, {"out_dir", {}}, {"dpi", py::int_(150)}, {"stem", none()}});
  return *s;
}

py::list render_image_pages(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = render_image_pages_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"render_image_pages", "html"});
  const std::string css = to_text(v[1], {"render_image_pages", "css"});
  const uint32_t dpi = to_dpi(v[2], "render_image_pages");
  auto pages = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_image_pages(e, html, css, dpi);
  });
  if (!pages) raise_engine_error(pages.error());
  return png_pages_to_py(*pages);
}

py::list render_image_pages_to_dir(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = render_image_pages_to_dir_sig().bind(args, kwargs);
  SharedAccess access(self);
  const char* who = "render_image_pages_to_dir";
  const std::string html = to_text(v[0], {who, "html"});
  const std::string css = to_text(v[1], {who, "css"});
  const std::string out_dir = to_path_text(v[2], {who, "out_dir"});
  const uint32_t dpi = to_dpi(v[3], who);
  // The default None goes through to_page_file_stem too, so the engine call gets a std::string
  // whether or not a stem was passed.
  const std::string stem = to_page_file_stem(v[4], who);
  auto paths = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_image_pages_to_dir(e, html, css, out_dir, dpi, stem);
  });
  if (!paths) raise_engine_error(paths.error());
  return page_paths_to_py(*paths);
}

}  // namespace

void bind_render_pdf(py::class_<PdfEngine>& cls) {
  cls.def("render_pdf", &render_pdf, render_pdf_sig().doc(true).c_str());
}

void bind_image_page_methods(py::class_<PdfEngine>& cls) {
  cls.def("render_image_pages", &render_image_pages, render_image_pages_sig().doc(true).c_str());
  cls.def("render_image_pages_to_dir", &render_image_pages_to_dir, render_image_pages_to_dir_sig().doc(true).c_str());
}

void bind_render_pdf_to_file(py::class_<PdfEngine>& cls) {
  cls.def("render_pdf_to_file", &render_pdf_to_file, render_pdf_to_file_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

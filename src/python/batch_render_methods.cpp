/*
 * Binds the batch render calls and carries each one from Python arguments to engine result. A call
 * binds its arguments against its own Signature, takes SharedAccess, converts the bound values to
 * C++ strings and lists, and only then enters the engine through run_engine_released. The
 * in-memory calls end in batch_to_bytes and the file calls in batch_to_file, apart from the page
 * data form, which repeats those steps itself. In both, an engine error is raised before a hash is
 * written. The signatures are built once and serve both the help text and the binding.
 */
#include "python/batch_render_methods.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/batch_parallel.h"
#include "engine/batch_sequential.h"
#include "engine/batch_streamed.h"
#include "python/pdf_engine.h"
#include "python/render_methods.h"
#include "python/render_results_py.h"
#include "python/tuple_args.h"

namespace vellumdex::python {

namespace {

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& list_sig(const char* name) {
  // Each call allocates a new Signature that is never freed, so the accessors below keep the
  // reference in a function-local static and come here once per method name.
  return *new Signature(name, {{"html_list", {}}, {"css", {}}, {"deterministic_hash", none()}});
}
// The order of the entries is the index order of the bound values: here path is v[2] and
// deterministic_hash is v[3].
const Signature& list_to_file_sig(const char* name) {
  return *new Signature(name, {{"html_list", {}}, {"css", {}}, {"path", {}}, {"deterministic_hash", none()}});
}
const Signature& jobs_sig(const char* name) {
  return *new Signature(name, {{"jobs", {}}, {"deterministic_hash", none()}});
}
// Without a css entry the later values move down by one, so path is v[1] and deterministic_hash is
// v[2].
const Signature& jobs_to_file_sig(const char* name) {
  return *new Signature(name, {{"jobs", {}}, {"path", {}}, {"deterministic_hash", none()}});
}

// The static is filled at first use, when the class is bound and asks for the help text. A
// namespace-level constant would call py::none() while the library loads, outside that controlled
// point.
const Signature& batch_sig() { static const Signature& s = list_sig("render_pdf_batch"); return s; }
const Signature& batch_to_file_sig() {
  static const Signature& s = list_to_file_sig("render_pdf_batch_to_file");
  return s;
}
const Signature& batch_with_css_sig() { static const Signature& s = jobs_sig("render_pdf_batch_with_css"); return s; }
const Signature& batch_with_css_to_file_sig() {
  static const Signature& s = jobs_to_file_sig("render_pdf_batch_with_css_to_file");
  return s;
}
const Signature& batch_parallel_sig() {
  static const Signature& s = list_sig("render_pdf_batch_parallel");
  return s;
}
const Signature& batch_to_file_parallel_with_page_data_sig() {
  static const Signature& s = list_to_file_sig("render_pdf_batch_to_file_parallel_with_page_data");
  return s;
}
const Signature& batch_to_file_parallel_sig() {
  static const Signature& s = list_to_file_sig("render_pdf_batch_to_file_parallel");
  return s;
}

// (html, css) tuples, exactly two str each; a list of two is refused like any other non-tuple.
std::vector<engine::BatchJob> to_jobs(const py::handle& v, ArgName n) {
  std::vector<engine::BatchJob> jobs;
  // The first str of a pair becomes the HTML and the second the CSS. Both are moved into the job,
  // so a large document is not copied again here.
  for (auto& [html, css] : to_text_pair_list(v, n)) jobs.push_back({std::move(html), std::move(css)});
  return jobs;
}

// The batch forms that return the PDF: html_list and css, or jobs alone, then deterministic_hash.
template <typename Call>
py::bytes batch_to_bytes(const PdfEngine& self, const std::optional<std::string>& hash_path, Call&& call) {
  // The call must work on C++ values alone; the callers below convert every Python argument before
  // they get here.
  auto pdf = run_engine_released(self, call);
  if (!pdf) raise_engine_error(pdf.error());
  // Hash before building the result: a hash failure discards the PDF.
  if (hash_path) write_hash_file(*hash_path, sha256_hex(*pdf));
  // py::bytes copies the text, so the PDF is held twice until this function returns.
  return py::bytes(*pdf);
}

// The file forms: the hash is taken from the written file, which stays written when hashing fails.
template <typename Call>
uint64_t batch_to_file(const PdfEngine& self, const std::string& path, const std::optional<std::string>& hash_path,
                       Call&& call) {
  auto written = run_engine_released(self, call);
  if (!written) raise_engine_error(written.error());
  // Nothing ties this path to the one the call wrote to: the caller must pass the same path here
  // and in its lambda, or the hash would belong to another file.
  if (hash_path) write_hash_file(*hash_path, sha256_file_hex(path));
  return *written;
}

// The sequential and the parallel in-memory batch take the same arguments and differ only in the engine call.
using HtmlListToBytes = Result<std::string> (*)(const engine::VellumDex&, const std::vector<std::string>&,
                                                std::string_view);

// who and sig must name the same method: binding errors take the name from sig, conversion errors
// take it from who.
py::bytes html_list_batch_to_bytes(PdfEngine& self, const char* who, const Signature& sig, HtmlListToBytes render,
                                   const py::args& args, const py::kwargs& kwargs) {
  // Bound before SharedAccess is taken, so a surplus, unknown or missing argument is refused
  // without it. The vector owns references to the values and keeps them alive through the
  // conversions.
  const auto v = sig.bind(args, kwargs);
  // Held until the method returns, so it covers the conversions, the render and the writing of the
  // hash file.
  SharedAccess access(self);
  const auto html_list = to_text_list(v[0], {who, "html_list"});
  const std::string css = to_text(v[1], {who, "css"});
  const auto hash_path = to_optional_path_text(v[2], {who, "deterministic_hash"});
  // The engine sees css as a view and html_list by reference. Both are locals of this frame, which
  // is sound because the result is back before the frame ends.
  return batch_to_bytes(self, hash_path, [&](const engine::VellumDex& e) { return render(e, html_list, css); });
}

py::bytes render_pdf_batch(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  return html_list_batch_to_bytes(self, "render_pdf_batch", batch_sig(), &engine::render_many_to_buffer, args,
                                  kwargs);
}

py::bytes render_pdf_batch_parallel(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  return html_list_batch_to_bytes(self, "render_pdf_batch_parallel", batch_parallel_sig(),
                                  &engine::render_many_to_buffer_parallel, args, kwargs);
}

py::bytes render_pdf_batch_with_css(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const char* who = "render_pdf_batch_with_css";
  const auto v = batch_with_css_sig().bind(args, kwargs);
  SharedAccess access(self);
  // All tuples are checked and copied before the engine starts, so one bad entry refuses the whole
  // batch.
  const auto jobs = to_jobs(v[0], {who, "jobs"});
  const auto hash_path = to_optional_path_text(v[1], {who, "deterministic_hash"});
  return batch_to_bytes(self, hash_path, [&](const engine::VellumDex& e) {
    return engine::render_many_to_buffer_with_css(e, jobs);
  });
}

// The sequential and the streamed parallel file batch take the same arguments and differ only in the engine call.
using HtmlListToFile = Result<uint64_t> (*)(const engine::VellumDex&, const std::vector<std::string>&,
                                            std::string_view, const std::filesystem::path&);

// The file counterpart of html_list_batch_to_bytes: the same order of steps, with a path to
// convert as well, and the engine's uint64_t count returned as a Python int.
py::int_ html_list_batch_to_file(PdfEngine& self, const char* who, const Signature& sig, HtmlListToFile render,
                                 const py::args& args, const py::kwargs& kwargs) {
  const auto v = sig.bind(args, kwargs);
  SharedAccess access(self);
  const auto html_list = to_text_list(v[0], {who, "html_list"});
  const std::string css = to_text(v[1], {who, "css"});
  const std::string path = to_path_text(v[2], {who, "path"});
  // Converted ahead of the render although it is used after it: a hash path of the wrong type, or
  // one holding a NUL, is refused while no PDF has been written yet.
  const auto hash_path = to_optional_path_text(v[3], {who, "deterministic_hash"});
  return py::int_(batch_to_file(self, path, hash_path, [&](const engine::VellumDex& e) {
    return render(e, html_list, css, path);
  }));
}

py::int_ render_pdf_batch_to_file(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  return html_list_batch_to_file(self, "render_pdf_batch_to_file", batch_to_file_sig(), &engine::render_many_to_file,
                                 args, kwargs);
}

py::int_ render_pdf_batch_to_file_parallel(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  return html_list_batch_to_file(self, "render_pdf_batch_to_file_parallel", batch_to_file_parallel_sig(),
                                 &engine::render_many_to_file_parallel, args, kwargs);
}

py::int_ render_pdf_batch_with_css_to_file(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const char* who = "render_pdf_batch_with_css_to_file";
  const auto v = batch_with_css_to_file_sig().bind(args, kwargs);
  SharedAccess access(self);
  const auto jobs = to_jobs(v[0], {who, "jobs"});
  const std::string path = to_path_text(v[1], {who, "path"});
  const auto hash_path = to_optional_path_text(v[2], {who, "deterministic_hash"});
  // batch_to_file gets the path for hashing and the lambda captures the same string for writing.
  return py::int_(batch_to_file(self, path, hash_path, [&](const engine::VellumDex& e) {
    return engine::render_many_to_file_with_css(e, jobs, path);
  }));
}

// (bytes written, [page data dict or None per document, in input order]).
py::tuple render_pdf_batch_to_file_parallel_with_page_data(PdfEngine& self, const py::args& args,
                                                           const py::kwargs& kwargs) {
  const char* who = "render_pdf_batch_to_file_parallel_with_page_data";
  const auto v = batch_to_file_parallel_with_page_data_sig().bind(args, kwargs);
  SharedAccess access(self);
  const auto html_list = to_text_list(v[0], {who, "html_list"});
  const std::string css = to_text(v[1], {who, "css"});
  const std::string path = to_path_text(v[2], {who, "path"});
  const auto hash_path = to_optional_path_text(v[3], {who, "deterministic_hash"});
  // batch_to_file is not used here because its result is a bare count, while this one carries the
  // count and the page data together. The steps after the call follow the same order.
  auto result = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_many_to_file_parallel_with_page_data(e, html_list, css, path);
  });
  if (!result) raise_engine_error(result.error());
  // When hashing raises, the PDF stays on disk but the caller gets neither the count nor the page
  // data.
  if (hash_path) write_hash_file(*hash_path, sha256_file_hex(path));
  py::list page_data;
  for (const auto& context : result->page_data) {
    // A None holds the place of a document without page data, so index i still belongs to
    // html_list[i]: three documents of which the second has none give [dict, None, dict]. Both
    // arms are cast to py::object because the conditional needs one common type.
    page_data.append(context ? py::object(page_data_context_to_py(*context)) : py::object(py::none()));
  }
  return py::make_tuple(py::int_(result->bytes), page_data);
}

}  // namespace

// The handlers take bare args and kwargs, so the parameter names a user sees come from doc(true).
// The text is a temporary, which is enough because pybind11 copies it during def.
void bind_batch_render_methods(py::class_<PdfEngine>& cls) {
  // In the member table's order.
  cls.def("render_pdf_batch", &render_pdf_batch, batch_sig().doc(true).c_str());
  cls.def("render_pdf_batch_to_file", &render_pdf_batch_to_file, batch_to_file_sig().doc(true).c_str());
  cls.def("render_pdf_batch_with_css", &render_pdf_batch_with_css, batch_with_css_sig().doc(true).c_str());
  cls.def("render_pdf_batch_with_css_to_file", &render_pdf_batch_with_css_to_file,
          batch_with_css_to_file_sig().doc(true).c_str());
  cls.def("render_pdf_batch_parallel", &render_pdf_batch_parallel, batch_parallel_sig().doc(true).c_str());
  cls.def("render_pdf_batch_to_file_parallel_with_page_data", &render_pdf_batch_to_file_parallel_with_page_data,
          batch_to_file_parallel_with_page_data_sig().doc(true).c_str());
  cls.def("render_pdf_batch_to_file_parallel", &render_pdf_batch_to_file_parallel,
          batch_to_file_parallel_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

/*
 * Gives a PdfEngine its Python-visible document settings and the call that registers an asset
 * bundle. Setters convert the Python value first, then take ExclusiveAccess; getters read under
 * SharedAccess. Language, title and bundles live in the builder, so changing them goes through a
 * copied builder and rebuild_with, while the CSS link settings are plain fields of the object and
 * need no new engine. bind_document_properties attaches all of this to the class.
 */
#include "python/document_properties.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "core/utf8.h"
#include "python/asset_classes.h"
#include "python/member_docs.h"
#include "python/pdf_engine.h"
#include "python/text_py.h"

namespace vellumdex::python {

// Does not wait: a holder of either kind makes it throw at once, and pybind11 turns
// std::runtime_error into RuntimeError. When it throws, the destructor does not run, so the flag
// of the current holder stays set.
ExclusiveAccess::ExclusiveAccess(PdfEngine& e) : e_(e) {
  if (e_.exclusive || e_.shared_count > 0) throw std::runtime_error("PdfEngine is already borrowed");
  e_.exclusive = true;
}

ExclusiveAccess::~ExclusiveAccess() { e_.exclusive = false; }

// build() is called on an rvalue and may consume its builder, so a copy is built and `changed`
// stays whole to be stored.
void rebuild_with(PdfEngine& self, engine::VellumDexBuilder changed) {
  engine::VellumDexBuilder copy = changed;
  auto built = std::move(copy).build();
  // A failed build keeps the previous builder too, so getters and later rebuilds see what the engine uses.
  if (!built) raise_option_build_error(built.error(), false);
  // Code that still holds the previous shared_ptr keeps the old engine alive; only this object
  // moves on to the new one.
  self.engine = std::make_shared<const engine::VellumDex>(std::move(*built));
  self.builder = std::move(changed);
}

// The trimmed view points into `text`, so it is copied into a new string before returning. "
// print " gives "print", while "   " gives no value.
std::optional<std::string> trimmed_or_absent(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = utf8::trim_white_space(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

namespace {

using Field = std::optional<std::string> PdfEngine::*;
using BuilderField = std::optional<std::string> pdf::PdfOptions::*;

py::object read_builder_text(PdfEngine& self, BuilderField field) {
  SharedAccess access(self);
  return text_or_none(self.builder.pdf_options.*field);
}

// Converting before taking access means that a value of the wrong type is reported first, with
// neither the flag nor the builder touched.
void write_builder_text(PdfEngine& self, BuilderField field, const char* name, const py::handle& value) {
  auto text = to_optional_text(value, {name, "value"});
  ExclusiveAccess access(self);
  engine::VellumDexBuilder changed = self.builder;
  changed.pdf_options.*field = std::move(text);
  rebuild_with(self, std::move(changed));
}

// Text stored by write_link_text is trimmed already; trimming again here gives the same form for a
// field filled by another route.
py::object read_link_text(PdfEngine& self, Field field) {
  SharedAccess access(self);
  return text_or_none(trimmed_or_absent(self.*field));
}

void write_link_text(PdfEngine& self, Field field, const char* name, const py::handle& value) {
  auto text = to_optional_text(value, {name, "value"});
  ExclusiveAccess access(self);
  self.*field = trimmed_or_absent(text);
}

// The Python error must be set first, because error_already_set picks up the pending one.
[[noreturn]] void refuse_delete(const py::handle&) {
  PyErr_SetString(PyExc_AttributeError, "can't delete attribute");
  throw py::error_already_set();
}

// Python's own property type is used because it accepts a deleter, which pybind11's def_property
// does not.
template <typename Get, typename Set>
void add_property(py::class_<PdfEngine>& cls, const char* name, Get get, Set set) {
  py::cpp_function getter(get, py::is_method(cls));
  py::cpp_function setter(set, py::is_method(cls));
  py::cpp_function deleter(&refuse_delete, py::is_method(cls));
  py::object prop = py::module_::import("builtins").attr("property")(getter, setter, deleter, py::str(member_doc(name)));
  py::setattr(cls, name, prop);
}

py::dict document_metadata(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  static const Signature* sig = new Signature("document_metadata", {});
  sig->bind(args, kwargs);
  // One access covers all six reads, so the dict shows a single state of the engine.
  SharedAccess access(self);
  py::dict d;
  d["document_lang"] = text_or_none(self.builder.pdf_options.document_lang);
  d["document_title"] = text_or_none(self.builder.pdf_options.document_title);
  d["document_css_href"] = text_or_none(trimmed_or_absent(self.document_css_href));
  d["document_css_source_path"] = text_or_none(trimmed_or_absent(self.document_css_source_path));
  d["document_css_media"] = text_or_none(trimmed_or_absent(self.document_css_media));
  d["document_css_required"] = self.document_css_required;
  return d;
}

// Unlike in the property setters, access comes before the type check, so a borrowed engine raises
// RuntimeError even when the argument is wrong.
void register_bundle(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  static const Signature* sig = new Signature("register_bundle", {{"bundle", {}}});
  const auto v = sig->bind(args, kwargs);
  ExclusiveAccess access(self);
  if (!py::isinstance<PyAssetBundle>(v[0])) {
    raise_type_error(std::string("register_bundle(): argument 'bundle' must be AssetBundle, not ") +
                     Py_TYPE(v[0].ptr())->tp_name);
  }
  auto& bundle = v[0].cast<PyAssetBundle&>();
  // Held to the end of the call, so it covers the copying of the bundle below.
  BundleReadAccess bundle_access(bundle);
  engine::VellumDexBuilder changed = self.builder;
  changed.register_bundle(bundle.bundle);  // a copy: later additions stay out
  rebuild_with(self, std::move(changed));
}

}  // namespace

void bind_document_properties(py::class_<PdfEngine>& cls) {
  cls.def("register_bundle", &register_bundle, with_member_doc("register_bundle($self, bundle)\n--\n\n", "register_bundle").c_str());
  add_property(
      cls, "document_lang", [](PdfEngine& s) { return read_builder_text(s, &pdf::PdfOptions::document_lang); },
      [](PdfEngine& s, py::object v) {
        write_builder_text(s, &pdf::PdfOptions::document_lang, "document_lang", v);
      });
  add_property(
      cls, "document_title", [](PdfEngine& s) { return read_builder_text(s, &pdf::PdfOptions::document_title); },
      [](PdfEngine& s, py::object v) {
        write_builder_text(s, &pdf::PdfOptions::document_title, "document_title", v);
      });
  add_property(
      cls, "document_css_href", [](PdfEngine& s) { return read_link_text(s, &PdfEngine::document_css_href); },
      [](PdfEngine& s, py::object v) {
        write_link_text(s, &PdfEngine::document_css_href, "document_css_href", v);
      });
  add_property(
      cls, "document_css_source_path",
      [](PdfEngine& s) { return read_link_text(s, &PdfEngine::document_css_source_path); },
      [](PdfEngine& s, py::object v) {
        write_link_text(s, &PdfEngine::document_css_source_path, "document_css_source_path", v);
      });
  add_property(
      cls, "document_css_media", [](PdfEngine& s) { return read_link_text(s, &PdfEngine::document_css_media); },
      [](PdfEngine& s, py::object v) {
        write_link_text(s, &PdfEngine::document_css_media, "document_css_media", v);
      });
  // The text helpers work on optional strings, so the bool has its own pair of lambdas, with the
  // same order of conversion and access.
  add_property(
      cls, "document_css_required",
      [](PdfEngine& s) {
        SharedAccess access(s);
        return s.document_css_required;
      },
      [](PdfEngine& s, py::object v) {
        const bool flag = to_bool(v, {"document_css_required", "value"});
        ExclusiveAccess access(s);
        s.document_css_required = flag;
      });
  cls.def("document_metadata", &document_metadata,
          with_member_doc("document_metadata($self)\n--\n\n", "document_metadata").c_str());
}

}  // namespace vellumdex::python

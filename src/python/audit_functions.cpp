/*
 * Exposes the audit contract queries and the contrast analysis of a rendered PNG as module
 * functions. Each wrapper binds its arguments against a Signature, converts them where needed and
 * passes the work on, so the wrappers hold no state beyond those signatures. The coverage
 * functions hand their findings on unconverted, while the contrast function turns an error text
 * into a ValueError and a result into Python values.
 */
#include "python/audit_functions.h"

#include <string>
#include <variant>

#include "audit/images/render_contrast_seed.h"
#include "python/audit_contract_py.h"
#include "python/call_road.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

// Each name serves the signature, the registration and, where arguments are converted, the error
// context, so a rename here reaches all of them.
const char* const kMetadata = "audit_contract_metadata";
const char* const kRegistry = "audit_contract_registry";
const char* const kWcag = "audit_contract_wcag20aa_coverage";
const char* const kSection508 = "audit_contract_section508_html_coverage";
const char* const kContrast = "audit_contrast_render_png";

// Built on first use, which is during registration, and never freed, like the signatures that
// follow.
const Signature& metadata_sig() {
  static const Signature* s = new Signature(kMetadata, {});
  return *s;
}
const Signature& registry_sig() {
  static const Signature* s = new Signature(kRegistry, {{"name", {}}});
  return *s;
}
const Signature& wcag_sig() {
  static const Signature* s = new Signature(kWcag, {{"findings", {}}});
  return *s;
}
const Signature& section508_sig() {
  static const Signature* s = new Signature(kSection508, {{"findings", {}}});
  return *s;
}
const Signature& contrast_sig() {
  static const Signature* s = new Signature(kContrast, {{"png_path", {}}});
  return *s;
}

py::dict audit_contract_metadata(const py::args& args, const py::kwargs& kwargs) {
  // The bound values are not needed; the call is there to check the arguments against an empty
  // parameter list.
  metadata_sig().bind(args, kwargs);
  return audit_contract_metadata_py();
}

py::str audit_contract_registry(const py::args& args, const py::kwargs& kwargs) {
  const auto v = registry_sig().bind(args, kwargs);
  return audit_contract_registry_py(to_text(v[0], {kRegistry, "name"}));
}

py::dict audit_contract_wcag20aa_coverage(const py::args& args, const py::kwargs& kwargs) {
  const auto v = wcag_sig().bind(args, kwargs);
  // The vector keeps a reference to the findings object while it is being iterated.
  return audit_contract_wcag20aa_coverage_py(v[0]);
}

py::dict audit_contract_section508_html_coverage(const py::args& args, const py::kwargs& kwargs) {
  const auto v = section508_sig().bind(args, kwargs);
  return audit_contract_section508_html_coverage_py(v[0]);
}

py::object audit_contrast_render_png(const py::args& args, const py::kwargs& kwargs) {
  const auto v = contrast_sig().bind(args, kwargs);
  const std::string path = to_path_text(v[0], {kContrast, "png_path"});
  auto seed = audit::analyze_render_contrast_seed_png(path);
  // The string alternative of the variant carries the failure message. It must be ruled out first,
  // since std::get on the next line throws if the variant does not hold a seed.
  if (auto* error = std::get_if<std::string>(&seed)) raise_value_error(*error);
  return value_tree_to_py(audit::render_contrast_seed_value(std::get<audit::RenderContrastSeed>(seed)));
}

}  // namespace

void bind_audit_functions(py::module_& m) {
  m.def(kMetadata, &audit_contract_metadata, metadata_sig().doc(false).c_str());
  m.def(kRegistry, &audit_contract_registry, registry_sig().doc(false).c_str());
  m.def(kWcag, &audit_contract_wcag20aa_coverage, wcag_sig().doc(false).c_str());
  m.def(kSection508, &audit_contract_section508_html_coverage, section508_sig().doc(false).c_str());
  m.def(kContrast, &audit_contrast_render_png, contrast_sig().doc(false).c_str());
}

}  // namespace vellumdex::python

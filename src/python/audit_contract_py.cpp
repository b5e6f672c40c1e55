/*
 * Converts between the audit contract's C++ values and Python objects. Metadata and registry texts
 * go straight out as dicts and strings. For coverage, the findings are first reduced to pairs of
 * rule id and verdict, the contract code computes a summary from them, and that summary becomes a
 * dict by way of a value tree. Python errors are raised as C++ exceptions, so the error indicator
 * must be checked or cleared after each raw C API call that can fail.
 */
#include "python/audit_contract_py.h"

#include <string>

#include "audit/contract/contract_metadata.h"
#include "audit/contract/registry_texts.h"
#include "audit/a11y/coverage_summary_value.h"
#include "core/utf8.h"
#include "python/value_tree_py.h"

namespace py = pybind11;

namespace vellumdex::python {

namespace {

// The length is passed along because a string_view need not end in a null byte.
py::str to_py_str(std::string_view text) { return py::str(text.data(), text.size()); }

py::dict registry_entry(std::string_view id, const std::string& hash) {
  py::dict entry;
  entry["id"] = to_py_str(id);
  entry["hash"] = to_py_str("sha256:" + hash);
  return entry;
}

// The str under `key` as UTF-8, or "" when the key is missing or holds anything else. The dict's own storage is
// read, so subclass hooks (__missing__, __getitem__) play no part.
std::string dict_text_or_empty(py::handle dict, const char* key) {
  py::str name(key);
  // The reference is borrowed, so it is not released here. Null means either a missing key or a
  // failed lookup, and only PyErr_Occurred tells them apart.
  PyObject* item = PyDict_GetItemWithError(dict.ptr(), name.ptr());
  if (item == nullptr) {
    if (PyErr_Occurred()) throw py::error_already_set();
    return {};
  }
  if (!PyUnicode_Check(item)) return {};
  Py_ssize_t size = 0;
  // The buffer belongs to the str object, hence the copy on return. A str with lone surrogates has
  // no UTF-8 form and raises here.
  const char* data = PyUnicode_AsUTF8AndSize(item, &size);
  if (data == nullptr) throw py::error_already_set();
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

py::dict audit_contract_metadata_py() {
  const auto meta = audit_contract::metadata();
  py::dict d;
  d["contract_id"] = to_py_str(meta.contract_id);
  d["contract_version"] = to_py_str(meta.contract_version);
  d["contract_fingerprint"] = to_py_str("sha256:" + meta.contract_fingerprint);
  py::list registries;
  registries.append(registry_entry(meta.audit_registry_id, meta.audit_registry_hash));
  registries.append(registry_entry(meta.wcag20aa_registry_id, meta.wcag20aa_registry_hash));
  registries.append(registry_entry(meta.section508_html_registry_id, meta.section508_html_registry_hash));
  d["registries"] = std::move(registries);
  return d;
}

py::str audit_contract_registry_py(std::string_view name) {
  const auto text = audit_contract::registry_text_by_id(name);
  if (!text) throw py::value_error("unknown audit contract registry: " + std::string(name));
  return to_py_str(*text);
}

// One layout for the reports and the module functions: the audit area's value trees.
py::dict wcag20aa_coverage_summary_to_py(const audit_contract::Wcag20AaCoverageSummary& s) {
  // reinterpret_borrow does not check the type, so the summary's value tree must have a mapping at
  // its root.
  return py::reinterpret_borrow<py::dict>(value_tree_to_py(audit::wcag20aa_coverage_summary_value(s)));
}

py::dict section508_html_coverage_summary_to_py(const audit_contract::Section508HtmlCoverageSummary& s) {
  return py::reinterpret_borrow<py::dict>(value_tree_to_py(audit::section508_html_coverage_summary_value(s)));
}

std::vector<audit_contract::RuleVerdictPair> rule_verdict_pairs_from_py(py::handle findings) {
  py::object iterator = py::reinterpret_steal<py::object>(PyObject_GetIter(findings.ptr()));
  if (!iterator) {
    // The TypeError from PyObject_GetIter is dropped before the ValueError takes its place.
    PyErr_Clear();
    throw py::value_error("findings must be an iterable of mappings with rule_id/verdict");
  }
  std::vector<audit_contract::RuleVerdictPair> pairs;
  while (true) {
    py::object item = py::reinterpret_steal<py::object>(PyIter_Next(iterator.ptr()));
    if (!item) {
      // PyIter_Next returns null both at the end and on failure; without this test a failing
      // generator would look like a short list.
      if (PyErr_Occurred()) throw py::error_already_set();
      break;
    }
    // Subclasses of dict pass, other mapping types do not.
    if (!PyDict_Check(item.ptr())) throw py::value_error("findings entries must be dict-like mappings");
    std::string rule_id = dict_text_or_empty(item, "rule_id");
    // Trimming serves only the blank test. The id is stored as given, so " r1 " keeps its spaces.
    if (utf8::trim_white_space(rule_id).empty()) continue;
    pairs.emplace_back(std::move(rule_id), dict_text_or_empty(item, "verdict"));
  }
  return pairs;
}

py::dict audit_contract_wcag20aa_coverage_py(py::handle findings) {
  const auto pairs = rule_verdict_pairs_from_py(findings);
  return wcag20aa_coverage_summary_to_py(audit_contract::wcag20aa_coverage_from_rule_verdicts(pairs));
}

py::dict audit_contract_section508_html_coverage_py(py::handle findings) {
  const auto pairs = rule_verdict_pairs_from_py(findings);
  return section508_html_coverage_summary_to_py(audit_contract::section508_html_coverage_from_rule_verdicts(pairs));
}

}  // namespace vellumdex::python

/*
 * Reads the template binding option from a Python dict into the engine's record, and writes the
 * engine's page decisions back as a list of dicts. Parsing looks up each known key and passes a
 * present value to a text or map reader, which raises on the first fault, so a caller never
 * receives a half-filled record.
 */
#include "python/template_binding_py.h"

#include "core/utf8.h"
#include "python/call_road.h"

namespace vellumdex::python {

namespace {

// The value of `key` when the dict has it (a None value counts as present).
std::optional<py::object> lookup(const py::handle& dict, const char* key) {
  py::str k(key);
  // Contains gives 1, 0 or -1 for an error, which keeps a missing key apart from a failed lookup.
  // A key set to None counts as present and therefore goes on to the field's own check.
  const int has = PyDict_Contains(dict.ptr(), k.ptr());
  if (has < 0) throw py::error_already_set();
  if (!has) return std::nullopt;
  // PyObject_GetItem returns a new reference, hence steal; borrowing here would leak one.
  py::object v = py::reinterpret_steal<py::object>(PyObject_GetItem(dict.ptr(), k.ptr()));
  if (!v) throw py::error_already_set();
  return v;
}

bool blank(const std::string& s) { return utf8::trim_white_space(s).empty(); }

std::string nonblank_text(const py::handle& v, const std::string& field) {
  auto s = as_str(v, "template_binding." + field);
  if (!s) raise_value_error("template_binding." + field + " must be a string");
  // Trimming serves only this test. A text with outer spaces, such as " tpl-a ", is stored with
  // them.
  if (blank(*s)) raise_value_error("template_binding." + field + " cannot be empty");
  return std::move(*s);
}

void read_map(const py::handle& v, const std::string& field, std::map<std::string, std::string>& out) {
  const std::string where = "template_binding." + field;
  if (!PyDict_Check(v.ptr())) raise_value_error(where + " must be a dict[str, str]");
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(v)) {
    auto k = as_str(key, where);
    if (!k) raise_value_error(where + " keys must be strings");
    auto val = as_str(value, where);
    if (!val) raise_value_error(where + " values must be strings");
    // Both texts are tested before either is moved into the map. Entries stored before a bad one
    // stay in `out`, but the exception discards the record that owns it.
    if (blank(*k) || blank(*val)) raise_value_error(where + " entries cannot be empty");
    out[std::move(*k)] = std::move(*val);
  }
}

}  // namespace

finalize::TemplateBindingSpec parse_template_binding_spec(const py::handle& value) {
  if (!PyDict_Check(value.ptr())) {
    raise_value_error(
        "template_binding must be a dict like {'default_template_id':'tpl-default','by_page_template':"
        "{'Page1':'tpl-a'},'by_feature':{'i9':'tpl-b'},'feature_prefix':'vd.feature.'}");
  }
  // Keys other than the four below are ignored, and a missing one leaves its member as the record
  // was constructed. The order of the lookups decides which fault is reported when several fields
  // are bad.
  finalize::TemplateBindingSpec spec;
  if (auto v = lookup(value, "default_template_id")) spec.default_template_id = nonblank_text(*v, "default_template_id");
  if (auto v = lookup(value, "feature_prefix")) spec.feature_prefix = nonblank_text(*v, "feature_prefix");
  if (auto v = lookup(value, "by_page_template")) read_map(*v, "by_page_template", spec.by_page_template);
  if (auto v = lookup(value, "by_feature")) read_map(*v, "by_feature", spec.by_feature);
  return spec;
}

py::list template_binding_decisions_to_py(const std::vector<finalize::PageBindingDecision>& decisions) {
  py::list out;
  for (const auto& d : decisions) {
    py::dict row;
    row["page_index"] = py::int_(d.page_index);
    // The index counts from 0 and the page number from 1, so index 0 is page 1.
    row["page"] = py::int_(d.page_index + 1);
    row["page_template_name"] = d.page_template_name ? py::object(py::str(*d.page_template_name)) : py::none();
    py::list hits;
    for (const auto& h : d.feature_hits) hits.append(py::str(h));
    row["feature_hits"] = hits;
    row["template_id"] = py::str(d.template_id);
    row["source"] = py::str(finalize::template_binding_source_name(d.source));
    out.append(row);
  }
  return out;
}

}  // namespace vellumdex::python

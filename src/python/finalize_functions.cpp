/*
 * Backs the module's Python functions that inspect PDFs and write stamped or composed ones. Each
 * call follows one road: a Signature binds the raw args and kwargs into an indexed list,
 * converters turn the entries into C++ values, the finalize code does the work, and the result
 * becomes a dict. A failure is raised as a Python exception, so a returned dict has ok set to
 * true. Catalog inspection is split in two: one step checks the entries and collects rows, the
 * other turns the rows into Python objects.
 */
#include "python/finalize_functions.h"

#include <set>

#include "core/utf8.h"
#include "finalize/compose.h"
#include "finalize/stamp.h"
#include "finalize/template_catalog.h"
#include "python/call_road.h"
#include "python/option_text.h"
#include "python/text_py.h"
#include "python/tuple_args.h"

namespace vellumdex::python {

void raise_pdf_inspect_error(const finalize::PdfInspectError& err) {
  raise_value_error(std::string(finalize::pdf_inspect_code_text(err.code)) + ": " + err.message);
}

// The cases have no break because raise_value_error does not return. The encrypted and no-pages
// cases use a fixed text and drop err.message; the parse case puts a prefix before it.
void raise_pdf_asset_inspect_error(const finalize::PdfInspectError& err) {
  switch (err.code) {
    case finalize::PdfInspectCode::ParseFailed: raise_value_error("invalid pdf data: " + err.message);
    case finalize::PdfInspectCode::EncryptedUnsupported: raise_value_error("encrypted pdf assets are not supported");
    case finalize::PdfInspectCode::EmptyOrNoPages: raise_value_error("invalid pdf data: pdf has no pages");
    case finalize::PdfInspectCode::IoFailed: raise_value_error(err.message);
  }
  // Reached only for a code that the switch does not list; it also keeps the [[noreturn]] promise
  // on that path.
  raise_value_error(err.message);
}

namespace {

py::list warnings_to_py(const std::vector<finalize::PdfInspectWarning>& warnings) {
  py::list out;
  for (const auto& w : warnings) {
    py::dict d;
    d["code"] = w.code;
    d["message"] = w.message;
    out.append(std::move(d));
  }
  return out;
}

// An empty issue list is what "supported" means, so the two keys cannot disagree. The issue names
// come from the same code texts that prefix the messages of raise_pdf_inspect_error.
py::dict composition_to_py(const std::vector<finalize::PdfInspectCode>& issues) {
  py::list names;
  for (auto code : issues) names.append(finalize::pdf_inspect_code_text(code));
  py::dict d;
  d["supported"] = issues.empty();
  d["issues"] = std::move(names);
  return d;
}

py::dict profile_to_py(const finalize::PdfProfileInspection& p) {
  py::dict d;
  d["claims"] = text_list(p.claims);
  d["metadata_present"] = p.metadata_present;
  d["output_intent_present"] = p.output_intent_present;
  d["struct_tree_root_present"] = p.struct_tree_root_present;
  d["mark_info_present"] = p.mark_info_present;
  d["lang_present"] = p.lang_present;
  d["embedded_font_count"] = p.embedded_font_count;
  d["embedded_files_present"] = p.embedded_files_present;
  d["pdf_declaration_present"] = p.pdf_declaration_present;
  d["dpart_root_present"] = p.dpart_root_present;
  d["dpart_present"] = p.dpart_present;
  d["page_dpart_present"] = p.page_dpart_present;
  d["pdfvt_dpart_root_node_valid"] = p.pdfvt_dpart_root_node_valid;
  d["pdfvt_dpart_parent_valid"] = p.pdfvt_dpart_parent_valid;
  d["pdfvt_dpart_node_name_list_valid"] = p.pdfvt_dpart_node_name_list_valid;
  d["pdfvt_dpart_leaf_valid"] = p.pdfvt_dpart_leaf_valid;
  d["pdfvt_dpart_page_range_valid"] = p.pdfvt_dpart_page_range_valid;
  d["pdfvt_dpart_graph_valid"] = p.pdfvt_dpart_graph_valid;
  // Three outcomes reach Python: True, False, or None when the report holds no answer. Test the
  // optional before reading it, and note that a False inside it still counts as present. Both
  // branches are wrapped in py::object because the conditional operator needs one common type.
  d["pdfvt_mod_date_matches_xmp"] =
      p.pdfvt_mod_date_matches_xmp ? py::object(py::bool_(*p.pdfvt_mod_date_matches_xmp)) : py::object(py::none());
  d["seed_blockers"] = text_list(p.seed_blockers);
  return d;
}

finalize::PdfInspectReport inspect_or_raise(const std::string& path) {
  auto outcome = finalize::inspect_pdf_path(path);
  // The raise does not return, so the std::get below runs only when the outcome holds a report.
  // The report is moved out, not copied.
  if (auto* err = std::get_if<finalize::PdfInspectError>(&outcome)) raise_pdf_inspect_error(*err);
  return std::get<finalize::PdfInspectReport>(std::move(outcome));
}

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& inspect_pdf_sig() {
  static const Signature* s = new Signature("inspect_pdf", {{"path", {}}});
  return *s;
}
const Signature& inspect_catalog_sig() {
  static const Signature* s = new Signature("inspect_template_catalog", {{"templates", {}}});
  return *s;
}
const Signature& stamp_sig() {
  // The order of the names fixes the indexes used after bind: here v[0] is template, v[3] is
  // page_map and v[5] is dy. A parameter put in the middle shifts every later index in
  // finalize_stamp_pdf.
  static const Signature* s = new Signature(
      "finalize_stamp_pdf", {{"template", {}}, {"overlay", {}}, {"out", {}}, {"page_map", none()},
                             {"dx", py::float_(0.0)}, {"dy", py::float_(0.0)}});
  return *s;
}
const Signature& compose_sig() {
  static const Signature* s = new Signature(
      "finalize_compose_pdf",
      {{"templates", {}}, {"plan", {}}, {"overlay", {}}, {"out", {}}, {"annotation_mode", none()}});
  return *s;
}

py::dict inspect_pdf(const py::args& args, const py::kwargs& kwargs) {
  const auto v = inspect_pdf_sig().bind(args, kwargs);
  const std::string path = to_path_text(v[0], {"inspect_pdf", "path"});
  const finalize::PdfInspectReport report = inspect_or_raise(path);
  py::dict d;
  d["path"] = path;
  d["pdf_version"] = report.pdf_version;
  d["page_count"] = report.page_count;
  d["encrypted"] = report.encrypted;
  d["file_size_bytes"] = report.file_size_bytes;
  d["warnings"] = warnings_to_py(report.warnings);
  d["profile"] = profile_to_py(report.profile);
  // Computed from the whole report, so a PDF that was inspected without error can still come back
  // with composition "supported" false.
  d["composition"] = composition_to_py(finalize::composition_compatibility_issues(report));
  d["ok"] = true;
  return d;
}

py::dict inspect_template_catalog(const py::args& args, const py::kwargs& kwargs) {
  const auto v = inspect_catalog_sig().bind(args, kwargs);
  const auto entries = to_text_path_pair_list(v[0], {"inspect_template_catalog", "templates"});
  // The checks finish for the whole list before any Python result is built, so a bad entry yields
  // an exception and no partial catalog.
  return template_catalog_entries_to_py(inspect_template_catalog_entries(entries));
}

py::dict finalize_stamp_pdf(const py::args& args, const py::kwargs& kwargs) {
  const auto v = stamp_sig().bind(args, kwargs);
  const std::string tpl = to_path_text(v[0], {"finalize_stamp_pdf", "template"});
  const std::string overlay = to_path_text(v[1], {"finalize_stamp_pdf", "overlay"});
  const std::string out = to_path_text(v[2], {"finalize_stamp_pdf", "out"});
  std::optional<finalize::StampPageMap> page_map;
  // None leaves the optional unset, which the engine call can tell apart from an empty list: the
  // empty list arrives as a map that is present but has no pairs.
  if (!v[3].is_none()) page_map = to_count_pair_list(v[3], {"finalize_stamp_pdf", "page_map"});
  const float dx = to_real32(v[4], {"finalize_stamp_pdf", "dx"});
  const float dy = to_real32(v[5], {"finalize_stamp_pdf", "dy"});
  auto written = finalize::stamp_overlay_on_template_pdf(tpl, overlay, out, page_map, dx, dy);
  // The result holds either a page count or an error. This test must come before *written is read
  // below.
  if (!written) raise_engine_error(written.error());
  py::dict d;
  d["ok"] = true;
  d["pages_written"] = *written;
  return d;
}

// Python's None and the text "none" mean different things: None, like an empty text, selects
// LinkOnly, while "none" or "off" selects AnnotationMode::None. The error message lists one
// spelling per mode, though more are accepted, such as "link-only" or "carry-widgets".
finalize::AnnotationMode annotation_mode_from_py(const py::handle& value) {
  if (value.is_none()) return finalize::AnnotationMode::LinkOnly;
  const std::string text = keyword_text(to_text(value, {"finalize_compose_pdf", "annotation_mode"}));
  if (text == "off" || text == "none") return finalize::AnnotationMode::None;
  if (text.empty() || text == "default" || text == "link_only" || text == "link-only") {
    return finalize::AnnotationMode::LinkOnly;
  }
  if (text == "widgets" || text == "carry_widgets" || text == "carry-widgets" || text == "link_and_widgets") {
    return finalize::AnnotationMode::CarryWidgets;
  }
  raise_value_error("annotation_mode must be one of: link_only, none, carry_widgets");
}

// Turns each five-part tuple into one plan item and keeps the caller's order. For example ("a", 0,
// 1, 0.0, 12.5) gives the text "a", the counts 0 and 1, and the 32-bit floats 0.0 and 12.5. An
// empty sequence gives an empty plan.
std::vector<finalize::ComposePlanItem> to_compose_plan(const py::handle& v) {
  const ArgName n{"finalize_compose_pdf", "plan"};
  std::vector<finalize::ComposePlanItem> plan;
  const auto items = to_sequence(v, n);
  for (size_t i = 0; i < items.size(); ++i) {
    py::tuple t = to_tuple_item(items[i], i, 5, "(str, int, int, float, float)", n);
    // The braces fill ComposePlanItem by position, so this order must match its field order. They
    // are also evaluated left to right, so the first bad part of a tuple is the one reported.
    plan.push_back({to_text(t[0], n), to_count(t[1], n), to_count(t[2], n), to_real32(t[3], n), to_real32(t[4], n)});
  }
  return plan;
}

py::dict finalize_compose_pdf(const py::args& args, const py::kwargs& kwargs) {
  const auto v = compose_sig().bind(args, kwargs);
  const auto entries = to_text_path_pair_list(v[0], {"finalize_compose_pdf", "templates"});
  auto plan = to_compose_plan(v[1]);
  const std::string overlay = to_path_text(v[2], {"finalize_compose_pdf", "overlay"});
  const std::string out = to_path_text(v[3], {"finalize_compose_pdf", "out"});
  // The mode is settled before any file is touched.
  const finalize::AnnotationMode mode = annotation_mode_from_py(v[4]);
  finalize::TemplateCatalog catalog;
  for (const auto& [id, path] : entries) {
    // The first entry that the catalog refuses ends the call here, before the compose step is
    // started.
    auto inserted = catalog.insert({id, path, std::nullopt});
    if (!inserted) raise_engine_error(inserted.error());
  }
  auto written = finalize::compose_overlay_with_template_catalog_with_annotation_mode(catalog, overlay, out, plan,
                                                                                     mode);
  if (!written) raise_engine_error(written.error());
  py::dict d;
  d["ok"] = true;
  d["pages_written"] = *written;
  // Reports the mode that was settled on, not the caller's spelling, so a call that passed None
  // still learns which mode was used.
  d["annotation_mode"] = finalize::annotation_mode_name(mode);
  return d;
}

}  // namespace

// Each entry goes through its checks in a fixed order: empty id, duplicate id, empty path, then
// the inspection of the file. An entry is finished before the next one is looked at, so with a
// good first entry and an empty id in the second, the first file is inspected and then "item 1" is
// reported, counting from 0. Only ids must be unique; two ids may share one path, which is then
// inspected twice.
std::vector<TemplateCatalogRow> inspect_template_catalog_entries(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  if (entries.empty()) raise_value_error("template catalog cannot be empty");
  std::vector<TemplateCatalogRow> rows;
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string id(utf8::trim_white_space(entries[i].first));
    if (id.empty()) raise_value_error("template catalog item " + std::to_string(i) + " has empty template_id");
    // Ids are compared after trimming, so "a" and " a " are duplicates. The set keeps its own
    // copy, which leaves id free to be moved into the row below.
    if (!seen.insert(id).second) raise_value_error("duplicate template_id in template catalog: " + id);
    std::string path(utf8::trim_white_space(entries[i].second));
    if (path.empty()) raise_value_error("template catalog item " + std::to_string(i) + " has empty pdf_path");
    finalize::PdfInspectReport report = inspect_or_raise(path);
    // Must be worked out before the next line moves the report into the row.
    auto issues = finalize::composition_compatibility_issues(report);
    rows.push_back({std::move(id), std::move(path), std::move(report), std::move(issues)});
  }
  return rows;
}

// Builds one dict per row, in row order, and sums up the metrics on the way. Three rows of 2, 5
// and 1 pages, one of them with issues, give templates 3, compatible 2, incompatible 1 and 8 pages
// in total. Unlike inspect_pdf, the row dicts carry no profile. No rows give an empty list and
// zero counts.
py::dict template_catalog_entries_to_py(const std::vector<TemplateCatalogRow>& rows) {
  py::list templates;
  uint64_t compatible = 0;
  uint64_t total_pages = 0;
  for (const auto& row : rows) {
    if (row.issues.empty()) ++compatible;
    total_pages += row.report.page_count;
    py::dict d;
    d["template_id"] = row.template_id;
    d["path"] = row.pdf_path;
    d["pdf_version"] = row.report.pdf_version;
    d["page_count"] = row.report.page_count;
    d["encrypted"] = row.report.encrypted;
    d["file_size_bytes"] = row.report.file_size_bytes;
    d["warnings"] = warnings_to_py(row.report.warnings);
    d["composition"] = composition_to_py(row.issues);
    templates.append(std::move(d));
  }
  py::dict metrics;
  metrics["templates"] = rows.size();
  metrics["compatible_templates"] = compatible;
  // Cannot wrap below zero, since compatible goes up at most once per row.
  metrics["incompatible_templates"] = rows.size() - compatible;
  metrics["total_template_pages"] = total_pages;
  py::dict d;
  d["ok"] = true;
  d["templates"] = std::move(templates);
  d["metrics"] = std::move(metrics);
  return d;
}

// The function takes plain args and kwargs, so pybind11 does not check the parameters itself; the
// Signature does that and also supplies the docstring. The temporary string behind c_str() lives
// until def returns, and pybind11 keeps its own copy.
void bind_inspect_pdf(py::module_& m) { m.def("inspect_pdf", &inspect_pdf, inspect_pdf_sig().doc(false).c_str()); }

void bind_inspect_template_catalog(py::module_& m) {
  m.def("inspect_template_catalog", &inspect_template_catalog, inspect_catalog_sig().doc(false).c_str());
}

void bind_finalize_functions(py::module_& m) {
  m.def("finalize_stamp_pdf", &finalize_stamp_pdf, stamp_sig().doc(false).c_str());
  m.def("finalize_compose_pdf", &finalize_compose_pdf, compose_sig().doc(false).c_str());
}

}  // namespace vellumdex::python

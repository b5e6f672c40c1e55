/*
 * Works out which template page goes with each bound page of a rendered document, and returns that
 * plan as a dict without the PDF itself. The arguments are checked first, then the template
 * catalog, and only then is the HTML rendered for its page data and binding decisions. The
 * decisions are sorted by page and matched by template id against the page counts from the
 * catalog. A problem at any of these steps raises ValueError or TypeError, so no partial plan is
 * returned.
 */
#include "python/compose_planning.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/render_calls.h"
#include "python/finalize_functions.h"
#include "python/pdf_engine.h"
#include "python/render_results_py.h"
#include "python/template_binding_py.h"
#include "python/tuple_args.h"

namespace vellumdex::python {

namespace {

const char* const kName = "plan_template_compose";

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& plan_sig() {
  static const Signature* s = new Signature(kName, {{"html", {}}, {"css", {}}, {"templates", {}},
                                                    {"dx", py::float_(0.0)}, {"dy", py::float_(0.0)}});
  return *s;
}

// The catalog's usable templates by trimmed id, with their page counts; ValueError at the first row with issues.
std::map<std::string, uint64_t> composable_page_counts(const std::vector<TemplateCatalogRow>& rows) {
  std::map<std::string, uint64_t> pages;
  for (const auto& row : rows) {
    // One row with issues refuses the whole catalog, even if no page of the document is bound to
    // that template.
    if (!row.issues.empty()) {
      std::string codes = "[";
      for (size_t i = 0; i < row.issues.size(); ++i) {
        if (i) codes += ", ";
        codes += std::string("\"") + finalize::pdf_inspect_code_text(row.issues[i]) + "\"";
      }
      raise_value_error("template catalog item is not composition-compatible for template_id=" + row.template_id +
                        ": " + row.pdf_path + " (issues=" + codes + "])");
    }
    // emplace leaves an earlier entry of the same id in place, so a repeated id would keep its
    // first page count.
    pages.emplace(row.template_id, row.report.page_count);
  }
  return pages;
}

py::dict plan_template_compose(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = plan_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {kName, "html"});
  const std::string css = to_text(v[1], {kName, "css"});
  const auto entries = to_text_path_pair_list(v[2], {kName, "templates"});
  const float dx = to_real32(v[3], {kName, "dx"});
  const float dy = to_real32(v[4], {kName, "dy"});
  // The plan's offsets go on to finalize_compose_pdf, which refuses them unless finite: refused here already.
  for (const auto& [name, value] : {std::pair{"dx", dx}, std::pair{"dy", dy}}) {
    if (!std::isfinite(value)) raise_value_error(std::string(kName) + "(): " + name + " must be a finite number");
  }

  // Inspected ahead of the render, so an unusable template is reported without the cost of
  // rendering.
  const std::vector<TemplateCatalogRow> rows = inspect_template_catalog_entries(entries);
  const std::map<std::string, uint64_t> page_counts = composable_page_counts(rows);

  auto rendered = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_with_page_data_and_template_bindings(e, html, css);
  });
  if (!rendered) raise_engine_error(rendered.error());
  // Absent decisions and an empty list are separate cases: the first is refused here, the second
  // just below.
  if (!rendered->decisions) {
    raise_value_error("template compose planning requires template_binding on PdfEngine and non-empty bindings");
  }
  std::vector<finalize::PageBindingDecision> decisions = *rendered->decisions;
  if (decisions.empty()) raise_value_error("template compose planning requires non-empty template bindings");
  // Sorts a copy, which later fills both plan and bindings, so the two lists share one page order.
  // Decisions for pages 2, 0, 1 come out as 0, 1, 2.
  std::stable_sort(decisions.begin(), decisions.end(),
                   [](const auto& a, const auto& b) { return a.page_index < b.page_index; });

  // Widened from the 32-bit floats, so the plan shows the rounded offset: a dx of 0.1 is returned
  // as about 0.100000001.
  const double dx_out = dx;
  const double dy_out = dy;
  py::list plan;
  std::set<uint64_t> seen;
  for (const auto& d : decisions) {
    // insert reports false for a page already seen, so each page gets at most one entry in the
    // plan.
    if (!seen.insert(d.page_index).second) {
      raise_value_error("duplicate template binding for overlay page " + std::to_string(d.page_index));
    }
    const auto found = page_counts.find(d.template_id);
    if (found == page_counts.end()) {
      raise_value_error("binding references unknown template_id at page " + std::to_string(d.page_index + 1) +
                        ": " + d.template_id);
    }
    py::dict entry;
    entry["page_index"] = d.page_index;
    // The sum is made with Python ints, so the one-based page number cannot wrap at the top of the
    // 64-bit range.
    entry["page"] = py::int_(py::int_(d.page_index) + py::int_(1));
    entry["template_id"] = d.template_id;
    // Template pages repeat in a cycle driven by the document's page index, not by how often the
    // template was used. With a two-page template, pages 0, 1, 2, 3 take template pages 0, 1, 0,
    // 1; if it is first bound on page 1, it starts with its page 1.
    entry["template_page"] = d.page_index % found->second;  // the gate refused templates without pages
    entry["overlay_page"] = d.page_index;
    entry["dx"] = dx_out;
    entry["dy"] = dy_out;
    plan.append(std::move(entry));
  }

  py::dict result;
  result["ok"] = true;
  result["dx"] = dx_out;
  result["dy"] = dy_out;
  result["page_data"] =
      rendered->page_data ? py::object(page_data_context_to_py(*rendered->page_data)) : py::object(py::none());
  result["bindings"] = template_binding_decisions_to_py(decisions);
  result["plan"] = std::move(plan);
  result["template_catalog"] = template_catalog_entries_to_py(rows);
  py::dict metrics;
  // Counts the bound pages, which equals the number of plan entries; a page without a binding is
  // not included. The templates figure counts catalog rows, used or not.
  metrics["pages"] = decisions.size();
  metrics["templates"] = rows.size();
  metrics["dx"] = dx_out;
  metrics["dy"] = dy_out;
  result["metrics"] = std::move(metrics);
  return result;
}

}  // namespace

void bind_compose_planning(py::class_<PdfEngine>& cls) {
  cls.def(kName, &plan_template_compose, plan_sig().doc(true).c_str());
}

}  // namespace vellumdex::python

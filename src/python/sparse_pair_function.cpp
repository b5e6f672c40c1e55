/*
 * Exposes the sparse page comparison to Python: the two arguments are bound and converted to path
 * texts, the analysis runs on them, and its result goes back as a converted value tree.
 */
#include "python/sparse_pair_function.h"

#include <string>
#include <variant>

#include "audit/images/sparse_page_pair.h"
#include "python/call_road.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kSparsePair = "audit_sparse_page_visual_pair";

const Signature& sparse_pair_sig() {
  // Built on the first call and never deleted, so no destructor runs at process exit.
  static const Signature* s = new Signature(kSparsePair, {{"source_png_path", {}}, {"render_png_path", {}}});
  return *s;
}

py::object audit_sparse_page_visual_pair(const py::args& args, const py::kwargs& kwargs) {
  const auto v = sparse_pair_sig().bind(args, kwargs);
  const std::string source = to_path_text(v[0], {kSparsePair, "source_png_path"});
  const std::string render = to_path_text(v[1], {kSparsePair, "render_png_path"});
  auto analysis = audit::analyze_sparse_page_visual_pair(source, render);
  // The analysis yields either an error text or a result. The std::get below relies on the text
  // case having raised here.
  if (auto* error = std::get_if<std::string>(&analysis)) raise_value_error(*error);
  return value_tree_to_py(
      audit::sparse_page_visual_pair_value(std::get<audit::SparsePageVisualPairAnalysis>(analysis)));
}

}  // namespace

void bind_sparse_pair_function(py::module_& m) {
  m.def(kSparsePair, &audit_sparse_page_visual_pair, sparse_pair_sig().doc(false).c_str());
}

}  // namespace vellumdex::python

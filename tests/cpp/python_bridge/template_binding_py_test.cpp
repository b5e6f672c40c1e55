// The template binding option and the per-page decisions, read and written in the embedded interpreter that this
// program starts.
#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "python/template_binding_py.h"

namespace py = pybind11;
namespace vp = vellumdex::python;
namespace fin = vellumdex::finalize;

namespace {

TEST(TemplateBindingPy, DefaultsAndStoredValues) {
  // An empty dict leaves the defaults in place, among them the feature prefix.
  const auto empty = vp::parse_template_binding_spec(py::dict());
  EXPECT_EQ(empty, fin::TemplateBindingSpec{});
  EXPECT_EQ(empty.feature_prefix, "vd.feature.");

  const auto spec = vp::parse_template_binding_spec(py::eval(
      "{'default_template_id': ' tpl ', 'by_feature': {'b': 't1', 'a': 't2'}, 'feature_prefix': 'x.',"
      " 'by_page_template': {'Page1': 'tpl-a'}, 'ignored': 3}"));
  // Text is stored as given, with its surrounding spaces.
  EXPECT_EQ(spec.default_template_id, " tpl ");
  EXPECT_EQ(spec.feature_prefix, "x.");
  ASSERT_EQ(spec.by_feature.size(), 2u);
  // The map iterates by key, not by insertion: 'b' was given first, yet 'a' leads.
  EXPECT_EQ(spec.by_feature.begin()->first, "a");
  EXPECT_EQ(spec.by_page_template.at("Page1"), "tpl-a");
}

TEST(TemplateBindingPy, DecisionsBecomeDictsInKeyOrder) {
  // The first decision sets only its template id, so its other values in the output are the
  // defaults: index 0, no page template name, source 'default'.
  std::vector<fin::PageBindingDecision> decisions(2);
  decisions[0].template_id = "tpl-default";
  decisions[1].page_index = 1;
  decisions[1].page_template_name = "Cover";
  decisions[1].feature_hits = {"i9", "x"};
  decisions[1].template_id = "tpl-b";
  decisions[1].source = fin::TemplateBindingSource::Feature;
  py::list out = vp::template_binding_decisions_to_py(decisions);
  // Comparing the repr fixes key order and value types at once. 'page' is the index plus one (0
  // gives 1, 1 gives 2), and a missing name becomes None.
  EXPECT_EQ(py::repr(out).cast<std::string>(),
            "[{'page_index': 0, 'page': 1, 'page_template_name': None, 'feature_hits': [], "
            "'template_id': 'tpl-default', 'source': 'default'}, "
            "{'page_index': 1, 'page': 2, 'page_template_name': 'Cover', 'feature_hits': ['i9', 'x'], "
            "'template_id': 'tpl-b', 'source': 'feature'}]");
  EXPECT_EQ(py::len(vp::template_binding_decisions_to_py({})), 0u);
}

}  // namespace

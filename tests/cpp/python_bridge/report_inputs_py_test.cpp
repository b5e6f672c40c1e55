/*
 * Checks the conversions between Python values and the C++ report inputs, and owns the interpreter
 * they need. A global test environment starts Python before the first test and stops it after the
 * last. The tests build their inputs from Python expressions, read them into C++ structs and, for
 * the summary and the signals, write them back to compare. Refused inputs go through a helper that
 * turns the exception into a type name and a message.
 */
#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "python/report_inputs_py.h"
#include "python/value_tree_py.h"

namespace py = pybind11;
namespace vp = vellumdex::python;
namespace au = vellumdex::audit;

namespace {

// Holds the interpreter for the whole run. pybind11 allows one at a time, so no test linked into
// the same program may start another.
class PythonInterpreter : public ::testing::Environment {
 public:
  void SetUp() override { interpreter_ = std::make_unique<py::scoped_interpreter>(); }
  // Ends Python while the test run is still in order; Python objects held in C++ must be gone by
  // then, which is why the tests keep them in locals.
  void TearDown() override { interpreter_.reset(); }

 private:
  std::unique_ptr<py::scoped_interpreter> interpreter_;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
[[maybe_unused]] auto* const kInterpreter = ::testing::AddGlobalTestEnvironment(new PythonInterpreter);

py::object eval(const char* expression) { return py::eval(expression); }

// Runs `read` and gives the Python exception's type name and message ("" when nothing was raised).
template <typename F>
std::pair<std::string, std::string> raised(F read) {
  try {
    read();
  } catch (py::error_already_set& e) {
    return {py::str(e.type().attr("__name__")), py::str(e.value())};
  } catch (py::builtin_exception& e) {
    // The error has to be set in the interpreter first, because error_already_set fetches its type
    // and value from there.
    e.set_error();
    py::error_already_set err;
    return {py::str(err.type().attr("__name__")), py::str(err.value())};
  }
  return {"", ""};
}

}  // namespace

TEST(PaginationTraceSummaryPy, ReadAndWriteBack) {
  EXPECT_FALSE(vp::pagination_trace_summary_from_py(py::handle()));  // not given
  EXPECT_FALSE(vp::pagination_trace_summary_from_py(py::none()));

  // An empty dict differs from None: it gives a summary, only one with no fields set.
  auto empty = vp::pagination_trace_summary_from_py(eval("{}"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(vp::pagination_trace_summary_to_py(*empty).equal(eval("{}")));

  // A None value counts as absent, so its key is not written back.
  auto one = vp::pagination_trace_summary_from_py(eval("{'page_count': 3, 'text_overlap_count': None}"));
  ASSERT_TRUE(one);
  EXPECT_TRUE(vp::pagination_trace_summary_to_py(*one).equal(eval("{'page_count': 3}")));

  // All thirteen keys in reverse order plus a key of the full trace summary: exactly the thirteen come back, in
  // their own order; a dict subclass counts as a dict.
  py::exec(R"(
import collections
keys = ['page_count', 'event_count', 'transition_count', 'page_transition_count', 'frame_transition_count',
        'placement_count', 'split_count', 'overflow_event_count', 'recoverable_overflow_count',
        'fatal_overflow_count', 'low_coverage_page_count', 'flowable_overlap_count', 'text_overlap_count']
full = collections.OrderedDict((k, i - 5) for i, k in reversed(list(enumerate(keys))))
full['layout_collapse_detected'] = True
)");
  auto all = vp::pagination_trace_summary_from_py(eval("full"));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->page_count, -5);
  py::dict back = vp::pagination_trace_summary_to_py(*all);
  // Dict equality ignores order, so the key order is compared separately as a list.
  EXPECT_TRUE(py::list(back.attr("keys")()).equal(eval("keys")));
  EXPECT_TRUE(back.equal(eval("{k: i - 5 for i, k in enumerate(keys)}")));

  // A null message means that only the exception type is checked.
  const struct {
    const char* input;
    const char* type;
    const char* message;
  } failures[] = {
      {"[]", "ValueError", "pagination_trace_summary must be a dict when supplied"},
      {"'page_count'", "ValueError", "pagination_trace_summary must be a dict when supplied"},
      {"{'page_count': '3'}", "TypeError", nullptr},
      {"{'page_count': 3.0}", "TypeError", nullptr},
      {"{'page_count': 2**63}", "OverflowError", nullptr},
      {"{'event_count': -2**63 - 1}", "OverflowError", nullptr},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.input);
    auto [type, message] = raised([&] { (void)vp::pagination_trace_summary_from_py(eval(f.input)); });
    EXPECT_EQ(type, f.type);
    if (f.message) {
      EXPECT_EQ(message, f.message);
    }
  }
  // The lowest int64 value is still accepted; one less, in the table above, overflows.
  EXPECT_EQ(vp::pagination_trace_summary_from_py(eval("{'page_count': -2**63}"))->page_count, INT64_MIN);
}

TEST(DiagnosticSignalsPy, ReadAndWriteBack) {
  EXPECT_FALSE(vp::diagnostic_signals_from_py(py::none()));
  auto empty = vp::diagnostic_signals_from_py(eval("{}"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, au::DiagnosticSignals{});
  EXPECT_TRUE(vp::diagnostic_signals_to_py(*empty).equal(eval("{}")));

  auto absent = vp::diagnostic_signals_from_py(eval("{'page_count_mismatch': None, 'low_coverage_page_count': True}"));
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->page_count_mismatch.has_value());  // None is absent, not false
  EXPECT_EQ(absent->low_coverage_page_count, 1);          // a bool is an int to Python

  auto two = vp::diagnostic_signals_from_py(eval("{'missing_header_cell_count': 0, 'layout_collapse_detected': False}"));
  ASSERT_TRUE(two);
  // The input names the keys the other way round, so the order comes from the writer. Zero and
  // False are values and are kept, unlike None.
  py::dict back = vp::diagnostic_signals_to_py(*two);
  EXPECT_TRUE(py::list(back.attr("keys")()).equal(eval("['layout_collapse_detected', 'missing_header_cell_count']")));
  // Identity, not equality, since 0 == False holds in Python.
  EXPECT_TRUE(py::object(back["layout_collapse_detected"]).is(py::bool_(false)));

  // Flags are strict: 1 and 'true' are refused, although a count accepts True as 1.
  const struct {
    const char* input;
    const char* type;
  } failures[] = {
      {"[]", "ValueError"},
      {"{'page_count_mismatch': 1}", "TypeError"},
      {"{'page_count_mismatch': 'true'}", "TypeError"},
      {"{'low_coverage_page_count': 2**70}", "OverflowError"},
      {"{'wrap_drift_block_count': '3'}", "TypeError"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.input);
    EXPECT_EQ(raised([&] { (void)vp::diagnostic_signals_from_py(eval(f.input)); }).first, f.type);
  }
  EXPECT_EQ(raised([] { (void)vp::diagnostic_signals_from_py(eval("[]")); }).second,
            "diagnostic_signals must be a dict when supplied");
}

// Only a real True at the end of the path counts; truthy values such as 1 or 'yes' give false, as
// do missing keys and levels that are not dicts.
TEST(DictReadersPy, BoolPathNeverRaises) {
  const struct {
    const char* root;
    bool expected;
  } cases[] = {
      {"{'wcag20': {'x': True}}", true},
      {"{'wcag20': {'x': 'yes'}}", false},
      {"{'wcag20': {'x': 1}}", false},
      {"{'wcag20': {'x': False}}", false},
      {"{'wcag20': {}}", false},
      {"{'wcag20': [True]}", false},
      {"{}", false},
      {"[{'wcag20': {'x': True}}]", false},
      {"None", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(vp::py_dict_bool_path(eval(c.root), "wcag20", "x"), c.expected);
    // An error left pending would surface in some later, unrelated Python call.
    EXPECT_FALSE(PyErr_Occurred());
  }
  EXPECT_FALSE(vp::py_dict_bool_path(py::handle(), "wcag20", "x"));
}

TEST(ValueTreePy, KindsStayApart) {
  au::Value v = au::Value::object();
  v.set("schema", au::Value::text("vellumdex.test.v1"));
  v.set("none", au::Value::none());
  v.set("flag", au::Value::boolean(true));
  v.set("int", au::Value::integer(-7));
  // Beyond the int64 range, so it shows that unsigned values are not squeezed through a signed
  // one.
  v.set("uint", au::Value::unsigned_integer(UINT64_MAX));
  v.set("float", au::Value::real(2.0));
  // set returns a reference to the stored array, so the pushes below change the tree itself.
  au::Value& items = v.set("items", au::Value::array());
  items.push(au::Value::text("\xc3\xa9"));
  items.push(au::Value::object());
  py::object out = vp::value_tree_to_py(v);
  py::dict globals;
  globals["out"] = out;
  // The type checks matter because Python has 2.0 == 2 and True == 1; equality alone would let the
  // kinds blur.
  EXPECT_TRUE(py::eval(R"((list(out) == ['schema', 'none', 'flag', 'int', 'uint', 'float', 'items']
    and out['none'] is None and out['flag'] is True and type(out['int']) is int and out['int'] == -7
    and out['uint'] == 2**64 - 1 and type(out['float']) is float and out['float'] == 2.0
    and out['items'] == ['\u00e9', {}]))",
                       globals)
                  .cast<bool>());
}

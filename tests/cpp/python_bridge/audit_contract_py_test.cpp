// The audit contract's Python values, built in the embedded interpreter that this program starts.
#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "python/audit_contract_py.h"

namespace py = pybind11;
namespace vp = vellumdex::python;

namespace {

// The Python exception's type name and message of `call` ("" when nothing was raised).
template <typename F>
std::pair<std::string, std::string> raised_by(F call) {
  // Two kinds of exception can arrive. error_already_set carries an error Python has raised and
  // pybind11 has fetched; builtin_exception is a plain C++ exception, such as py::value_error,
  // that Python has not been told of yet.
  try {
    call();
  } catch (py::error_already_set& e) {
    return {py::str(e.type().attr("__name__")), py::str(e.value())};
  } catch (py::builtin_exception& e) {
    // Sets the interpreter's error indicator from the C++ exception. Building error_already_set on
    // the next line takes that error out again, so type and message can be read as above and no
    // error stays pending for later calls.
    e.set_error();
    py::error_already_set err;
    return {py::str(err.type().attr("__name__")), py::str(err.value())};
  }
  return {"", ""};
}

// The text form of the key list, as in "['id', 'hash']", so one string comparison checks names,
// number and order together.
std::string keys_of(const py::dict& d) { return py::str(py::list(d.attr("keys")())); }

int64_t count(const py::dict& d, const char* key) { return d[key].cast<int64_t>(); }

}  // namespace

// Recomputes each registry hash from the text that the registry function returns, so a text and
// its published hash cannot drift apart unnoticed.
TEST(AuditContractPy, MetadataHashesAreThoseOfTheRegistryTexts) {
  const py::dict meta = vp::audit_contract_metadata_py();
  EXPECT_EQ(keys_of(meta), "['contract_id', 'contract_version', 'contract_fingerprint', 'registries']");
  EXPECT_EQ(meta["contract_id"].cast<std::string>(), "vellumdex.audit_contract");
  EXPECT_EQ(meta["contract_version"].cast<std::string>(), "1");
  // rfind with position 0 can match only at the start, so this is a prefix test; the digest itself
  // is left open.
  EXPECT_EQ(meta["contract_fingerprint"].cast<std::string>().rfind("sha256:", 0), 0u);
  const py::list registries = meta["registries"];
  // Fatal on purpose: the loop below indexes three entries.
  ASSERT_EQ(registries.size(), 3u);
  // Python's own hashlib gives a second opinion that does not depend on the C++ hashing.
  const py::module_ hashlib = py::module_::import("hashlib");
  const char* ids[] = {"vellumdex.audit_registry.v1", "wcag20aa_registry.v1", "section508_html_registry.v1"};
  for (std::size_t i = 0; i < 3; ++i) {
    const py::dict entry = registries[i];
    EXPECT_EQ(keys_of(entry), "['id', 'hash']");
    EXPECT_EQ(entry["id"].cast<std::string>(), ids[i]);
    // The hash covers bytes, so the text is encoded as UTF-8 before hashing. A changed line end or
    // character would give another digest.
    const py::str text = vp::audit_contract_registry_py(ids[i]);
    const std::string digest = hashlib.attr("sha256")(text.attr("encode")("utf-8")).attr("hexdigest")().cast<std::string>();
    EXPECT_EQ(entry["hash"].cast<std::string>(), "sha256:" + digest) << ids[i];
  }
}

TEST(AuditContractPy, RegistryTextKeepsItsLineEndsAndUnknownNamesRaise) {
  const std::string wcag = vp::audit_contract_registry_py("wcag20aa_registry.v1").cast<std::string>();
  EXPECT_NE(wcag.find("\r\n"), std::string::npos);
  // Lookup is exact: other case, a trailing space and the empty name all miss, and the name is
  // echoed unchanged at the end of the message.
  for (const char* name : {"WCAG20AA_REGISTRY.V1", "wcag20aa_registry.v1 ", ""}) {
    EXPECT_EQ(raised_by([&] { vp::audit_contract_registry_py(name); }),
              (std::pair<std::string, std::string>{"ValueError", std::string("unknown audit contract registry: ") + name}));
  }
}

TEST(AuditContractPy, CoverageDictsHoldEveryFieldInOrder) {
  const py::dict wcag = vp::audit_contract_wcag20aa_coverage_py(py::list());
  EXPECT_EQ(keys_of(wcag),
            "['registry_id', 'registry_version', 'wcag_version', 'target_level', 'total_entries', "
            "'success_criteria_total', 'conformance_requirements_total', 'mapped_entry_count', "
            "'mapped_success_criteria_count', 'mapped_conformance_requirement_count', "
            "'implemented_mapped_entry_count', 'implemented_mapped_entry_evaluated_count', "
            "'implemented_mapped_entry_pending_count', 'supporting_only_mapped_entry_count', "
            "'planned_only_mapped_entry_count', 'unmapped_entry_count', 'implemented_mapped_result_counts']");
  // With no findings nothing has been evaluated, so the implemented mapped entries are all
  // pending.
  EXPECT_EQ(count(wcag, "implemented_mapped_entry_pending_count"), 43);
  // Verdicts that never occurred are still present with 0, and the string comparison fixes their
  // order as well.
  EXPECT_EQ(py::str(wcag["implemented_mapped_result_counts"]).cast<std::string>(),
            "{'pass': 0, 'fail': 0, 'warn': 0, 'manual_needed': 0, 'not_applicable': 0, 'unknown': 0}");

  // A tuple here and a list above: the container type of the findings does not matter.
  const py::dict s508 = vp::audit_contract_section508_html_coverage_py(py::tuple());
  EXPECT_EQ(keys_of(s508),
            "['registry_id', 'registry_version', 'profile_id', 'total_entries', 'specific_entries_total', "
            "'inherited_wcag_entries_total', 'mapped_entry_count', 'implemented_mapped_entry_count', "
            "'implemented_mapped_entry_evaluated_count', 'implemented_mapped_entry_pending_count', "
            "'supporting_only_mapped_entry_count', 'planned_only_mapped_entry_count', 'unmapped_entry_count', "
            "'specific_mapped_entry_count', 'specific_implemented_mapped_entry_count', "
            "'specific_implemented_mapped_entry_evaluated_count', 'specific_implemented_mapped_entry_pending_count', "
            "'specific_unmapped_entry_count', 'inherited_wcag_registry_id', "
            "'inherited_wcag_implemented_mapped_entry_count', "
            "'inherited_wcag_implemented_mapped_entry_evaluated_count', 'inherited_wcag_unmapped_entry_count', "
            "'implemented_mapped_result_counts']");
  EXPECT_EQ(count(s508, "total_entries"), 49);
  EXPECT_EQ(s508["inherited_wcag_registry_id"].cast<std::string>(), "wcag20aa_registry.v1");
}

TEST(AuditContractPy, FindingsAreReadFromAnyIterableOfDicts) {
  // Only the first dict yields a pair; its extra key is ignored. The others lack a rule_id, hold
  // one that is not a string, or hold only white space (U+2003 is a Unicode space). Hooked would
  // supply an id through __missing__ on d['rule_id'], yet it is skipped too, so a key must really
  // be stored. The definitions land in the interpreter's main namespace, where the later eval
  // calls find them.
  py::exec(R"(
class Hooked(dict):
    def __missing__(self, key):
        return 'vd.a11y.ids.duplicate_id'
def gen():
    yield {'rule_id': 'vd.a11y.ids.duplicate_id', 'verdict': 'fail', 'other': 1}
    yield {'verdict': 'pass'}
    yield {'rule_id': 7, 'verdict': 'pass'}
    yield {'rule_id': None, 'verdict': 'pass'}
    yield {'rule_id': ' \u2003 ', 'verdict': 'pass'}
    yield Hooked(verdict='pass')
)");
  const auto pairs = vp::rule_verdict_pairs_from_py(py::eval("gen()"));
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (vellumdex::audit_contract::RuleVerdictPair{"vd.a11y.ids.duplicate_id", "fail"}));

  // A generator can be walked only once, so gen() is called afresh.
  const py::dict fail = vp::audit_contract_wcag20aa_coverage_py(py::eval("gen()"));
  // One finding counts once per registry entry its rule maps to: the single 'fail' gives 3
  // evaluated entries and 3 fails.
  EXPECT_EQ(count(fail, "implemented_mapped_entry_evaluated_count"), 3);
  EXPECT_EQ(count(fail["implemented_mapped_result_counts"], "fail"), 3);

  // Ids are kept as given here and trimmed by the summary; a missing verdict is the empty text ("unknown").
  const py::dict unknown = vp::audit_contract_wcag20aa_coverage_py(py::eval("({'rule_id': ' vd.a11y.structure.single_main '},)"));
  EXPECT_EQ(count(unknown["implemented_mapped_result_counts"], "unknown"), 2);
}

TEST(AuditContractPy, BadFindingsRaiseTheirErrors) {
  using Raised = std::pair<std::string, std::string>;
  // Python's own error for iterating an int would be TypeError; callers get ValueError with a
  // fixed message instead.
  EXPECT_EQ(raised_by([] { vp::audit_contract_wcag20aa_coverage_py(py::int_(3)); }),
            (Raised{"ValueError", "findings must be an iterable of mappings with rule_id/verdict"}));
  EXPECT_EQ(raised_by([] { vp::audit_contract_section508_html_coverage_py(py::eval("[[]]")); }),
            (Raised{"ValueError", "findings entries must be dict-like mappings"}));
  // An error raised by the iterable itself, here after one good finding, must reach the caller as
  // it is and not turn into the ValueError above.
  py::exec(R"(
def broken():
    yield {'rule_id': 'vd.a11y.ids.duplicate_id', 'verdict': 'fail'}
    raise KeyError('stop')
)");
  EXPECT_EQ(raised_by([] { vp::audit_contract_wcag20aa_coverage_py(py::eval("broken()")); }).first, "KeyError");
}

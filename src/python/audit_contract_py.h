#pragma once
// The audit contract as Python values: its metadata, its registry texts and the two coverage summaries computed
// from an iterable of finding dicts. Called with the interpreter lock held; errors are raised as Python errors.
#include <pybind11/pybind11.h>

#include <string_view>
#include <vector>

#include "audit/contract/coverage_summary.h"

namespace vellumdex::python {

// {"contract_id", "contract_version", "contract_fingerprint": "sha256:...", "registries": [{"id", "hash"} x3]}.
pybind11::dict audit_contract_metadata_py();

// The registry text with this id, byte for byte; ValueError "unknown audit contract registry: <name>" otherwise.
pybind11::str audit_contract_registry_py(std::string_view name);

pybind11::dict wcag20aa_coverage_summary_to_py(const audit_contract::Wcag20AaCoverageSummary& summary);
pybind11::dict section508_html_coverage_summary_to_py(const audit_contract::Section508HtmlCoverageSummary& summary);

// (rule id, verdict) pairs of an iterable of dicts. Items whose "rule_id" is missing, not a str, or blank are
// skipped; a missing or non-str "verdict" is "". ValueError for a non-iterable or an item that is not a dict;
// errors of the iterator itself propagate.
std::vector<audit_contract::RuleVerdictPair> rule_verdict_pairs_from_py(pybind11::handle findings);

pybind11::dict audit_contract_wcag20aa_coverage_py(pybind11::handle findings);
pybind11::dict audit_contract_section508_html_coverage_py(pybind11::handle findings);

}  // namespace vellumdex::python

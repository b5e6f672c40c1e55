#pragma once
// The accessibility verification report for Python callers: the gate mode checked first, the caller's claim
// evidence and pre-render report read from Python objects, the report built by the audit area and returned as a
// dict. Runs with the interpreter lock held.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "audit/a11y/a11y_verifier.h"
#include "audit/a11y/claim_seeds.h"
#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/a11y/pre_render_findings.h"

namespace vellumdex::python {

// The "diagnostics" of a pre-render report: nothing for a missing or non-dict report or a "diagnostics" that is no
// list (subclasses count); elements that are not dicts are skipped; an item that is missing or not a str reads
// as the empty text. Errors of the lookups themselves are raised.
std::vector<audit::PreRenderDiagnostic> pre_render_diagnostics_from_py(pybind11::handle a11y_report);

// Every claim key, each true only for a real bool True (or NumPy's) two dicts deep; never raises.
audit::ClaimFlags claim_flags_from_py(pybind11::handle claim_evidence);

struct A11yVerifyReportPyInputs {
  std::string html_path;
  std::string css_path;
  std::string mode;  // as the caller wrote it
  std::optional<std::string> render_preview_png_path;
  pybind11::handle a11y_report;     // null or None: absent
  pybind11::handle claim_evidence;  // null or None: absent
  std::optional<audit::PaginationTraceSummary> pagination_summary;
  std::optional<audit::DiagnosticSignals> signals;
};

// ValueError "invalid mode "<quoted>" (expected off|warn|error)" before anything else; a file that cannot be hashed
// raises ValueError with the hashing message.
pybind11::object build_a11y_verify_report_py(const audit::A11yVerifierCoreReport& core,
                                             const A11yVerifyReportPyInputs& inputs);

}  // namespace vellumdex::python

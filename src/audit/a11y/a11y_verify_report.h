#pragma once
// The accessibility verification report ("vellumdex.a11y.verify.v1"): the verifier's core report, the caller's
// inputs and the two audited files laid out as one ordered dictionary, sections in their fixed order.
#include <optional>
#include <string>
#include <vector>

#include "audit/a11y/a11y_report_assembly.h"
#include "audit/a11y/a11y_verifier.h"
#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/value_tree.h"
#include "core/result.h"

namespace vellumdex::audit {

struct A11yVerifyReportInputs {
  std::string html_path;
  std::string css_path;
  std::string mode;  // already normalized: "off", "warn" or "error"
  std::vector<PreRenderDiagnostic> pre_render_diagnostics;
  ClaimFlags claims;
  std::optional<std::string> render_preview_png_path;  // the contrast seed runs only when given
  std::optional<PaginationTraceSummary> pagination_summary;
  std::optional<DiagnosticSignals> signals;
  std::string generated_at;  // the caller's UTC time stamp, ISO-8601 ending in "Z"
};

// The focus-visible seed scans the stylesheet at css_path (an unreadable one is empty). Sections are built in key
// order, so the HTML file is hashed for "target" before anything later is computed and
// a file that cannot be hashed stops the report at its section ("failed to open|read output file for hashing:
// <os text>").
Result<Value> build_a11y_verify_report(const A11yVerifierCoreReport& core, const A11yVerifyReportInputs& inputs);

}  // namespace vellumdex::audit

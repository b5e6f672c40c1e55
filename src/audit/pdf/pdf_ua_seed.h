#pragma once
// The tagging seed check of a finished PDF ("vellumdex.pdf.ua_seed_verify.v1"): seven checks made from the
// structure trace and the reading-order trace of the file, the count of critical failures, and a gate decided in the
// caller's mode. What the traces cannot decide is sent to manual review ("manual_needed").
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "audit/contract/contract_metadata.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// The gate lets critical failures pass unless `mode` is "error" in any ASCII letter case; every other text,
// the empty one included, passes.
bool pdf_ua_seed_mode_blocks(std::string_view mode);

// The result from the two traces as they were built. Their summaries are read tolerantly: a missing or mistyped
// "summary", flag or "total_blocks" reads as False / 0. The warnings of both traces are copied, structure trace
// first. `generated_at_unix_ms` is taken by the caller after the traces.
Value pdf_ua_seed_of_traces(const std::string& pdf_path, const std::string& mode, const Value& structure_trace,
                            const Value& reading_order_trace, std::int64_t generated_at_unix_ms,
                            const audit_contract::AuditContractMetadata& contract);

// Runs the structure trace and then the reading-order trace of the file at `pdf_path` and makes the result with the
// audit contract's metadata. The one error is the structure trace's "failed to read pdf: {reason}"; a file that
// reads but does not load gives a result with a "PDF_PARSE_ERROR" warning from each trace.
std::variant<Value, std::string> verify_pdf_ua_seed(const std::string& pdf_path, const std::string& mode);

}  // namespace vellumdex::audit

/*
 * Walks the field table and copies each present count, zero included, through its member pointer
 * into a dictionary under its key.
 */
#include "audit/pagination_trace_summary.h"

namespace vellumdex::audit {

Value pagination_trace_summary_value(const PaginationTraceSummary& summary) {
  Value out = Value::object();
  for (const PaginationTraceSummaryField& field : kPaginationTraceSummaryFields) {
    if (const auto& count = summary.*field.member) out.set(field.key, Value::integer(*count));
  }
  return out;
}

}  // namespace vellumdex::audit

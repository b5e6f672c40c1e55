/*
 * Builds the dictionary form by walking the two field tables through their member pointers; a flag
 * supplied as false or a count of 0 is still written.
 */
#include "audit/diagnostic_signals.h"

namespace vellumdex::audit {

Value diagnostic_signals_value(const DiagnosticSignals& signals) {
  Value out = Value::object();
  for (const DiagnosticSignalFlagField& field : kDiagnosticSignalFlagFields) {
    if (const auto& flag = signals.*field.member) out.set(field.key, Value::boolean(*flag));
  }
  for (const DiagnosticSignalCountField& field : kDiagnosticSignalCountFields) {
    if (const auto& count = signals.*field.member) out.set(field.key, Value::integer(*count));
  }
  return out;
}

}  // namespace vellumdex::audit

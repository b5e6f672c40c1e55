#pragma once
// Readers and writers of the caller's report inputs as Python objects: the diagnostic signals, the pagination
// trace summary and the single-item dictionary readers the report code uses. Failures raise the Python
// exception as a pybind11 error (TypeError, OverflowError, ValueError), which the binding passes on unchanged.
// A null handle stands for an argument that was not given.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"

namespace vellumdex::python {

// Missing key or None: absent. A Python bool (or NumPy's bool scalar) gives its value; anything else, an int
// included, raises TypeError.
std::optional<bool> py_dict_optional_bool(pybind11::handle dict, std::string_view key);
// Missing key or None: absent. An int (a bool reads 0 or 1) in the signed 64-bit range gives its value; outside
// it raises OverflowError; any other type raises TypeError.
std::optional<std::int64_t> py_dict_optional_i64(pybind11::handle dict, std::string_view key);
// True only when root[first][second] exists through two dicts and is a true bool. Never raises.
bool py_dict_bool_path(pybind11::handle root, std::string_view first, std::string_view second);

// Not given or None: no record. A dict (subclasses included): the fields in order, the first failing key's error
// raised. Anything else raises ValueError "diagnostic_signals must be a dict when supplied".
std::optional<audit::DiagnosticSignals> diagnostic_signals_from_py(pybind11::handle value);
pybind11::dict diagnostic_signals_to_py(const audit::DiagnosticSignals& signals);

// As above, with ValueError "pagination_trace_summary must be a dict when supplied".
std::optional<audit::PaginationTraceSummary> pagination_trace_summary_from_py(pybind11::handle value);
pybind11::dict pagination_trace_summary_to_py(const audit::PaginationTraceSummary& summary);

// A report's time stamp from the host's clock: datetime.now(timezone.utc).isoformat() with "+00:00" written "Z".
std::string utc_time_stamp_py();

}  // namespace vellumdex::python

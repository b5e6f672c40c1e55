#pragma once
// Diagnostic flags and counts that a caller took from an earlier render: fifteen optional fields, eight flags then
// seven signed 64-bit counts. Absent means "not supplied", which differs from false or 0; a signal counts as
// raised only when present and true.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "audit/value_tree.h"

namespace vellumdex::audit {

struct DiagnosticSignals {
  std::optional<bool> page_count_mismatch;
  std::optional<bool> layout_collapse_detected;
  std::optional<bool> pagination_overflow_detected;
  std::optional<bool> token_fragmentation_detected;
  std::optional<bool> typography_wrap_drift_detected;
  std::optional<bool> typography_spacing_drift_detected;
  std::optional<bool> sparse_page_header_omission_detected;
  std::optional<bool> semantic_table_alignment_drift;
  std::optional<std::int64_t> low_coverage_page_count;
  std::optional<std::int64_t> token_fragmentation_block_count;
  std::optional<std::int64_t> wrap_drift_block_count;
  std::optional<std::int64_t> suspicious_char_width_block_count;
  std::optional<std::int64_t> missing_header_cell_count;
  std::optional<std::int64_t> semantic_table_row_risk_count;
  std::optional<std::int64_t> fragmented_table_cell_count;

  bool operator==(const DiagnosticSignals&) const = default;
};

struct DiagnosticSignalFlagField {
  std::string_view key;
  std::optional<bool> DiagnosticSignals::*member;
};
struct DiagnosticSignalCountField {
  std::string_view key;
  std::optional<std::int64_t> DiagnosticSignals::*member;
};

// The flags (fields 1-8) and the counts (fields 9-15), each in field order; the flags all come first.
inline constexpr std::array<DiagnosticSignalFlagField, 8> kDiagnosticSignalFlagFields{{
    {"page_count_mismatch", &DiagnosticSignals::page_count_mismatch},
    {"layout_collapse_detected", &DiagnosticSignals::layout_collapse_detected},
    {"pagination_overflow_detected", &DiagnosticSignals::pagination_overflow_detected},
    {"token_fragmentation_detected", &DiagnosticSignals::token_fragmentation_detected},
    {"typography_wrap_drift_detected", &DiagnosticSignals::typography_wrap_drift_detected},
    {"typography_spacing_drift_detected", &DiagnosticSignals::typography_spacing_drift_detected},
    {"sparse_page_header_omission_detected", &DiagnosticSignals::sparse_page_header_omission_detected},
    {"semantic_table_alignment_drift", &DiagnosticSignals::semantic_table_alignment_drift},
}};
inline constexpr std::array<DiagnosticSignalCountField, 7> kDiagnosticSignalCountFields{{
    {"low_coverage_page_count", &DiagnosticSignals::low_coverage_page_count},
    {"token_fragmentation_block_count", &DiagnosticSignals::token_fragmentation_block_count},
    {"wrap_drift_block_count", &DiagnosticSignals::wrap_drift_block_count},
    {"suspicious_char_width_block_count", &DiagnosticSignals::suspicious_char_width_block_count},
    {"missing_header_cell_count", &DiagnosticSignals::missing_header_cell_count},
    {"semantic_table_row_risk_count", &DiagnosticSignals::semantic_table_row_risk_count},
    {"fragmented_table_cell_count", &DiagnosticSignals::fragmented_table_cell_count},
}};

inline bool signal_raised(const std::optional<bool>& flag) { return flag.value_or(false); }

// The dictionary form: present fields in field order, absent ones left out.
Value diagnostic_signals_value(const DiagnosticSignals& signals);

}  // namespace vellumdex::audit

#pragma once
// The render-time pagination trace: how a finished document was paginated, read from its drawing commands
// alone (layout and transition events, placement boxes, page templates, owner metadata).
#include <cstdint>

#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"
#include "core/command.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

// Builds the trace ("vellumdex.pagination_trace.v1"). Never fails: unreadable events, numbers, owners and boxes
// fall back to their defaults.
Value build_render_time_pagination_trace(const canvas::Document& document, const font::FontRegistry& fonts);
// The same with any text width measure (the registry's is the one renders use).
Value build_render_time_pagination_trace_with_width(const canvas::Document& document, const TraceTextWidth& width);

// Milliseconds of the wall clock since the Unix epoch, truncated; 0 before the epoch.
std::int64_t trace_unix_ms_now();

}  // namespace vellumdex::audit

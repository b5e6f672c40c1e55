#pragma once
// The render-time typography drift trace: every text block of a render checked for signs that the text did not
// come out as authored (a font fallback, words broken into single letters, lines running across most of the page,
// short all-capital labels in a fallback font, implausibly narrow or wide letters). Suspicious blocks are listed
// with their risk codes and summed up.
#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"
#include "core/command.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

// Builds the trace ("vellumdex.typography_drift_trace.v1"); never fails on the document's content.
Value build_render_time_typography_drift_trace(const canvas::Document& document, const font::FontRegistry& fonts);
// The same with any text width measure.
Value build_render_time_typography_drift_trace_with_width(const canvas::Document& document,
                                                          const TraceTextWidth& width);

}  // namespace vellumdex::audit

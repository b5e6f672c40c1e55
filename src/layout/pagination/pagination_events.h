#pragma once
// The records the pagination driver leaves in the command stream for every placement decision and every move
// between frames and pages. Their keys, order and value formats are read back by the render-time traces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/pagination/frame.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::doc_template {

using MetadataPairs = flowable::DiagnosticMetadata;

// The Meta key both event kinds are recorded under.
inline constexpr std::string_view kPaginationEventKey = "__vd_pagination_event";
// The debug-log counter bumped by every transition.
inline constexpr std::string_view kPageBreakCounter = "jit.page_break.trigger";

// The overflow severities of a flowable that was not placed.
inline constexpr std::string_view kSeverityNone = "none";
inline constexpr std::string_view kSeverityFrameAdvance = "frame_advance";
inline constexpr std::string_view kSeverityPageAdvance = "page_advance";
inline constexpr std::string_view kSeverityFatalUnplaceable = "fatal_unplaceable";

// The transition reasons.
inline constexpr std::string_view kTransitionBreakBeforePage = "break_before_page";
inline constexpr std::string_view kTransitionFrameExhausted = "frame_exhausted";
inline constexpr std::string_view kTransitionFlowableSplit = "flowable_split";
inline constexpr std::string_view kTransitionFrameOverflow = "frame_overflow";
inline constexpr std::string_view kTransitionBreakAfterPage = "break_after_page";

// The owner fields copied from a flowable's diagnostic metadata: "" when it holds none of the owner keys,
// otherwise "|owner_selector_b64=…|owner_dom_path_b64=……" (URL-safe base64 without padding).
std::string owner_trace_fields(const MetadataPairs& metadata);

// Where one Frame::add call happened and what it did.
struct LayoutEvent {
  uint64_t source_order = 0;
  uint64_t segment_index = 0;
  std::string_view flowable;
  uint64_t frame_index = 0;
  bool is_last_frame = false;
  bool placed_on_page_before = false;
};

struct TransitionEvent {
  uint64_t from_page = 0;
  uint64_t to_page = 0;
  uint64_t from_frame_index = 0;
  uint64_t to_frame_index = 0;
  std::string_view reason;
  std::string_view flowable;
  uint64_t source_order = 0;
  uint64_t segment_index = 0;
};

// "event=layout|source_order=…|…|placed_h=…" followed by the owner fields; lengths in whole milli-points.
std::string format_layout_event(const LayoutEvent& event, const frame::FrameAddTrace& trace,
                                std::optional<std::string_view> severity, const MetadataPairs& metadata);

// "event=transition|from_page=…|…|segment_index=…" followed by the owner fields.
std::string format_transition_event(const TransitionEvent& event, const MetadataPairs& metadata);

// The compact "jit.page_break" JSON line of a transition for the debug log.
std::string format_page_break_json(const TransitionEvent& event, std::optional<uint64_t> doc_index);

// Records the layout event on the canvas's current page; an absent severity prints as "none".
void emit_pagination_layout_event(canvas::Canvas& canvas, uint64_t source_order, uint64_t segment_index,
                                  std::string_view flowable_name, const MetadataPairs& metadata,
                                  uint64_t frame_index, bool is_last_frame, bool placed_on_page_before,
                                  const frame::FrameAddTrace& trace, std::optional<std::string_view> severity);

// Records the transition event on the canvas's current page, then, with a logger, writes its debug-log line
// and bumps the page-break counter.
void emit_pagination_transition_event(canvas::Canvas& canvas, const debug::DebugLogger* logger,
                                      std::optional<uint64_t> doc_index, uint64_t from_page, uint64_t to_page,
                                      uint64_t from_frame_index, uint64_t to_frame_index, std::string_view reason,
                                      std::string_view flowable_name, const MetadataPairs& metadata,
                                      uint64_t source_order, uint64_t segment_index);

}  // namespace vellumdex::doc_template

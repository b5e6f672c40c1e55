#pragma once
// The records the pagination driver leaves in the command stream for every placement decision and every move
// between frames and pages. Their keys, order and value formats are read back by the render-time traces.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"

namespace vellumdex::doc_template {

using MetadataPairs = std::vector<std::pair<std::string, std::string>>;

// The Meta key both event kinds are recorded under.
inline constexpr std::string_view kPaginationEventKey = "__vd_pagination_event";

// The owner fields copied from a flowable's diagnostic metadata: "" when it holds none of the owner keys,
// otherwise "|owner_selector_b64=…|owner_dom_path_b64=……" (URL-safe base64 without padding).
std::string owner_trace_fields(const MetadataPairs& metadata);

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

// "event=transition|from_page=…|…|segment_index=…" followed by the owner fields.
std::string format_transition_event(const TransitionEvent& event, const MetadataPairs& metadata);

}  // namespace vellumdex::doc_template

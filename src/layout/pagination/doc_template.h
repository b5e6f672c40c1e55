#pragma once
// DocTemplate: the pagination driver. It turns a story of flowables into a paginated Document: page templates
// and their frames, forced breaks, break avoidance through Frame::add, fixed and positioned items below and
// above the flow, and the pagination event records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/debug.h"
#include "core/result.h"
#include "core/types.h"
#include "layout/flowable.h"
#include "layout/pagination/page_cap.h"
#include "layout/pagination/page_template.h"

namespace vellumdex::doc_template {

struct DocTemplate {
  std::optional<uint64_t> doc_index;  // "doc_id" in debug-log lines; null when absent
  std::vector<PageTemplate> page_templates;  // page n uses entry n-1; the last one repeats
  std::vector<flowable::FlowableBox> story;  // in document order
  std::optional<debug::DebugLogger> debug_logger;

  // Paginates the story. Fails with NoPageTemplate when there is no template or a page switch reaches a
  // template without frames, and with FlowableCannotFit when a flowable is not placed in the last frame of a
  // page that holds nothing (or when the page limit is reached).
  Result<canvas::Document> build() &&;
};

// A length for the "flowable cannot fit" text: the Pt as a 32-bit float in its shortest round-trip digits,
// plain notation, no fraction part when whole (600, 523.28).
std::string format_error_length(Pt value);

// "{name} size={w}x{h}pt frame={fw}x{fh}pt break_inside={} break_before={} break_after={}".
std::string format_cannot_fit_text(std::string_view name, Size wrapped, Size frame,
                                   const flowable::Pagination& pagination);

}  // namespace vellumdex::doc_template

namespace vellumdex {
using doc_template::DocTemplate;
}

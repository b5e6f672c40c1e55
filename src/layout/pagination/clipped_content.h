#pragma once
// Content that can be neither split nor moved to a page where it fits (a huge image, an SVG, a fixed box taller
// than the page) is drawn past the page's bottom edge as a last resort. That is never silent: one line on standard
// error names it, and one event goes to the document's debug log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/debug.h"
#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

struct ClippedContent {
  std::optional<uint64_t> doc_index;
  uint64_t page = 0;
  std::string_view name;                      // the flowable's debug name (for the log event)
  const DiagnosticMetadata* metadata = nullptr;  // where it came from, when known
  std::string element;                        // how the line names it when its metadata holds no selector
  Pt height;                                  // its height
  Pt room;                                    // the height the page offered it
  bool repeats = false;                       // it stands in a fixed box, drawn again on every page
};

// "[vellumdex][layout] doc 0: page 3: div.chart is 900.0pt tall but the page offers 700.0pt: ...": the content named
// by its element's selector, else by `element`, else in plain words of its kind ("an image").
std::string clipped_content_line(const ClippedContent& c);
// {"type":"layout.content_clipped","doc_id":0,"page":3,"flowable":"...","height":900.0,"room":700.0}
std::string clipped_content_json(const ClippedContent& c);
// Writes the line to standard error and the event to the log (when there is one).
void report_clipped_content(const ClippedContent& c, const debug::DebugLogger* logger);

// Content a fixed box handed on to the next page, where the box is drawn again and would hand it on once more,
// page after page: it is left out instead. `element` names it (element_name).
// "[vellumdex][layout] doc 0: page 1: a box in div.banner would go on to the next page from a fixed box, which every
// page draws again: it is cut at the page's bottom edge"
std::string repeated_content_line(std::optional<uint64_t> doc_index, uint64_t page, std::string_view element);
// {"type":"layout.repeated_content_cut","doc_id":0,"page":1,"element":"..."}; both written as above.
void report_repeated_content(std::optional<uint64_t> doc_index, uint64_t page, std::string_view element,
                             const debug::DebugLogger* logger);

}  // namespace vellumdex::flowable

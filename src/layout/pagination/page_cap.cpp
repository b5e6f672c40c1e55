/*
 * Refuses a height or offset that would by itself run to the page cap, found by one integer
 * division before anything is cut. Both checks answer false and leave an error in a thread-local
 * slot, which the first breach fills and later ones leave alone. take_page_cap_breach has to run
 * on the same thread to collect it; until then the error stays, even into that thread's next
 * build.
 */
#include "layout/pagination/page_cap.h"

#include "layout/pagination/element_names.h"
#include "layout/pagination/frame.h"

namespace vellumdex::doc_template {

namespace {
const std::string kLimit = "the limit of " + std::to_string(kMaxPagesPerRender) + " pages per render";
thread_local std::optional<VellumDexError> tls_breach;
}  // namespace

VellumDexError page_cap_error(std::string_view what) {
  return VellumDexError::refused(std::string(what) + " reached " + kLimit +
                                 ": split the document into several renders");
}

bool given_height_within_page_cap(Pt height, const flowable::Flowable* box, std::string_view unnamed) {
  const std::optional<Pt> page = frame::splitting_frame_height();
  if (!page || !(*page > Pt::zero()) || !(height > Pt::zero())) return true;
  // Whole pages of the frame's height that the height fills; compared in milli-points, which cannot overflow.
  const int64_t pages = height.to_millis() / page->to_millis();
  // The division rounds down: with a 700pt frame, 69,999,999pt gives 99,999 and passes, while
  // 70,000,000pt gives 100,000 and is refused.
  if (pages < static_cast<int64_t>(kMaxPagesPerRender)) return true;
  if (!tls_breach) {
    // Said in the CSS the author wrote: which element, its height, and what to change.
    tls_breach = VellumDexError::refused(flowable::element_of_box(box, unnamed) + " has a height of " +
                                         std::to_string(height.to_millis() / 1000) + "pt, past " + kLimit +
                                         ": give it a smaller height or max-height");
  }
  return false;
}

bool carried_offset_within_page_cap(Pt below, Pt room, std::string_view name, Pt offset) {
  if (!(room > Pt::zero()) || !(below > Pt::zero())) return true;
  const int64_t pages = below.to_millis() / room.to_millis();
  if (pages < static_cast<int64_t>(kMaxPagesPerRender)) return true;
  if (!tls_breach) {
    tls_breach = VellumDexError::refused(std::string(name) + " has an offset of " +
                                         std::to_string(offset.to_millis() / 1000) + "pt, past " + kLimit +
                                         ": give it a smaller offset");
  }
  return false;
}

std::optional<VellumDexError> take_page_cap_breach() {
  std::optional<VellumDexError> out = std::move(tls_breach);
  // Moving from an optional leaves it engaged, so without this the next call would return a
  // moved-from error and later breaches would go unrecorded.
  tls_breach.reset();
  return out;
}

}  // namespace vellumdex::doc_template

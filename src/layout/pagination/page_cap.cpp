#include "layout/pagination/page_cap.h"

#include "layout/pagination/element_names.h"
#include "layout/pagination/frame.h"

namespace vellumdex::doc_template {

std::string page_cap_text(std::string_view what) {
  return std::string(what) + " reached the limit of " + std::to_string(kMaxPagesPerRender) + " pages per render";
}

namespace {
thread_local std::optional<std::string> tls_breach;
}  // namespace

bool given_height_within_page_cap(Pt height, const flowable::Flowable* box, std::string_view unnamed) {
  const std::optional<Pt> page = frame::splitting_frame_height();
  if (!page || !(*page > Pt::zero()) || !(height > Pt::zero())) return true;
  // Whole pages of the frame's height that the height fills; compared in milli-points, which cannot overflow.
  const int64_t pages = height.to_millis() / page->to_millis();
  if (pages < static_cast<int64_t>(kMaxPagesPerRender)) return true;
  if (!tls_breach) {
    tls_breach = page_cap_text(flowable::element_of_box(box, unnamed) + " of given height " +
                               std::to_string(height.to_millis() / 1000) + "pt");
  }
  return false;
}

std::optional<std::string> take_page_cap_breach() {
  std::optional<std::string> out = std::move(tls_breach);
  tls_breach.reset();
  return out;
}

}  // namespace vellumdex::doc_template

#include "layout/story_premeasure.h"

#include <algorithm>

#include "layout/parallel_measure.h"
#include "layout/table_debug.h"

namespace vellumdex::flowable {
namespace {

// The first window is a few pages of prose; each window after it doubles, up to a bound that keeps the line
// layouts held ahead of placement small.
constexpr size_t kFirstWindow = 64;
constexpr size_t kMaxWindow = 512;

}  // namespace

StoryPremeasure::StoryPremeasure(const std::vector<PageTemplate>& templates) : window_(kFirstWindow) {
  // With the table debug lines on, tables are measured only in order, so that their lines stay as they were.
  if (table_debug_enabled()) return;
  std::optional<Size> frame;
  for (const PageTemplate& t : templates) {
    for (const Rect& r : t.frames) {
      if (!frame) frame = Size{r.width, r.height};
      if (r.width != frame->width) return;
    }
  }
  frame_ = frame;
}

void StoryPremeasure::taken(const Flowable& current, const std::deque<FlowableBox>& queue) {
  if (ahead_ > 0) {
    --ahead_;
    return;
  }
  if (!frame_) return;
  const size_t count = std::min(window_, queue.size() + 1);
  ahead_ = count - 1;
  if (count < kParallelMeasureThreshold) return;
  window_ = std::min(window_ * 2, kMaxWindow);
  const Size frame = *frame_;
  // A failure here is met again, and reported, when the flowable is placed.
  (void)measure_on_pool(count, [&](size_t k) {
    const Flowable& f = k == 0 ? current : *queue[k - 1];
    (void)f.wrap(frame.width, frame.height);
  });
}

}  // namespace vellumdex::flowable

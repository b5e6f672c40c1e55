#pragma once
// Measuring the story ahead of pagination: the flowables about to be placed are wrapped on the worker pool, a
// window at a time, at the width every frame has, so that placing them in order finds their line layouts in
// their caches. While one window is placed, the next one is measured in the background. Only caches fill; what
// each flowable measures, and so the pages, is the same as without it.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/pagination/page_template.h"

namespace vellumdex::flowable {

class StoryPremeasure {
 public:
  // Measures ahead only when every frame of every template has one width: story flowables are then always
  // wrapped at that width, so the work ahead is work placement would do.
  explicit StoryPremeasure(const std::vector<PageTemplate>& templates);
  // Waits for a window still being measured: its flowables may be destroyed right after.
  ~StoryPremeasure();
  StoryPremeasure(const StoryPremeasure&) = delete;
  StoryPremeasure& operator=(const StoryPremeasure&) = delete;

  // Called with the flowable just taken from the front of the queue and what is left of the queue. When the
  // taken one was not measured ahead, measures it and the next window of the queue (when that is long enough to
  // pay), waiting until they are done. Either way, a window that starts it ends with the next window of the
  // queue handed to the pool, measured while this one is placed.
  void taken(const Flowable& current, const std::deque<FlowableBox>& queue);

  struct Background;

 private:
  // Hands queue[from, from + window) to the pool when it is long enough to pay.
  void start_next(const std::deque<FlowableBox>& queue, size_t from);
  // Returns once the background window is measured, measuring here what no worker has taken yet.
  void finish_background();

  std::optional<Size> frame_;  // the one frame width and the first frame's height
  size_t ahead_ = 0;          // how many flowables at the front of the queue are measured
  size_t window_;
  // The window measured in the background: the flowables right after the ones measured ahead, still in the
  // queue until it is finished.
  std::shared_ptr<Background> background_;
};

}  // namespace vellumdex::flowable

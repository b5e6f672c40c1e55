#pragma once
// Measuring the story ahead of pagination: the flowables about to be placed are wrapped on the worker pool, a
// window at a time, at the width every frame has, so that placing them in order finds their line layouts in
// their caches. Only caches fill; what each flowable measures, and so the pages, is the same as without it.
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/page_template.h"

namespace vellumdex::flowable {

class StoryPremeasure {
 public:
  // Measures ahead only when every frame of every template has one width: story flowables are then always
  // wrapped at that width, so the work ahead is work placement would do.
  explicit StoryPremeasure(const std::vector<PageTemplate>& templates);

  // Called with the flowable just taken from the front of the queue and what is left of the queue. When the
  // taken one was not measured ahead, measures it and the next window of the queue (when that is long enough to
  // pay), waiting until they are done.
  void taken(const Flowable& current, const std::deque<FlowableBox>& queue);

 private:
  std::optional<Size> frame_;  // the one frame width and the first frame's height
  size_t ahead_ = 0;          // how many flowables at the front of the queue are measured
  size_t window_;
};

}  // namespace vellumdex::flowable

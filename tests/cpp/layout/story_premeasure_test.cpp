// Measuring the story ahead: every flowable reached in the queue was measured exactly once before it is placed,
// with the pool at one thread and at many (the next window measured in the background while one is placed), and
// a paginator that stops early leaves no window measuring flowables that are gone.
#include "layout/pagination/story_premeasure.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "fake_flowable.h"

namespace vellumdex::flowable {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

std::vector<PageTemplate> one_frame() {
  return {PageTemplate{"Page1", {Rect{pt(50), pt(50), pt(400), pt(700)}}, Size{pt(500), pt(800)}, nullptr}};
}

struct Story {
  std::deque<FlowableBox> queue;
  std::vector<std::shared_ptr<fakes::FakeCalls>> calls;
  explicit Story(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      auto b = std::make_unique<fakes::FakeBlock>("b" + std::to_string(i), pt(400), pt(20));
      calls.push_back(b->calls());
      queue.push_back(std::move(b));
    }
  }
};

// Takes every flowable in order, as the paginator does, and records how often each was wrapped when taken.
std::vector<int> wraps_when_taken(size_t n) {
  Story story(n);
  StoryPremeasure premeasure(one_frame());
  std::vector<int> seen;
  while (!story.queue.empty()) {
    FlowableBox f = std::move(story.queue.front());
    story.queue.pop_front();
    premeasure.taken(*f, story.queue);
    seen.push_back(story.calls[seen.size()]->wrap);
  }
  return seen;
}

TEST(StoryPremeasure, EveryFlowableIsMeasuredOnceBeforeItIsTakenAtAnyThreadCount) {
  // Windows of 64, 128 and 256 cover 448; the last one starts at 192 and holds the rest.
  const std::vector<int> all_once(300, 1);
  {
    const tbb::global_control only_one(tbb::global_control::max_allowed_parallelism, 1);
    EXPECT_EQ(wraps_when_taken(300), all_once);
  }
  for (int threads : {2, 8}) {
    tbb::task_arena arena(threads);
    for (int round = 0; round < 20; ++round) {
      EXPECT_EQ(arena.execute([] { return wraps_when_taken(300); }), all_once) << threads << " threads";
    }
  }
  // A tail shorter than it pays to measure ahead is left to placement.
  std::vector<int> tail(64 + 20, 1);
  std::fill(tail.begin() + 64, tail.end(), 0);
  tbb::task_arena arena(8);
  EXPECT_EQ(arena.execute([] { return wraps_when_taken(64 + 20); }), tail);
}

TEST(StoryPremeasure, StoppingWithAWindowInTheBackgroundLeavesItSettled) {
  tbb::task_arena arena(8);
  for (int round = 0; round < 50; ++round) {
    arena.execute([] {
      auto story = std::make_unique<Story>(400);
      std::optional<StoryPremeasure> premeasure(std::in_place, one_frame());
      FlowableBox first = std::move(story->queue.front());
      story->queue.pop_front();
      premeasure->taken(*first, story->queue);
      // The paginator stops here (an error): the window behind the first one is waited for or never started.
      premeasure.reset();
      std::vector<std::shared_ptr<fakes::FakeCalls>> calls = story->calls;
      story.reset();
      // Nothing measures the flowables after they are gone.
      std::vector<int> settled;
      for (const auto& c : calls) settled.push_back(c->wrap);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i]->wrap, settled[i]) << i;
      for (size_t i = 64; i < 64 + 128; ++i) EXPECT_LE(calls[i]->wrap, 1) << i;
      for (size_t i = 64 + 128; i < 400; ++i) EXPECT_EQ(calls[i]->wrap, 0) << i;
    });
  }
}

}  // namespace
}  // namespace vellumdex::flowable

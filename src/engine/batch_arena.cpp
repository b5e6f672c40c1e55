#include "engine/batch_arena.h"

#include <tbb/info.h>
#include <tbb/task_arena.h>

#include <algorithm>

namespace vellumdex::engine {

void run_in_batch_arena(size_t threads, const std::function<void()>& work) {
  const int slots = static_cast<int>(std::clamp<size_t>(threads, 1, 4096));
  if (slots == tbb::info::default_concurrency()) {
    // Never destroyed: worker threads must not be waited for while the process exits.
    static tbb::task_arena* const kept = [] {
      auto* arena = new tbb::task_arena(tbb::info::default_concurrency());
      arena->initialize();
      return arena;
    }();
    kept->execute(work);
    return;
  }
  tbb::task_arena arena(slots);
  arena.execute(work);
}

}  // namespace vellumdex::engine

#pragma once
// The arena the parallel batches render in, apart from the calling thread's own.
#include <cstddef>
#include <functional>

namespace vellumdex::engine {

// Runs `work` in an arena of `threads` slots that is not the calling thread's. The arena of the machine's
// default size is made once and kept: the pool's worker threads then stay alive between batches (a batch that
// made and dropped the only arena in use released them, and every batch started new threads whose per-thread
// caches were cold). Other sizes (a caller that limits its own arena) get an arena of their own.
void run_in_batch_arena(size_t threads, const std::function<void()>& work);

}  // namespace vellumdex::engine

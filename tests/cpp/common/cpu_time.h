#pragma once
// CPU seconds used so far, by the whole process or by the calling thread. A guard against runaway work bounds these
// (with a wide margin), never wall time: on a busy machine a test waits for a core as long as the machine makes it
// wait, while the work it does stays the same.
#include <time.h>

namespace vellumdex::testing_support {

inline double cpu_seconds(clockid_t clock) {
  timespec ts{};
  ::clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Work on the pool counts too.
inline double process_cpu_seconds() { return cpu_seconds(CLOCK_PROCESS_CPUTIME_ID); }

// Only this thread's work: the right measure when the work runs on the calling thread, since idle pool threads of
// earlier tests may still spin a little.
inline double thread_cpu_seconds() { return cpu_seconds(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace vellumdex::testing_support

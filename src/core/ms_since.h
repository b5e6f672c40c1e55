#pragma once
// How the perf spans are timed: milliseconds from a start to now on the steady clock.
#include <chrono>

namespace vellumdex::perf {

inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace vellumdex::perf

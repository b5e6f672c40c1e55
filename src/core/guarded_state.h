#pragma once
// A value behind a mutex that remembers when an operation threw while holding the lock. Such a state may be
// half-changed, so from then on it is "broken": every later operation is skipped.
#include <mutex>
#include <utility>

namespace vellumdex {

template <typename T>
class GuardedState {
 public:
  template <typename... Args>
  explicit GuardedState(Args&&... args) : value_(std::forward<Args>(args)...) {}

  GuardedState(const GuardedState&) = delete;
  GuardedState& operator=(const GuardedState&) = delete;

  // Runs `op(value)` under the lock. Returns false without running it when the state is broken; when `op` throws,
  // the exception stops here, the state becomes broken and false is returned.
  template <typename Op>
  bool with(Op&& op) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (broken_) return false;
    try {
      std::forward<Op>(op)(value_);
      return true;
    } catch (...) {
      broken_ = true;
      return false;
    }
  }

  bool broken() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
  }

  // Direct access for the owner's destructor, when no other thread can reach the state any more.
  T& value_without_lock() { return value_; }

 private:
  mutable std::mutex mutex_;
  bool broken_ = false;
  T value_;
};

}  // namespace vellumdex

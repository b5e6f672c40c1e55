#pragma once
// A bounded multi-producer, single-consumer queue: send blocks while it is full, receive blocks while it is
// empty. Either end can close it. Closing the sending side lets the receiver drain what is queued and then see
// the end; closing the receiving side drops what is queued and makes every later (and every blocked) send fail,
// so producers never wait on a receiver that has gone.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace vellumdex::channel {

template <typename T>
class BoundedChannel {
 public:
  // A capacity of 0 is taken as 1: a channel that can hold nothing would block every send forever.
  explicit BoundedChannel(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}
  BoundedChannel(const BoundedChannel&) = delete;
  BoundedChannel& operator=(const BoundedChannel&) = delete;

  // Queues the value, waiting for room. False (the value dropped) once the receiving side is closed, or once
  // the sending side was closed.
  bool send(T value) {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [&] { return queue_.size() < capacity_ || receiver_closed_ || sender_closed_; });
    if (receiver_closed_ || sender_closed_) return false;
    queue_.push_back(std::move(value));
    not_empty_.notify_one();
    return true;
  }

  // The oldest value, waiting for one; none when the queue is empty and the sending side is closed.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return !queue_.empty() || sender_closed_ || receiver_closed_; });
    if (queue_.empty() || receiver_closed_) return std::nullopt;
    T value = std::move(queue_.front());
    queue_.pop_front();
    not_full_.notify_one();
    return value;
  }

  // No more sends: the receiver gets what is queued, then the end.
  void close_sender() {
    std::lock_guard lock(mutex_);
    sender_closed_ = true;
    not_empty_.notify_all();
    not_full_.notify_all();
  }

  // The receiver has gone: what is queued is dropped, blocked and later sends fail at once.
  void close_receiver() {
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex_);
      receiver_closed_ = true;
      dropped.swap(queue_);
      not_full_.notify_all();
      not_empty_.notify_all();
    }
    // `dropped` is destroyed outside the lock: values may be large.
  }

  size_t capacity() const { return capacity_; }

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable not_full_;
  std::condition_variable not_empty_;
  std::deque<T> queue_;
  bool sender_closed_ = false;
  bool receiver_closed_ = false;
};

}  // namespace vellumdex::channel

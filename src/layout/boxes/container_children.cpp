// The children of a block container: a shared store, the runs of it that copies and split parts hold, and a memo
// of the children's heights kept with the store, so that each part of a long container measures in time bounded by
// what it lays out rather than by everything after it. Long runs of children are measured on the worker pool.
#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include "layout/boxes/container_flowable.h"
#include "layout/pagination/parallel_measure.h"
#include "layout/table_debug.h"

namespace vellumdex::flowable {

namespace {

// Running sums are kept in milli-points and stop growing here, far above any page.
constexpr int64_t kPrefixCap = std::numeric_limits<int64_t>::max() / 4;

// Heights memoised per measuring size: a container is measured at few sizes, so a handful of entries suffices.
constexpr size_t kMemoSizes = 4;

}  // namespace

struct FlowableList::Store {
  explicit Store(std::vector<FlowableBox> list) : items(std::move(list)) {}

  std::vector<FlowableBox> items;

  // Running in-flow heights at one measuring size: prefix[i] is the sum over children [0, i). Grows on demand.
  struct Heights {
    int64_t key_width = 0;
    int64_t key_height = 0;
    std::vector<int64_t> prefix{0};
  };

  // The per-child facts that do not depend on the size, filled on first use under `mu`.
  void ensure_flags() const {
    if (flags_ready) return;
    const size_t n = items.size();
    in_flow.resize(n);
    forced_before.assign(n + 1, 0);
    forced_after.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      const bool flows = !items[i]->out_of_flow();
      in_flow[i] = flows ? 1 : 0;
      const Pagination p = flows ? items[i]->pagination() : Pagination{};
      forced_before[i + 1] = forced_before[i] + (flows && break_forces_page(p.break_before) ? 1 : 0);
      forced_after[i + 1] = forced_after[i] + (flows && break_forces_page(p.break_after) ? 1 : 0);
    }
    flags_ready = true;
  }

  // The running heights at this size, measured at least up to child `end`.
  const Heights& heights(Pt avail_w, Pt avail_h, size_t end) const {
    const int64_t kw = avail_w.to_millis();
    const int64_t kh = avail_h.to_millis();
    Heights* entry = nullptr;
    for (Heights& h : memo) {
      if (h.key_width == kw && h.key_height == kh) entry = &h;
    }
    if (!entry) {
      if (memo.size() >= kMemoSizes) memo.erase(memo.begin());
      memo.push_back(Heights{kw, kh, {0}});
      entry = &memo.back();
    }
    std::vector<int64_t>& prefix = entry->prefix;
    auto append = [&](int64_t h) {
      prefix.push_back(std::clamp(prefix.back() + std::clamp(h, -kPrefixCap, kPrefixCap), -kPrefixCap, kPrefixCap));
    };
    const size_t from = prefix.size() - 1;
    if (end > from && measure_in_parallel(from, end)) {
      // Each child is measured alone at the same size, so the heights are those of measuring in order; they
      // are summed in order.
      std::vector<int64_t> measured(end - from, 0);
      const std::optional<MeasureFailure> failure = measure_on_pool(measured.size(), [&](size_t k) {
        if (in_flow[from + k]) measured[k] = items[from + k]->wrap(avail_w, avail_h).height.to_millis();
      });
      const size_t done = failure ? failure->index : measured.size();
      for (size_t k = 0; k < done; ++k) append(measured[k]);
      if (failure) std::rethrow_exception(failure->error);
    }
    while (prefix.size() <= end) {
      const size_t i = prefix.size() - 1;
      append(in_flow[i] ? items[i]->wrap(avail_w, avail_h).height.to_millis() : 0);
    }
    return *entry;
  }

  // Whether children [from, end) are worth measuring on the pool: enough in-flow ones to pay for the hand-over.
  // With the table debug lines on, tables inside are measured in order so their lines come in document order.
  bool measure_in_parallel(size_t from, size_t end) const {
    if (end - from < kParallelMeasureThreshold || table_debug_enabled()) return false;
    size_t flowing = 0;
    for (size_t i = from; i < end && flowing < kParallelMeasureThreshold; ++i) flowing += in_flow[i];
    return flowing >= kParallelMeasureThreshold;
  }

  mutable std::mutex mu;
  mutable bool flags_ready = false;
  mutable std::vector<uint8_t> in_flow;
  mutable std::vector<int64_t> forced_before;  // running counts of in-flow children with a forced break before
  mutable std::vector<int64_t> forced_after;   // ... and after
  mutable std::vector<Heights> memo;
};

FlowableList::FlowableList(std::vector<FlowableBox> items) {
  end_ = items.size();
  if (end_ > 0) store_ = std::make_shared<const Store>(std::move(items));
  find_edge_breaks();
}

void FlowableList::find_edge_breaks() {
  // Each child found its own edges when its list was made, so asking it is cheap however deep the nesting.
  const std::optional<size_t> first = first_in_flow();
  if (!first) return;
  const size_t last = *last_in_flow();
  if (const BreakAfter b = (*this)[*first].pagination().break_before; break_forces_page(b)) edges_.before = b;
  if (const BreakAfter a = (*this)[last].pagination().break_after; break_forces_page(a)) edges_.after = a;
}

std::optional<size_t> FlowableList::first_in_flow() const {
  const size_t n = size();
  for (size_t i = 0; i < n; ++i) {
    if (!(*this)[i].out_of_flow()) return i;
  }
  return std::nullopt;
}

std::optional<size_t> FlowableList::last_in_flow() const {
  for (size_t i = size(); i > 0; --i) {
    if (!(*this)[i - 1].out_of_flow()) return i - 1;
  }
  return std::nullopt;
}

FlowableList FlowableList::replaced(size_t i, FlowableBox with) const {
  if (i == 0) return slice(1, size(), std::move(with), nullptr);
  if (i + 1 == size()) return slice(0, i, nullptr, std::move(with));
  // Rare (out-of-flow children around the replaced one): the children are copied into a list of their own.
  std::vector<FlowableBox> items;
  items.reserve(size());
  for (size_t k = 0; k < size(); ++k) items.push_back(k == i ? std::move(with) : (*this)[k].clone_box());
  return FlowableList(std::move(items));
}

const Flowable& FlowableList::operator[](size_t i) const {
  if (head_) {
    if (i == 0) return *head_;
    --i;
  }
  if (i < end_ - begin_) return *store_->items[begin_ + i];
  return *tail_;
}

std::shared_ptr<const Flowable> FlowableList::shared(size_t i) const {
  if (head_) {
    if (i == 0) return head_;
    --i;
  }
  // The store owns the child; the handle keeps the store alive.
  if (i < end_ - begin_) return std::shared_ptr<const Flowable>(store_, store_->items[begin_ + i].get());
  return tail_;
}

FlowableList FlowableList::slice(size_t from, size_t to, FlowableBox head, FlowableBox tail) const {
  FlowableList out;
  const size_t lead = head_ ? 1 : 0;
  const size_t run = end_ - begin_;
  if (from == 0 && head_ && to > 0) out.head_ = head_;
  if (head) out.head_ = std::shared_ptr<const Flowable>(std::move(head));
  const size_t a = std::clamp(from, lead, lead + run) - lead;
  const size_t b = std::clamp(to, lead, lead + run) - lead;
  if (a < b) {
    out.store_ = store_;
    out.begin_ = begin_ + a;
    out.end_ = begin_ + b;
  }
  if (tail_ && to > lead + run && from <= lead + run) out.tail_ = tail_;
  if (tail) out.tail_ = std::shared_ptr<const Flowable>(std::move(tail));
  out.find_edge_breaks();
  return out;
}

FlowableList::Extent FlowableList::measure(Pt avail_w, Pt avail_h) const {
  // The in-flow children in order: the head, the run's in-flow children, the tail. Each forced break before a
  // child but the first, and after a child but the last, counts.
  int64_t height = 0;
  int64_t breaks = 0;
  bool any = false;
  int64_t first_before = 0;
  int64_t last_after = 0;
  auto add_part = [&](const Flowable& f) {
    if (f.out_of_flow()) return;
    const Pagination p = f.pagination();
    const int64_t b = break_forces_page(p.break_before) ? 1 : 0;
    const int64_t a = break_forces_page(p.break_after) ? 1 : 0;
    height += f.wrap(avail_w, avail_h).height.to_millis();
    breaks += b + a;
    if (!any) first_before = b;
    any = true;
    last_after = a;
  };
  if (head_) add_part(*head_);
  if (end_ > begin_) {
    const std::lock_guard<std::mutex> lock(store_->mu);
    store_->ensure_flags();
    const Store::Heights& h = store_->heights(avail_w, avail_h, end_);
    height += h.prefix[end_] - h.prefix[begin_];
    breaks += store_->forced_before[end_] - store_->forced_before[begin_];
    breaks += store_->forced_after[end_] - store_->forced_after[begin_];
    size_t first = begin_;
    while (first < end_ && !store_->in_flow[first]) ++first;
    if (first < end_) {
      if (!any) first_before = store_->forced_before[first + 1] - store_->forced_before[first];
      any = true;
      size_t last = end_ - 1;
      while (!store_->in_flow[last]) --last;
      last_after = store_->forced_after[last + 1] - store_->forced_after[last];
    }
  }
  if (tail_) add_part(*tail_);
  if (any) breaks -= first_before + last_after;
  return Extent{Pt::from_millis(height), breaks};
}

Pt FlowableList::child_height(size_t i, Pt avail_w, Pt avail_h) const {
  const Flowable& child = (*this)[i];
  if (child.out_of_flow()) return Pt{};
  const size_t lead = head_ ? 1 : 0;
  if ((head_ && i == 0) || i >= lead + (end_ - begin_)) return child.wrap(avail_w, avail_h).height;
  const size_t at = begin_ + (i - lead);
  const std::lock_guard<std::mutex> lock(store_->mu);
  store_->ensure_flags();
  const Store::Heights& h = store_->heights(avail_w, avail_h, at + 1);
  return Pt::from_millis(h.prefix[at + 1] - h.prefix[at]);
}

}  // namespace vellumdex::flowable

/*
 * Keeps a stack of values for each named counter: a reset pushes a scope, increments and sets
 * change the innermost value, and closing a level pops what is deeper. counters_ holds the stacks,
 * open_ the order in which resets opened scopes, and undo_ the earlier stacks that a Trial puts
 * back. A reversed counter without a start value needs its subtree scanned first, since its reset
 * must be in place before the element's increments and sets are applied.
 */
#include "html/counters.h"

#include <limits>

namespace vellumdex::html {

namespace {

using style::ComputedStyle;
using style::CounterMutation;
using style::DisplayMode;

// The sum is made unsigned because signed overflow is undefined in C++: 2147483647 + 1 gives
// -2147483648.
int32_t wrapping_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t saturating_add(int32_t a, int32_t b) {
  const int64_t s = int64_t{a} + b;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

// The lowest value has no positive counterpart in 32 bits, so -2147483648 becomes 2147483647.
int32_t saturating_negate(int32_t v) {
  return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

bool names(const std::vector<CounterMutation>& list, std::string_view name) {
  for (const auto& m : list) {
    if (m.name == name) return true;
  }
  return false;
}

// The value of the last entry for the name; the list must name it.
int32_t last_value(const std::vector<CounterMutation>& list, std::string_view name) {
  int32_t v = 0;
  for (const auto& m : list) {
    if (m.name == name) v = m.value;
  }
  return v;
}

int32_t negated_increments(const ComputedStyle& style, std::string_view name) {
  int32_t sum = 0;
  for (const auto& m : style.counter_increment) {
    if (m.name == name) sum = saturating_add(sum, saturating_negate(m.value));
  }
  return sum;
}

// In the scan a display: contents element adds nothing of its own, yet its children are still
// walked.
bool is_rendered(const ComputedStyle& style) {
  return style.display != DisplayMode::None && style.display != DisplayMode::Contents;
}

}  // namespace

// Records are undone newest first, so a counter changed from 3 to 4 to 5 goes back to 4 and then
// to 3. Stopping at mark_ leaves the records of an enclosing trial for that trial to undo.
CounterState::Trial::~Trial() {
  std::vector<Undo>& undo = state_.undo_;
  while (undo.size() > mark_) {
    Undo& u = undo.back();
    if (u.before) {
      state_.counters_[u.name] = std::move(*u.before);
    } else {
      state_.counters_.erase(u.name);
    }
    undo.pop_back();
  }
  // A trial only opens scopes (content of its own, no children ends inside it).
  if (state_.open_.size() > open_mark_) state_.open_.resize(open_mark_);
  --state_.trials_;
}

// Must run before counters_[name], which would create the entry and make a new counter look like
// an old one. Outside a trial nothing is recorded, so undo_ does not grow.
void CounterState::remember(const std::string& name) {
  if (trials_ == 0) return;
  const auto found = counters_.find(name);
  undo_.push_back(Undo{name, found == counters_.end() ? std::nullopt : std::optional(found->second)});
}

void CounterState::increment(const std::string& name, int32_t delta) {
  remember(name);
  Counter& c = counters_[name];
  if (c.values.empty()) {
    c.values.push_back(0);
    // Level 0 is deeper than no level, so this scope needs no entry in open_ and is never closed
    // by close_scopes_deeper_than.
    c.levels.push_back(0);
  }
  c.values.back() = wrapping_add(c.values.back(), delta);
}

void CounterState::push(const std::string& name, int32_t value, uint32_t level) {
  remember(name);
  Counter& c = counters_[name];
  // A scope taken over already stands at this level, so the stack grows no deeper and open_ gets
  // no second entry. Two resets of one name on the same element also end here, and the later value
  // wins.
  if (!c.levels.empty() && c.levels.back() == level) {
    c.values.back() = value;
    return;
  }
  c.values.push_back(value);
  c.levels.push_back(level);
  open_.push_back(OpenScope{level, name});
}

void CounterState::set(const std::string& name, int32_t value) {
  remember(name);
  Counter& c = counters_[name];
  if (c.values.empty()) {
    c.values.push_back(value);
    c.levels.push_back(0);
  } else {
    c.values.back() = value;
  }
}

void CounterState::close_scopes_deeper_than(uint32_t level) {
  // With scopes open at levels 1, 2 and 3, closing deeper than 1 drops 3, then 2, and stops at the
  // first that stays.
  while (!open_.empty() && open_.back().level > level) {
    const auto found = counters_.find(open_.back().name);
    // The counter's own innermost level is checked too, so that an entry in open_ cannot pop an
    // outer scope that is to stay.
    if (found != counters_.end() && !found->second.levels.empty() && found->second.levels.back() > level) {
      remember(found->first);
      Counter& c = found->second;
      c.values.pop_back();
      c.levels.pop_back();
      if (c.values.empty()) counters_.erase(found);
    }
    open_.pop_back();
  }
}

const std::vector<int32_t>* CounterState::values(std::string_view name) const {
  const auto found = counters_.find(name);
  return found == counters_.end() ? nullptr : &found->second.values;
}

std::optional<int32_t> CounterState::innermost(std::string_view name) const {
  const auto* v = values(name);
  if (v == nullptr || v->empty()) return std::nullopt;
  return v->back();
}

// The order decides the result: reset to 5 and incremented by 2, a counter shows 7; a set to 9 on
// the same element then makes it 9.
void apply_counter_mutations(const std::vector<CounterMutation>& resets, const ComputedStyle& style,
                             CounterState& state, uint32_t level) {
  for (const auto& r : resets) state.push(r.name, r.value, level);
  for (const auto& i : style.counter_increment) state.increment(i.name, i.value);
  for (const auto& s : style.counter_set) state.set(s.name, s.value);
}

void apply_list_item_increment(const ComputedStyle& style, CounterState& state) {
  if (!names(style.counter_increment, kListItemCounter)) state.increment(std::string(kListItemCounter), 1);
}

uint64_t current_list_item_counter_index(const CounterState& state) {
  const auto v = state.innermost(kListItemCounter);
  // The test comes before the cast, as a negative value would turn into a huge unsigned one.
  return (v && *v >= 1) ? static_cast<uint64_t>(*v) : 1;
}

// Walks in document order: the element, its ::before, its children, its ::after. Three items that
// each increment by -1 give sum 3 and step 1, so the counter starts at 4 and the items show 3, 2
// and 1.
ReversedCounterScan scan_auto_reversed_counter_events(const DomTree& tree, NodeId element, const ComputedStyle& style,
                                                      std::string_view name, bool is_root,
                                                      const CounterStyleLookup& lookup) {
  int32_t sum = 0;
  if (is_rendered(style)) {
    // A nested scope of the same counter keeps its own items.
    if (!is_root && names(style.counter_reset, name)) return {0, 0, false};
    sum = negated_increments(style, name);
    // The set overrides this element's own increment, which therefore goes into the step but not
    // the sum. After one item of -1, an item of -1 set to 10 makes the sum 1 + 10 = 11 and the
    // step 1: the start is 12, and the items show 11 and 10.
    if (names(style.counter_set, name)) return {last_value(style.counter_set, name), sum, true};
  }
  int32_t step = sum;

  const auto before = lookup.pseudo_style ? lookup.pseudo_style(element, style, 1) : std::nullopt;
  if (before && is_rendered(*before)) {
    const int32_t p = negated_increments(*before, name);
    if (p != 0) step = p;
    if (names(before->counter_set, name)) {
      return {saturating_add(sum, last_value(before->counter_set, name)), step, true};
    }
    sum = saturating_add(sum, p);
  }

  // The walk below is bounded by the tree's depth cap.
  for (NodeId child : tree.children(element)) {
    if (!tree.is_element(child) || !lookup.child_style) continue;
    const ComputedStyle child_style = lookup.child_style(child, style);
    if (child_style.display == DisplayMode::None) continue;
    const ReversedCounterScan r = scan_auto_reversed_counter_events(tree, child, child_style, name, false, lookup);
    sum = saturating_add(sum, r.sum);
    // A zero step means the child changed nothing, so the step found earlier stays.
    if (r.step != 0) step = r.step;
    // The stop is handed up through each ancestor, so later siblings and the ::after of these
    // ancestors are left out.
    if (r.stopped) return {sum, step, true};
  }

  bool stopped = false;
  const auto after = lookup.pseudo_style ? lookup.pseudo_style(element, style, 2) : std::nullopt;
  if (after && is_rendered(*after)) {
    int32_t m = negated_increments(*after, name);
    if (m != 0) step = m;
    if (names(after->counter_set, name)) {
      m = last_value(after->counter_set, name);
      stopped = true;
    }
    sum = saturating_add(sum, m);
  }
  return {sum, step, stopped};
}

void apply_style_counters_for_node(const DomTree& tree, NodeId element, const ComputedStyle& style,
                                   CounterState& state, const CounterStyleLookup& lookup, uint32_t level) {
  bool any_implicit = false;
  for (const auto& r : style.counter_reset) any_implicit = any_implicit || r.implicit_value;
  // Without a reversed counter to compute, the style's resets serve as they are, sparing the copy
  // and the scan.
  if (!any_implicit) {
    apply_counter_mutations(style.counter_reset, style, state, level);
    return;
  }

  std::vector<CounterMutation> resets = style.counter_reset;
  for (auto& r : resets) {
    if (!r.implicit_value) continue;
    const auto scan = scan_auto_reversed_counter_events(tree, element, style, r.name, true, lookup);
    r.value = saturating_add(scan.sum, scan.step);
  }
  apply_counter_mutations(resets, style, state, level);
}

}  // namespace vellumdex::html

#pragma once
// CSS counters of one story build: the values counter-reset, counter-increment and counter-set give to named
// counters as the tree is walked in document order, their nested scopes, the implicit "list-item" counter and
// the computed start value of reversed() counters.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/dom.h"
#include "style/computed_style.h"
#include "style/generated_content.h"

namespace vellumdex::html {

inline constexpr std::string_view kListItemCounter = "list-item";

// Named counters, each a stack of values, outermost scope first. One state per story build, on one thread.
// A scope belongs to a level of the tree: a reset on an element at depth d opens a scope of level d, which its
// descendants and its later siblings (with theirs) see, and which ends when the parent at depth d - 1 ends
// (close_scopes_deeper_than(d - 1)). A later sibling's reset of the same name takes that scope over instead of
// nesting inside it, so `h2 { counter-reset: h3 }` starts each section's h3 afresh.
class CounterState {
 public:
  // While it lives, the changes made to the state are remembered, and it takes them back when it ends: ::before
  // and ::after apply their counter properties for their own content only, and taking back what they changed
  // costs what they changed, where a copy of the state would cost every counter in scope for every element.
  class Trial {
   public:
    explicit Trial(CounterState& state)
        : state_(state), mark_(state.undo_.size()), open_mark_(state.open_.size()) {
      ++state_.trials_;
    }
    ~Trial();
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;

   private:
    CounterState& state_;
    size_t mark_;
    size_t open_mark_;
  };

  // Adds delta to the innermost value (wrapping at the 32-bit limits); a missing counter starts at 0 in a new
  // outermost scope.
  void increment(const std::string& name, int32_t delta);
  // Opens a scope of the level with the value; a scope the counter already has at that level (a sibling's) is
  // taken over instead.
  void push(const std::string& name, int32_t value, uint32_t level = 0);
  // Replaces the innermost value, or opens a scope when the counter has none.
  void set(const std::string& name, int32_t value);
  // Closes every scope deeper than the level (an element at that depth has ended); a counter whose last scope
  // closes disappears.
  void close_scopes_deeper_than(uint32_t level);

  // The counter's values, outermost first; null when the state has no such counter.
  const std::vector<int32_t>* values(std::string_view name) const;
  std::optional<int32_t> innermost(std::string_view name) const;
  bool empty() const { return counters_.empty(); }

  bool operator==(const CounterState& other) const { return counters_ == other.counters_; }

 private:
  struct Counter {
    std::vector<int32_t> values;
    std::vector<uint32_t> levels;  // the level of each scope, beside its value
    bool operator==(const Counter&) const = default;
  };
  struct OpenScope {
    uint32_t level;
    std::string name;
  };
  // A counter before a change made during a trial; none when it did not exist.
  struct Undo {
    std::string name;
    std::optional<Counter> before;
  };
  // Remembers the counter ahead of a change when a trial is open.
  void remember(const std::string& name);

  std::map<std::string, Counter, std::less<>> counters_;
  // Scopes opened by resets, in the order they opened: their levels never decrease (deeper ones close first),
  // so ending an element looks only at the back.
  std::vector<OpenScope> open_;
  std::vector<Undo> undo_;
  size_t trials_ = 0;
};

// Applies one element's counter properties: the given resets (opening scopes of the level, in order), then the
// style's increments, then its sets.
void apply_counter_mutations(const std::vector<style::CounterMutation>& resets, const style::ComputedStyle& style,
                             CounterState& state, uint32_t level);

// The implicit increment of a list item: "list-item" by 1, unless the style increments "list-item" itself.
void apply_list_item_increment(const style::ComputedStyle& style, CounterState& state);

// The number a list item outside ul/ol shows: the innermost "list-item" value when it is at least 1, else 1.
uint64_t current_list_item_counter_index(const CounterState& state);

// How the reversed() scan reaches the cascade: the style of an element child given its parent's style, and the
// ::before (kind 1) or ::after (kind 2) style of an element, none when no rule makes one.
struct CounterStyleLookup {
  std::function<style::ComputedStyle(NodeId child, const style::ComputedStyle& parent_style)> child_style;
  std::function<std::optional<style::ComputedStyle>(NodeId element, const style::ComputedStyle& style, int kind)>
      pseudo_style;
};

struct ReversedCounterScan {
  int32_t sum = 0;
  int32_t step = 0;
  bool stopped = false;
  bool operator==(const ReversedCounterScan&) const = default;
};

// The negated increments of `name` in the element's scope (its own, its ::before and ::after, its descendants
// down to nested resets of the same name), and the last non-zero step; a counter-set of the name ends the scan.
// Additions saturate at the 32-bit limits.
ReversedCounterScan scan_auto_reversed_counter_events(const DomTree& tree, NodeId element,
                                                      const style::ComputedStyle& style, std::string_view name,
                                                      bool is_root, const CounterStyleLookup& lookup);

// Applies an element's own counter properties, giving each reversed() reset without a value its computed start
// (sum + step of the scan). Its scopes are of the level (the element's depth).
void apply_style_counters_for_node(const DomTree& tree, NodeId element, const style::ComputedStyle& style,
                                   CounterState& state, const CounterStyleLookup& lookup, uint32_t level);

}  // namespace vellumdex::html

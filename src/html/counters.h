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
class CounterState {
 public:
  // While it lives, the changes made to the state are remembered, and it takes them back when it ends: ::before
  // and ::after apply their counter properties for their own content only, and taking back what they changed
  // costs what they changed, where a copy of the state would cost every counter in scope for every element.
  class Trial {
   public:
    explicit Trial(CounterState& state) : state_(state), mark_(state.undo_.size()) { ++state_.trials_; }
    ~Trial();
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;

   private:
    CounterState& state_;
    size_t mark_;
  };

  // Adds delta to the innermost value (wrapping at the 32-bit limits); a missing counter starts at 0 in a new
  // outermost scope.
  void increment(const std::string& name, int32_t delta);
  // Opens a scope with the value.
  void push(const std::string& name, int32_t value);
  // Replaces the innermost value, or opens a scope when the counter has none.
  void set(const std::string& name, int32_t value);
  // Closes the scopes one element opened, last first; a counter whose last scope closes disappears. Names the
  // state does not hold are skipped.
  void pop_reset_scopes(const std::vector<std::string>& names);

  // The counter's values, outermost first; null when the state has no such counter.
  const std::vector<int32_t>* values(std::string_view name) const;
  std::optional<int32_t> innermost(std::string_view name) const;
  bool empty() const { return counters_.empty(); }

  bool operator==(const CounterState& other) const { return counters_ == other.counters_; }

 private:
  // A counter's values before a change made during a trial; none when it did not exist.
  struct Undo {
    std::string name;
    std::optional<std::vector<int32_t>> before;
  };
  // Remembers the counter's values ahead of a change when a trial is open.
  void remember(const std::string& name);

  std::map<std::string, std::vector<int32_t>, std::less<>> counters_;
  std::vector<Undo> undo_;
  size_t trials_ = 0;
};

// Applies one element's counter properties: the given resets (opening scopes, in order), then the style's
// increments, then its sets. Returns the reset names, one per reset, for pop_reset_scopes.
std::vector<std::string> apply_counter_mutations(const std::vector<style::CounterMutation>& resets,
                                                 const style::ComputedStyle& style, CounterState& state);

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
// (sum + step of the scan). Returns the reset names for pop_reset_scopes after the element's children.
std::vector<std::string> apply_style_counters_for_node(const DomTree& tree, NodeId element,
                                                       const style::ComputedStyle& style, CounterState& state,
                                                       const CounterStyleLookup& lookup);

}  // namespace vellumdex::html

#pragma once
// RuleIndex: rules filed under the key (rightmost) compound of their selector, so that an element only runs the
// full match on rules whose key it can carry: its id, one of its classes, its tag, or none (universal).
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "style/element_info.h"
#include "style/selector_pattern.h"

namespace vellumdex::style {

class RuleIndex {
 public:
  RuleIndex() = default;
  // Files position p for patterns[p] (p ascending).
  static RuleIndex build(const std::vector<const SelectorPattern*>& patterns);
  template <class Entries>
  static RuleIndex build_over(const Entries& entries) {
    std::vector<const SelectorPattern*> patterns;
    patterns.reserve(entries.size());
    for (const auto& e : entries) patterns.push_back(&e.pattern);
    return build(patterns);
  }

  // Positions of every rule that can match the element, ascending, each once.
  std::vector<std::size_t> candidate_indices(const ElementInfo& element) const;
  // The same into a caller's buffer (cleared first), for lookups in a loop.
  void candidate_indices(const ElementInfo& element, std::vector<std::size_t>& out) const;

  const std::vector<std::size_t>& universal() const { return universal_; }
  bool empty() const { return by_tag_.empty() && by_id_.empty() && by_class_.empty() && universal_.empty(); }

 private:
  using Buckets = std::unordered_map<std::string, std::vector<std::size_t>>;
  Buckets by_tag_, by_id_, by_class_;
  std::vector<std::size_t> universal_;
};

}  // namespace vellumdex::style

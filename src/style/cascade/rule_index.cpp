/*
 * Files selector patterns under the parts of their last compound and, for an element, gathers the
 * positions filed under its id, classes and tag, plus the universal ones. A pattern with several
 * parts sits in several buckets, so a lookup can meet it more than once. Building in ascending
 * order keeps every bucket sorted, which both the merging and the final removal of repeats rely
 * on.
 */
#include "style/cascade/rule_index.h"

#include <algorithm>
#include <iterator>

namespace vellumdex::style {

RuleIndex RuleIndex::build(const std::vector<const SelectorPattern*>& patterns) {
  RuleIndex idx;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (patterns[p]->compounds.empty()) continue;
    const SimpleSelector& key = patterns[p]->compounds.back();
    if (key.id) idx.by_id_[*key.id].push_back(p);
    for (const std::string& c : key.classes) {
      auto& bucket = idx.by_class_[c];
      // A class written twice in one compound files the rule once.
      if (bucket.empty() || bucket.back() != p) bucket.push_back(p);
    }
    // A "*" tag counts as no tag. Only a key without tag, id and class is universal, so `[hidden]`
    // is a candidate for every element.
    if (key.tag && *key.tag != "*") {
      idx.by_tag_[*key.tag].push_back(p);
    } else if (!key.id && key.classes.empty()) {
      idx.universal_.push_back(p);
    }
  }
  return idx;
}

std::vector<std::size_t> RuleIndex::candidate_indices(const ElementInfo& element) const {
  std::vector<std::size_t> out;
  candidate_indices(element, out);
  return out;
}

void RuleIndex::candidate_indices(const ElementInfo& element, std::vector<std::size_t>& out) const {
  out.clear();
  // Every bucket is ascending already: merge them instead of sorting the whole list.
  thread_local std::vector<std::size_t> merged;
  auto add = [&](const std::vector<std::size_t>& bucket) {
    if (bucket.empty()) return;
    if (out.empty()) {
      out.assign(bucket.begin(), bucket.end());
      return;
    }
    merged.clear();
    merged.reserve(out.size() + bucket.size());
    std::merge(out.begin(), out.end(), bucket.begin(), bucket.end(), std::back_inserter(merged));
    out.swap(merged);
  };
  auto lookup = [&](const Buckets& b, const std::string& key) {
    const auto it = b.find(key);
    if (it != b.end()) add(it->second);
  };
  if (element.id && !by_id_.empty()) lookup(by_id_, *element.id);
  if (!element.classes.empty() && !by_class_.empty())
    for (const std::string& c : element.classes) lookup(by_class_, c);
  if (!by_tag_.empty()) lookup(by_tag_, element.tag);
  add(universal_);
  // Merged positions are sorted, so repeats are neighbours: 2, 5, 5, 7 becomes 2, 5, 7.
  if (out.size() > 1) out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace vellumdex::style

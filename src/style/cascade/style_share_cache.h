#pragma once
// StyleShareCache: computed styles shared among elements whose cascade cannot come out differently. Matching
// stays per element; what is shared is applying the matched declarations. The key is exactly what that step
// reads besides the rules: the parent style (by address) and the matched rules of both importances, in cascade
// order. Elements that bring anything else into the step never share (see StyleResolver::compute_style_shared).
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "style/computed_style.h"
#include "style/style_delta.h"

namespace vellumdex::style {

struct RuleEntry;
class StyleResolver;

class StyleShareCache {
 public:
  using Rules = std::vector<const RuleEntry*>;

  // Parents are keyed by address: a parent passed to a lookup must stay alive and unchanged while the cache
  // lives. Every style the cache hands out stays alive with it, so any of them may be the parent of a later
  // lookup (cells of one shared row style share across rows).
  StyleShareCache() = default;
  StyleShareCache(const StyleShareCache&) = delete;
  StyleShareCache& operator=(const StyleShareCache&) = delete;

  // The style stored under the key, or null.
  std::shared_ptr<const ComputedStyle> find(const StyleResolver& resolver, const ComputedStyle& parent,
                                            const Rules& normal, const Rules& important) const;
  // Stores the style under the key (a cache bound to another resolver stores nothing) and hands it back.
  std::shared_ptr<const ComputedStyle> insert(const StyleResolver& resolver, const ComputedStyle& parent,
                                              Rules normal, Rules important, ComputedStyle&& style);
  // Keeps a style that was not shared alive with the cache, so that its address stays unique while it may key.
  std::shared_ptr<const ComputedStyle> keep(ComputedStyle&& style);

  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  struct Entry {
    const ComputedStyle* parent = nullptr;
    Rules normal;
    Rules important;
    std::shared_ptr<const ComputedStyle> style;
  };
  std::shared_ptr<const ComputedStyle> keep_shared(std::shared_ptr<const ComputedStyle> style);
  static std::size_t hash_of(const ComputedStyle* parent, const Rules& normal, const Rules& important);

  const StyleResolver* resolver_ = nullptr;  // the first resolver looked up with; rule addresses belong to it
  std::unordered_multimap<std::size_t, Entry> entries_;
  std::vector<std::shared_ptr<const ComputedStyle>> kept_;
  mutable std::size_t hits_ = 0;
  mutable std::size_t misses_ = 0;
};

// True when applying the delta reads the element's attributes (generated content holding attr()).
bool delta_reads_attributes(const StyleDelta& delta);

}  // namespace vellumdex::style

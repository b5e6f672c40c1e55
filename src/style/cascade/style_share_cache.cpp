/*
 * Stores finished styles under the parent's address and the two matched rule lists, and tells
 * whether a block of declarations depends on attributes. A lookup narrows the entries by hash and
 * then compares the whole key; after a miss the caller computes the style and hands it to insert.
 * The first insert binds the cache to its resolver.
 */
#include "style/cascade/style_share_cache.h"

#include <cstdint>
#include <functional>
#include <variant>

#include "style/cascade/style_resolver.h"
#include "style/deferred_declaration.h"

namespace vellumdex::style {

std::size_t StyleShareCache::hash_of(const ComputedStyle* parent, const Rules& normal, const Rules& important) {
  // Addresses only place entries in buckets; equality is decided on the whole key.
  std::size_t h = std::hash<const void*>{}(parent);
  const auto mix = [&h](const void* p) { h = (h ^ std::hash<const void*>{}(p)) * 0x100000001b3ULL; };
  for (const RuleEntry* e : normal) mix(e);
  // Without a separator, moving a rule from the end of one list to the start of the other would
  // give the same hash.
  mix(nullptr);  // separates the two lists
  for (const RuleEntry* e : important) mix(e);
  return h;
}

std::shared_ptr<const ComputedStyle> StyleShareCache::find(const StyleResolver& resolver, const ComputedStyle& parent,
                                                           const Rules& normal, const Rules& important) const {
  // Until the first insert resolver_ is null, so a lookup before it is counted as a miss.
  if (resolver_ != &resolver) {
    ++misses_;
    return nullptr;
  }
  const auto [first, last] = entries_.equal_range(hash_of(&parent, normal, important));
  for (auto it = first; it != last; ++it) {
    const Entry& e = it->second;
    if (e.parent == &parent && e.normal == normal && e.important == important) {
      ++hits_;
      return e.style;
    }
  }
  ++misses_;
  return nullptr;
}

std::shared_ptr<const ComputedStyle> StyleShareCache::insert(const StyleResolver& resolver,
                                                             const ComputedStyle& parent, Rules normal,
                                                             Rules important, ComputedStyle&& style) {
  auto shared = std::make_shared<const ComputedStyle>(std::move(style));
  if (!resolver_) resolver_ = &resolver;
  if (resolver_ != &resolver) return keep_shared(shared);
  const std::size_t h = hash_of(&parent, normal, important);
  // Nothing looks for an equal key first: inserting twice under one key leaves two entries, and
  // find returns the first it meets.
  entries_.emplace(h, Entry{&parent, std::move(normal), std::move(important), shared});
  return shared;
}

std::shared_ptr<const ComputedStyle> StyleShareCache::keep(ComputedStyle&& style) {
  return keep_shared(std::make_shared<const ComputedStyle>(std::move(style)));
}

std::shared_ptr<const ComputedStyle> StyleShareCache::keep_shared(std::shared_ptr<const ComputedStyle> style) {
  kept_.push_back(style);
  return style;
}

bool delta_reads_attributes(const StyleDelta& delta) {
  if (const ContentSpec* c = delta.content(); c && c->kind == ContentSpec::Kind::Parts) {
    for (const ContentPart& part : c->parts) {
      if (std::holds_alternative<ContentPart::Attr>(part.value)) return true;
    }
  }
  // Each deferred declaration carries a further delta in `after`, so the search descends into it.
  if (const DeferredDeclarations* deferred = delta.deferred()) {
    for (const DeferredDeclaration& d : *deferred) {
      if (delta_reads_attributes(d.after)) return true;
    }
  }
  return false;
}

}  // namespace vellumdex::style

#pragma once
// ElementInfo: what the cascade knows of one element when it matches selectors. The HTML story builder fills one
// per element it styles; the ancestors of an element are passed as a list of their own descriptions, outermost
// first, the parent last. The matchers only read these records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "style/selector_pattern.h"

namespace vellumdex::style {

struct ComputedStyle;

// Which box a style is asked for: the element itself or one of its generated pseudo-elements.
enum class PseudoElement : uint8_t { None = 0, Before = 1, After = 2, Marker = 3 };

struct ElementInfo;

// An element's preceding element siblings, first to last: a prefix of a list that may be shared by all children
// of one parent, so that describing every child of a wide parent copies no prefixes.
class SiblingList {
 public:
  SiblingList() = default;
  SiblingList(std::vector<ElementInfo> own);                  // NOLINT: a list is its entries
  SiblingList(std::initializer_list<ElementInfo> own);        // NOLINT
  // The first `count` entries of `all` (at most its size).
  SiblingList(std::shared_ptr<const std::vector<ElementInfo>> all, std::size_t count);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const ElementInfo& operator[](std::size_t i) const;
  const ElementInfo& back() const { return (*this)[count_ - 1]; }
  const ElementInfo* begin() const;
  const ElementInfo* end() const;

 private:
  std::shared_ptr<const std::vector<ElementInfo>> all_;
  std::size_t count_ = 0;
};

struct ElementInfo {
  std::string tag;                  // local name, ASCII-lower-cased
  std::optional<std::string> id;    // ASCII-lower-cased; present (maybe empty) whenever the attribute is
  std::vector<std::string> classes; // the class attribute's words, ASCII-lower-cased, in written order
  // Every attribute without a namespace: name ASCII-lower-cased, value as written.
  std::map<std::string, std::string, std::less<>> attributes;
  std::vector<std::string> container_names;  // filled by apply_computed_container_style
  // Preceding element siblings, first to last (the nearest is last). Collected only when the resolver says a
  // sibling combinator is in use. The matcher reads the siblings of entry i as the entries before it, so entries
  // need no lists of their own.
  SiblingList previous_siblings;
  std::size_t sibling_index = 1;  // 1-based among the parent's element children
  std::size_t sibling_count = 1;
  bool is_root = false;  // the document's html element
  // Query-container state, filled by apply_computed_container_style once the element's style is known.
  uint8_t container_type = 0;  // 0 normal, 1 inline-size, 2 size, 3 scroll-state
  std::optional<Pt> container_width, container_height;
  std::optional<Pt> container_inline_size, container_block_size;

  // Copies the container names, type and the sizes the style fixes in absolute terms (an auto or percentage
  // size stays absent).
  void apply_computed_container_style(const ComputedStyle& style);
};

inline SiblingList::SiblingList(std::vector<ElementInfo> own)
    : all_(std::make_shared<const std::vector<ElementInfo>>(std::move(own))), count_(all_->size()) {}
inline SiblingList::SiblingList(std::initializer_list<ElementInfo> own)
    : SiblingList(std::vector<ElementInfo>(own)) {}
inline SiblingList::SiblingList(std::shared_ptr<const std::vector<ElementInfo>> all, std::size_t count)
    : all_(std::move(all)), count_(all_ ? std::min(count, all_->size()) : 0) {}
inline const ElementInfo& SiblingList::operator[](std::size_t i) const { return (*all_)[i]; }
inline const ElementInfo* SiblingList::begin() const { return all_ ? all_->data() : nullptr; }
inline const ElementInfo* SiblingList::end() const { return all_ ? all_->data() + count_ : nullptr; }

// Specificity: ids, classes (with attribute selectors and pseudo-classes), tags; each count wraps at 65536.
struct Specificity {
  uint16_t ids = 0;
  uint16_t classes = 0;
  uint16_t tags = 0;
  Specificity& operator+=(const Specificity& o) {
    ids = static_cast<uint16_t>(ids + o.ids);
    classes = static_cast<uint16_t>(classes + o.classes);
    tags = static_cast<uint16_t>(tags + o.tags);
    return *this;
  }
  auto operator<=>(const Specificity&) const = default;
};

// The pseudo-element a pattern styles: the first compound (left to right) naming ::before, ::after or ::marker
// decides; None when no compound names one.
PseudoElement pattern_pseudo_element(const SelectorPattern& pattern);

Specificity specificity(const SimpleSelector& compound);
Specificity specificity(const SelectorPattern& pattern);

// One compound against one element. With a pseudo-element requested, a compound without a pseudo-element part
// matches as it would for the element; with None, a compound naming ::before, ::after or ::marker fails.
bool matches_with_pseudo(const SimpleSelector& compound, const ElementInfo& element, PseudoElement pseudo);

// A whole pattern, right to left: ancestors outermost first (the parent last). A step that leads nowhere sends the
// search back to a farther ancestor or sibling, as CSS defines descendant, child and sibling combinators.
bool matches_with_pseudo(const SelectorPattern& pattern, const ElementInfo& element,
                         const std::vector<ElementInfo>& ancestors, PseudoElement pseudo);
// The same with the ancestors as pointers (outermost first), for callers that keep a stack of descriptions.
bool matches_with_pseudo_stack(const SelectorPattern& pattern, const ElementInfo& element,
                               const std::vector<const ElementInfo*>& ancestors, PseudoElement pseudo);

}  // namespace vellumdex::style

#pragma once
// The cascade's own selector model: a chain of compound selectors joined by combinators, built from the CSS
// layer's validated selector tree. Only what the matcher can decide on an element description is kept as such;
// every other pseudo-class (and :not() of a list or a complex selector, :is() and :where() holding a complex
// selector, :nth-child(An+B of S), namespaced names) becomes Unsupported, which matches nothing, so a rule never applies to more elements than it names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/selector.h"

namespace vellumdex::style {

// Longest chain of compounds a pattern may hold. The matcher recurses once per compound (a few dozen bytes a level),
// and written selectors rarely pass 10 compounds; a longer one does not build (the resolver counts it unparsed).
inline constexpr std::size_t kMaxPatternCompounds = 256;

enum class Combinator : uint8_t { Descendant = 0, Child = 1, Adjacent = 2, GeneralSibling = 3 };

enum class AttrOperator : uint8_t {
  Exists = 0, Equals = 1, Includes = 2, DashMatch = 3, Prefix = 4, Suffix = 5, Substring = 6
};

struct AttrSelector {
  std::string name;                  // ASCII-lower-cased, never empty
  std::optional<std::string> value;  // case kept
  AttrOperator op = AttrOperator::Exists;
  bool ignore_case = false;  // the `i` flag: the value compared in any ASCII case
  bool operator==(const AttrSelector&) const = default;
};

enum class PseudoClassKind : uint8_t {
  Root = 0, FirstChild = 1, LastChild = 2, NthEven = 3, NthOdd = 4, NthIndex = 5, NthFormula = 6,
  Hover = 7, Before = 8, After = 9, Marker = 10, Unsupported = 11, Not = 12, Is = 13, Where = 14
};

struct SimpleSelector;

struct PseudoClass {
  PseudoClassKind kind = PseudoClassKind::Unsupported;
  uint64_t index = 0;  // NthIndex
  int32_t a = 0;       // NthFormula
  int32_t b = 0;
  // Not: exactly one compound. Is and Where: one or more compounds, any of which matches; Is weighs as the
  // heaviest of them, Where as nothing (so a sheet can style an element without outweighing later rules).
  std::vector<SimpleSelector> inner;

  bool is_positional() const {
    return kind >= PseudoClassKind::FirstChild && kind <= PseudoClassKind::NthFormula;
  }
  bool operator==(const PseudoClass& o) const;
};

// One compound selector. Never empty: it holds at least one of the five parts.
struct SimpleSelector {
  std::optional<std::string> tag;  // ASCII-lower-cased; "*" is the universal selector
  std::optional<std::string> id;   // ASCII-lower-cased
  std::vector<std::string> classes;
  std::vector<AttrSelector> attributes;
  std::vector<PseudoClass> pseudo_classes;  // also the ::before, ::after and ::marker pseudo-elements

  bool operator==(const SimpleSelector& o) const = default;
};

struct SelectorPattern {
  std::vector<SimpleSelector> compounds;  // left to right, never empty
  std::vector<Combinator> combinators;    // combinators[i] joins compounds[i] and compounds[i + 1]

  // Some compound (or a :not(), :is() or :where() inside one) uses a position pseudo-class; some combinator is + or ~.
  bool has_positional() const;
  bool has_sibling_combinator() const;
  // Some compound holds an attribute selector (directly or inside :not(), :is() or :where()).
  bool has_attribute() const;
  // Some compound holds a part that never matches (Unsupported, directly or inside :not(), :is() or :where()).
  bool has_unsupported() const;
  bool operator==(const SelectorPattern&) const = default;
};

// One complex selector of the CSS layer's tree. None for a relative selector (one that starts with a
// combinator), which only nested rules and scope ends hold, and for one longer than kMaxPatternCompounds.
std::optional<SelectorPattern> selector_pattern_from_css(const css::ComplexSelector& complex);
// One compound of the CSS layer's tree.
SimpleSelector simple_selector_from_css(const css::CompoundSelector& compound);

// One selector written as text (no commas): parsed by the CSS layer, then converted. None when the text is not
// exactly one valid, non-relative selector.
std::optional<SelectorPattern> parse_selector_pattern(std::string_view text);

// Every selector of a list that converts, in order (@scope preludes).
std::vector<SelectorPattern> selector_patterns_from_selector_list(const css::SelectorList& list);

}  // namespace vellumdex::style

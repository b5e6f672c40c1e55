#pragma once
// Selector lists: read and validated against the selector grammar, and written back as canonical CSS text (the
// form the cascade re-reads). The tree is the layer's own; nothing outside needs more than its text.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/anb.h"
#include "css/rejection.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

enum class Combinator : std::uint8_t { Descendant, Child, NextSibling, SubsequentSibling, Column };
enum class AttrOperator : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
enum class AttrCase : std::uint8_t { Default, Insensitive, Sensitive };

struct NamespacePrefix {
  enum class Kind : std::uint8_t { Unwritten, Empty, Any, Named };  // "E", "|E", "*|E", "ns|E"
  Kind kind = Kind::Unwritten;
  std::string name;
  bool operator==(const NamespacePrefix&) const = default;
};

struct ComplexSelector;

struct SimpleSelector {
  enum class Kind : std::uint8_t { Type, Universal, Id, Class, Attribute, PseudoClass, PseudoElement, Nesting };
  enum class Args : std::uint8_t { None, Selectors, Nth, Raw };
  Kind kind = Kind::Type;
  // Type, id, class, attribute: the name with escapes decoded, case kept. Pseudo-classes and -elements: the name,
  // lower-cased.
  std::string name;
  NamespacePrefix ns;  // Type, Universal, Attribute
  AttrOperator op = AttrOperator::Exists;
  std::string value;
  AttrCase case_flag = AttrCase::Default;
  // Arguments of functional pseudo-classes and pseudo-elements.
  Args args = Args::None;
  std::vector<ComplexSelector> selectors;  // :not(), :is(), :where(), :has(), "of S", :host(), ::slotted() ...
  AnB nth;                                 // :nth-child() and relatives
  std::string raw;                         // other arguments, as canonical text (":lang(en, fr)")

  bool operator==(const SimpleSelector&) const;
};

struct CompoundSelector {
  std::vector<SimpleSelector> simples;
  bool operator==(const CompoundSelector&) const = default;
};

struct ComplexSelector {
  std::optional<Combinator> leading;  // a relative selector ("> p" in a nested rule or :has())
  std::vector<CompoundSelector> compounds;
  std::vector<Combinator> combinators;  // combinators[i] joins compounds[i] and compounds[i + 1]
  bool operator==(const ComplexSelector&) const = default;
};

struct SelectorList {
  std::vector<ComplexSelector> selectors;
  bool operator==(const SelectorList&) const = default;
};

// Namespace prefixes declared by @namespace rules (prefix -> URL).
using NamespaceMap = std::map<std::string, std::string, std::less<>>;

struct SelectorContext {
  const NamespaceMap* namespaces = nullptr;
  bool relative = false;  // selectors may start with a combinator (nested rules, scope ends)
};

// Reads a selector list filling the range; on failure `why` says why (see RejectReason).
std::optional<SelectorList> parse_selector_list(const TokenStream& ts, TokenRange r, const SelectorContext& ctx,
                                                RejectReason& why);
// The same over text, without namespaces.
std::optional<SelectorList> parse_selector_list(std::string_view text, bool relative = false);

// Canonical CSS text: single spaces around combinators and after commas, no comments, pseudo names lower-cased,
// legacy one-colon pseudo-elements with two colons, canonical An+B, attribute values as double-quoted strings,
// identifiers re-escaped as CSSOM does, a universal selector left out before other simple selectors.
std::string to_css(const SelectorList& list);
std::string to_css(const ComplexSelector& s);

}  // namespace vellumdex::css

#pragma once
// Selector lists: read and validated against the selector grammar, and written back as canonical CSS text (the
// form the cascade re-reads). The tree is the layer's own; nothing outside needs more than its text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/anb.h"
#include "css/rejection.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

// The column combinator "||" is not read: a selector holding it is invalid here.
enum class Combinator : std::uint8_t { Descendant, Child, NextSibling, SubsequentSibling };
enum class AttrOperator : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
enum class AttrCase : std::uint8_t { Default, Insensitive, Sensitive };

struct NamespacePrefix {
  // "E", "|E", "*|E", "ns|E". A named prefix is kept as written whether or not an @namespace rule declared it:
  // the cascade decides what an undeclared one matches (nothing).
  enum class Kind : std::uint8_t { Unwritten, Empty, Any, Named };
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
  // lower-cased (known, vendor-prefixed and unknown names alike).
  std::string name;
  NamespacePrefix ns;  // Type, Universal, Attribute
  AttrOperator op = AttrOperator::Exists;
  std::string value;
  AttrCase case_flag = AttrCase::Default;
  // Arguments of functional pseudo-classes and pseudo-elements.
  Args args = Args::None;
  std::vector<ComplexSelector> selectors;  // :not(), :is(), :where(), :has(), "of S", :host(), ::slotted() ...
  AnB nth;                                 // :nth-child() and relatives
  std::string raw;  // other arguments, as canonical text (":lang(en, fr)"); any arguments of an unknown name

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

struct SelectorContext {
  bool relative = false;  // selectors may start with a combinator (nested rules, :has(), scope ends)
};

// Reads a selector list filling the range; on failure `why` says why (InvalidSelector, BrokenToken or TooDeep).
// What fails is the selector grammar only: an empty list or selector, a combinator with nothing after it (or before
// it where selectors are not relative), "||", a type selector after another simple selector, anything but
// pseudo-classes and pseudo-elements after a pseudo-element (and no compound after it), a class or id that is not
// an identifier, a malformed attribute selector, stray tokens, and arguments that do not read for the functional
// pseudo-classes and pseudo-elements with a grammar of their own (selector lists, An+B, one compound, a non-empty
// argument). Unknown and vendor-prefixed pseudo-classes and pseudo-elements and undeclared namespace prefixes read.
std::optional<SelectorList> parse_selector_list(const TokenStream& ts, TokenRange r, const SelectorContext& ctx,
                                                RejectReason& why);
// The same over text.
std::optional<SelectorList> parse_selector_list(std::string_view text, bool relative = false);

// Canonical CSS text: single spaces around combinators and after commas, no comments, pseudo names lower-cased,
// legacy one-colon pseudo-elements with two colons, canonical An+B, attribute values as double-quoted strings,
// identifiers re-escaped as CSSOM does, a universal selector left out before other simple selectors.
std::string to_css(const SelectorList& list);
std::string to_css(const ComplexSelector& s);

}  // namespace vellumdex::css

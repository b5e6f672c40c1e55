#pragma once
// Stylesheets: a whole CSS text into typed rules, read strictly or with CSS's own error recovery.
//
// Strictness. The text is parsed with the standard CSS syntax steps, then read without error recovery: any item of
// the reject set (written down in css/rejection.h) rejects the whole text, and the caller gets the rejection
// instead of rules. What is checked:
// - every style rule (top level, inside group rules, nested inside style rules): its selector list against the
//   selector grammar; its block for declaration syntax and broken tokens;
// - the blocks of @media, @supports, @container, @scope, @layer, @starting-style like the top level;
// - the blocks of @page (declarations and margin-box rules), the margin boxes, @property, @counter-style,
//   @view-transition and the keyframe blocks of @keyframes for declaration syntax.
// Not checked, and never a reason to reject: property names and values (unknown names and values a grammar does
// not read become custom declarations), whether pseudo-class and pseudo-element names are known and namespace
// prefixes declared, keyframe selectors, and everything inside Ignored rules. An at-rule this layer does not read,
// or a known at-rule whose prelude does not read (@supports with no condition, @container without name or query,
// @layer with a bad name, @page with a bad selector, @property without a "--" name ...), becomes an Ignored rule.
// A malformed query in a media query list reads as "not all", so @media never becomes Ignored for its prelude.
//
// Declarations that follow nested rules in a style rule's block still belong to the rule: they join its
// declarations in written order, and nested_rules holds the nested rules alone.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "css/container_query.h"
#include "css/declaration.h"
#include "css/media_query.h"
#include "css/rejection.h"
#include "css/selector.h"
#include "css/supports.h"
#include "css/token_list.h"

namespace vellumdex::css {

struct Rule;
using RuleList = std::vector<Rule>;

// Namespace prefixes declared by @namespace rules (prefix -> URL).
using NamespaceMap = std::map<std::string, std::string, std::less<>>;

struct StyleRule {
  SelectorList selectors;
  DeclarationBlock declarations;  // every declaration of the block, nested rules or not between them
  RuleList nested_rules;          // nested style rules (relative selectors) and group rules
  bool operator==(const StyleRule&) const;
};

struct MediaRule {
  MediaQueryList queries;
  RuleList rules;
  bool operator==(const MediaRule&) const;
};

struct SupportsRule {
  SupportsCondition condition;
  RuleList rules;
  bool operator==(const SupportsRule&) const;
};

struct ContainerRule {
  std::optional<std::string> name;
  std::optional<ContainerCondition> condition;
  RuleList rules;
  bool operator==(const ContainerRule&) const;
};

struct ScopeRule {
  std::optional<SelectorList> start;
  std::optional<SelectorList> end;  // relative selectors allowed
  RuleList rules;
  bool operator==(const ScopeRule&) const;
};

// A cascade layer name: its dot-separated identifiers, as written.
using LayerName = std::vector<std::string>;

struct LayerStatementRule {
  std::vector<LayerName> names;
  bool operator==(const LayerStatementRule&) const = default;
};

struct LayerBlockRule {
  std::optional<LayerName> name;  // none for an anonymous layer
  RuleList rules;
  bool operator==(const LayerBlockRule&) const;
};

struct PropertyRule {
  std::string name;                    // the "--" name as written
  std::optional<std::string> syntax;   // the syntax string's value ("<length>", "*")
  bool inherits = false;
  std::optional<TokenList> initial_value;
  bool operator==(const PropertyRule&) const = default;
};

struct CounterStyleRule {
  std::string name;  // case kept
  DeclarationBlock declarations;  // descriptors arrive as custom declarations
  bool operator==(const CounterStyleRule&) const = default;
};

struct KeyframesRule {
  std::string name;
  std::size_t block_count = 0;
  bool operator==(const KeyframesRule&) const = default;
};

struct StartingStyleRule {
  RuleList rules;
  bool operator==(const StartingStyleRule&) const;
};

struct ViewTransitionRule {
  std::size_t descriptor_count = 0;
  bool operator==(const ViewTransitionRule&) const = default;
};

enum class PagePseudo : std::uint8_t { First, Left, Right, Blank };

struct PageSelector {
  std::optional<std::string> name;  // page type name, case kept
  std::vector<PagePseudo> pseudos;
  bool operator==(const PageSelector&) const = default;
};

struct PageMarginRule {
  std::string name;  // lower-cased: "top-left", "bottom-center" ...
  DeclarationBlock declarations;
  bool operator==(const PageMarginRule&) const = default;
};

struct PageRule {
  std::vector<PageSelector> selectors;  // empty: every page
  DeclarationBlock declarations;
  std::vector<PageMarginRule> margin_rules;
  bool operator==(const PageRule&) const = default;
};

// Declarations directly inside a group rule nested in a style rule (@media inside a style rule).
struct NestedDeclarationsRule {
  DeclarationBlock declarations;
  bool operator==(const NestedDeclarationsRule&) const = default;
};

// Any other at-rule, and known at-rules whose prelude does not read. Its contents are not read.
struct IgnoredRule {
  std::string name;  // the at-keyword's name as written
  bool operator==(const IgnoredRule&) const = default;
};

struct Rule {
  std::variant<StyleRule, MediaRule, SupportsRule, ContainerRule, ScopeRule, LayerStatementRule, LayerBlockRule,
               PropertyRule, CounterStyleRule, KeyframesRule, StartingStyleRule, ViewTransitionRule, PageRule,
               NestedDeclarationsRule, IgnoredRule>
      value;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  bool operator==(const Rule&) const = default;
};

struct StyleSheet {
  RuleList rules;
  NamespaceMap namespaces;  // prefixes declared by @namespace rules ("" for the default namespace)
  bool operator==(const StyleSheet&) const = default;
};

// The whole text as a stylesheet, or the rejection of the first item in the reject set.
Parsed<StyleSheet> parse_stylesheet(std::string_view css);

// A stylesheet read with error recovery, as author sheets are: each item of the reject set is dropped alone and the
// rest is kept in written order. A rule whose selector list does not read, or whose prelude or block nests past the
// cap, is dropped with its block; a declaration that does not read (no identifier name or no ":", a broken token,
// a {} block, blocks nested past the cap) is dropped from its block; a qualified rule without a block is dropped
// (a stray "}" at the top level starts the prelude of such a rule, which then swallows what follows up to the next
// {} block, as CSS reads it). Only a text larger than kMaxInputBytes gives no rules at all. The sheet equals the
// strict parse of the same text with the dropped items removed.
struct RecoveredStyleSheet {
  StyleSheet sheet;
  std::vector<Rejection> dropped;  // one entry per dropped item, in written order (nested ones before their rule)
};
RecoveredStyleSheet parse_stylesheet_recovering(std::string_view css);

// Text forms of rule parts the engine serializes.
std::string to_css(const LayerName& name);  // "a.b", each part escaped as an identifier
std::string property_syntax_to_css(const PropertyRule& rule);  // the syntax string's value; "" when absent

}  // namespace vellumdex::css

#pragma once
// Why a strict parse rejected its input, and the result type of the strict entry points.
//
// The strict reject set. Stylesheets and style attributes are parsed without error recovery: one of the following
// anywhere in a rule the parser reads rejects the whole text (a stylesheet then contributes no rules at all, a style
// attribute no declarations). Nothing else rejects: unknown properties and values a property's grammar does not
// accept become custom declarations, unknown at-rules and known at-rules with a malformed prelude become Ignored
// rules whose contents are not looked at, and a malformed media query in a list reads as "not all".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumdex::css {

enum class RejectReason : std::uint8_t {
  // Blocks or functions nested deeper than kMaxBlockDepth, rules deeper than kMaxRuleDepth, selector lists deeper
  // than kMaxSelectorDepth, conditions deeper than kMaxConditionDepth.
  TooDeep,
  // A text larger than kMaxInputBytes.
  TooLarge,
  // A qualified rule without its {} block: the input (or, nested in a style rule, the next ";") came first.
  RuleWithoutBlock,
  // A selector list that the selector grammar does not read: an empty list or selector, a combinator with nothing
  // after it (or, outside nested rules, :has() and scope ends, before it), a type selector after another simple
  // selector, anything but pseudo-classes and pseudo-elements after a pseudo-element (in its compound, and no
  // compound after it), a class or id that is not an identifier, a malformed attribute selector, a malformed An+B
  // or functional pseudo-class argument.
  InvalidSelector,
  // A pseudo-class that is not a standard one, not vendor-prefixed ("-webkit-...", "-moz-" ...), or used with the
  // wrong form (:hover() with arguments, :not without them).
  UnknownPseudoClass,
  // The same for pseudo-elements (legacy one-colon :before, :after, :first-line, :first-letter are known).
  UnknownPseudoElement,
  // A namespace prefix ("svg|rect") that no @namespace rule before it declared.
  UndeclaredNamespacePrefix,
  // An item of a declaration block that is not a declaration: no identifier name, or no ":" after it.
  InvalidDeclaration,
  // A bad string (a newline inside quotes), a malformed url(), or a closing bracket that nothing opened, in a
  // declaration value or a selector.
  BrokenToken,
  // A rule where only declarations may stand: any at-rule or rule in a style attribute, a qualified rule in
  // @page (whose only rules are margin boxes), @counter-style, @property or @view-transition.
  RuleNotAllowed,
};

std::string_view reject_reason_name(RejectReason r);

struct Rejection {
  RejectReason reason = RejectReason::InvalidSelector;
  // Where the rejected item starts: byte offset into the normalized text, 1-based line and column.
  std::uint32_t offset = 0;
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::string message() const;
};

// A value, or the rejection that stopped the parse.
template <class T>
class Parsed {
 public:
  Parsed(T value) : value_(std::move(value)) {}
  Parsed(Rejection r) : rejection_(r) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  const T* operator->() const { return &*value_; }
  const Rejection& rejection() const { return rejection_; }

 private:
  std::optional<T> value_;
  Rejection rejection_;
};

}  // namespace vellumdex::css

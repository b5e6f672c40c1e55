#pragma once
// Why a strict parse rejected its input, and the result type of the strict entry points.
//
// The strict reject set. The strict readings of stylesheets and style attributes (the built-in sheet, @supports
// tests) parse without error recovery: one of the following anywhere in a rule the parser reads rejects the whole
// text (a stylesheet then contributes no rules at all, a style attribute no declarations). The recovering readings
// (author sheets and style attributes) drop each such item alone and keep the rest:
// - a style rule's prelude that is not a valid selector list: see InvalidSelector;
// - a declaration-block syntax error: an item without an identifier name ("*zoom: 1") or without a ":" after it, a
//   bad string, a malformed url() or a closing bracket that nothing opened in a value, a {} block in the value of a
//   property that is not a custom one;
// - a qualified rule without its {} block before the end of the input (or of its block);
// - in a style attribute, any rule or at-rule; in a block of declarations only (@page, its margin boxes,
//   @counter-style, @property, @view-transition, keyframe blocks), a qualified rule;
// - nesting deeper than kMaxNestingDepth, and a text larger than kMaxInputBytes.
// Nothing else rejects. Unknown properties and values a property's grammar does not accept become custom
// declarations; a known property's value that mixes a CSS-wide keyword with other tokens is dropped. Unknown and vendor-prefixed pseudo-classes and pseudo-elements and namespace prefixes that no
// @namespace rule declared are valid syntax: the cascade makes them match nothing. Unknown at-rules, and known
// at-rules whose prelude does not read, become Ignored rules whose contents are not looked at; a malformed media
// query in a list reads as "not all"; an at-rule inside a block of declarations only is dropped. Blocks and strings
// cut off by the end of the input are closed by it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumdex::css {

enum class RejectReason : std::uint8_t {
  // Blocks, functions, rules, selector lists or conditions nested deeper than kMaxNestingDepth.
  TooDeep,
  // A text larger than kMaxInputBytes.
  TooLarge,
  // A qualified rule without its {} block: the input (or, nested in a style rule, the next ";") came first.
  RuleWithoutBlock,
  // A selector list that the selector grammar does not read (see parse_selector_list): an empty list or selector,
  // a combinator with nothing after it (or, outside nested rules, :has() and scope ends, before it), the column
  // combinator, a type selector after another simple selector, anything but pseudo-classes and pseudo-elements
  // after a pseudo-element (in its compound, and no compound after it), a class or id that is not an identifier, a
  // malformed attribute selector, stray tokens, a malformed An+B or argument of a functional pseudo-class with a
  // grammar of its own.
  InvalidSelector,
  // An item of a declaration block that is not a declaration: no identifier name, or no ":" after it; or a {} block
  // in the value of a property that is not a custom one.
  InvalidDeclaration,
  // A bad string (a newline inside quotes), a malformed url(), or a closing bracket that nothing opened, in a
  // declaration value or a selector.
  BrokenToken,
  // A rule where only declarations may stand: any at-rule or rule in a style attribute, a qualified rule in
  // @page (whose only rules are margin boxes), its margin boxes, @counter-style, @property, @view-transition or a
  // keyframe block.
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

#pragma once
// @supports conditions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/property_kind.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

struct SupportsCondition {
  enum class Kind : std::uint8_t {
    Not,
    And,
    Or,
    Declaration,   // (property: value)
    Selector,      // selector(...)
    Unrecognised,  // any other group or function, font-tech() and font-format() included
  };
  Kind kind = Kind::Unrecognised;
  std::vector<SupportsCondition> children;  // Not: one; And, Or: the members in order
  std::string property;                     // Declaration: the name as written
  std::optional<PropertyKind> property_kind;  // Declaration: the kind of a known property
  std::string raw_value_text;               // Declaration: the value's source text, trimmed
  std::string text;                         // Selector: the argument's source text, trimmed; Unrecognised: the source
  bool operator==(const SupportsCondition&) const = default;
};

// Reads an @supports prelude; nullopt when it is not a condition (`too_deep` tells nesting past the cap apart).
std::optional<SupportsCondition> parse_supports_condition(const TokenStream& ts, TokenRange r, bool& too_deep);

}  // namespace vellumdex::css

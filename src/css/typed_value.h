#pragma once
// Values a property's own grammar has read. This is the seam for the property grammars: each adds its value type as
// an alternative here and its reading to parse_typed_value(). A kind without a grammar reads nothing, and its
// declarations arrive as custom declarations (the same shape as a value its grammar rejected).
#include <optional>
#include <string>
#include <variant>

#include "css/color.h"
#include "css/length.h"
#include "css/property_kind.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

struct TypedValue {
  std::variant<CssColor, LengthPercentage> value;
  bool operator==(const TypedValue&) const = default;
};

// The typed value of a declaration of `kind` whose value is the (trimmed) range, or nullopt when the kind's grammar
// does not accept it. Called only for values without var(), env() or CSS-wide keywords.
std::optional<TypedValue> parse_typed_value(PropertyKind kind, const TokenStream& ts, TokenRange value);

// Standard CSS text of a typed value; never fails.
std::string to_css(const TypedValue& v);

}  // namespace vellumdex::css

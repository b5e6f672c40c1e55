#include "css/typed_value.h"

namespace vellumdex::css {

std::optional<TypedValue> parse_typed_value(PropertyKind, const TokenStream&, TokenRange) {
  // No property grammar is registered yet.
  return std::nullopt;
}

std::string to_css(const TypedValue& v) {
  return std::visit([](const auto& x) { return to_css(x); }, v.value);
}

}  // namespace vellumdex::css

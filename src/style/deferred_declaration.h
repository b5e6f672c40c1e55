#pragma once
// A declaration whose value holds var(): kept as tokens until the element's custom properties are known, then
// substituted and read with its property's own grammar. The declarations written after it in the same block
// go into `after`, so that the block keeps its order when the substituted value is applied.
#include <vector>

#include "css/property_kind.h"
#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

struct DeferredDeclaration {
  css::PropertyKind kind = css::PropertyKind::Color;
  css::TokenList tokens;
  StyleDelta after;
  bool operator==(const DeferredDeclaration&) const = default;
};

}  // namespace vellumdex::style

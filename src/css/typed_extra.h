#pragma once
// Grammars of the property kinds the engine knows but never applies (transitions, animations, scroll margins, the
// legacy box and flex properties, most mask and SVG rendering hints ...), internal to the layer. They decide which
// values arrive typed, so that a rejected value still becomes a custom declaration as for every other kind.
#include <optional>

#include "css/property_kind.h"
#include "css/tokenizer.h"
#include "css/typed_value.h"

namespace vellumdex::css {

// The value of one of those kinds, or nullopt when its grammar rejects it (and for kinds this file does not hold).
std::optional<TypedValue> parse_unapplied_value(PropertyKind kind, const TokenStream& ts, TokenRange r);

}  // namespace vellumdex::css

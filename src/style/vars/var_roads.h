#pragma once
// Which road a declaration holding var() takes: substitution as token text once the element's custom properties
// are known, or the kind's own deferred text. The own road serves only a value that is one var() reference alone
// in a kind whose arm reads a whole custom value of one part (a length, a colour, a font size, a keyword); every
// other value holding var() is substituted, so that var() may stand anywhere in any value.
#include "css/property_kind.h"
#include "css/token_list.h"

namespace vellumdex::style {

// Whether a declaration of `kind` whose value is `value` waits for substitution as token text: the value holds
// var() and is not a lone reference the kind reads on its own road.
bool substitutes_var_as_text(css::PropertyKind kind, const css::TokenList& value);

}  // namespace vellumdex::style

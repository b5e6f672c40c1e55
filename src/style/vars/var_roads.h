#pragma once
// Which road a declaration holding var() takes: substitution as token text once the element's custom properties
// are known (font-family, margins, shadows, opacity, filters, background layers and every kind without a var()
// reading of its own), or the kind's own deferred text.
#include "css/property_kind.h"

namespace vellumdex::style {

bool substitutes_var_as_text(css::PropertyKind kind);

}  // namespace vellumdex::style

#pragma once
// The pending-variable pass: once an element's declarations are all applied, every value that was declared with
// var() is resolved against the element's final custom properties. Each pending text is consumed whether or not
// it resolves; a property that does not resolve keeps its earlier value.
#include <string>
#include <vector>

#include "core/types.h"

namespace vellumdex::style {

struct ComputedStyle;

void resolve_pending_vars(ComputedStyle& style);

// The pending texts that would not resolve, in the fixed order of the "css.computed" record. Changes nothing.
std::vector<std::string> unresolved_pending_vars(const ComputedStyle& style, types::Pt viewport_width,
                                                 types::Pt viewport_height);

}  // namespace vellumdex::style

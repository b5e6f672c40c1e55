#pragma once
// Declarations that reach the engine as a property name with a token list: names the CSS parser does not know,
// known names whose value its grammar rejected, and custom properties. A fixed table of names gives them their
// meaning; every other name is ignored.
#include <string_view>

#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// `name` is ASCII-lower-cased. Names starting with "--" that are not in the table are custom-property
// assignments. A value that its grammar does not read leaves the delta as it was.
void apply_custom_property(std::string_view name, const css::TokenList& tokens, StyleDelta& delta);

// Whether the name is one of the table's property names.
bool is_custom_applied_property(std::string_view name);

}  // namespace vellumdex::style

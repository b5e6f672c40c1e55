#pragma once
// Custom-property assignments of a declaration block: the raw text of every assignment and at most one typed
// reading of it (a colour with its alpha, a length, a font name stack, or a lower-cased text that still needs
// var() resolution), so that later stages do not parse the value again.
#include <string_view>

#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// `name` starts with "--" and is already ASCII-lower-cased. Replaces every earlier assignment of the name in the
// delta. Colours are kept as written: not laid over white, their alpha beside them.
void record_custom_property(std::string_view name, const css::TokenList& tokens, StyleDelta& delta);

}  // namespace vellumdex::style

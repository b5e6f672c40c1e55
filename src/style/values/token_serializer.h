#pragma once
// Writes a value that the CSS parser left as a token list back out as CSS text for the engine's own value
// grammars: lengths in points with three decimals, colours as six-digit lower-case hexadecimal, white space and
// commas as single characters. Items without a text form of their own become a fixed word ("token", "color",
// "length") that the grammars reject.
#include <string>

#include "css/token_list.h"

namespace vellumdex::style {

// `quote_strings` keeps quoted strings quoted (escaped so that they read back as the same string); otherwise a
// string is written as its bare value. Never fails; an empty list gives the empty text.
std::string tokens_debug_string_with_options(const css::TokenList& list, bool quote_strings);
void append_tokens_debug_string(std::string& out, const css::TokenList& list, bool quote_strings);

}  // namespace vellumdex::style

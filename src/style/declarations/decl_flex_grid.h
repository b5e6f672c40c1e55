#pragma once
// The flex, box-alignment, gap and grid declarations.
#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// The token-list reading of row-gap, column-gap and gap (one field for both axes): normal, a length, a CSS-wide
// keyword, or a deferred var() text.
void apply_gap_tokens(const css::TokenList& tokens, StyleDelta& delta);

}  // namespace vellumdex::style

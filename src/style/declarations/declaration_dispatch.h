#pragma once
// The declaration walk: applies one declaration list (the normal or the important declarations of a block, in
// source order) to a StyleDelta. Each declaration goes to the arm of its property kind; the later declaration of
// a property wins for every field it sets. Nothing is reported: unreadable values and skipped kinds change
// nothing.
#include <span>

#include "css/declaration.h"
#include "style/style_delta.h"

namespace vellumdex::style {

void apply_properties(std::span<const css::Declaration> declarations, StyleDelta& delta);

// Whether the token list, written back as text and trimmed, is exactly "revert-layer" (any ASCII case).
bool is_revert_layer_value(const css::TokenList& tokens);

}  // namespace vellumdex::style

#pragma once
// The clip-path declaration: typed values and token lists read with the clip-path text grammar.
#include "css/token_list.h"
#include "css/typed_shapes.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// A typed value is written back as CSS text and read; circle and ellipse radii then come from the typed value
// itself (its extent keywords and length-percentages). An unreadable value (url() included) changes nothing.
void apply_clip_path_typed(const css::ClipPath& value, StyleDelta& delta);
// A token list (strings written bare, so path data may be quoted or not). var() is not deferred: such a value
// does not read and changes nothing. inherit, initial and unset are read by the grammar.
void apply_clip_path_tokens(const css::TokenList& tokens, StyleDelta& delta);

}  // namespace vellumdex::style

#pragma once
// The list-marker declarations: list-style-type, list-style-image, list-style-position and the typed list-style
// shorthand. The token operations serve values holding var() or a CSS-wide keyword and values that the CSS
// parser did not accept; each handles revert-layer itself.
#include "css/token_list.h"
#include "css/typed_images.h"
#include "css/typed_lists.h"
#include "style/style_delta.h"

namespace vellumdex::style {

void apply_list_style_type_typed(const css::ListStyleType& value, StyleDelta& delta);
void apply_list_style_image_typed(const css::Image& value, StyleDelta& delta);
void apply_list_style_position_typed(css::ListStylePosition value, StyleDelta& delta);
// All three parts, in the order type, image, position.
void apply_list_style_typed(const css::ListStyleValue& value, StyleDelta& delta);

// The value text read with the parser's list-style-type grammar; CSS-wide keywords get no treatment of their own
// and a var() reference does not read.
void apply_list_style_type_from_tokens(const css::TokenList& tokens, StyleDelta& delta);
// none, initial and revert store the initial marker, inherit and unset the inherit marker; otherwise an image.
void apply_list_style_image_from_tokens(const css::TokenList& tokens, StyleDelta& delta);
// Only the first identifier counts: inside, outside, or a CSS-wide keyword.
void apply_list_style_position_from_tokens(const css::TokenList& tokens, StyleDelta& delta);

}  // namespace vellumdex::style

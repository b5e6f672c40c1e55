/*
 * Stores the list-style properties in a StyleDelta, from parsed css values or from token lists.
 * The token readers first look for revert-layer, which becomes a request on the delta instead of a
 * value. For type and image, text that parses is handed to the typed function, so both kinds of
 * input share one conversion. Text that is not recognised leaves the delta as it was.
 */
#include "style/decl_lists.h"

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/token_serializer.h"
#include "style/value_list_style.h"

namespace vellumdex::style {

namespace {

using ImageDecl = DeclaredKeyword<ListStyleImageSpec>;
using PositionDecl = DeclaredKeyword<ListStylePositionMode>;

// The value text, trimmed.
std::string trimmed_text(const css::TokenList& tokens, bool quote_strings) {
  return std::string(utf8::trim_white_space(tokens_debug_string_with_options(tokens, quote_strings)));
}

bool is_revert_layer(std::string_view text) { return css::equals_ignore_ascii_case(text, "revert-layer"); }

ListStylePositionMode position_of(css::ListStylePosition p) {
  return p == css::ListStylePosition::Inside ? ListStylePositionMode::Inside : ListStylePositionMode::Outside;
}

}  // namespace

void apply_list_style_type_typed(const css::ListStyleType& value, StyleDelta& delta) {
  delta.set_list_style_type(list_style_type_mode_from_css(value));
}

void apply_list_style_image_typed(const css::Image& value, StyleDelta& delta) {
  delta.set_list_style_image(ImageDecl::of(list_style_image_spec_from_css(value)));
}

void apply_list_style_position_typed(css::ListStylePosition value, StyleDelta& delta) {
  delta.set_list_style_position(PositionDecl::of(position_of(value)));
}

// Writes all three fields, so the shorthand replaces longhands set earlier in the same delta.
void apply_list_style_typed(const css::ListStyleValue& value, StyleDelta& delta) {
  apply_list_style_type_typed(value.type, delta);
  apply_list_style_image_typed(value.image, delta);
  apply_list_style_position_typed(value.position, delta);
}

void apply_list_style_type_from_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  // Strings keep their quotes, so a marker written as the string "revert-layer" does not equal the
  // keyword, and the parser can tell strings from identifiers.
  const std::string text = trimmed_text(tokens, true);
  if (is_revert_layer(text)) {
    delta.request_revert_layer(RevertFlag::list_style_type);
    return;
  }
  if (std::optional<css::ListStyleType> parsed = css::parse_list_style_type(text)) {
    apply_list_style_type_typed(*parsed, delta);
  }
}

void apply_list_style_image_from_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  const std::string text = trimmed_text(tokens, true);
  if (is_revert_layer(text)) {
    delta.request_revert_layer(RevertFlag::list_style_image);
    return;
  }
  // The keywords are settled before css::parse_image sees the text, because they are stored as
  // markers and not as an image.
  for (std::string_view k : {"none", "initial", "revert"}) {
    if (css::equals_ignore_ascii_case(text, k)) {
      delta.set_list_style_image(ImageDecl::Initial());
      return;
    }
  }
  // list-style-image is an inherited property in CSS, so unset means inherit.
  if (css::equals_ignore_ascii_case(text, "inherit") || css::equals_ignore_ascii_case(text, "unset")) {
    delta.set_list_style_image(ImageDecl::Inherit());
    return;
  }
  if (std::optional<css::Image> image = css::parse_image(text)) apply_list_style_image_typed(*image, delta);
}

void apply_list_style_position_from_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  // This test needs the whole value to match, while the loop below looks at one identifier.
  if (is_revert_layer(trimmed_text(tokens, false))) {
    delta.request_revert_layer(RevertFlag::list_style_position);
    return;
  }
  for (const css::TokenItem& t : tokens) {
    const auto* id = t.get<css::IdentItem>();
    if (!id) continue;
    const std::string word = css::ascii_lower(id->text);
    if (word == "outside") delta.set_list_style_position(PositionDecl::of(ListStylePositionMode::Outside));
    if (word == "inside") delta.set_list_style_position(PositionDecl::of(ListStylePositionMode::Inside));
    // revert becomes the inherit marker here, while the image reader above stores the initial
    // marker for it.
    if (word == "inherit" || word == "unset" || word == "revert") delta.set_list_style_position(PositionDecl::Inherit());
    if (word == "initial") delta.set_list_style_position(PositionDecl::Initial());
    // An unknown first word also ends the search: "foo inside" sets nothing, while "inside foo"
    // sets Inside.
    return;  // only the first identifier counts
  }
}

}  // namespace vellumdex::style

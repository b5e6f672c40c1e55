/*
 * Turns the list marker declarations into fields of a StyleDelta, along two paths. A value that is
 * already typed is converted and stored. A token list is checked for revert-layer as text and then
 * read, with the type and image readers ending in the same typed functions when a parse succeeds.
 * A value that no reader accepts leaves the delta unchanged. The last function puts both paths
 * into the arms table, keyed by property kind.
 */
#include "style/declarations/decl_lists.h"

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_list_style.h"

namespace vellumdex::style {

namespace {

using ImageDecl = DeclaredKeyword<ListStyleImageSpec>;
using PositionDecl = DeclaredKeyword<ListStylePositionMode>;

// The value text, trimmed.
std::string trimmed_text(const css::TokenList& tokens, bool quote_strings) {
  // The result owns its characters, so it may outlive the serializer's temporary string.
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

void apply_list_style_typed(const css::ListStyleValue& value, StyleDelta& delta) {
  apply_list_style_type_typed(value.type, delta);
  apply_list_style_image_typed(value.image, delta);
  apply_list_style_position_typed(value.position, delta);
}

void apply_list_style_type_from_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  // Quotes are kept because a marker may be a CSS string: "-" and - must stay different texts for
  // the parser.
  const std::string text = trimmed_text(tokens, true);
  // Tested before parsing, so the word is not offered to the parser as a possible counter style
  // name.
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
  // These words are settled before css::parse_image runs. The comparison covers the whole trimmed
  // text, so a longer value that merely contains none does not match.
  for (std::string_view k : {"none", "initial", "revert"}) {
    if (css::equals_ignore_ascii_case(text, k)) {
      delta.set_list_style_image(ImageDecl::Initial());
      return;
    }
  }
  if (css::equals_ignore_ascii_case(text, "inherit") || css::equals_ignore_ascii_case(text, "unset")) {
    delta.set_list_style_image(ImageDecl::Inherit());
    return;
  }
  if (std::optional<css::Image> image = css::parse_image(text)) apply_list_style_image_typed(*image, delta);
}

void apply_list_style_position_from_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  if (is_revert_layer(trimmed_text(tokens, false))) {
    delta.request_revert_layer(RevertFlag::list_style_position);
    return;
  }
  // Tokens that are not identifiers are passed over. For the value "inside outside" the first word
  // stores Inside and the loop ends; an unknown first word ends it too, with nothing stored.
  for (const css::TokenItem& t : tokens) {
    const auto* id = t.get<css::IdentItem>();
    if (!id) continue;
    const std::string word = css::ascii_lower(id->text);
    if (word == "outside") delta.set_list_style_position(PositionDecl::of(ListStylePositionMode::Outside));
    if (word == "inside") delta.set_list_style_position(PositionDecl::of(ListStylePositionMode::Inside));
    if (word == "inherit" || word == "unset" || word == "revert") {
      delta.set_list_style_position(PositionDecl::Inherit());
    }
    if (word == "initial") delta.set_list_style_position(PositionDecl::Initial());
    return;  // only the first identifier counts
  }
}


void register_list_arms(DeclarationArms& arms) {
  using K = css::PropertyKind;
  arms.set(
      K::ListStyleType,
      [](K, const css::TypedValue& v, StyleDelta& d) {
        // A null from get means the value holds another type, and the declaration then changes
        // nothing.
        if (const auto* t = v.get<css::ListStyleType>()) apply_list_style_type_typed(*t, d);
      },
      [](K, const css::TokenList& tokens, StyleDelta& d) { apply_list_style_type_from_tokens(tokens, d); });
  arms.set(
      K::ListStyleImage,
      [](K, const css::TypedValue& v, StyleDelta& d) {
        if (const auto* image = v.get<css::Image>()) apply_list_style_image_typed(*image, d);
      },
      [](K, const css::TokenList& tokens, StyleDelta& d) { apply_list_style_image_from_tokens(tokens, d); });
  arms.set(
      K::ListStylePosition,
      [](K, const css::TypedValue& v, StyleDelta& d) {
        if (const auto* p = v.get<css::ListStylePosition>()) apply_list_style_position_typed(*p, d);
      },
      [](K, const css::TokenList& tokens, StyleDelta& d) { apply_list_style_position_from_tokens(tokens, d); });
  // A list-style shorthand that is not typed (var(), a CSS-wide keyword) changes nothing.
  arms.set(
      K::ListStyle,
      [](K, const css::TypedValue& v, StyleDelta& d) {
        // The shorthand value carries three parts and each one is stored, so a part that the
        // declaration leaves out is still written, with whatever the parser put there.
        if (const auto* all = v.get<css::ListStyleValue>()) apply_list_style_typed(*all, d);
      },
      nullptr);
}

}  // namespace vellumdex::style

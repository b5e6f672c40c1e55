#pragma once
// CSS-wide keywords in token-list values: the readers look at the first identifier of the list only (ASCII
// case-insensitive, compared whole) and store the property's inherit or initial marker, a revert-layer request,
// or a value for a few extra words. A list whose first identifier is none of a reader's words changes nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "css/property_kind.h"
#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// The first identifier token of the list, ASCII-lower-cased.
std::optional<std::string> first_ident(const css::TokenList& tokens);

// inherit, or initial for initial, unset, revert and revert-layer; nothing for any other first identifier.
enum class WideKeyword : uint8_t { Inherit, Initial };
std::optional<WideKeyword> wide_keyword(const css::TokenList& tokens);

// A LengthSpec size field: inherit gives its inherit marker, initial, unset, revert and revert-layer its initial
// marker. Nothing else changes.
template <StyleDeltaField F>
void apply_inherit_initial_size(const css::TokenList& tokens, StyleDelta& delta) {
  if (const auto k = wide_keyword(tokens)) {
    delta.mut<F>() = *k == WideKeyword::Inherit ? flowable::LengthSpec::Inherit() : flowable::LengthSpec::Initial();
  }
}

// A transform list field: the wide keywords give its markers, none an empty list; the deferred text stays.
template <StyleDeltaField F>
void apply_inherit_initial_transform(const css::TokenList& tokens, StyleDelta& delta) {
  const auto word = first_ident(tokens);
  if (!word) return;
  if (const auto k = wide_keyword(tokens)) {
    delta.mut<F>() = *k == WideKeyword::Inherit ? TransformSpec::Inherit() : TransformSpec::Initial();
  } else if (*word == "none") {
    delta.mut<F>() = TransformSpec::of({});
  }
}

// Colour fields (unset and revert: inherit for color, initial for the others; currentcolor its marker). Each
// stored entry drops the deferred text and lowers the request.
void apply_inherit_initial_color(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_background_color(const css::TokenList& tokens, StyleDelta& delta);
bool apply_inherit_initial_text_decoration_color(const css::TokenList& tokens, StyleDelta& delta);

// Text and box keyword fields; revert-layer (when it reaches them) raises the property's request.
void apply_inherit_initial_tab_size(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_direction(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_line_break(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_text_indent(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_word_spacing(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_letter_spacing(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_text_overflow(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_text_transform(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_transform_origin(const css::TokenList& tokens, StyleDelta& delta);
bool apply_inherit_initial_text_decoration_thickness(const css::TokenList& tokens, StyleDelta& delta);
// These also read another first identifier with the property's keyword grammar.
void apply_inherit_initial_text_align_last(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_hyphens(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_text_justify(const css::TokenList& tokens, StyleDelta& delta);
void apply_inherit_initial_text_decoration(const css::TokenList& tokens, StyleDelta& delta);
bool apply_inherit_initial_text_decoration_style(const css::TokenList& tokens, StyleDelta& delta);

// One or two words of a logical pair ("auto" only when allowed): (start, end), one word giving both.
std::optional<std::pair<LengthSpec, LengthSpec>> parse_logical_edge_pair_components(std::string_view text,
                                                                                     bool auto_allowed);

// The token-list arm of the 22 margin and padding properties: a wide keyword, else a deferred expression, else a
// length, else (the logical pairs) two lengths.
void apply_inherit_initial_edge(const css::TokenList& tokens, css::PropertyKind kind, StyleDelta& delta,
                                bool is_margin);

// The token-list reading of inset-block and inset-inline on their two physical inset sides: true when it stored.
template <StyleDeltaField Start, StyleDeltaField End, StyleDeltaField StartVar, StyleDeltaField EndVar>
bool apply_inherit_initial_edge_pair(const css::TokenList& tokens, StyleDelta& delta);

// Revert-layer requests for callers that test the keyword themselves: the fields become absent (with their
// deferred texts) and the requests are raised.
void set_revert_layer_hyphens(StyleDelta& delta);
void set_revert_layer_line_break(StyleDelta& delta);
void set_revert_layer_text_justify(StyleDelta& delta);
void set_revert_layer_vertical_align(StyleDelta& delta);
void set_revert_layer_outline_offset(StyleDelta& delta);
void set_revert_layer_text_decoration_color(StyleDelta& delta);
void set_revert_layer_text_decoration_thickness(StyleDelta& delta);
void set_revert_layer_text_decoration_shorthand(StyleDelta& delta);  // line, colour, thickness and style
void set_revert_layer_white_space_shorthand(StyleDelta& delta);     // white-space collapse and text-wrap-mode
void set_revert_layer_box_shadow(StyleDelta& delta);
void set_revert_layer_text_shadow(StyleDelta& delta);
void set_revert_layer_paint_filter(StyleDelta& delta);
void set_revert_layer_backdrop_filter(StyleDelta& delta);
// The physical margin (padding) sides and shorthand, or the six logical ones: false for any other kind.
bool set_revert_layer_box_edge(StyleDelta& delta, bool is_margin, css::PropertyKind kind);
bool set_revert_layer_logical_box_edge(StyleDelta& delta, bool is_margin, css::PropertyKind kind);

// margin-top .. margin-left (padding likewise) lower that side's request, margin (padding) all four.
void clear_revert_layer_box_edge(StyleDelta& delta, bool is_margin, css::PropertyKind kind);
// 1: inline-start with the left inset, 2: inline-end with the right, 3: both block sides with top and bottom,
// anything else both inline sides with left and right; values and deferred texts made absent, no request set.
void clear_delta_logical_inset_edge(StyleDelta& delta, uint8_t selector);

}  // namespace vellumdex::style

#include "style/declarations/decl_keywords_pair.h"

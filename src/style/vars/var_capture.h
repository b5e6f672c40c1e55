#pragma once
// var() capture: declarations are applied before any element is known, so a value that refers to a custom
// property is kept in a deferred form (a whole value text, a bare custom-property name, or a LengthVarExpr for
// the box sides) and resolved later against the element's custom properties. Custom-property names found here
// are ASCII-lower-cased.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "css/token_list.h"
#include "layout/length_spec.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// One element of a flattened var() expression.
struct VarExprToken {
  enum class Kind : uint8_t { Name, Number, Operator };
  Kind kind = Kind::Name;
  std::string name;  // Name
  float number = 0;  // Number
  char op = 0;       // Operator: '*', '/' or '-'
  bool operator==(const VarExprToken&) const = default;
};

// The name of the first var() of a value text (a fallback after the name is ignored).
std::optional<std::string> var_name_from_string(std::string_view text);
// The name of the first var() reference of a token list.
std::optional<std::string> var_name_from_tokens(const css::TokenList& tokens);
// The last custom-property reference of a token list, references inside other functions included.
std::optional<std::string> last_var_name_from_tokens(const css::TokenList& tokens);
// Appends the names, numbers and the operators * / - of the tokens (calc() flattened) to `out`.
void flatten_var_expr_tokens(const css::TokenList& tokens, std::vector<VarExprToken>& out);
// A deferred side length when the tokens refer to a custom property: the whole value text (trimmed,
// ASCII-lower-cased), factor 1.
std::optional<LengthVarExpr> length_var_expr_from_tokens(const css::TokenList& tokens);
// A length from a token list: the value text read by length_spec_from_string, else the first number, percentage,
// dimension or length item (a number counts as CSS pixels, or as a percentage when a "%" follows).
std::optional<flowable::LengthSpec> length_spec_from_custom_tokens(const css::TokenList& tokens);
// Whether a colour value is kept as a deferred text: it holds var( or color-mix( (any case).
bool should_defer_color_expr(std::string_view text);

// Deferred-text setters: the value becomes absent, the text replaces the deferred text, the request is lowered.
void set_delta_color_var(StyleDelta& delta, std::string text);
void set_delta_background_color_var(StyleDelta& delta, std::string text);
void set_delta_width_var(StyleDelta& delta, std::string text);
void set_delta_height_var(StyleDelta& delta, std::string text);
void set_delta_outline_offset_var(StyleDelta& delta, std::string text);
// Side 1 top, 2 right, 3 bottom, 4 left; any other value all four (a copy each).
void set_delta_inset_edge_var(StyleDelta& delta, uint8_t side, std::string text);
// The deferred expressions of the logical block (inline) sides of the margin or the padding; the sides' declared
// values are not touched.
void set_delta_logical_block_edge_var(StyleDelta& delta, bool is_margin, std::optional<LengthVarExpr> start,
                                      std::optional<LengthVarExpr> end);
void set_delta_logical_inline_edge_var(StyleDelta& delta, bool is_margin, std::optional<LengthVarExpr> start,
                                       std::optional<LengthVarExpr> end);

// The token list written back as text (strings bare), trimmed and ASCII-lower-cased.
std::string lowered_value_text(const css::TokenList& tokens);

}  // namespace vellumdex::style

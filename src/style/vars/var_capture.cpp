/*
 * Recognises custom-property references in declaration values and turns them into forms that can
 * be resolved later. The name finders work on raw text or on token lists; the length path flattens
 * the tokens to see whether a name occurs, then keeps the whole value text instead of the
 * flattened list. A separate reader takes a length out of a custom property's own tokens. The
 * setters at the end only route a deferred text or expression to the matching StyleDelta side, and
 * nothing here looks up a property's value.
 */
#include "style/vars/var_capture.h"

#include <cmath>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/token_serializer.h"
#include "style/values/value_lengths.h"

namespace vellumdex::style {
namespace {

// The bare text "--" passes as well, since only the two leading hyphens are required.
bool is_custom_name(std::string_view s) { return s.size() >= 2 && s[0] == '-' && s[1] == '-'; }

// The first "--" identifier among a var() function's arguments.
std::optional<std::string> first_custom_ident(const css::TokenList& args) {
  for (const auto& item : args) {
    // Only identifiers directly in this argument list count; one nested in a further function is
    // passed over.
    if (const auto* id = item.get<css::IdentItem>(); id && is_custom_name(id->text)) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

bool is_delim(const css::TokenItem& item, char32_t c) {
  const auto* d = item.get<css::DelimItem>();
  return d && d->code_point == c;
}

// The factor is points per unit: with 0.75 for CSS pixels (72/96), 16px becomes 12pt.
Pt points_of(float value, float factor) { return Pt::from_f32(value * factor); }

}  // namespace

std::string lowered_value_text(const css::TokenList& tokens) {
  const std::string text = tokens_debug_string_with_options(tokens, false);
  return css::ascii_lower(utf8::trim_white_space(text));
}

// Lowering the whole text first makes the search for "var(" case-blind and gives the name its
// lower-case form. For "var(--A, 1px)" the slice between the parentheses is "--a, 1px" and the
// result is "--a". The slice ends at the first ")", so nested parentheses are not matched. Without
// "var(" or a closing ")" there is no name.
std::optional<std::string> var_name_from_string(std::string_view text) {
  const std::string lowered = css::ascii_lower(text);
  const size_t at = lowered.find("var(");
  if (at == std::string::npos) return std::nullopt;
  const size_t start = at + 4;
  const size_t close = lowered.find(')', start);
  if (close == std::string::npos) return std::nullopt;
  std::string_view inside = std::string_view(lowered).substr(start, close - start);
  while (true) {
    const size_t comma = inside.find(',');
    const std::string_view piece = utf8::trim_white_space(inside.substr(0, comma));
    // The piece is a view into the local lowered string, so it has to be copied out before
    // returning.
    if (is_custom_name(piece)) return std::string(piece);
    if (comma == std::string_view::npos) return std::nullopt;
    // A leading piece that is no custom name is dropped together with its comma, and the next
    // piece is tried.
    inside.remove_prefix(comma + 1);
  }
}

std::optional<std::string> var_name_from_tokens(const css::TokenList& tokens) {
  // Set once a "var" has been seen without its name, either as a plain identifier or as a function
  // lacking a custom name. From then on the next custom identifier is accepted; before that, a
  // bare "--x" is ignored. It is not reset within the list.
  bool inside_var = false;
  for (const auto& item : tokens) {
    if (const auto* v = item.get<css::VarItem>()) {
      if (is_custom_name(v->name)) return css::ascii_lower(v->name);
    } else if (const auto* f = item.get<css::FunctionItem>()) {
      if (css::equals_ignore_ascii_case(f->name, "var")) {
        if (auto name = first_custom_ident(f->args)) return name;
        inside_var = true;
      }
    } else if (const auto* id = item.get<css::IdentItem>()) {
      if (inside_var && is_custom_name(id->text)) return css::ascii_lower(id->text);
      if (!inside_var && css::equals_ignore_ascii_case(id->text, "var")) inside_var = true;
    }
  }
  return std::nullopt;
}

// Later finds overwrite earlier ones, so "var(--a) calc(var(--b))" gives "--b". Within a var()
// function the first custom identifier is taken, which keeps a name in its fallback from replacing
// the reference itself. A function without any name leaves the current find in place.
std::optional<std::string> last_var_name_from_tokens(const css::TokenList& tokens) {
  std::optional<std::string> current;
  for (const auto& item : tokens) {
    if (const auto* id = item.get<css::IdentItem>()) {
      if (is_custom_name(id->text)) current = css::ascii_lower(id->text);
    } else if (const auto* v = item.get<css::VarItem>()) {
      if (is_custom_name(v->name)) current = css::ascii_lower(v->name);
    } else if (const auto* f = item.get<css::FunctionItem>()) {
      auto found = css::equals_ignore_ascii_case(f->name, "var") ? first_custom_ident(f->args) : last_var_name_from_tokens(f->args);
      if (found) current = std::move(found);
    }
  }
  return current;
}

// The layer caps the nesting of function items, which bounds this recursion.
void flatten_var_expr_tokens(const css::TokenList& tokens, std::vector<VarExprToken>& out) {
  using Kind = VarExprToken::Kind;
  // Indexed because the minus branch consumes tokens ahead. Items without a branch, such as "+",
  // dimensions and percentages, add nothing to the output, and functions other than var, -var and
  // calc are not entered.
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& item = tokens[i];
    if (const auto* id = item.get<css::IdentItem>()) {
      if (is_custom_name(id->text)) out.push_back({Kind::Name, css::ascii_lower(id->text), 0, 0});
    } else if (const auto* v = item.get<css::VarItem>()) {
      out.push_back({Kind::Name, css::ascii_lower(v->name), 0, 0});
    } else if (const auto* f = item.get<css::FunctionItem>()) {
      if (css::equals_ignore_ascii_case(f->name, "var")) {
        if (auto name = first_custom_ident(f->args)) out.push_back({Kind::Name, std::move(*name), 0, 0});
      } else if (css::equals_ignore_ascii_case(f->name, "-var")) {
        // "-var(" tokenizes as one function name: a negated reference.
        if (auto name = first_custom_ident(f->args)) {
          out.push_back({Kind::Operator, {}, 0, '-'});
          out.push_back({Kind::Name, std::move(*name), 0, 0});
        }
      } else if (css::equals_ignore_ascii_case(f->name, "calc")) {
        flatten_var_expr_tokens(f->args, out);
      }
    } else if (is_delim(item, '*') || is_delim(item, '/')) {
      out.push_back({Kind::Operator, {}, 0, static_cast<char>(item.get<css::DelimItem>()->code_point)});
    } else if (is_delim(item, '-')) {
      // A minus directly before a number, blanks aside, is folded into it: "- 5" becomes the
      // single number -5 with no operator entry. Before anything else it stays an operator.
      size_t j = i + 1;
      while (j < tokens.size() && tokens[j].is_whitespace()) ++j;
      if (j < tokens.size()) {
        if (const auto* n = tokens[j].get<css::NumberItem>()) {
          out.push_back({Kind::Number, {}, -n->value, 0});
          // Moves to the consumed number, so that the loop's increment steps past it and it is not
          // pushed a second time as positive.
          i = j;
          continue;
        }
      }
      out.push_back({Kind::Operator, {}, 0, '-'});
    } else if (const auto* n = item.get<css::NumberItem>()) {
      out.push_back({Kind::Number, {}, n->value, 0});
    }
  }
}

// The flattened list serves only as a test for a name; the expression carries the text of the
// original tokens, so units and operators that flattening drops are still there.
std::optional<LengthVarExpr> length_var_expr_from_tokens(const css::TokenList& tokens) {
  std::vector<VarExprToken> flat;
  flatten_var_expr_tokens(tokens, flat);
  for (const auto& t : flat) {
    if (t.kind == VarExprToken::Kind::Name) return LengthVarExpr{lowered_value_text(tokens), 1.0f};
  }
  return std::nullopt;
}

std::optional<flowable::LengthSpec> length_spec_from_custom_tokens(const css::TokenList& tokens) {
  using flowable::LengthSpec;
  const std::string text = tokens_debug_string_with_options(tokens, false);
  // The whole value gets the first try; the token scan below is the fallback and settles on the
  // first numeric item it meets, skipping other kinds.
  if (auto l = length_spec_from_string(utf8::trim_white_space(text))) return l;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& item = tokens[i];
    if (const auto* n = item.get<css::NumberItem>()) {
      size_t j = i + 1;
      while (j < tokens.size() && tokens[j].is_whitespace()) ++j;
      // A percent sign may arrive as its own delimiter: 50 followed by "%" becomes the fraction
      // 0.5.
      if (j < tokens.size() && is_delim(tokens[j], '%')) return LengthSpec::Percent(n->value / 100.0f);
      return LengthSpec::Points(points_of(n->value, 0.75f));
    }
    if (const auto* p = item.get<css::PercentageItem>()) return LengthSpec::Percent(p->unit_value);
    if (const auto* d = item.get<css::DimensionItem>()) {
      const std::string unit = css::ascii_lower(d->unit);
      if (unit == "px") return LengthSpec::Points(points_of(d->value, 0.75f));
      if (unit == "pt") return LengthSpec::Points(points_of(d->value, 1.0f));
      if (unit == "in") return LengthSpec::Points(points_of(d->value, 72.0f));
      // Points per centimetre are 72 / 2.54; the millimetre factor below is a tenth of that.
      if (unit == "cm") return LengthSpec::Points(points_of(d->value, 28.346457f));
      if (unit == "mm") return LengthSpec::Points(points_of(d->value, 2.8346457f));
      if (unit == "em") return LengthSpec::Em(d->value);
      if (unit == "rem") return LengthSpec::Rem(d->value);
      // An unlisted unit ends the search with no result, so a later number is not picked up in its
      // place.
      return std::nullopt;
    }
    if (const auto* l = item.get<css::LengthItem>()) {
      // Lengths that convert to points are settled here; em and rem stay relative because the font
      // sizes they depend on are not available to this function.
      if (const auto pts = points_from_css_length(l->length)) return LengthSpec::Points(*pts);
      if (l->length.unit == css::LengthUnit::Em) return LengthSpec::Em(l->length.value);
      if (l->length.unit == css::LengthUnit::Rem) return LengthSpec::Rem(l->length.value);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A plain substring test, so a reference nested inside another colour function defers the whole
// text too.
bool should_defer_color_expr(std::string_view text) {
  const std::string lowered = css::ascii_lower(text);
  return lowered.find("var(") != std::string::npos || lowered.find("color-mix(") != std::string::npos;
}

void set_delta_color_var(StyleDelta& delta, std::string text) { delta.set_color_var(std::move(text)); }
void set_delta_background_color_var(StyleDelta& delta, std::string text) {
  delta.set_background_color_var(std::move(text));
}
void set_delta_width_var(StyleDelta& delta, std::string text) { delta.set_width_var(std::move(text)); }
void set_delta_height_var(StyleDelta& delta, std::string text) { delta.set_height_var(std::move(text)); }
void set_delta_outline_offset_var(StyleDelta& delta, std::string text) {
  delta.set_outline_offset_var(std::move(text));
}

void set_delta_inset_edge_var(StyleDelta& delta, uint8_t side, std::string text) {
  switch (side) {
    case 1: delta.set_inset_top_var(std::move(text)); return;
    case 2: delta.set_inset_right_var(std::move(text)); return;
    case 3: delta.set_inset_bottom_var(std::move(text)); return;
    case 4: delta.set_inset_left_var(std::move(text)); return;
    default:
      delta.set_inset_top_var(text);
      delta.set_inset_right_var(text);
      delta.set_inset_bottom_var(text);
      // The move has to come last, since the three calls before it still copy from the same
      // string.
      delta.set_inset_left_var(std::move(text));
      return;
  }
}

// The deferred expression of a logical side drops the side's value too: the model keeps value and expression
// exclusive, so the later declaration decides.
void set_delta_logical_block_edge_var(StyleDelta& delta, bool is_margin, std::optional<LengthVarExpr> start,
                                      std::optional<LengthVarExpr> end) {
  // Start and end are independent: an empty optional makes no call, leaving whatever the delta
  // holds for that side.
  if (is_margin) {
    if (start) delta.set_margin_block_start_var(std::move(*start));
    if (end) delta.set_margin_block_end_var(std::move(*end));
  } else {
    if (start) delta.set_padding_block_start_var(std::move(*start));
    if (end) delta.set_padding_block_end_var(std::move(*end));
  }
}

void set_delta_logical_inline_edge_var(StyleDelta& delta, bool is_margin, std::optional<LengthVarExpr> start,
                                       std::optional<LengthVarExpr> end) {
  if (is_margin) {
    if (start) delta.set_margin_inline_start_var(std::move(*start));
    if (end) delta.set_margin_inline_end_var(std::move(*end));
  } else {
    if (start) delta.set_padding_inline_start_var(std::move(*start));
    if (end) delta.set_padding_inline_end_var(std::move(*end));
  }
}

}  // namespace vellumdex::style

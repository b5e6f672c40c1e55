/*
 * Walks a declaration list in order and hands each value to a function looked up by property kind
 * in a table built once per process. Values the CSS layer read go to typed arms; the rest go to
 * token arms, after a try at revert-layer. A value whose var() must be substituted as text is
 * queued instead, and from there on the walk writes into that entry's own delta.
 */
#include "style/declarations/declaration_dispatch.h"

#include <memory>
#include <string>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/declarations/declaration_arms.h"
#include "style/deferred_declaration.h"
#include "style/values/token_serializer.h"
#include "style/vars/var_roads.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {
namespace {

DeclarationArms build_arms() {
  // Slots no group fills stay null, which is why callers test an arm before calling it.
  DeclarationArms arms;
#define VD_X(fn) fn(arms);
  VD_DECLARATION_ARM_GROUPS(VD_X)
#undef VD_X
  return arms;
}

void apply_token_list(const DeclarationArms& arms, css::PropertyKind kind, const css::TokenList& tokens,
                      StyleDelta& delta) {
  const auto k = static_cast<size_t>(kind);
  // The null test comes first, so kinds without a revert-layer arm skip the serialising check. An
  // arm returning false falls through to the token arm.
  if (arms.revert_layer[k] && is_revert_layer_value(tokens) && arms.revert_layer[k](kind, delta)) return;
  if (arms.tokens[k]) arms.tokens[k](kind, tokens, delta);
}

}  // namespace

const DeclarationArms& declaration_arms() {
  static const DeclarationArms arms = build_arms();
  return arms;
}

bool is_revert_layer_value(const css::TokenList& tokens) {
  // Cheap test first: the value must hold an identifier.
  bool has_ident = false;
  for (const auto& item : tokens) has_ident = has_ident || item.get<css::IdentItem>() != nullptr;
  if (!has_ident) return false;
  const std::string text = tokens_debug_string_with_options(tokens, false);
  return css::equals_ignore_ascii_case(utf8::trim_white_space(text), "revert-layer");
}

void apply_properties(std::span<const css::Declaration> declarations, StyleDelta& delta) {
  const DeclarationArms& arms = declaration_arms();
  // A declaration holding var() waits for the element's custom properties; what follows it in the block goes
  // into its `after` delta, so that applying the list in order keeps the block's order.
  std::shared_ptr<DeferredDeclarations> deferred;
  StyleDelta* target = &delta;
  for (const css::Declaration& d : declarations) {
    if (const auto* typed = std::get_if<css::TypedDeclaration>(&d.value)) {
      if (const TypedArm arm = arms.typed[static_cast<size_t>(typed->kind)]) arm(typed->kind, typed->value, *target);
    } else if (const auto* unparsed = std::get_if<css::UnparsedDeclaration>(&d.value)) {
      const auto k = static_cast<size_t>(unparsed->kind);
      // A kind with neither arm is not queued, since substituting its value could change nothing.
      if ((arms.typed[k] || arms.tokens[k]) && substitutes_var_as_text(unparsed->kind, unparsed->tokens)) {
        if (!deferred) deferred = std::make_shared<DeferredDeclarations>();
        deferred->push_back(DeferredDeclaration{unparsed->kind, unparsed->tokens, {}});
        // With "color: red; width: var(--w); height: 1px" and width queued, red goes to `delta`
        // and height to width's `after`. A second queued value moves the target on again, to its
        // own entry.
        target = &deferred->back().after;
      } else {
        apply_token_list(arms, unparsed->kind, unparsed->tokens, *target);
      }
    } else if (const auto* custom = std::get_if<css::CustomDeclaration>(&d.value)) {
      if (arms.custom) arms.custom(css::ascii_lower(custom->name), custom->tokens, *target);
    }
  }
  if (deferred) delta.set_deferred(std::move(deferred));
}

}  // namespace vellumdex::style

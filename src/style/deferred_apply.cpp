/*
 * Finishes a queued declaration once the custom property values are known: substitutes them into
 * its tokens, reads the result as fresh CSS text and returns the delta it produces. `d.after` is
 * not applied here.
 */
#include "style/deferred_apply.h"

#include <string>

#include "css/declaration.h"
#include "style/declaration_dispatch.h"
#include "style/var_substitution.h"

namespace vellumdex::style {

namespace {

// The one declaration of `text` when it is exactly one normal declaration of `kind` without var().
std::optional<StyleDelta> read_declaration(css::PropertyKind kind, const std::string& text) {
  const auto block = css::parse_declaration_list(text);
  // A substituted value such as "red; width: 1px" gives two declarations and is refused whole, as
  // is one that brings its own "!important".
  if (!block.ok() || block->normal.size() != 1 || !block->important.empty()) return std::nullopt;
  const css::Declaration& d = block->normal.front();
  if (std::holds_alternative<css::CustomDeclaration>(d.value)) return std::nullopt;
  if (const auto* u = std::get_if<css::UnparsedDeclaration>(&d.value)) {
    // A var() still present could be queued again by apply_properties instead of giving a final
    // value.
    if (u->kind != kind || holds_var(u->tokens)) return std::nullopt;
  } else if (std::get<css::TypedDeclaration>(d.value).kind != kind) {
    return std::nullopt;
  }
  StyleDelta out;
  apply_properties(block->normal, out);
  return out;
}

}  // namespace

StyleDelta substituted_delta(const DeferredDeclaration& d, const StringMap<std::string>& raw_values) {
  const std::string name(css::property_name(d.kind));
  if (const auto value = substitute_var_text(d.tokens, raw_values)) {
    if (auto delta = read_declaration(d.kind, name + ": " + *value)) return std::move(*delta);
  }
  // A failed substitution or a refused text makes the property behave as unset; if that can't be
  // read either, the delta stays empty.
  if (auto delta = read_declaration(d.kind, name + ": unset")) return std::move(*delta);
  return {};
}

}  // namespace vellumdex::style

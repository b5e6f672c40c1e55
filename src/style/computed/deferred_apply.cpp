#include "style/computed/deferred_apply.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "css/declaration.h"
#include "style/declarations/declaration_dispatch.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {

namespace {

// Distinct substituted declarations remembered per thread; a document with more starts the memory afresh.
constexpr size_t kSubstitutedReadCacheEntries = 4096;
// Longer texts are read each time: kept, 4096 texts of up to 64 KiB (and what they read to) would hold hundreds
// of megabytes per thread after the render.
constexpr size_t kSubstitutedReadCacheTextBytes = 1024;

// The one declaration of `text` when it is exactly one normal declaration of `kind` without var().
std::optional<StyleDelta> read_declaration(css::PropertyKind kind, const std::string& text) {
  const auto block = css::parse_declaration_list(text);
  if (!block.ok() || block->normal.size() != 1 || !block->important.empty()) return std::nullopt;
  const css::Declaration& d = block->normal.front();
  if (std::holds_alternative<css::CustomDeclaration>(d.value)) return std::nullopt;
  if (const auto* u = std::get_if<css::UnparsedDeclaration>(&d.value)) {
    if (u->kind != kind || holds_var(u->tokens)) return std::nullopt;
  } else if (std::get<css::TypedDeclaration>(d.value).kind != kind) {
    return std::nullopt;
  }
  StyleDelta out;
  apply_properties(block->normal, out);
  return out;
}

}  // namespace

std::shared_ptr<const StyleDelta> substituted_delta(const DeferredDeclaration& d,
                                                    const StringMap<std::string>& raw_values) {
  std::string text(css::property_name(d.kind));
  text += ": ";
  const auto value = substitute_var_text(d.tokens, raw_values);
  text += value ? *value : std::string_view("unset");
  // Themes repeat the same few substituted values over every element: read each text once per thread.
  thread_local std::unordered_map<std::string, std::shared_ptr<const StyleDelta>> read;
  const bool remembered = text.size() <= kSubstitutedReadCacheTextBytes;
  if (remembered) {
    if (const auto it = read.find(text); it != read.end()) return it->second;
  }
  std::optional<StyleDelta> delta = read_declaration(d.kind, text);
  if (!delta && value) delta = read_declaration(d.kind, std::string(css::property_name(d.kind)) + ": unset");
  auto stored = std::make_shared<const StyleDelta>(delta ? std::move(*delta) : StyleDelta{});
  if (remembered) {
    if (read.size() >= kSubstitutedReadCacheEntries) read.clear();
    read.emplace(std::move(text), stored);
  }
  return stored;
}

}  // namespace vellumdex::style

#pragma once
// var() references in deferred value texts and the bookkeeping every expression resolver shares: the depth
// limits, the stack of names being resolved (the cycle guard) and the work budget that keeps a resolution of
// hostile custom properties bounded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_map.h"
#include "style/values/value_number.h"

namespace vellumdex::style {

// Depth limits: a resolver called deeper than its limit yields nothing. Lengths, scalars, transform lists and
// font families follow chains of 8 references through text values; the others 6.
inline constexpr size_t kLengthVarDepthLimit = 16;
inline constexpr size_t kNumberVarDepthLimit = 12;

// Work per resolution: every nested resolver call costs one step. Sums and products branch per term, so a
// property built of k references to another such property costs k^depth without a cap; past the budget the
// whole reference yields nothing. Generous next to any real stylesheet (a few dozen steps).
inline constexpr size_t kVarResolutionStepBudget = 4096;
// Longest text that textual substitution of var() references may build (each level may multiply the text).
inline constexpr size_t kMaxSubstitutedTextBytes = 64 * 1024;

struct VarReference {
  std::string name;  // ASCII lower-cased, starting with "--"
  std::optional<std::string> fallback;
};

// "var(--name)" or "var(--name, fallback)" as the whole (trimmed) text; the final ")" closes the reference
// without matching, so "var(--a) + var(--b)" reads as one reference whose name names nothing.
std::optional<VarReference> parse_var_function(std::string_view text);

// A text of at least two bytes starting with "--".
bool is_bare_custom_name(std::string_view text);

// A custom property's text for a lower-cased name: its raw value, else its unresolved one; null for neither.
inline const std::string* custom_property_text(const StringMap<std::string>& raw,
                                               const StringMap<std::string>& unresolved, std::string_view key) {
  const std::string* v = string_map_find(raw, key);
  return v ? v : string_map_find(unresolved, key);
}

// A var() reference followed: its name, then its fallback, each one level deeper.
template <typename Resolve>
auto follow_var_reference(const VarReference& ref, size_t depth, Resolve&& resolve)
    -> decltype(resolve(std::string_view(ref.name), depth)) {
  if (auto v = resolve(std::string_view(ref.name), depth + 1)) return v;
  if (ref.fallback) return resolve(std::string_view(*ref.fallback), depth + 1);
  return std::nullopt;
}

// For resolvers whose depth limit is their only cycle guard: a var() reference is followed, a bare custom name
// resolves its custom_property_text one level deeper; any other text gives nothing.
template <typename Resolve>
auto follow_reference_or_name(const StringMap<std::string>& raw, const StringMap<std::string>& unresolved,
                              std::string_view text, size_t depth, Resolve&& resolve)
    -> decltype(resolve(text, depth)) {
  if (const auto ref = parse_var_function(text)) return follow_var_reference(*ref, depth, resolve);
  if (is_bare_custom_name(text)) {
    if (const std::string* v = custom_property_text(raw, unresolved, ascii_lower(text))) {
      return resolve(std::string_view(*v), depth + 1);
    }
  }
  return std::nullopt;
}

// One resolution's shared state: the names whose values are being resolved (innermost last) and the steps
// spent. Created empty by each entry point.
struct VarResolution {
  std::vector<std::string> stack;
  size_t steps = 0;

  // Spends one step; false once the budget is gone.
  bool spend() { return ++steps <= kVarResolutionStepBudget; }
  bool resolving(std::string_view name) const;
};

// Pushes a name for the lifetime of the guard.
class VarStackGuard {
 public:
  VarStackGuard(VarResolution& r, std::string name) : r_(r) { r_.stack.push_back(std::move(name)); }
  ~VarStackGuard() { r_.stack.pop_back(); }
  VarStackGuard(const VarStackGuard&) = delete;
  VarStackGuard& operator=(const VarStackGuard&) = delete;

 private:
  VarResolution& r_;
};

}  // namespace vellumdex::style

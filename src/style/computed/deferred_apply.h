#pragma once
// Applying the declarations a block held with var(): each is substituted against the element's custom
// properties and read as if written so; a value its property's grammar rejects after substitution applies
// `unset` (the inherited value for inherited properties, the initial value for the others).
#include <memory>
#include <string>

#include "core/string_map.h"
#include "style/deferred_declaration.h"

namespace vellumdex::style {

// The delta that one deferred declaration stands for once substituted against `raw_values` (lower-cased custom
// property names to their CSS text). Shared: the same substituted text gives the same delta.
std::shared_ptr<const StyleDelta> substituted_delta(const DeferredDeclaration& d,
                                                    const StringMap<std::string>& raw_values);

// Applies a block's delta through `apply_one` (called with each StyleDelta in turn): the delta itself, then each
// declaration it deferred, substituted against `custom_values` (left out when null, as in a first pass that
// only gathers the element's custom properties), followed by what the block declared after it. True when the
// delta deferred any declaration.
template <typename ApplyOne>
bool apply_with_deferred(const StyleDelta& delta, const StringMap<std::string>* custom_values, ApplyOne&& apply_one) {
  apply_one(delta);
  const DeferredDeclarations* deferred = delta.deferred();
  if (!deferred) return false;
  for (const DeferredDeclaration& d : *deferred) {
    if (custom_values) apply_one(*substituted_delta(d, *custom_values));
    if (!d.after.is_empty()) apply_one(d.after);
  }
  return true;
}

}  // namespace vellumdex::style

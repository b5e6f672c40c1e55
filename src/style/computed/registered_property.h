#pragma once
// @property registrations as the style resolver keeps them, and what they mean for an element's custom
// properties: the registered initial values, the syntax test of a declared value, and the names whose declared
// value does not suit their registration.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/string_map.h"
#include "style/custom_properties.h"

namespace vellumdex::style {

struct ComputedStyle;

struct RegisteredCustomProperty {
  std::string syntax;  // as written in the rule, possibly still quoted
  bool inherits = false;
  std::optional<std::string> initial_value;
  // The initial value as an element's maps store it, read once so that each element compares instead of
  // storing it again (see registered_custom_property); empty when unknown or when there is no initial value.
  CustomPropertyMaps initial_reading;
  bool operator==(const RegisteredCustomProperty&) const = default;
};

// A registration with its initial value read.
RegisteredCustomProperty registered_custom_property(std::string_view name, std::string syntax, bool inherits,
                                                    std::optional<std::string> initial_value);

// Keyed by the lower-cased custom-property name.
using RegisteredProperties = StringMap<RegisteredCustomProperty>;

// Names of custom properties whose declared value fails its registration.
using InvalidCustomPropertyNames = std::unordered_set<std::string, StringViewHash, std::equal_to<>>;

// Starts a new element's custom properties under the registrations: an inheriting property keeps an inherited
// value, a non-inheriting one loses it; where no value remains, the registered initial value (if any) is set.
// A parent that holds the initial value already leaves the maps as they are, still shared with it.
void apply_custom_property_registrations(ComputedStyle& style, const RegisteredProperties& registrations);

// Whether a declared value suits a registration's syntax. CSS-wide keywords, var() references and empty values
// always do; a syntax made only of types this engine does not check accepts everything.
bool registered_custom_property_value_is_valid(const RegisteredCustomProperty& registration, std::string_view value);

// Adds to `invalid` every registered name among `assignments` (name -> declared text) whose value fails.
void collect_invalid_custom_property_names(const StringMap<std::string>& assignments,
                                           const RegisteredProperties& registrations,
                                           InvalidCustomPropertyNames& invalid);

}  // namespace vellumdex::style

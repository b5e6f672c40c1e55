#pragma once
// The one typed reading of a custom-property value, as ComputedStyle::set_custom_property_raw_value stores it.
#include <string_view>

#include "style/custom_properties.h"

namespace vellumdex::style {

// Maps holding only `name`: the trimmed text in raw_values and its one typed reading beside it (a colour with its
// alpha, a length, a font stack, or the lower-cased text for later resolution). Empty for an empty value.
CustomPropertyMaps custom_property_reading(std::string_view name, std::string_view value);

}  // namespace vellumdex::style

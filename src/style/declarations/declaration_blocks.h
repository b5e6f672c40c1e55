#pragma once
// Declaration blocks as the cascade stores them (one delta per importance), and @supports conditions, which ask
// whether the engine would record anything for a declaration.
#include <string_view>
#include <utility>

#include "css/declaration.h"
#include "css/supports.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// (normal, important): each list of the block applied to its own empty delta.
std::pair<StyleDelta, StyleDelta> style_from_declarations(const css::DeclarationBlock& block);

bool supports_condition_matches(const css::SupportsCondition& condition);
// True when a rule ".x { property: value }" reads and records something.
bool supports_declaration_matches(std::string_view property, std::string_view raw_value);

}  // namespace vellumdex::style

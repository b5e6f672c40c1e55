#pragma once
// Known-loss diagnostics: declarations that parse but are not rendered as written (ruby and legacy box display
// types, multi-column layout, unreadable filter and effect values, conic gradients in the background shorthand,
// grid placement and other properties without effect). Each finding is one "jit.known_loss" debug event and a
// counter; nothing about the style changes.
#include <string_view>

#include "core/debug.h"
#include "css/declaration.h"

namespace vellumdex::style {

// `source` labels the block in the events: a rule's selector text, or "@inline " and an element path.
void log_declaration_no_effects(const css::DeclarationBlock& block, std::string_view source,
                                const debug::DebugLogger& logger);

bool has_conic_gradient_function(std::string_view text);
bool is_dynamic_conic_gradient_expression(std::string_view text);
bool filter_spec_or_revert_layer_is_supported(std::string_view text);
bool clip_path_spec_or_revert_layer_is_supported(std::string_view text);
bool is_filters_effects_fallback_property_name(std::string_view lower_name);

}  // namespace vellumdex::style

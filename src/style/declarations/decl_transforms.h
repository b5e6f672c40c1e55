#pragma once
// The transform declarations (transform, translate, rotate, scale, transform-origin) and the container
// declarations (container-type, container-name, container).
#include <string_view>

#include "style/style_delta.h"

namespace vellumdex::style {

// A container shorthand text: names before the "/", the type after it (Normal when absent or unreadable).
void apply_container_shorthand_from_raw(std::string_view text, StyleDelta& delta);

}  // namespace vellumdex::style

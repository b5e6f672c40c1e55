#pragma once
// The CSS layer's typed list values turned into the engine's list-marker values.
#include "css/typed_images.h"
#include "css/typed_lists.h"
#include "style/list_style.h"

namespace vellumdex::style {

// A list-style-type value: the mode with its marker text or symbols. Also the style of counter() and counters().
ListStyleTypeSpec list_style_type_mode_from_css(const css::ListStyleType& value);

// A list-style-image value. Images other than url() are kept as CSS text: as a gradient when the text names a
// gradient function, otherwise as no image.
ListStyleImageSpec list_style_image_spec_from_css(const css::Image& value);

}  // namespace vellumdex::style

#pragma once
// Background layer texts read against one element: gradient stops whose colours, positions and numbers come
// from the element's custom properties and colour.
#include <optional>
#include <string_view>

#include "layout/background_spec.h"
#include "style/values/value_gradients.h"

namespace vellumdex::style {

struct ComputedStyle;

// The element's colour and its custom-property resolvers, for the gradient readers. The context refers to
// `style`, which must outlive it.
GradientElementContext gradient_element_context(const ComputedStyle& style);

// One layer text: an image reference or a gradient, with references resolved through the element.
std::optional<flowable::BackgroundPaint> background_layer_paint_from_text(std::string_view text,
                                                                          const ComputedStyle& style);

}  // namespace vellumdex::style

/*
 * Turns a background layer's text into a paint by giving the gradient reader callbacks that look
 * up colours, lengths and numbers in the element's own style.
 */
#include "style/computed/element_backgrounds.h"

#include "style/computed_style.h"
#include "style/computed/custom_colors.h"
#include "style/computed/custom_lengths.h"

namespace vellumdex::style {

// The callbacks hold a pointer to the style and read it when they run, so the style must outlive
// the context.
GradientElementContext gradient_element_context(const ComputedStyle& style) {
  GradientElementContext context;
  context.current_color = style.color;
  const ComputedStyle* s = &style;
  context.resolve_color = [s](std::string_view text, size_t depth) {
    return resolve_custom_color_expr_with_alpha_inner(*s, text, depth);
  };
  // Takes no depth, unlike its neighbours: each length starts a new resolution from zero.
  context.resolve_length = [s](std::string_view text) {
    return resolve_custom_length_from_maps(s->custom_lengths(), s->custom_unresolved_values(), text);
  };
  context.resolve_number = [s](std::string_view text, size_t depth) {
    return resolve_custom_number_inner(*s, text, depth);
  };
  return context;
}

std::optional<flowable::BackgroundPaint> background_layer_paint_from_text(std::string_view text,
                                                                          const ComputedStyle& style) {
  return resolve_dynamic_background_paint(gradient_element_context(style), text);
}

}  // namespace vellumdex::style

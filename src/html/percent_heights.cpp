#include "html/percent_heights.h"

#include "html/replaced_sizes.h"

namespace vellumdex::html {

namespace {

bool is_percentage(const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); }

flowable::LengthSpec resolved(const flowable::LengthSpec& l, const ContainingHeight& containing,
                              const style::ComputedStyle& style) {
  if (!containing.definite) return flowable::LengthSpec::Auto();
  if (!containing.content_height) return l;
  return flowable::LengthSpec::Points(l.resolve_height(*containing.content_height, style.font_size,
                                                       style.root_font_size));
}

}  // namespace

bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing) {
  if (containing.definite && !containing.content_height) return false;
  return is_percentage(style.height) || is_percentage(style.min_height) || is_percentage(style.max_height);
}

void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing) {
  for (flowable::LengthSpec* l : {&style.height, &style.min_height, &style.max_height}) {
    if (is_percentage(*l)) *l = resolved(*l, containing, style);
  }
}

ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent) {
  if (style.display == style::DisplayMode::Inline || style.display == style::DisplayMode::Contents) return parent;
  return containing_height_of_box(style);
}

ContainingHeight containing_height_of_box(const style::ComputedStyle& style) {
  // An absolute or fixed box of auto height set between its top and bottom offsets is as tall as the room between
  // them, whatever its content: its children's percentages resolve at layout, against that height.
  const bool out_of_flow =
      style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed;
  if (out_of_flow && style.height.is_unset() && !style.inset_top.is_unset() && !style.inset_bottom.is_unset())
    return ContainingHeight{true, std::nullopt};
  return ContainingHeight{!style.height.is_unset(), given_content_height_of(style)};
}

}  // namespace vellumdex::html

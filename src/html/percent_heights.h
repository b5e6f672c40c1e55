#pragma once
// Percentage heights as CSS resolves them: only against a containing block whose height does not depend on its
// content; otherwise `height` is auto, `min-height` 0 and `max-height` none.
#include <optional>

#include "style/computed_style.h"

namespace vellumdex::html {

// What the percentage heights of in-flow boxes refer to while the walk is inside one block.
struct ContainingHeight {
  // The block's height is given (a length, or a percentage that resolved, up to the page area, which `html`
  // refers to): percentages of it resolve.
  bool definite = true;
  // Its content height when lengths alone give it; percentages are then turned into points here, so they do not
  // follow whatever room the box is later measured or split in.
  std::optional<Pt> content_height;
};

// True when resolve_percent_heights would change the style (so a shared style is copied only then).
bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing);

// An in-flow box's percentage height and limits against its containing block: auto where it is not definite,
// points where its content height is known, left as they are otherwise.
void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing);

// What the box's in-flow children refer to: the box itself when it is a block, its own containing block when it
// is inline (`parent` is then passed on).
ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent);
// The same for an element that is a block whatever its display says (html and body).
ContainingHeight containing_height_of_box(const style::ComputedStyle& style);

}  // namespace vellumdex::html

#pragma once
// One box shadow (also a text shadow for the paragraph layer), as the style engine describes it.
#include <optional>
#include <string>

#include "core/types.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

struct BoxShadowSpec {
  // The colour as written when the style engine resolves it later; a shadow naming no colour carries
  // "currentcolor".
  std::optional<std::string> color_text;
  LengthSpec offset_x = LengthSpec::Points(Pt{});  // a percentage is of the box width
  LengthSpec offset_y = LengthSpec::Points(Pt{});  // a percentage is of the box height
  LengthSpec blur = LengthSpec::Points(Pt{});
  LengthSpec spread = LengthSpec::Points(Pt{});
  Color color = Color::black();
  float alpha = 1;  // a shadow with alpha 0 or less is not painted
  bool inset = false;

  bool operator==(const BoxShadowSpec&) const = default;
};

}  // namespace vellumdex::flowable

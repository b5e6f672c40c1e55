/*
 * Turns clip-path declarations into a ClipPathSpec on the style delta. Typed values and token
 * lists are both brought to CSS text and read by the same parser, so one grammar decides what is
 * accepted. A typed value takes a further step after parsing, in which circle and ellipse radii
 * are replaced from the typed shape. Text that does not parse leaves the delta as it was.
 */
#include "style/declarations/decl_clip_path.h"

#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_clip_path.h"
#include "style/values/value_lengths.h"

namespace vellumdex::style {

namespace {

using flowable::ClipPathShapeSpec;
using flowable::ShapeRadius;

// The typed radius where it says more than its text form: the extent keyword, or the length-percentage.
void take_typed_radius(const css::ShapeRadius& typed, ShapeRadius& radius) {
  switch (typed.kind) {
    case css::ShapeRadius::Kind::ClosestSide:
      radius = ShapeRadius::of_keyword(ShapeRadius::Keyword::ClosestSide);
      return;
    case css::ShapeRadius::Kind::FarthestSide:
      radius = ShapeRadius::of_keyword(ShapeRadius::Keyword::FarthestSide);
      return;
    case css::ShapeRadius::Kind::LengthPercentage:
      // A length that does not convert leaves the radius as the text parser read it, so this step
      // can refine a radius but not lose one.
      if (std::optional<flowable::LengthSpec> l = length_spec_from_lp(typed.length)) {
        radius = ShapeRadius::of_length(*l);
      }
      return;
  }
}

void fix_up_radii(const css::ClipPath& typed, ClipPathSpec& spec) {
  // Goes on just when both sides hold a shape; a spec of another kind has no radii to replace, and
  // the typed shape pointer is tested before it is dereferenced below.
  if (typed.kind != css::ClipPath::Kind::Shape || !typed.shape || spec.kind != ClipPathSpec::Kind::Value) return;
  const css::BasicShape& shape = *typed.shape;
  // The parsed shape and the typed shape must be of the same kind before a radius is copied. A
  // circle has a single radius, taken from rx; an ellipse takes rx and ry. The pointers lead into
  // spec, so it is changed in place.
  if (auto* circle = std::get_if<ClipPathShapeSpec::Circle>(&spec.shape.value);
      circle && shape.kind == css::BasicShape::Kind::Circle) {
    take_typed_radius(shape.rx, circle->radius);
  } else if (auto* ellipse = std::get_if<ClipPathShapeSpec::Ellipse>(&spec.shape.value);
             ellipse && shape.kind == css::BasicShape::Kind::Ellipse) {
    take_typed_radius(shape.rx, ellipse->radius_x);
    take_typed_radius(shape.ry, ellipse->radius_y);
  }
}

}  // namespace

void apply_clip_path_typed(const css::ClipPath& value, StyleDelta& delta) {
  std::string text;
  css::append_css(text, value);
  std::optional<ClipPathSpec> spec = parse_clip_path_spec_str(text);
  if (!spec) return;
  // Has to run between parsing and storing, because the spec is moved into the delta on the next
  // line.
  fix_up_radii(value, *spec);
  delta.set_clip_path(std::move(*spec));
}

void apply_clip_path_tokens(const css::TokenList& tokens, StyleDelta& delta) {
  std::optional<ClipPathSpec> spec = parse_clip_path_spec_str(tokens_debug_string_with_options(tokens, false));
  if (spec) delta.set_clip_path(std::move(*spec));
}


void register_clip_path_arms(DeclarationArms& arms) {
  arms.set(
      css::PropertyKind::ClipPath,
      [](css::PropertyKind, const css::TypedValue& value, StyleDelta& delta) {
        if (const auto* clip = value.get<css::ClipPath>()) apply_clip_path_typed(*clip, delta);
      },
      [](css::PropertyKind, const css::TokenList& tokens, StyleDelta& delta) {
        apply_clip_path_tokens(tokens, delta);
      });
}

}  // namespace vellumdex::style

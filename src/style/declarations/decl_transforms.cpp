/*
 * Turns the transform, transform-origin and container declarations into writes on a StyleDelta.
 * The typed arm first looks for an exact 2D form of the parsed value and, for the four transform
 * properties, falls back to reading the value's CSS text; the token arm starts from text straight
 * away. Those four properties share their code through a small record of setters, field ids and a
 * text reader, picked by property kind. A text that cannot be read but holds var() is kept in a
 * companion field. Resulting operations carry angles in radians and matrix offsets in points.
 */
#include "style/declarations/decl_transforms.h"

#include <cmath>
#include <string>

#include "css/typed_value.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_layout.h"
#include "style/values/value_lengths.h"
#include "style/values/value_text_util.h"
#include "style/values/value_transforms.h"

namespace vellumdex::style {
namespace {

using flowable::TransformOp;
using K = css::PropertyKind;
using F = StyleDeltaField;
using FnKind = css::TransformFunction::Kind;

// How far a 3D component may stray from its 2D value and still count as 2D.
constexpr float kUnitTolerance = 1.1920929e-7f;

// Each unit is brought to degrees and then multiplied by pi/180. 100grad gives 100 * 180 / 200 =
// 90 degrees, and 0.25turn gives 0.25 * 360 = 90 degrees, both about 1.5708. The default branch
// treats the number as degrees.
float radians_of(const css::Angle& a) {
  switch (a.unit) {
    case css::AngleUnit::Rad: return a.value;
    case css::AngleUnit::Grad: return a.value * 180.0f / 200.0f * 0.017453292f;
    case css::AngleUnit::Turn: return a.value * 360.0f * 0.017453292f;
    default: return a.value * 0.017453292f;
  }
}

// True for 0 in any length unit and for 0%. Any other kind counts as non-zero, even one that would
// work out to nothing, so a 3D translate with such a z is not taken as 2D.
bool is_zero_length(const css::LengthPercentage& lp) {
  return (lp.kind == css::LengthPercentage::Kind::Length && lp.length.value == 0) ||
         (lp.kind == css::LengthPercentage::Kind::Percentage && lp.fraction == 0);
}

// A null y stands for a missing second length and becomes zero points. If either axis has no
// LengthSpec form, the whole operation is dropped, never just one half of it.
std::optional<TransformOp> translate_op(const css::LengthPercentage& x, const css::LengthPercentage* y) {
  const auto lx = length_spec_from_lp(x);
  const auto ly = y ? length_spec_from_lp(*y) : std::optional<LengthSpec>(LengthSpec::Points(Pt{}));
  if (!lx || !ly) return std::nullopt;
  return TransformOp{TransformOp::Translate{*lx, *ly}};
}

// Accepts an axis only when it runs along z; its length does not matter, only its sign. The axis 0
// 0 1 with 45deg gives about 0.785, and 0 0 -1 gives -0.785, since turning about the reversed axis
// goes the other way. A zero vector gives nothing.
std::optional<TransformOp> z_axis_rotation(float x, float y, float z, const css::Angle& angle) {
  const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  // Written as a negated comparison so that a z that is not a number is refused too.
  if (ax > kUnitTolerance || ay > kUnitTolerance || !(az > kUnitTolerance)) return std::nullopt;
  const float a = radians_of(angle);
  return TransformOp{TransformOp::Rotate{z < 0 ? -a : a}};
}

// The pointer must lead to at least six floats in CSS matrix order, a b c d e f.
std::optional<TransformOp> matrix_op(const float* m) {
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(m[i])) return std::nullopt;
  }
  // The first four entries are plain factors. The last two are offsets in CSS pixels, and 0.75
  // turns them into points: 96 becomes 72.
  return TransformOp{TransformOp::Matrix{m[0], m[1], m[2], m[3], Pt::from_f32(m[4] * 0.75f),
                                         Pt::from_f32(m[5] * 0.75f)}};
}

// One parser function as an operation; nothing when it has no exact 2D form.
std::optional<TransformOp> op_of(const css::TransformFunction& f) {
  const LengthSpec zero = LengthSpec::Points(Pt{});
  switch (f.kind) {
    case FnKind::Translate: return translate_op(f.lengths[0], f.length_count > 1 ? &f.lengths[1] : nullptr);
    case FnKind::TranslateX: return translate_op(f.lengths[0], nullptr);
    case FnKind::TranslateY: {
      const auto y = length_spec_from_lp(f.lengths[0]);
      if (!y) return std::nullopt;
      return TransformOp{TransformOp::Translate{zero, *y}};
    }
    case FnKind::Translate3d:
      // Movement along z has no 2D counterpart, so the function is accepted only when its third
      // length is zero.
      if (!is_zero_length(f.lengths[2])) return std::nullopt;
      return translate_op(f.lengths[0], &f.lengths[1]);
    case FnKind::Scale: {
      const float x = f.numbers[0];
      // A single number scales both axes: scale(2) becomes 2, 2.
      return TransformOp{TransformOp::Scale{x, f.number_count > 1 ? f.numbers[1] : x}};
    }
    case FnKind::ScaleX: return TransformOp{TransformOp::Scale{f.numbers[0], 1}};
    case FnKind::ScaleY: return TransformOp{TransformOp::Scale{1, f.numbers[0]}};
    case FnKind::Scale3d:
      // A z factor of 1 leaves the plane as it is; anything further away than the tolerance has no
      // 2D form.
      if (std::fabs(f.numbers[2] - 1.0f) > kUnitTolerance) return std::nullopt;
      return TransformOp{TransformOp::Scale{f.numbers[0], f.numbers[1]}};
    case FnKind::Rotate:
    case FnKind::RotateZ: return TransformOp{TransformOp::Rotate{radians_of(f.angles[0])}};
    case FnKind::Rotate3d: return z_axis_rotation(f.numbers[0], f.numbers[1], f.numbers[2], f.angles[0]);
    case FnKind::Skew:
      // A missing second angle means no skew along y: skew(10deg) becomes about 0.1745, 0.
      return TransformOp{
          TransformOp::Skew{radians_of(f.angles[0]), f.angle_count > 1 ? radians_of(f.angles[1]) : 0.0f}};
    case FnKind::SkewX: return TransformOp{TransformOp::Skew{radians_of(f.angles[0]), 0}};
    case FnKind::SkewY: return TransformOp{TransformOp::Skew{0, radians_of(f.angles[0])}};
    case FnKind::Matrix: return matrix_op(f.numbers.data());
    case FnKind::Matrix3d:
      // The reduced matrix passes through the same finiteness check and pixel conversion as a 2D
      // one.
      if (const auto m = f.to_2d()) return matrix_op(m->data());
      return std::nullopt;
    default: return std::nullopt;  // translateZ, scaleZ, rotateX, rotateY, perspective
  }
}

// All or nothing: one function without a 2D form discards the list, because leaving it out would
// change the combined result. The order is kept, since transforms do not commute. An empty list
// gives an empty but present result, which the caller stores as a value.
std::optional<TransformOps> ops_of(const css::TransformList& list) {
  TransformOps ops;
  ops.reserve(list.functions.size());
  for (const auto& f : list.functions) {
    const auto op = op_of(f);
    if (!op) return std::nullopt;
    ops.push_back(*op);
  }
  return ops;
}

using TextReader = std::optional<TransformOps> (*)(std::string_view);

// A list field and its deferred text.
struct TransformField {
  void (*set)(StyleDelta&, TransformOps);
  void (*set_var)(StyleDelta&, std::string);
  // Reads the CSS-wide keywords from the tokens; only the token arm uses it, after the text reader
  // has failed.
  void (*keywords)(const css::TokenList&, StyleDelta&);
  // The two ids let the token arm ask whether a value is present and clear the deferred text
  // without knowing which property it handles.
  F value;
  F deferred;
  TextReader read;
};

// The lambdas capture nothing, so they convert to plain function pointers; the field is fixed by
// the template arguments instead.
template <F Value, F Deferred>
constexpr TransformField field(TextReader read) {
  return {[](StyleDelta& d, TransformOps ops) { d.set<Value>(TransformSpec::of(std::move(ops))); },
          [](StyleDelta& d, std::string text) { d.set<Deferred>(std::move(text)); },
          apply_inherit_initial_transform<Value>, Value, Deferred, read};
}

// The records are built on the first call and live until the program ends, so the returned
// reference stays valid. Any kind other than translate, rotate and scale gets the transform
// record, so callers must pass only the four transform kinds.
const TransformField& field_of(K kind) {
  static const TransformField kTransform = field<F::transform, F::transform_var>(transform_ops_from_string);
  static const TransformField kTranslate = field<F::translate, F::translate_var>(transform_ops_from_translate_string);
  static const TransformField kRotate = field<F::rotate, F::rotate_var>(transform_ops_from_rotate_string);
  static const TransformField kScale = field<F::scale, F::scale_var>(transform_ops_from_scale_string);
  switch (kind) {
    case K::Translate: return kTranslate;
    case K::Rotate: return kRotate;
    case K::Scale: return kScale;
    default: return kTransform;
  }
}

// The text reading of a value the typed conversion cannot take: a readable list, else a var() text deferred.
void apply_transform_text(const TransformField& f, const std::string& text, StyleDelta& d) {
  // The setter returns void, so this both stores the list and leaves the function.
  if (auto ops = f.read(text)) return f.set(d, std::move(*ops));
  const std::string lower = ascii_lower(value_text::trim(text));
  // Text that neither reads as a list nor holds var() changes nothing.
  if (lower.find("var(") != std::string::npos) f.set_var(d, lower);
}

// Gives one axis of the origin as a length or as a fraction of the box: center is 0.5, right and
// bottom are 1, left and top are 0. An empty result makes the caller drop both axes.
std::optional<LengthSpec> origin_axis(const css::PositionComponent& c) {
  using PK = css::PositionComponent::Kind;
  switch (c.kind) {
    case PK::Center: return LengthSpec::Percent(0.5f);
    case PK::LengthPercentage: return length_spec_from_lp(c.length);
    case PK::Side:
      // The parser gives transform-origin no edge offsets; an offset here would be a reading this arm does not
      // know, so the declaration is left without effect.
      if (c.has_offset) return std::nullopt;
      return LengthSpec::Percent(c.side == css::PositionSide::Right || c.side == css::PositionSide::Bottom ? 1.0f
                                                                                                          : 0.0f);
  }
  return std::nullopt;
}

ContainerTypeMode container_type_of(css::ContainerType t) {
  switch (t) {
    case css::ContainerType::Size: return ContainerTypeMode::Size;
    case css::ContainerType::InlineSize: return ContainerTypeMode::InlineSize;
    case css::ContainerType::ScrollState: return ContainerTypeMode::ScrollState;
    default: return ContainerTypeMode::Normal;
  }
}

// An empty list becomes the explicit None form, so a declared none replaces names set earlier.
ContainerNamesSpec container_names_of(const css::ContainerName& n) {
  return n.names.empty() ? ContainerNamesSpec::None() : ContainerNamesSpec::Names(n.names);
}

// For the four transform properties, an exact 2D result is stored and the function returns at
// once; reaching apply_transform_text means the direct conversion found no such form.
void typed_transform_arm(K kind, const css::TypedValue& value, StyleDelta& d) {
  switch (kind) {
    case K::Transform:
      if (const auto* v = value.get<css::TransformList>()) {
        if (auto ops = ops_of(*v)) return field_of(kind).set(d, std::move(*ops));
        apply_transform_text(field_of(kind), css::to_css(value), d);
      }
      break;
    case K::Translate:
      if (const auto* v = value.get<css::TranslateValue>()) {
        // none stores an empty list. This is a value in its own right and replaces an earlier
        // translate instead of leaving it in force.
        if (v->none) return field_of(kind).set(d, {});
        if (is_zero_length(v->z)) {
          if (const auto op = translate_op(v->x, &v->y)) return field_of(kind).set(d, {*op});
        }
        apply_transform_text(field_of(kind), css::to_css(value), d);
      }
      break;
    case K::Rotate:
      if (const auto* v = value.get<css::RotateValue>()) {
        if (v->none) return field_of(kind).set(d, {});
        if (const auto op = z_axis_rotation(v->x, v->y, v->z, v->angle)) return field_of(kind).set(d, {*op});
        apply_transform_text(field_of(kind), css::to_css(value), d);
      }
      break;
    case K::Scale:
      if (const auto* v = value.get<css::ScaleValue>()) {
        if (v->none) return field_of(kind).set(d, {});
        // Only a z factor of 1 is plain 2D. A z that is not a number fails this comparison and
        // goes on to the text reading.
        if (std::fabs(v->z - 1.0f) <= kUnitTolerance) {
          return field_of(kind).set(d, {TransformOp{TransformOp::Scale{v->x, v->y}}});
        }
        apply_transform_text(field_of(kind), css::to_css(value), d);
      }
      break;
    case K::TransformOrigin:
      if (const auto* v = value.get<css::TransformOrigin>()) {
        const auto x = origin_axis(v->x), y = origin_axis(v->y);
        // Both axes must convert; otherwise an origin set earlier stays whole.
        if (x && y) d.set_transform_origin(DeclaredKeyword<LengthPair>::of(LengthPair{*x, *y}));
      }
      break;
    case K::ContainerType:
      if (const auto* v = value.get<css::ContainerType>()) {
        d.set_container_type(ContainerQueryTypeSpec::of(container_type_of(*v)));
      }
      break;
    case K::ContainerName:
      if (const auto* v = value.get<css::ContainerName>()) d.set_container_name(container_names_of(*v));
      break;
    case K::Container:
      if (const auto* v = value.get<css::ContainerValue>()) {
        // The shorthand writes both longhands, so neither keeps a value from an earlier
        // declaration.
        d.set_container_name(container_names_of(v->name));
        d.set_container_type(ContainerQueryTypeSpec::of(container_type_of(v->type)));
      }
      break;
    default: break;
  }
}

void token_transform_arm(K kind, const css::TokenList& tokens, StyleDelta& d) {
  const std::string text = tokens_debug_string_with_options(tokens, false);
  switch (kind) {
    case K::Transform:
    case K::Translate:
    case K::Rotate:
    case K::Scale: {
      const TransformField& f = field_of(kind);
      // A readable list settles the declaration, and the keyword and var() steps below are
      // skipped.
      if (auto ops = f.read(text)) return f.set(d, std::move(*ops));
      f.keywords(tokens, d);
      // A stored value and a deferred text exclude each other: the later declaration decides.
      if (d.has(f.value)) d.clear(f.deferred);
      // Must follow the clear above: in the other order, a value left by an earlier declaration
      // would cause the var() text just stored to be removed.
      const std::string lower = ascii_lower(value_text::trim(text));
      if (lower.find("var(") != std::string::npos) f.set_var(d, lower);
      break;
    }
    case K::TransformOrigin:
      // The keyword reader runs only when the text is not a position.
      if (const auto o = transform_origin_from_string(text)) {
        d.set_transform_origin(DeclaredKeyword<LengthPair>::of(*o));
      } else {
        apply_inherit_initial_transform_origin(tokens, d);
      }
      break;
    case K::ContainerType:
      // Text that does not read leaves the field empty rather than at its earlier value;
      // container-name below works the same way.
      if (const auto t = parse_container_query_type_spec_str(text)) d.set_container_type(*t);
      else d.clear_container_type();
      break;
    case K::ContainerName:
      if (auto n = parse_container_names_spec_str(text)) d.set_container_name(std::move(*n));
      else d.clear_container_name();
      break;
    case K::Container: apply_container_shorthand_from_raw(text, d); break;
    default: break;
  }
}

}  // namespace

void apply_container_shorthand_from_raw(std::string_view text, StyleDelta& d) {
  const std::string_view t = value_text::trim(text);
  // Used only to recognise the keywords. The names are parsed from the text as written, because
  // container names are case-sensitive in CSS.
  const std::string lower = ascii_lower(t);
  if (lower == "inherit") {
    d.set_container_name(ContainerNamesSpec::Inherit());
    d.set_container_type(ContainerQueryTypeSpec::Inherit());
    return;
  }
  // Neither container-name nor container-type is inherited in CSS, which is why unset lands on the
  // initial values here.
  if (lower == "initial" || lower == "unset" || lower == "revert" || lower == "revert-layer") {
    d.set_container_name(ContainerNamesSpec::None());
    d.set_container_type(ContainerQueryTypeSpec::Initial());
    return;
  }
  // "card / inline-size" splits into the name "card" and the type "inline-size". Without a slash,
  // find returns npos and the substr below takes the whole text as names.
  const size_t slash = t.find('/');
  if (auto names = parse_container_names_spec_str(value_text::trim(t.substr(0, slash)))) {
    d.set_container_name(std::move(*names));
  }
  std::optional<ContainerQueryTypeSpec> type;
  if (slash != std::string_view::npos) type = parse_container_query_type_spec_str(value_text::trim(t.substr(slash + 1)));
  // A missing or unreadable type becomes normal, so "card" alone also replaces a container type
  // declared before it.
  d.set_container_type(type.value_or(ContainerQueryTypeSpec::of(ContainerTypeMode::Normal)));
}

// One pair of arms serves all the kinds listed, and each arm picks its case by kind. A kind added
// here also needs a case in both switches, or its declarations do nothing.
void register_transform_container_arms(DeclarationArms& arms) {
  for (K kind : {K::Transform, K::TransformOrigin, K::Translate, K::Rotate, K::Scale, K::ContainerType,
                 K::ContainerName, K::Container}) {
    arms.set(kind, typed_transform_arm, token_transform_arm);
  }
}

}  // namespace vellumdex::style

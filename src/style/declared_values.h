#pragma once
// The value types of declared (not yet computed) properties. CSS-wide keywords are variants of the value types
// themselves: a declared keyword carries inherit and initial after its own values, a declared colour also the
// current colour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "layout/box_shadow_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/clip_rect_spec.h"
#include "layout/transform_op.h"
#include "style/box_values.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::style {

// A declared value of T, or one of the two CSS-wide markers (in this order).
template <typename T>
struct DeclaredKeyword {
  enum class Kind : uint8_t { Value, Inherit, Initial };
  Kind kind = Kind::Value;
  T value{};  // Value only

  static DeclaredKeyword of(T v) { return DeclaredKeyword{Kind::Value, std::move(v)}; }
  static DeclaredKeyword Inherit() { return DeclaredKeyword{Kind::Inherit, T{}}; }
  static DeclaredKeyword Initial() { return DeclaredKeyword{Kind::Initial, T{}}; }
  bool is_value() const { return kind == Kind::Value; }
  bool operator==(const DeclaredKeyword&) const = default;
};

// One-byte code of a declared enumeration keyword: the value's own number, then the enumeration's value count
// for inherit and one more for initial.
template <typename E>
constexpr uint8_t declared_keyword_code(const DeclaredKeyword<E>& k) {
  switch (k.kind) {
    case DeclaredKeyword<E>::Kind::Inherit: return static_cast<uint8_t>(enum_value_count<E>());
    case DeclaredKeyword<E>::Kind::Initial: return static_cast<uint8_t>(enum_value_count<E>() + 1);
    default: return static_cast<uint8_t>(k.value);
  }
}

// A declared colour. Transparent is a border side colour with alpha 0: the side keeps its width and paints
// nothing (other colours with alpha below 1 are laid over white as Rgb).
struct DeclaredColor {
  enum class Kind : uint8_t { Rgb, Inherit, Initial, CurrentColor, Transparent };
  Kind kind = Kind::Rgb;
  Color color;  // Rgb only

  static DeclaredColor Rgb(Color c) { return {Kind::Rgb, c}; }
  static DeclaredColor Inherit() { return {Kind::Inherit, {}}; }
  static DeclaredColor Initial() { return {Kind::Initial, {}}; }
  static DeclaredColor CurrentColor() { return {Kind::CurrentColor, {}}; }
  static DeclaredColor Transparent() { return {Kind::Transparent, {}}; }
  bool operator==(const DeclaredColor&) const = default;
};

// A deferred side length: the declared value text holding var() (trimmed and ASCII-lower-cased, so that sums,
// products and quotients around the reference survive until the custom properties are known), times a factor.
// The declaration arms store factor 1; the text may also be a bare custom-property name.
struct LengthVarExpr {
  std::string text;
  float factor = 1;
  bool operator==(const LengthVarExpr&) const = default;
};

// hyphenate-character.
struct HyphenateCharacterSpec {
  enum class Kind : uint8_t { Auto, Text, Inherit, Initial };
  Kind kind = Kind::Auto;
  std::string text;  // Text

  static HyphenateCharacterSpec Auto() { return {}; }
  static HyphenateCharacterSpec Text(std::string t) { return {Kind::Text, std::move(t)}; }
  static HyphenateCharacterSpec Inherit() { return {Kind::Inherit, {}}; }
  static HyphenateCharacterSpec Initial() { return {Kind::Initial, {}}; }
  bool operator==(const HyphenateCharacterSpec&) const = default;
};

// text-indent: the length (carrying inherit and initial itself) and the two keywords.
struct TextIndentSpec {
  LengthSpec length = LengthSpec::Points(Pt{});
  bool hanging = false;
  bool each_line = false;
  bool operator==(const TextIndentSpec&) const = default;
};

// text-decoration-line; all clear is none.
struct TextDecorationLines {
  bool underline = false;
  bool overline = false;
  bool line_through = false;
  bool operator==(const TextDecorationLines&) const = default;
};

// isolation.
enum class IsolationMode : uint8_t { Auto, Isolate };

// A declared clip-path: a shape (or a geometry box alone, as the ReferenceBox shape) with its box, none, or a
// CSS-wide marker.
struct ClipPathSpec {
  enum class Kind : uint8_t { Value, None, Inherit, Initial };
  Kind kind = Kind::None;
  flowable::ClipPathShapeSpec shape;                     // Value
  ClipPathBoxMode reference_box = ClipPathBoxMode::BorderBox;  // Value

  static ClipPathSpec Value(flowable::ClipPathShapeSpec s, ClipPathBoxMode box) { return {Kind::Value, std::move(s), box}; }
  static ClipPathSpec None() { return {}; }
  static ClipPathSpec Inherit() { return {Kind::Inherit, {}, ClipPathBoxMode::BorderBox}; }
  static ClipPathSpec Initial() { return {Kind::Initial, {}, ClipPathBoxMode::BorderBox}; }
  bool operator==(const ClipPathSpec&) const = default;
};

// container-name: a list of names, none, or inherit.
struct ContainerNamesSpec {
  enum class Kind : uint8_t { Names, None, Inherit };
  Kind kind = Kind::None;
  std::vector<std::string> names;  // Names

  static ContainerNamesSpec Names(std::vector<std::string> n) { return {Kind::Names, std::move(n)}; }
  static ContainerNamesSpec None() { return {}; }
  static ContainerNamesSpec Inherit() { return {Kind::Inherit, {}}; }
  bool operator==(const ContainerNamesSpec&) const = default;
};

using OpacitySpec = DeclaredKeyword<float>;  // clamped to 0..1 when applied
using IsolationSpec = DeclaredKeyword<IsolationMode>;
using ContainerQueryTypeSpec = DeclaredKeyword<ContainerTypeMode>;
using TextShadowSpec = DeclaredKeyword<std::vector<flowable::BoxShadowSpec>>;
using TransformSpec = DeclaredKeyword<std::vector<flowable::TransformOp>>;
using TextUnderlineOffsetSpec = DeclaredKeyword<std::optional<LengthSpec>>;  // an absent length is auto
using LineCountSpec = DeclaredKeyword<uint32_t>;                             // orphans, widows: at least 1
using ObjectPositionSpec = DeclaredKeyword<ObjectPosition>;
using ClipRectDeclared = DeclaredKeyword<std::optional<flowable::ClipRectSpec>>;  // an absent rectangle is auto

}  // namespace vellumdex::style

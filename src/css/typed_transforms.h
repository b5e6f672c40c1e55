#pragma once
// Transforms (the function list, translate, rotate, scale, transform-origin) and the container properties.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

struct TransformFunction {
  enum class Kind : std::uint8_t {
    Matrix, Matrix3d,
    Translate, TranslateX, TranslateY, TranslateZ, Translate3d,
    Scale, ScaleX, ScaleY, ScaleZ, Scale3d,
    Rotate, RotateX, RotateY, RotateZ, Rotate3d,
    Skew, SkewX, SkewY,
    Perspective,
  };
  Kind kind = Kind::Matrix;
  // translate*: x, y, z as written (length_count of them); perspective(): its length (none: length_count 0).
  std::array<LengthPercentage, 3> lengths;
  std::uint8_t length_count = 0;
  // matrix (6), matrix3d (16), scale* factors (percentages as fractions), rotate3d's axis (3).
  std::array<float, 16> numbers{};
  std::uint8_t number_count = 0;
  // rotate*: the angle; skew: ax and, when written, ay.
  std::array<Angle, 2> angles;
  std::uint8_t angle_count = 0;

  // matrix3d() whose 16 numbers describe a two-dimensional transform: the six numbers of its matrix() equivalent.
  std::optional<std::array<float, 6>> to_2d() const;
  bool operator==(const TransformFunction&) const = default;
};

// transform: the functions in order; none is the empty list.
struct TransformList {
  std::vector<TransformFunction> functions;
  bool operator==(const TransformList&) const = default;
};

// translate: none, or x, y, z (y and z 0px when omitted).
struct TranslateValue {
  bool none = false;
  LengthPercentage x, y, z;
  bool operator==(const TranslateValue&) const = default;
};

// rotate: none, or an angle about an axis ((0, 0, 1) for a lone angle and for z).
struct RotateValue {
  bool none = false;
  float x = 0, y = 0, z = 1;
  Angle angle;
  bool operator==(const RotateValue&) const = default;
};

// scale: none, or x, y, z factors (y repeats x, z is 1 when omitted; percentages as fractions).
struct ScaleValue {
  bool none = false;
  float x = 1, y = 1, z = 1;
  bool operator==(const ScaleValue&) const = default;
};

// transform-origin: the x and y positions and a z length. Edge keywords carry no offsets: "right 10px" is the
// right edge and 10px down.
struct TransformOrigin {
  PositionComponent x, y;
  LengthPercentage z;
  bool operator==(const TransformOrigin&) const = default;
};

enum class ContainerType : std::uint8_t { Normal, Size, InlineSize, ScrollState };

// container-name: the names in order; none is the empty list.
struct ContainerName {
  std::vector<std::string> names;
  bool operator==(const ContainerName&) const = default;
};

struct ContainerValue {
  ContainerName name;
  ContainerType type = ContainerType::Normal;
  bool operator==(const ContainerValue&) const = default;
};

std::optional<TransformList> parse_transform_list(const TokenStream& ts, TokenRange r);
std::optional<TranslateValue> parse_translate(const TokenStream& ts, TokenRange r);
std::optional<RotateValue> parse_rotate(const TokenStream& ts, TokenRange r);
std::optional<ScaleValue> parse_scale(const TokenStream& ts, TokenRange r);
std::optional<TransformOrigin> parse_transform_origin(const TokenStream& ts, TokenRange r);
std::optional<ContainerType> parse_container_type(const TokenStream& ts, TokenRange r);
std::optional<ContainerName> parse_container_name(const TokenStream& ts, TokenRange r);
std::optional<ContainerValue> parse_container(const TokenStream& ts, TokenRange r);
// perspective: none | a non-negative length, checked and kept as tokens.
std::optional<RawValue> parse_perspective(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const TransformFunction& v);
void append_css(std::string& out, const TransformList& v);
void append_css(std::string& out, const TranslateValue& v);
void append_css(std::string& out, const RotateValue& v);
void append_css(std::string& out, const ScaleValue& v);
void append_css(std::string& out, const TransformOrigin& v);
void append_css(std::string& out, ContainerType v);
void append_css(std::string& out, const ContainerName& v);
void append_css(std::string& out, const ContainerValue& v);

}  // namespace vellumdex::css

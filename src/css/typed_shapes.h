#pragma once
// clip-path: url(), basic shapes and reference boxes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/tokenizer.h"
#include "css/typed_borders.h"
#include "css/typed_common.h"

namespace vellumdex::css {

// A circle or ellipse radius: a non-negative length-percentage or a side keyword. (The corner keywords of newer
// drafts are left to the engine's own clip-path reader: such values stay custom declarations.)
struct ShapeRadius {
  enum class Kind : std::uint8_t { LengthPercentage, ClosestSide, FarthestSide };
  Kind kind = Kind::ClosestSide;
  LengthPercentage length;
  bool operator==(const ShapeRadius&) const = default;
};

enum class FillRule : std::uint8_t { Nonzero, Evenodd };

struct BasicShape {
  enum class Kind : std::uint8_t { Inset, Circle, Ellipse, Polygon, Path, Rect, Xywh, Shape };
  Kind kind = Kind::Inset;
  // inset(): top, right, bottom, left. rect(): top, right, bottom, left (auto allowed). xywh(): x, y, width,
  // height.
  std::array<LengthPercentageOrAuto, 4> box;
  std::optional<BorderRadius> round;  // inset(), rect(), xywh()
  // circle(): rx (closest-side when omitted); ellipse(): rx and ry.
  ShapeRadius rx, ry;
  bool radius_given = false;
  std::optional<Position> position;  // circle(), ellipse(): "at <position>"
  // polygon(), path()
  std::optional<FillRule> fill_rule;
  std::vector<std::pair<LengthPercentage, LengthPercentage>> points;  // polygon()
  std::string path;                                                   // path(): the path data
  RawValue shape;                                                     // shape(): its arguments as tokens

  bool operator==(const BasicShape&) const = default;
};

enum class GeometryBox : std::uint8_t { MarginBox, BorderBox, PaddingBox, ContentBox, FillBox, StrokeBox, ViewBox };

// none | url() | <basic-shape> || <geometry-box>
struct ClipPath {
  enum class Kind : std::uint8_t { None, Url, Shape, Box };
  Kind kind = Kind::None;
  std::string url;
  std::optional<BasicShape> shape;  // Shape
  std::optional<GeometryBox> box;   // Box, or the reference box written with a shape
  bool operator==(const ClipPath&) const = default;
};

std::optional<ClipPath> parse_clip_path(const TokenStream& ts, TokenRange r);
// fill-rule, clip-rule.
std::optional<FillRule> parse_fill_rule(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const ShapeRadius& v);
void append_css(std::string& out, const BasicShape& v);
void append_css(std::string& out, GeometryBox v);
void append_css(std::string& out, FillRule v);
void append_css(std::string& out, const ClipPath& v);

}  // namespace vellumdex::css

#pragma once
// The compiled form of one SVG image: a flat list of path and image items in output coordinates (points, origin
// at the SVG box's top-left corner, y down), with every style value resolved. Also the style record of the
// compiler's cascade and the gradient definitions that path emission resolves into shadings.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/path_seg.h"
#include "core/types.h"
#include "svg/matrix.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {

// A fill or stroke paint: a paint server id (url(#id), without the "#") or a solid colour. Neither means none.
struct SvgPaint {
  std::optional<std::string> url;
  std::optional<types::Color> color;
  bool operator==(const SvgPaint&) const = default;
};

// The computed style of one element; a child's style starts as a copy of its parent's.
struct SvgStyle {
  std::vector<float> dash_array;  // dash and gap lengths in turn; empty means solid
  SvgPaint fill{std::nullopt, types::Color::black()};
  SvgPaint stroke;
  // The fill gradient resolved for one path item; none everywhere in the cascade.
  std::optional<types::Shading> fill_shading;
  float stroke_width = 1;
  float miter_limit = 4;
  float dash_offset = 0;
  float fill_opacity = 1;    // every opacity that applies to the element or an ancestor multiplies into it
  float stroke_opacity = 1;
  bool fill_evenodd = false;
  uint8_t line_cap = 0;   // 0 butt, 1 round, 2 square
  uint8_t line_join = 0;  // 0 miter, 1 round, 2 bevel
  // The element's own overflow (visible or auto), not inherited: a symbol drawn through use is clipped to its
  // viewport unless it says so.
  bool overflow_visible = false;
  // The element's own display is none: it and its subtree draw nothing. Not inherited (a symbol placed by a use
  // element is drawn whatever its own display says).
  bool display_none = false;
  // visibility hidden or collapse, inherited: the element paints nothing, while a descendant that says visible does.
  bool hidden = false;
  bool operator==(const SvgStyle&) const = default;
};

// The clip outline of one path item: the union of the clip path's shapes in output coordinates.
struct SvgClip {
  Path segments;  // never empty
  bool evenodd = false;
  bool operator==(const SvgClip&) const = default;
};

// A gradient coordinate: a fraction of the painted path's bounding box, or an absolute coordinate.
using GradientCoord = Coord;

struct LinearGradientDef {
  std::vector<types::ShadingStop> stops;  // document order, offsets in 0..1
  GradientCoord x1{0, true}, y1{0, true}, x2{1, true}, y2{0, true};
  std::optional<Matrix> transform;
  bool user_space = false;  // false: object bounding box
  bool operator==(const LinearGradientDef&) const = default;
};

struct RadialGradientDef {
  std::vector<types::ShadingStop> stops;
  GradientCoord cx{0.5f, true}, cy{0.5f, true}, r{0.5f, true};
  std::optional<Matrix> transform;
  bool user_space = false;
  bool operator==(const RadialGradientDef&) const = default;
};

using GradientDef = std::variant<LinearGradientDef, RadialGradientDef>;

// Gradient definitions by id, built once per document.
using GradientTable = std::map<std::string, GradientDef, std::less<>>;

struct CompiledPath {
  Path segments;  // output coordinates on the milli-point grid; may be empty
  SvgStyle style;  // stroke width and dashes already scaled by the element's matrix
  std::optional<SvgClip> clip;
  bool operator==(const CompiledPath&) const = default;
};

struct CompiledImage {
  std::string href;  // as written; never empty
  float x = 0, y = 0, width = 0, height = 0;  // output coordinates on the milli-point grid; sizes > 0
  bool operator==(const CompiledImage&) const = default;
};

struct CompiledItem {
  std::variant<CompiledPath, CompiledImage> value;
  // The viewports (symbols drawn through use) that clip the item, outermost first; a path's own clip applies too.
  std::vector<SvgClip> viewport_clips;
  bool operator==(const CompiledItem&) const = default;
};

using CompiledItems = std::vector<CompiledItem>;

// A float put on the milli-point grid (non-finite values become 0).
inline float to_milli_grid(float v) { return types::Pt::from_f32(v).to_f32(); }

}  // namespace vellumdex::svg

/*
 * Writes lengths, colours, filters, transforms, clip paths and element names as short CSS-like
 * text. Larger forms are built from smaller ones: shapes and radii go through length_spec_debug,
 * which prints its numbers with dec3 and so with fixed. A change to the decimals there therefore
 * shows in nearly every other form. same_length decides where a repeated value can be left out. No
 * function keeps state between calls, so they can be called in any order.
 */
#include "style/cascade/style_debug.h"

#include <cmath>
#include <cstdio>

#include "core/json_text.h"

namespace vellumdex::style {

using flowable::LengthKind;
using flowable::LengthSpec;

namespace {

// snprintf returns the length the full text needs, without the terminator, so a result fits only
// while n is below 64. The largest float has 39 digits before the point; with a sign, the point
// and 6 decimals that is 47 characters, so dec3, dec6 and dec0 stay in the stack buffer.
std::string fixed(float v, int decimals) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  if (n < 0) return "0";
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  // One character more than the text, for the terminator snprintf writes; the resize below cuts it
  // off again.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, static_cast<double>(v));
  big.resize(static_cast<size_t>(n));
  return big;
}

// NaN counts as 0, so channel_byte has a number in 0..255 to convert to unsigned, which would be
// undefined for NaN.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::fmin(std::fmax(v, 0.0f), 1.0f); }

// For example 0.5 gives 127.5, which rounds to 128 and prints as 80 in hex_color.
unsigned channel_byte(float v) {
  const float scaled = clamp01(v) * 255.0f;
  const float r = std::round(scaled);  // half away from zero
  return r >= 255.0f ? 255u : static_cast<unsigned>(r);
}

std::string pt3(Pt p) { return dec3(p.to_f32()); }

// Exact comparison of lengths: same variant, points by value, floats by IEEE equality.
bool same_length(const LengthSpec& a, const LengthSpec& b) {
  // The unit counts as well as the value: 0pt and 0% are different lengths here.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case LengthKind::Points: return a.points() == b.points();
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return a.factor() == b.factor();
    case LengthKind::Calc: return a.calc() == b.calc();
    default: return true;
  }
}

// An empty result means the rule is not written at all. "nonzero" is the CSS default, so it
// appears only when the style named it, while "evenodd" always appears.
std::string_view fill_rule_word(bool evenodd, bool given) {
  if (evenodd) return "evenodd";
  if (given) return "nonzero";
  return {};
}

std::string by_to(bool relative) { return relative ? "by" : "to"; }

// Control characters become CSS hex escapes. The space after the digits ends the escape: a newline
// followed by "b" gives "\a b", while without the space "\ab" would read as one other character.
std::string css_string_escape(std::string_view s) {
  std::string out;
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\a "; break;
      case '\r': out += "\\d "; break;
      case '\t': out += "\\9 "; break;
      default: out += c;
    }
  }
  return out;
}

// "by" marks coordinates relative to the current point and "to" absolute ones. Optional parts are
// written only when they are set, and the last branch takes the one remaining kind of command as
// "close".
std::string shape_command_debug(const flowable::ShapeCommand& cmd) {
  using C = flowable::ShapeCommand;
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, C::Move>) {
          return "move " + by_to(c.relative) + " " + length_spec_debug(c.x) + " " + length_spec_debug(c.y);
        } else if constexpr (std::is_same_v<T, C::Line>) {
          return "line " + by_to(c.relative) + " " + length_spec_debug(c.x) + " " + length_spec_debug(c.y);
        } else if constexpr (std::is_same_v<T, C::HLine>) {
          return "hline " + by_to(c.relative) + " " + length_spec_debug(c.x);
        } else if constexpr (std::is_same_v<T, C::VLine>) {
          return "vline " + by_to(c.relative) + " " + length_spec_debug(c.y);
        } else if constexpr (std::is_same_v<T, C::Curve>) {
          std::string s = "curve " + by_to(c.relative) + " " + length_spec_debug(c.x) + " " + length_spec_debug(c.y) +
                          " with " + shape_control_point_debug(c.control1);
          if (c.control2) s += " / " + shape_control_point_debug(*c.control2);
          return s;
        } else if constexpr (std::is_same_v<T, C::Smooth>) {
          std::string s = "smooth " + by_to(c.relative) + " " + length_spec_debug(c.x) + " " + length_spec_debug(c.y);
          if (c.control) s += " with " + shape_control_point_debug(*c.control);
          return s;
        } else if constexpr (std::is_same_v<T, C::Arc>) {
          std::string s = "arc " + by_to(c.relative) + " " + length_spec_debug(c.x) + " " + length_spec_debug(c.y) +
                          " of " + length_spec_debug(c.radius_x);
          // One radius stands for both axes when they are equal, so "of 5.000pt" means 5pt across
          // and down.
          if (!same_length(c.radius_x, c.radius_y)) s += " " + length_spec_debug(c.radius_y);
          if (c.large) s += " large";
          if (c.sweep) s += " cw";
          // Smaller angles would print as 0.000deg with three decimals, so they are left out as no
          // rotation.
          if (std::fabs(c.rotation) > 0.0005f) s += " rotate " + dec3(c.rotation) + "deg";
          return s;
        } else {
          return "close";
        }
      },
      cmd.value);
}

std::string radii_suffix(const std::optional<flowable::BorderRadiiSpec>& r) {
  return r ? " round " + clip_path_radius_debug(*r) : std::string();
}

}  // namespace

std::string dec3(float v) { return fixed(v, 3); }
std::string dec6(float v) { return fixed(v, 6); }
std::string dec0(float v) { return fixed(v, 0); }

// The buffer holds exactly "#", six digits and the terminator. That is enough because channel_byte
// never exceeds 255, which keeps each channel at two digits.
std::string hex_color(const types::Color& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel_byte(c.r), channel_byte(c.g), channel_byte(c.b));
  return buf;
}

// Percentages are held as fractions, so a factor of 0.5 prints as "50.000%", whereas em and rem
// factors print unchanged: 1.5 gives "1.500em".
std::string length_spec_debug(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Auto: return "auto";
    case LengthKind::Inherit: return "inherit";
    case LengthKind::Initial: return "initial";
    case LengthKind::Points: return pt3(l.points()) + "pt";
    case LengthKind::Percent: return dec3(l.factor() * 100.0f) + "%";
    case LengthKind::Em: return dec3(l.factor()) + "em";
    case LengthKind::Rem: return dec3(l.factor()) + "rem";
    // All four terms are written even when they are zero, so half the width plus 10 points is
    // "calc(10.000pt + 50.000% + 0.000em + 0.000rem)".
    case LengthKind::Calc: {
      const flowable::CalcLength& c = l.calc();
      return "calc(" + pt3(c.points) + "pt + " + dec3(c.percent * 100.0f) + "% + " + dec3(c.em) + "em + " +
             dec3(c.rem) + "rem)";
    }
  }
  return "auto";
}

// Always writes four values in the order given and never shortens equal ones. Callers choose the
// meaning: sides for inset and rect, but x, y, width and height for xywh.
std::string edges_debug(const LengthSpec& a, const LengthSpec& b, const LengthSpec& c, const LengthSpec& d) {
  return length_spec_debug(a) + " " + length_spec_debug(b) + " " + length_spec_debug(c) + " " + length_spec_debug(d);
}

// Each item is escaped and quoted here, so callers pass plain text; text that was escaped before
// would be escaped twice. An empty list gives "[]".
std::string json_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += '"';
    json_text::append_json_escaped(out, items[i]);
    out += '"';
  }
  out += ']';
  return out;
}

// An absent value is the bare JSON null, which stays distinct from the quoted text "null".
std::string json_opt_string(std::optional<std::string> text) {
  if (!text) return "null";
  std::string out = "\"";
  json_text::append_json_escaped(out, *text);
  out += '"';
  return out;
}

// Lists only the functions that change the picture: brightness, contrast, opacity and saturate are
// neutral at 1, the others at 0. The order is fixed by this code and does not tell the order in
// the style. With nothing left to list the result is "none".
std::string filter_spec_debug(const PaintFilterSpec& f) {
  std::vector<std::string> parts;
  constexpr float kEps = 0.000001f;
  if (f.blur_radius > Pt{}) parts.push_back("blur(" + pt3(f.blur_radius) + "pt)");
  for (const FilterDropShadowSpec& s : f.drop_shadows) {
    // The two closing brackets end rgba and drop-shadow. A half transparent black shadow ends in
    // "rgba(0,0,0,0.500))".
    parts.push_back("drop-shadow(" + pt3(s.offset_x) + "pt " + pt3(s.offset_y) + "pt " + pt3(s.blur_radius) +
                    "pt rgba(" + dec0(clamp01(s.color.r) * 255.0f) + "," + dec0(clamp01(s.color.g) * 255.0f) + "," +
                    dec0(clamp01(s.color.b) * 255.0f) + "," + dec3(clamp01(s.opacity)) + "))");
  }
  if (std::fabs(f.brightness - 1.0f) > kEps) parts.push_back("brightness(" + dec3(f.brightness) + ")");
  if (std::fabs(f.contrast - 1.0f) > kEps) parts.push_back("contrast(" + dec3(f.contrast) + ")");
  if (std::fabs(f.invert) > kEps) parts.push_back("invert(" + dec3(f.invert) + ")");
  if (std::fabs(f.sepia) > kEps) parts.push_back("sepia(" + dec3(f.sepia) + ")");
  // The angle is held in radians and 57.29578 is 180 divided by pi, so 1.5707964 prints as
  // 90.000deg.
  if (std::fabs(f.hue_rotate) > kEps) parts.push_back("hue-rotate(" + dec3(f.hue_rotate * 57.29578f) + "deg)");
  if (std::fabs(f.opacity - 1.0f) > kEps) parts.push_back("opacity(" + dec3(f.opacity) + ")");
  if (std::fabs(f.saturate - 1.0f) > kEps) parts.push_back("saturate(" + dec3(f.saturate) + ")");
  if (parts.empty()) return "none";
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ' ';
    out += parts[i];
  }
  return out;
}

// Factors and angles get six decimals, since small differences in them move distant points
// visibly; lengths get three. Angles stay in radians. The last branch is the matrix, whose final
// two values are lengths in points.
std::string transform_op_debug(const flowable::TransformOp& op) {
  using T = flowable::TransformOp;
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, T::Translate>) {
          return "translate(" + length_spec_debug(v.x) + ", " + length_spec_debug(v.y) + ")";
        } else if constexpr (std::is_same_v<V, T::Scale>) {
          return "scale(" + dec6(v.sx) + ", " + dec6(v.sy) + ")";
        } else if constexpr (std::is_same_v<V, T::Rotate>) {
          return "rotate(" + dec6(v.angle) + "rad)";
        } else if constexpr (std::is_same_v<V, T::Skew>) {
          return "skew(" + dec6(v.ax) + "rad, " + dec6(v.ay) + "rad)";
        } else {
          return "matrix(" + dec6(v.a) + ", " + dec6(v.b) + ", " + dec6(v.c) + ", " + dec6(v.d) + ", " + pt3(v.e) +
                 "pt, " + pt3(v.f) + "pt)";
        }
      },
      op.value);
}

// One string per operation in the given order, which matters because transforms do not commute.
std::vector<std::string> transform_ops_debug(const std::vector<flowable::TransformOp>& ops) {
  std::vector<std::string> out;
  out.reserve(ops.size());
  for (const auto& op : ops) out.push_back(transform_op_debug(op));
  return out;
}

std::string text_shadow_debug(const flowable::BoxShadowSpec& s) {
  std::string color;
  // From 0.999 upwards the shadow counts as opaque and gets the short hex form. The rgba form
  // rounds its channels through dec0, ties to even, while hex_color rounds halves up: a channel
  // that scales to exactly 126.5 reads 126 here but 7f, which is 127, there.
  if (s.alpha < 0.999f) {
    color = "rgba(" + dec0(clamp01(s.color.r) * 255.0f) + ", " + dec0(clamp01(s.color.g) * 255.0f) + ", " +
            dec0(clamp01(s.color.b) * 255.0f) + ", " + dec3(clamp01(s.alpha)) + ")";
  } else {
    color = hex_color(s.color);
  }
  return length_spec_debug(s.offset_x) + " " + length_spec_debug(s.offset_y) + " " + length_spec_debug(s.blur) + " " +
         color;
}

// Shortens the four corners as the CSS shorthand does, trying the shortest form first. Corners of
// 1, 2, 1, 2 print two values; 1, 2, 3, 2 print three, the fourth being taken from the second; 1,
// 1, 1, 2 need all four.
std::string clip_path_radius_axis_debug(const flowable::BorderRadiusSpec& g) {
  const LengthSpec& a = g.top_left;
  const LengthSpec& b = g.top_right;
  const LengthSpec& c = g.bottom_right;
  const LengthSpec& d = g.bottom_left;
  if (same_length(a, b) && same_length(a, c) && same_length(a, d)) return length_spec_debug(a);
  if (same_length(a, c) && same_length(b, d)) return length_spec_debug(a) + " " + length_spec_debug(b);
  if (same_length(b, d)) return length_spec_debug(a) + " " + length_spec_debug(b) + " " + length_spec_debug(c);
  return edges_debug(a, b, c, d);
}

std::string clip_path_radius_debug(const flowable::BorderRadiiSpec& r) {
  const std::string h = clip_path_radius_axis_debug(r.horizontal);
  // Compares corner by corner rather than the shortened texts. The part after the slash is needed
  // as soon as one corner has different radii across and down.
  const bool equal = same_length(r.horizontal.top_left, r.vertical.top_left) &&
                     same_length(r.horizontal.top_right, r.vertical.top_right) &&
                     same_length(r.horizontal.bottom_right, r.vertical.bottom_right) &&
                     same_length(r.horizontal.bottom_left, r.vertical.bottom_left);
  if (equal) return h;
  return h + " / " + clip_path_radius_axis_debug(r.vertical);
}

std::string clip_path_inset_debug(const flowable::ClipPathShapeSpec::Inset& i) {
  return edges_debug(i.top, i.right, i.bottom, i.left) + radii_suffix(i.radii);
}

// Keyword None means the radius is a plain length; the other keywords replace it and the length is
// not read.
std::string clip_path_shape_radius_debug(const flowable::ShapeRadius& r) {
  using K = flowable::ShapeRadius::Keyword;
  switch (r.keyword) {
    case K::None: return length_spec_debug(r.length);
    case K::ClosestSide: return "closest-side";
    case K::FarthestSide: return "farthest-side";
    case K::ClosestCorner: return "closest-corner";
    case K::FarthestCorner: return "farthest-corner";
  }
  return length_spec_debug(r.length);
}

std::string polygon_point_debug(const std::pair<LengthSpec, LengthSpec>& p) {
  return length_spec_debug(p.first) + " " + length_spec_debug(p.second);
}

// Only the End and Origin anchors are spelled out; any other anchor leaves the two coordinates
// without a suffix.
std::string shape_control_point_debug(const flowable::ShapeControlPoint& p) {
  std::string s = length_spec_debug(p.x) + " " + length_spec_debug(p.y);
  if (p.anchor == flowable::ControlPointAnchor::End) s += " from end";
  if (p.anchor == flowable::ControlPointAnchor::Origin) s += " from origin";
  return s;
}

// Each alternative prints as its CSS function, and an alternative not named here gives an empty
// string. The three forms with a fill rule separate it differently: polygon and path put a comma
// after it, shape only a space.
std::string clip_path_shape_debug(const flowable::ClipPathShapeSpec& shape) {
  using S = flowable::ClipPathShapeSpec;
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, S::Inset>) {
          return "inset(" + clip_path_inset_debug(v) + ")";
        } else if constexpr (std::is_same_v<V, S::Circle>) {
          return "circle(" + clip_path_shape_radius_debug(v.radius) + " at " + length_spec_debug(v.center_x) + " " +
                 length_spec_debug(v.center_y) + ")";
        } else if constexpr (std::is_same_v<V, S::Ellipse>) {
          return "ellipse(" + clip_path_shape_radius_debug(v.radius_x) + " " + clip_path_shape_radius_debug(v.radius_y) +
                 " at " + length_spec_debug(v.center_x) + " " + length_spec_debug(v.center_y) + ")";
        } else if constexpr (std::is_same_v<V, S::Rect>) {
          return "rect(" + edges_debug(v.top, v.right, v.bottom, v.left) + radii_suffix(v.radii) + ")";
        } else if constexpr (std::is_same_v<V, S::Xywh>) {
          return "xywh(" + edges_debug(v.x, v.y, v.width, v.height) + radii_suffix(v.radii) + ")";
        } else if constexpr (std::is_same_v<V, S::Polygon>) {
          std::string s = "polygon(";
          bool first = true;
          if (const auto rule = fill_rule_word(v.evenodd, v.fill_rule_given); !rule.empty()) {
            s += rule;
            // The rule counts as the first item, so the first point then gets a comma:
            // "polygon(evenodd, 0.000pt ...".
            first = false;
          }
          for (const auto& p : v.points) {
            if (!first) s += ", ";
            first = false;
            s += polygon_point_debug(p);
          }
          return s + ")";
        } else if constexpr (std::is_same_v<V, S::Path>) {
          std::string s = "path(";
          if (const auto rule = fill_rule_word(v.evenodd, v.fill_rule_given); !rule.empty()) {
            s += rule;
            s += ", ";
          }
          // The path data is free text, so quotes and backslashes in it are escaped to keep it
          // inside the quoted string.
          return s + "\"" + css_string_escape(v.data) + "\")";
        } else if constexpr (std::is_same_v<V, S::Shape>) {
          std::string s = "shape(";
          if (const auto rule = fill_rule_word(v.evenodd, v.fill_rule_given); !rule.empty()) {
            s += rule;
            s += ' ';
          }
          s += "from " + length_spec_debug(v.from_x) + " " + length_spec_debug(v.from_y);
          for (const auto& c : v.commands) s += ", " + shape_command_debug(c);
          return s + ")";
        } else {
          return std::string();
        }
      },
      shape.value);
}

// start and end are the side words for the axis, such as "left" and "right". With those, an offset
// of 10pt prints as "10.000pt" from the start and "right 10.000pt" from the end. Center ignores
// the offset.
std::string position_component_debug(const PositionComponentSpec& c, std::string_view start, std::string_view end) {
  // Only a zero in points shortens to the bare side word; 0% is still written out.
  const bool zero = c.offset.kind() == LengthKind::Points && c.offset.points() == Pt{};
  switch (c.anchor) {
    case PositionAnchor::Center: return "center";
    case PositionAnchor::Start: return zero ? std::string(start) : length_spec_debug(c.offset);
    case PositionAnchor::End: return zero ? std::string(end) : std::string(end) + " " + length_spec_debug(c.offset);
  }
  return "center";
}

// Tag, id and classes go in as they are, without CSS escaping, so this is a label for reading and
// need not parse back as a selector.
std::string format_element_segment(const ElementInfo& e) {
  std::string s = e.tag;
  if (e.id) {
    s += '#';
    s += *e.id;
  }
  for (const std::string& c : e.classes) {
    s += '.';
    s += c;
  }
  if (e.sibling_count != 0) {
    s += ":nth-child(";
    s += std::to_string(e.sibling_index);
    s += ')';
  }
  return s;
}

}  // namespace vellumdex::style

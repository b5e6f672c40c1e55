/*
 * Turns clip-path and fill-rule token ranges into typed values and writes those values back as CSS
 * text. parse_clip_path drives the reading: a basic shape gets a second cursor limited to its
 * parentheses, and read_shape_arguments picks the grammar from the function name. On success every
 * branch there has used up the arguments, so its caller does not check for leftovers. Failure at
 * any depth comes back as nullopt or false and refuses the whole value. The append_css overloads
 * use the same name tables as the readers, so both directions share one spelling.
 */
#include "css/typed_shapes.h"

#include "css/serialize.h"
#include "css/token_list.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

using SK = BasicShape::Kind;

// Entries stand in the order of BasicShape::Kind, because read_basic_shape casts the index found
// here straight to the enum. Reordering one without the other would swap shapes silently.
constexpr std::array<std::string_view, 8> kShapeNames = {"inset", "circle", "ellipse", "polygon",
                                                         "path",  "rect",   "xywh",    "shape"};
// Slot 0 stands for ShapeRadius::Kind::LengthPercentage, which has no keyword; it keeps
// closest-side at index 1 and farthest-side at 2, matching the enum.
constexpr std::array<std::string_view, 3> kRadiusNames = {"", "closest-side", "farthest-side"};
constexpr std::array<std::string_view, 7> kGeometryBoxNames = {"margin-box", "border-box", "padding-box",
                                                               "content-box", "fill-box", "stroke-box", "view-box"};
constexpr std::array<std::string_view, 2> kFillRuleNames = {"nonzero", "evenodd"};

// Leaves the cursor where it was when neither form matches, which lets circle() and ellipse()
// treat a missing radius as omitted and go on to "at". A literal negative length is refused.
std::optional<ShapeRadius> read_shape_radius(ValueCursor& c) {
  if (const auto k = read_keyword<ShapeRadius::Kind>(c, kRadiusNames)) return ShapeRadius{*k, {}};
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  return ShapeRadius{ShapeRadius::Kind::LengthPercentage, std::move(*lp)};
}

// [round <'border-radius'>]? closing the arguments.
bool read_round(ValueCursor& c, BasicShape& s) {
  // Arguments that end before "round" are valid and leave s.round unset.
  if (c.done()) return true;
  if (!c.consume_ident("round")) return false;
  auto radius = parse_border_radius(c.stream(), c.rest());
  if (!radius) return false;
  s.round = std::move(*radius);
  // parse_border_radius works on a range and does not move this cursor, so it is put at the end by
  // hand to mark the arguments as consumed.
  c.restore(c.end());
  return true;
}

// Closes circle() and ellipse(). Nothing left is a success with no position; anything other than
// "at" plus a position reaching the end fails, which also catches an unreadable radius.
bool read_at_position(ValueCursor& c, BasicShape& s) {
  if (c.done()) return true;
  if (!c.consume_ident("at")) return false;
  auto p = read_position(c, false);
  if (!p) return false;
  s.position = std::move(*p);
  return c.done();
}

bool read_shape_arguments(ValueCursor& c, BasicShape& s) {
  switch (s.kind) {
    case SK::Inset: {
      // read_sides stops at the first value it cannot read, so "round" is left for read_round. For
      // inset(10px 20px) it yields top 10px, right 20px, bottom 10px, left 20px.
      auto sides = read_sides<LengthPercentage>(c, [](ValueCursor& cc) { return read_length_percentage(cc); });
      if (!sides) return false;
      s.box = {LengthPercentageOrAuto{false, sides->top}, LengthPercentageOrAuto{false, sides->right},
               LengthPercentageOrAuto{false, sides->bottom}, LengthPercentageOrAuto{false, sides->left}};
      return read_round(c, s);
    }
    case SK::Circle:
      if (auto r = read_shape_radius(c)) {
        s.rx = std::move(*r);
        // rx already defaults to closest-side, so this flag is what tells circle() from
        // circle(closest-side) when the value is written back or compared.
        s.radius_given = true;
      }
      return read_at_position(c, s);
    case SK::Ellipse:
      if (auto rx = read_shape_radius(c)) {
        // The radii come as a pair or not at all: ellipse(10px) fails here, while ellipse() and
        // ellipse(at 10px 20px) are accepted.
        auto ry = read_shape_radius(c);
        if (!ry) return false;
        s.rx = std::move(*rx);
        s.ry = std::move(*ry);
        s.radius_given = true;
      }
      return read_at_position(c, s);
    case SK::Polygon: {
      if (const auto rule = read_keyword<FillRule>(c, kFillRuleNames)) {
        s.fill_rule = *rule;
        if (!c.consume_comma()) return false;
      }
      // Success is possible only right after a complete pair, so a trailing comma fails on the
      // next x. In polygon(evenodd, 0px 0px, 10px 0px) the rule and its comma go first, then two
      // points are stored.
      while (true) {
        auto x = read_length_percentage(c);
        if (!x) return false;
        auto y = read_length_percentage(c);
        if (!y) return false;
        s.points.emplace_back(std::move(*x), std::move(*y));
        if (c.done()) return true;
        if (!c.consume_comma()) return false;
      }
    }
    case SK::Path: {
      if (const auto rule = read_keyword<FillRule>(c, kFillRuleNames)) {
        s.fill_rule = *rule;
        if (!c.consume_comma()) return false;
      }
      const auto d = read_string(c);
      if (!d) return false;
      s.path = std::string(*d);
      return c.done();
    }
    case SK::Rect:
      // All four edges must be written; unlike inset(), missing ones are not filled in from the
      // others.
      for (auto& edge : s.box) {
        auto v = read_length_percentage_or_auto(c);
        if (!v) return false;
        edge = std::move(*v);
      }
      return read_round(c, s);
    case SK::Xywh:
      for (std::size_t i = 0; i < 4; ++i) {
        // The first two values are the x and y offsets and may be negative; width and height may
        // not.
        auto v = read_length_percentage(c, i < 2 ? ValueRange::All : ValueRange::NonNegative);
        if (!v) return false;
        s.box[i] = LengthPercentageOrAuto{false, std::move(*v)};
      }
      return read_round(c, s);
    case SK::Shape:
      if (c.done()) return false;
      // The arguments are kept as tokens without checking their grammar; only an empty shape() is
      // refused.
      s.shape = RawValue{build_token_list(c.stream(), c.rest())};
      c.restore(c.end());
      return true;
  }
  return false;
}

std::optional<BasicShape> read_basic_shape(ValueCursor& c) {
  if (!c.at(TokenType::Function)) return std::nullopt;
  const int k = function_index(c.token(), kShapeNames);
  if (k < 0) return std::nullopt;
  BasicShape s;
  s.kind = static_cast<SK>(k);
  // The arguments are read through a separate cursor, so the caller's cursor passes the function
  // only once all of it has been accepted.
  ValueCursor in(c.stream(), c.inside());
  if (!read_shape_arguments(in, s)) return std::nullopt;
  c.advance();
  return s;
}

void append_round(std::string& out, const BasicShape& s) {
  if (s.round) out += " round ", append_css(out, *s.round);
}

}  // namespace

std::optional<ClipPath> parse_clip_path(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  ClipPath v;
  if (c.consume_ident("none")) return c.done() ? std::optional<ClipPath>(v) : std::nullopt;
  if (auto url = read_url(c)) {
    if (!c.done()) return std::nullopt;
    v.kind = ClipPath::Kind::Url;
    v.url = std::move(*url);
    return v;
  }
  // Shape and box may come in either order, each at most once. With "circle() circle()" the second
  // function finds v.shape set, is no box keyword, and the value is refused.
  while (!c.done()) {
    if (!v.shape) {
      if (auto s = read_basic_shape(c)) {
        v.shape = std::move(*s);
        continue;
      }
    }
    if (!v.box) {
      if (const auto b = read_keyword<GeometryBox>(c, kGeometryBoxNames)) {
        v.box = *b;
        continue;
      }
    }
    return std::nullopt;
  }
  // A shape decides the kind even when a box was read too; the box is then its reference box. An
  // empty value has neither and fails.
  if (v.shape) v.kind = ClipPath::Kind::Shape;
  else if (v.box) v.kind = ClipPath::Kind::Box;
  else return std::nullopt;
  return v;
}

std::optional<FillRule> parse_fill_rule(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<FillRule>(ts, r, kFillRuleNames);
}

void append_css(std::string& out, FillRule v) { out += keyword_text(v, kFillRuleNames); }

void append_css(std::string& out, const ShapeRadius& v) {
  if (v.kind == ShapeRadius::Kind::LengthPercentage) {
    append_css(out, v.length);
  } else {
    out += keyword_text(v.kind, kRadiusNames);
  }
}

void append_css(std::string& out, const BasicShape& v) {
  out += keyword_text(v.kind, kShapeNames);
  out.push_back('(');
  switch (v.kind) {
    case SK::Inset:
      // The parser stores inset() edges with the auto flag false, so only the lengths are passed
      // on.
      append_css(out, Sides<LengthPercentage>{v.box[0].length, v.box[1].length, v.box[2].length, v.box[3].length});
      append_round(out, v);
      break;
    case SK::Rect:
    case SK::Xywh:
      for (std::size_t i = 0; i < 4; ++i) {
        if (i) out.push_back(' ');
        append_css(out, v.box[i]);
      }
      append_round(out, v);
      break;
    case SK::Circle:
    case SK::Ellipse:
      if (v.radius_given) {
        append_css(out, v.rx);
        if (v.kind == SK::Ellipse) out.push_back(' '), append_css(out, v.ry);
      }
      if (v.position) {
        // The space is needed only after a written radius: "circle(10px at ..." against "circle(at
        // ...".
        if (v.radius_given) out.push_back(' ');
        out += "at ";
        append_css(out, *v.position);
      }
      break;
    case SK::Polygon:
      if (v.fill_rule) out += keyword_text(*v.fill_rule, kFillRuleNames), out += ", ";
      for (std::size_t i = 0; i < v.points.size(); ++i) {
        if (i) out += ", ";
        append_css(out, v.points[i].first);
        out.push_back(' ');
        append_css(out, v.points[i].second);
      }
      break;
    case SK::Path:
      if (v.fill_rule) out += keyword_text(*v.fill_rule, kFillRuleNames), out += ", ";
      append_string(out, v.path);
      break;
    case SK::Shape: append_css(out, v.shape); break;
  }
  out.push_back(')');
}

void append_css(std::string& out, GeometryBox v) { out += keyword_text(v, kGeometryBoxNames); }

// The kind must agree with the optionals: Shape dereferences v.shape and Box dereferences v.box.
// The shape is written first, so "border-box circle()" comes back as "circle() border-box".
void append_css(std::string& out, const ClipPath& v) {
  switch (v.kind) {
    case ClipPath::Kind::None: out += "none"; return;
    case ClipPath::Kind::Url:
      out += "url(";
      append_string(out, v.url);
      out.push_back(')');
      return;
    case ClipPath::Kind::Shape:
      append_css(out, *v.shape);
      if (v.box) out.push_back(' '), append_css(out, *v.box);
      return;
    case ClipPath::Kind::Box: append_css(out, *v.box); return;
  }
}

}  // namespace vellumdex::css

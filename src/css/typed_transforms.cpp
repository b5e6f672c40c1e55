/*
 * Parses transform lists, the separate translate, rotate and scale properties, transform-origin,
 * perspective and the container properties, and writes the typed ones back as CSS. A transform
 * function is looked up by name, its index becomes the kind, and the kind decides which arguments
 * are read into the number, length and angle arrays. The writer uses the counts kept with those
 * arrays to print as many arguments as were read. Elsewhere, omitted components are filled with
 * defaults, which the writers leave out again where the result still reads back the same.
 */
#include "css/typed_transforms.h"

#include <cmath>

#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

using K = TransformFunction::Kind;

// Lower-case spellings for matching. The index of a match is cast straight to
// TransformFunction::Kind, so this order, the enumerators and kFunctionNames must all agree.
constexpr std::array<std::string_view, 21> kFunctionKeys = {
    "matrix", "matrix3d", "translate", "translatex", "translatey", "translatez", "translate3d",
    "scale",  "scalex",   "scaley",    "scalez",     "scale3d",    "rotate",     "rotatex",
    "rotatey", "rotatez", "rotate3d",  "skew",       "skewx",      "skewy",      "perspective",
};
// Spellings for output, in the order of the keys above: index 3 is matched as translatex and
// written as translateX.
constexpr std::array<std::string_view, 21> kFunctionNames = {
    "matrix", "matrix3d", "translate", "translateX", "translateY", "translateZ", "translate3d",
    "scale",  "scaleX",   "scaleY",    "scaleZ",     "scale3d",    "rotate",     "rotateX",
    "rotateY", "rotateZ", "rotate3d",  "skew",       "skewX",      "skewY",      "perspective",
};
constexpr std::array<std::string_view, 4> kContainerTypeNames = {"normal", "size", "inline-size", "scroll-state"};

// Reads `count` values separated by commas with `read_one`; `optional_from` values on may be left out.
template <class F>
bool read_arguments(ValueCursor& in, int count, int optional_from, F&& read_one) {
  // For translate, count is 2 and optional_from is 1. "10px" ends before the second value and is
  // accepted; "10px," has its comma consumed and then fails for want of a value. Functions with a
  // fixed count pass optional_from equal to count, so the early return cannot happen for them.
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (in.done() && i >= optional_from) return true;
      if (!in.consume_comma()) return false;
    }
    if (!read_one(in, i)) return false;
  }
  // Rejects surplus arguments, such as a third value in translate().
  return in.done();
}

// The readers append to the arrays of f and raise the counts, so f must arrive with its counts at
// zero. The counts also record omissions: scale(2) keeps one number and is not widened to two. The
// number array must hold the 16 values of matrix3d.
bool read_function_arguments(ValueCursor& in, TransformFunction& f) {
  const auto number = [&](ValueCursor& c, int) {
    const auto n = read_number(c);
    if (!n) return false;
    f.numbers[f.number_count++] = *n;
    return true;
  };
  const auto factor = [&](ValueCursor& c, int) {
    const auto n = read_number_or_fraction(c);
    if (!n) return false;
    f.numbers[f.number_count++] = *n;
    return true;
  };
  const auto lp = [&](ValueCursor& c, int) {
    auto v = read_length_percentage(c);
    if (!v) return false;
    f.lengths[f.length_count++] = std::move(*v);
    return true;
  };
  const auto length = [&](ValueCursor& c, int) {
    auto v = read_length(c);
    if (!v) return false;
    f.lengths[f.length_count++] = std::move(*v);
    return true;
  };
  const auto angle = [&](ValueCursor& c, int) {
    const auto a = read_angle(c, true);
    if (!a) return false;
    f.angles[f.angle_count++] = *a;
    return true;
  };
  switch (f.kind) {
    case K::Matrix: return read_arguments(in, 6, 6, number);
    case K::Matrix3d: return read_arguments(in, 16, 16, number);
    case K::Translate: return read_arguments(in, 2, 1, lp);
    case K::TranslateX:
    case K::TranslateY: return read_arguments(in, 1, 1, lp);
    case K::TranslateZ: return read_arguments(in, 1, 1, length);
    case K::Translate3d:
      // The index selects the reader: x and y may be percentages, while z has to be a length, as
      // in translateZ.
      return read_arguments(in, 3, 3, [&](ValueCursor& c, int i) { return i < 2 ? lp(c, i) : length(c, i); });
    case K::Scale: return read_arguments(in, 2, 1, factor);
    case K::ScaleX:
    case K::ScaleY:
    case K::ScaleZ: return read_arguments(in, 1, 1, factor);
    case K::Scale3d: return read_arguments(in, 3, 3, factor);
    case K::Rotate:
    case K::RotateX:
    case K::RotateY:
    case K::RotateZ: return read_arguments(in, 1, 1, angle);
    case K::Rotate3d:
      // Three numbers for the axis, then the angle; the writer counts on exactly one angle being
      // there.
      return read_arguments(in, 4, 4, [&](ValueCursor& c, int i) { return i < 3 ? number(c, i) : angle(c, i); });
    case K::Skew: return read_arguments(in, 2, 1, angle);
    case K::SkewX:
    case K::SkewY: return read_arguments(in, 1, 1, angle);
    case K::Perspective:
      // none leaves length_count at 0, which is how the writer tells it from a length.
      if (in.consume_ident("none")) return in.done();
      // Perspective has its own reader because it passes a non-negative range, which the shared
      // length reader does not.
      return read_arguments(in, 1, 1, [&](ValueCursor& c, int) {
        auto v = read_length(c, ValueRange::NonNegative);
        if (!v) return false;
        f.lengths[f.length_count++] = std::move(*v);
        return true;
      });
  }
  return false;
}

std::optional<TransformFunction> read_transform_function(ValueCursor& c) {
  if (!c.at(TokenType::Function)) return std::nullopt;
  const int k = function_index(c.token(), kFunctionKeys);
  if (k < 0) return std::nullopt;
  TransformFunction f;
  f.kind = static_cast<K>(k);
  // A second cursor covers just the arguments, so done() there means the end of the parentheses
  // and not of the whole list.
  ValueCursor in(c.stream(), c.inside());
  if (!read_function_arguments(in, f)) return std::nullopt;
  // The outer cursor moves past the function once its arguments are accepted; on failure it still
  // stands at the function.
  c.advance();
  return f;
}

// Whether a component equals the 0px a reader fills in when it is left out. Only then may a writer leave it out:
// 0% and 0em read back as themselves, not as 0px.
bool is_zero(const LengthPercentage& v) {
  return v.kind == LengthPercentage::Kind::Length && v.length.unit == LengthUnit::Px && v.length.value == 0;
}

void append_list(std::string& out, const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (i) out += ", ";
    append_number(out, v[i]);
  }
}

LengthPercentage zero_px() { return LengthPercentage::of_length({0.0f, LengthUnit::Px}); }

}  // namespace

// Gives the six matrix() values when a matrix3d has no effect beyond the plane. The sixteen
// numbers are stored column by column, so the 2D part sits at 0, 1, 4, 5, 12 and 13, and the rest
// must equal the identity. Every other kind yields nullopt, including Matrix, which is already 2D.
std::optional<std::array<float, 6>> TransformFunction::to_2d() const {
  if (kind != K::Matrix3d) return std::nullopt;
  const auto& m = numbers;
  for (const int i : {2, 3, 6, 7, 8, 9, 11, 14})
    if (m[static_cast<std::size_t>(i)] != 0) return std::nullopt;
  // The remaining two diagonal entries must be 1. The comparison is exact, so a value that is
  // merely close to 1 keeps the matrix 3D.
  if (m[10] != 1 || m[15] != 1) return std::nullopt;
  return std::array<float, 6>{m[0], m[1], m[4], m[5], m[12], m[13]};
}

std::optional<TransformList> parse_transform_list(const TokenStream& ts, TokenRange r) {
  return parse_none_or_function_list<TransformList>(ts, r, [](ValueCursor& c) { return read_transform_function(c); });
}

std::optional<TranslateValue> parse_translate(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<TranslateValue> {
    TranslateValue v;
    // Omitted components have to be 0px exactly, since that is what is_zero recognises when the
    // writer decides what to drop.
    v.y = zero_px();
    v.z = zero_px();
    if (c.consume_ident("none")) {
      v.none = true;
      v.x = zero_px();
      return v;
    }
    auto x = read_length_percentage(c);
    if (!x) return std::nullopt;
    v.x = std::move(*x);
    // z is tried after y has been read, because the values are positional: "10px 5px" sets x and y
    // and leaves z at 0px.
    if (auto y = read_length_percentage(c)) {
      v.y = std::move(*y);
      if (auto z = read_length(c)) v.z = std::move(*z);
    }
    return v;
  });
}

std::optional<RotateValue> parse_rotate(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<RotateValue> {
    RotateValue v;
    if (c.consume_ident("none")) {
      v.none = true;
      return v;
    }
    // Axis and angle may come in either order, once each, so "x 45deg" and "45deg x" give the same
    // value.
    bool axis = false, angle = false;
    while (!c.done()) {
      if (!angle) {
        if (const auto a = read_angle(c, false)) {
          v.angle = *a;
          angle = true;
          continue;
        }
      }
      if (!axis) {
        // Each letter sets all three components and the flag in one statement, joined by commas to
        // keep the else chain intact.
        if (c.consume_ident("x")) v.x = 1, v.y = 0, v.z = 0, axis = true;
        else if (c.consume_ident("y")) v.x = 0, v.y = 1, v.z = 0, axis = true;
        else if (c.consume_ident("z")) v.x = 0, v.y = 0, v.z = 1, axis = true;
        if (axis) continue;
        // A first number commits to a full axis of three. In "1 0 45deg" the third read fails, and
        // so does the whole value.
        if (const auto x = read_number(c)) {
          const auto y = read_number(c);
          const auto z = y ? read_number(c) : std::nullopt;
          if (!z) return std::nullopt;
          v.x = *x, v.y = *y, v.z = *z;
          axis = true;
          continue;
        }
      }
      return std::nullopt;
    }
    // An axis without an angle, such as "x", is not a rotation.
    if (!angle) return std::nullopt;
    return v;
  });
}

std::optional<ScaleValue> parse_scale(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<ScaleValue> {
    ScaleValue v;
    if (c.consume_ident("none")) {
      v.none = true;
      return v;
    }
    const auto x = read_number_or_fraction(c);
    if (!x) return std::nullopt;
    // One factor scales both x and y: "2" gives x = 2 and y = 2. A second factor then replaces y,
    // and z keeps its default unless a third follows.
    v.x = v.y = *x;
    if (const auto y = read_number_or_fraction(c)) {
      v.y = *y;
      if (const auto z = read_number_or_fraction(c)) v.z = *z;
    }
    return v;
  });
}

std::optional<TransformOrigin> parse_transform_origin(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  TransformOrigin v;
  v.z = zero_px();
  // Edge keywords take no offsets here: "right 10px" is x = right, y = 10px.
  const std::uint32_t start = c.position();
  auto p = read_position(c, false);
  if (!p) return std::nullopt;
  // The offsets of four-value positions are not transform-origin syntax.
  if (p->x.has_offset || p->y.has_offset) return std::nullopt;
  v.x = std::move(p->x);
  v.y = std::move(p->y);
  // With no third value, z stays at the 0px set above.
  if (c.done()) return v;
  // A z length follows only a two-value position.
  int values = 0;
  for (std::uint32_t i = start; i < c.position(); i = ts.next(i, c.end()))
    if (ts[i].type != TokenType::Whitespace) ++values;
  // "50% 50% 5px" counts two values before the length and is accepted. "left" followed by
  // something the position reader did not take counts one and is rejected, even if a length comes
  // next.
  if (values != 2) return std::nullopt;
  auto z = read_length(c);
  if (!z || !c.done()) return std::nullopt;
  v.z = std::move(*z);
  return v;
}

std::optional<ContainerType> parse_container_type(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<ContainerType>(ts, r, kContainerTypeNames);
}

namespace {
// Shared by container-name and the container shorthand. none gives an empty list, and that is how
// the writer recognises it.
std::optional<ContainerName> read_container_name(ValueCursor& c) {
  ContainerName v;
  if (c.consume_ident("none")) return v;
  // Stops at the first token that is not an identifier, so in "side main / size" it collects two
  // names and leaves the slash to parse_container.
  while (c.at(TokenType::Ident)) {
    // These words are barred as names, so a none among other names fails the value instead of
    // being stored.
    const auto id = read_custom_ident(c, {"none", "and", "or", "not"});
    if (!id) return std::nullopt;
    v.names.emplace_back(*id);
  }
  if (v.names.empty()) return std::nullopt;
  return v;
}
}  // namespace

std::optional<ContainerName> parse_container_name(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_container_name);
}

std::optional<ContainerValue> parse_container(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<ContainerValue> {
    auto name = read_container_name(c);
    if (!name) return std::nullopt;
    // The type stays normal when no slash follows.
    ContainerValue v{std::move(*name), ContainerType::Normal};
    if (c.consume_delim('/')) {
      const auto t = read_keyword<ContainerType>(c, kContainerTypeNames);
      // A slash must be followed by a type, so "side /" is rejected.
      if (!t) return std::nullopt;
      v.type = *t;
    }
    return v;
  });
}

std::optional<RawValue> parse_perspective(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // The length is read to check syntax and sign, then dropped; the result keeps the tokens of the
  // range.
  if (!c.consume_ident("none") && !read_length(c, ValueRange::NonNegative)) return std::nullopt;
  if (!c.done()) return std::nullopt;
  return RawValue{build_token_list(ts, r)};
}

void append_css(std::string& out, const TransformFunction& v) {
  // The camel-case table is used, so translatex in the input comes out as translateX.
  out += keyword_text(v.kind, kFunctionNames);
  out.push_back('(');
  switch (v.kind) {
    case K::Matrix:
    case K::Matrix3d:
    case K::Scale:
    case K::ScaleX:
    case K::ScaleY:
    case K::ScaleZ:
    // The stored count decides how many numbers appear, so scale(2) is written with one and
    // scale(2, 2) with two.
    case K::Scale3d: append_list(out, v.numbers.data(), v.number_count); break;
    case K::Translate:
    case K::TranslateX:
    case K::TranslateY:
    case K::TranslateZ:
    case K::Translate3d:
    case K::Perspective:
      // A perspective without a length was read from none; the loop below then writes nothing.
      if (v.kind == K::Perspective && v.length_count == 0) out += "none";
      for (std::uint8_t i = 0; i < v.length_count; ++i) {
        if (i) out += ", ";
        append_css(out, v.lengths[i]);
      }
      break;
    case K::Rotate3d:
      append_list(out, v.numbers.data(), v.number_count);
      // The axis and the angle live in separate arrays, so the comma between them is written by
      // hand.
      out += ", ";
      append_css(out, v.angles[0]);
      break;
    case K::Rotate:
    case K::RotateX:
    case K::RotateY:
    case K::RotateZ:
    case K::Skew:
    case K::SkewX:
    case K::SkewY:
      for (std::uint8_t i = 0; i < v.angle_count; ++i) {
        if (i) out += ", ";
        append_css(out, v.angles[i]);
      }
      break;
  }
  out.push_back(')');
}

void append_css(std::string& out, const TransformList& v) {
  append_list_or_none(out, v.functions, " ");
}

void append_css(std::string& out, const TranslateValue& v) {
  if (v.none) {
    out += "none";
    return;
  }
  append_css(out, v.x);
  // A non-zero z forces y out even when y is 0px: "10px 0px 5px" without its middle value would
  // read back with 5px as y.
  const bool z = !is_zero(v.z);
  if (z || !is_zero(v.y)) out.push_back(' '), append_css(out, v.y);
  if (z) out.push_back(' '), append_css(out, v.z);
}

void append_css(std::string& out, const RotateValue& v) {
  if (v.none) {
    out += "none";
    return;
  }
  // The x and y axes have keywords, and a z axis is left out because a bare angle turns about z:
  // "z 45deg" is written as "45deg". Other axes are written as numbers without being normalised,
  // so 2 0 0 does not become x.
  if (v.x == 1 && v.y == 0 && v.z == 0) {
    out += "x ";
  } else if (v.x == 0 && v.y == 1 && v.z == 0) {
    out += "y ";
  } else if (!(v.x == 0 && v.y == 0 && v.z == 1)) {
    append_number(out, v.x);
    out.push_back(' ');
    append_number(out, v.y);
    out.push_back(' ');
    append_number(out, v.z);
    out.push_back(' ');
  }
  append_css(out, v.angle);
}

void append_css(std::string& out, const ScaleValue& v) {
  if (v.none) {
    out += "none";
    return;
  }
  append_number(out, v.x);
  // y can go when it equals x and z is 1, as reading one factor restores it. So 2, 2, 1 gives "2",
  // 2, 3, 1 gives "2 3", and 2, 2, 3 needs all three.
  if (v.z != 1 || v.y != v.x) out.push_back(' '), append_number(out, v.y);
  if (v.z != 1) out.push_back(' '), append_number(out, v.z);
}

void append_css(std::string& out, const TransformOrigin& v) {
  append_css(out, v.x);
  // x and y are both written every time, since the parser accepts a z length after two values and
  // not after one.
  out.push_back(' ');
  append_css(out, v.y);
  if (!is_zero(v.z)) out.push_back(' '), append_css(out, v.z);
}

void append_css(std::string& out, ContainerType v) { out += keyword_text(v, kContainerTypeNames); }

void append_css(std::string& out, const ContainerName& v) {
  if (v.names.empty()) {
    out += "none";
    return;
  }
  for (std::size_t i = 0; i < v.names.size(); ++i) {
    if (i) out.push_back(' ');
    append_identifier(out, v.names[i]);
  }
}

void append_css(std::string& out, const ContainerValue& v) {
  append_css(out, v.name);
  // Normal is what parse_container assumes without a slash, so leaving it out loses nothing.
  if (v.type != ContainerType::Normal) out += " / ", append_css(out, v.type);
}

}  // namespace vellumdex::css

/*
 * Parses CSS images (URLs, gradients, image sets) and the background properties into typed values,
 * and writes them back as text. The contents of a function are read through a second cursor over
 * its inside, and the outer cursor moves past the function only once those contents are accepted,
 * so a failed attempt leaves the token for the next reader. List properties go through read_layers
 * with a reader for one entry, while the shorthand collects each comma-separated layer in any
 * order. Prefixed gradients are converted to the standard model while being read, so the writers
 * know a single syntax.
 */
#include "css/typed_images.h"

#include "css/parse_util.h"
#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Looked up by position in both directions, so the order has to follow MixSpace. Plain "xyz" is
// missing on purpose of the lookup: read_interpolation maps it to XyzD65, and it is written back
// as "xyz-d65".
constexpr std::array<std::string_view, 14> kMixSpaceNames = {
    "srgb", "srgb-linear", "display-p3", "a98-rgb", "prophoto-rgb", "rec2020", "xyz-d50",
    "xyz-d65", "lab", "lch", "oklab", "oklch", "hsl", "hwb",
};
constexpr std::array<std::string_view, 4> kHueNames = {"shorter", "longer", "increasing", "decreasing"};
constexpr std::array<std::string_view, 4> kRepeatNames = {"repeat", "no-repeat", "space", "round"};
constexpr std::array<std::string_view, 3> kAttachmentNames = {"scroll", "fixed", "local"};
constexpr std::array<std::string_view, 4> kBoxNames = {"border-box", "padding-box", "content-box", "text"};
// The writer handles Default and Lengths before it looks up a name here, so only the four keyword
// extents are ever printed from this table. The prefixed spellings "contain" and "cover" are
// mapped in read_radial_shape_size.
constexpr std::array<std::string_view, 5> kExtentNames = {"", "closest-side", "closest-corner", "farthest-side",
                                                           "farthest-corner"};

bool starts_with_ignore_case(std::string_view s, std::string_view lower_prefix) {
  return s.size() >= lower_prefix.size() && equals_ignore_ascii_case(s.substr(0, lower_prefix.size()), lower_prefix);
}

// These spaces have a hue component, so only they may be followed by a hue keyword. In "in oklab
// longer hue" the word "longer" stays unread, and the caller then fails when it looks for the
// comma.
bool is_polar(MixSpace s) {
  return s == MixSpace::Hsl || s == MixSpace::Hwb || s == MixSpace::Lch || s == MixSpace::Oklch;
}

// "in <space> [<hue> hue]" after the "in" has been read.
bool read_interpolation(ValueCursor& c, ColorInterpolation& out) {
  if (c.consume_ident("xyz")) {
    out.space = MixSpace::XyzD65;
  } else if (const auto s = read_keyword<MixSpace>(c, kMixSpaceNames)) {
    out.space = *s;
  } else {
    return false;
  }
  out.present = true;
  if (is_polar(out.space)) {
    // The hue keyword counts only together with the word "hue". Without it the cursor goes back
    // and the result is still true; the leftover word then makes the caller's comma check fail.
    const std::uint32_t mark = c.position();
    if (const auto h = read_keyword<HueInterpolation>(c, kHueNames)) {
      if (c.consume_ident("hue")) {
        out.has_hue = true;
        out.hue = *h;
      } else {
        c.restore(mark);
      }
    }
  }
  return true;
}

// [left | right] || [top | bottom]: at least one, each axis at most once.
bool read_side_or_corner(ValueCursor& c, std::int8_t& x, std::int8_t& y) {
  // Left and top are -1, right and bottom are 1, and 0 means the axis was not named. "top left"
  // and "left top" both give -1, -1. In "left right" the second word is left unread, because x is
  // already set.
  x = 0;
  y = 0;
  for (int i = 0; i < 2; ++i) {
    if (x == 0 && c.consume_ident("left")) x = -1;
    else if (x == 0 && c.consume_ident("right")) x = 1;
    else if (y == 0 && c.consume_ident("top")) y = -1;
    else if (y == 0 && c.consume_ident("bottom")) y = 1;
    else break;
  }
  return x != 0 || y != 0;
}

// The part before the first comma of linear-gradient(): [<angle> | to <side-or-corner>] || <interpolation>.
// Returns false for a malformed prelude; a gradient without one reads nothing.
bool read_linear_prelude(ValueCursor& c, Gradient& g, bool legacy) {
  bool any = false;
  // Two passes allow the direction and the interpolation in either order, as in "in oklab to
  // right". A second direction is not read, since the first pass has changed g.direction, and it
  // then fails the comma check.
  for (int i = 0; i < 2 && !c.done(); ++i) {
    if (g.direction == Gradient::Direction::Default) {
      if (const auto a = read_angle(c, true)) {
        // The prefixed form is turned into degrees from the top, clockwise: 0deg becomes 90deg and
        // 90deg becomes 0deg. The result is not wrapped, so 180deg becomes -90deg.
        g.direction = Gradient::Direction::Angle;
        // -webkit- angles start east and turn counter-clockwise.
        g.angle = legacy ? Angle{90.0f - a->degrees(), AngleUnit::Deg} : *a;
        any = true;
        continue;
      }
      // Prefixed gradients name the side without "to", so any identifier other than "in" is tried
      // as a side. In the standard form "to" is consumed by the test itself.
      if (legacy ? c.at(TokenType::Ident) && !c.at_ident("in") : c.consume_ident("to")) {
        const std::uint32_t mark = c.position();
        std::int8_t x = 0, y = 0;
        // After "to" a side is required. In the prefixed form the word may just as well be the
        // first colour, such as "red", so it is put back for read_stops.
        if (!read_side_or_corner(c, x, y)) {
          if (!legacy) return false;
          c.restore(mark);
          break;
        }
        g.direction = Gradient::Direction::ToSide;
        // A -webkit- side names where the gradient starts: it runs towards the opposite side.
        g.to_x = static_cast<std::int8_t>(legacy ? -x : x);
        // Both axes flip, so a prefixed "left top" ends up as 1, 1 and is written as "to bottom
        // right".
        g.to_y = static_cast<std::int8_t>(legacy ? -y : y);
        any = true;
        continue;
      }
    }
    if (!legacy && !g.interpolation.present && c.consume_ident("in")) {
      if (!read_interpolation(c, g.interpolation)) return false;
      any = true;
      continue;
    }
    break;
  }
  // A comma is required only when a prelude was read. Otherwise the cursor already stands on the
  // first stop and nothing may be consumed.
  return !any || c.consume_comma();
}

// <radial-shape> || <radial-size>.
bool read_radial_shape_size(ValueCursor& c, Gradient& g, bool legacy) {
  // Shape and size may come in either order, each at most once, which is why the checks on their
  // combination wait until after the loop.
  for (int i = 0; i < 2 && !c.done(); ++i) {
    if (g.shape == Gradient::Shape::Default) {
      if (c.consume_ident("circle")) {
        g.shape = Gradient::Shape::Circle;
        continue;
      }
      if (c.consume_ident("ellipse")) {
        g.shape = Gradient::Shape::Ellipse;
        continue;
      }
    }
    if (g.extent == Gradient::Extent::Default) {
      if (const auto e = read_keyword<Gradient::Extent>(c, kExtentNames)) {
        g.extent = *e;
        continue;
      }
      // The two older keywords are stored under their standard equivalents, so they are written
      // back as "closest-side" and "farthest-corner".
      if (legacy && c.consume_ident("contain")) {
        g.extent = Gradient::Extent::ClosestSide;
        continue;
      }
      if (legacy && c.consume_ident("cover")) {
        g.extent = Gradient::Extent::FarthestCorner;
        continue;
      }
      if (auto a = read_length_percentage(c, ValueRange::NonNegative)) {
        g.extent = Gradient::Extent::Lengths;
        g.size_count = 1;
        g.size_x = std::move(*a);
        // The second radius is optional at this point; size_count records how many were given for
        // the checks below.
        if (auto b = read_length_percentage(c, ValueRange::NonNegative)) {
          g.size_count = 2;
          g.size_y = std::move(*b);
        }
        continue;
      }
    }
    break;
  }
  if (g.extent == Gradient::Extent::Lengths) {
    // A circle has one length radius; an ellipse two radii.
    if (g.shape == Gradient::Shape::Circle &&
        (g.size_count != 1 || g.size_x.kind == LengthPercentage::Kind::Percentage))
      return false;
    // "ellipse 10px 20px" passes and "ellipse 10px" fails.
    if (g.shape == Gradient::Shape::Ellipse && g.size_count != 2) return false;
    // A single radius without a shape is held to the circle's rule: "10px" passes, "50%" fails,
    // and "50% 20px" passes because it has two radii.
    if (g.shape == Gradient::Shape::Default && g.size_count == 1 &&
        g.size_x.kind == LengthPercentage::Kind::Percentage)
      return false;
  }
  return true;
}

bool read_radial_prelude(ValueCursor& c, Gradient& g) {
  const std::uint32_t start = c.position();
  if (!read_radial_shape_size(c, g, false)) return false;
  if (c.consume_ident("at")) {
    auto p = read_position(c, false);
    if (!p) return false;
    g.position = std::move(*p);
  }
  if (c.consume_ident("in")) {
    if (!read_interpolation(c, g.interpolation)) return false;
    // The interpolation may also come first: "in oklab circle at center".
    if (g.shape == Gradient::Shape::Default && g.extent == Gradient::Extent::Default && !g.position) {
      // Reached only while no shape, size or position has been read, so that group cannot be split
      // around the interpolation. In "circle in oklab at center" the "at" is left unread and the
      // comma check fails.
      if (!read_radial_shape_size(c, g, false)) return false;
      if (c.consume_ident("at")) {
        auto p = read_position(c, false);
        if (!p) return false;
        g.position = std::move(*p);
      }
    }
  }
  // An unmoved cursor means there was no prelude, so no comma is expected.
  return c.position() == start || c.consume_comma();
}

// -webkit-radial-gradient([<position>,]? [<shape> || <size>,]? stops).
bool read_legacy_radial_prelude(ValueCursor& c, Gradient& g) {
  const std::uint32_t start = c.position();
  // A position counts only if a comma follows directly; otherwise the same tokens may be a size or
  // part of a stop, and they are read again from the start.
  if (auto p = read_position(c, false)) {
    if (c.consume_comma()) {
      g.position = std::move(*p);
    } else {
      c.restore(start);
    }
  }
  const std::uint32_t mark = c.position();
  if (c.at(TokenType::Ident) || c.at(TokenType::Dimension) || c.at(TokenType::Percentage)) {
    // Works on a copy, because a shape can be recorded before the missing comma shows that this
    // was no prelude. The copy replaces g only on full success, so a failed attempt leaves no
    // half-read fields.
    Gradient probe = g;
    if (read_radial_shape_size(c, probe, true) && c.position() != mark && c.consume_comma()) {
      g = std::move(probe);
    } else {
      c.restore(mark);
    }
  }
  // Never fails by itself: whatever was put back goes to read_stops, which rejects it if it is not
  // a stop.
  return true;
}

bool read_conic_prelude(ValueCursor& c, Gradient& g) {
  bool any = false;
  // The start angle, position and interpolation may come in any order. Each guard admits its part
  // once, so a repeated "from" stays unread and fails the comma check. Once an introducing keyword
  // is consumed, its value is mandatory.
  for (int i = 0; i < 3 && !c.done(); ++i) {
    if (!g.from && c.consume_ident("from")) {
      const auto a = read_angle(c, true);
      if (!a) return false;
      g.from = *a;
      any = true;
      continue;
    }
    if (!g.position && c.consume_ident("at")) {
      auto p = read_position(c, false);
      if (!p) return false;
      g.position = std::move(*p);
      any = true;
      continue;
    }
    if (!g.interpolation.present && c.consume_ident("in")) {
      if (!read_interpolation(c, g.interpolation)) return false;
      any = true;
      continue;
    }
    break;
  }
  return !any || c.consume_comma();
}

std::optional<StopPosition> read_stop_position(ValueCursor& c, bool angular) {
  StopPosition p;
  // On a conic gradient a stop is an angle or a percentage. The percentage is stored in the length
  // field as a fraction with is_angle left unset, and a length such as 10px is refused.
  if (angular) {
    if (const auto a = read_angle(c, true)) {
      p.is_angle = true;
      p.angle = *a;
      return p;
    }
    const auto f = read_fraction(c);
    if (!f) return std::nullopt;
    p.length = LengthPercentage::of_fraction(*f);
    return p;
  }
  auto lp = read_length_percentage(c);
  if (!lp) return std::nullopt;
  p.length = std::move(*lp);
  return p;
}

// Reads stops up to the end of the function. An entry with a colour takes up to two positions; one
// without a colour is a hint and holds exactly one position.
bool read_stops(ValueCursor& c, Gradient& g) {
  const bool angular = g.kind == GradientKind::Conic;
  int colors = 0;
  bool last_was_hint = true;  // a list cannot start with a hint
  while (true) {
    ColorStop s;
    if (auto col = read_color(c)) {
      s.color = std::move(*col);
      for (int i = 0; i < 2; ++i) {
        auto p = read_stop_position(c, angular);
        if (!p) break;
        s.positions[s.position_count++] = std::move(*p);
      }
      ++colors;
      last_was_hint = false;
    } else {
      // Refuses a hint in first place or directly after another hint.
      if (last_was_hint) return false;
      auto p = read_stop_position(c, angular);
      if (!p) return false;
      s.positions[0] = std::move(*p);
      s.position_count = 1;
      last_was_hint = true;
    }
    g.stops.push_back(std::move(s));
    if (c.done()) break;
    if (!c.consume_comma()) return false;
  }
  // For "red, 30%, blue" three entries are stored, two colours are counted and the last entry is
  // no hint, so the list passes. "red, 30%" fails on both conditions.
  return !last_was_hint && colors >= 2;
}

std::optional<Gradient> read_gradient(ValueCursor& c) {
  if (!c.at(TokenType::Function)) return std::nullopt;
  std::string_view name = c.token().value;
  // The prefixes are cut off in a fixed order, 8 characters for "-webkit-" and then 10 for
  // "repeating-", so "-webkit-repeating-linear-gradient" is reduced to "linear-gradient" with both
  // flags set. The conic form is accepted only without the vendor prefix.
  const bool legacy = starts_with_ignore_case(name, "-webkit-");
  if (legacy) name.remove_prefix(8);
  Gradient g;
  if (starts_with_ignore_case(name, "repeating-")) {
    g.repeating = true;
    name.remove_prefix(10);
  }
  if (equals_ignore_ascii_case(name, "linear-gradient")) g.kind = GradientKind::Linear;
  else if (equals_ignore_ascii_case(name, "radial-gradient")) g.kind = GradientKind::Radial;
  else if (!legacy && equals_ignore_ascii_case(name, "conic-gradient")) g.kind = GradientKind::Conic;
  else return std::nullopt;
  ValueCursor in(c.stream(), c.inside());
  bool ok = false;
  switch (g.kind) {
    case GradientKind::Linear: ok = read_linear_prelude(in, g, legacy); break;
    case GradientKind::Radial: ok = legacy ? read_legacy_radial_prelude(in, g) : read_radial_prelude(in, g); break;
    case GradientKind::Conic: ok = read_conic_prelude(in, g); break;
  }
  if (!ok || !read_stops(in, g)) return std::nullopt;
  // Reached only after read_stops has used up the whole inside, so nothing in the function is
  // skipped unread.
  c.advance();
  return g;
}

std::optional<ImageSet> read_image_set(ValueCursor& c) {
  if (!c.at_function("image-set") && !c.at_function("-webkit-image-set")) return std::nullopt;
  ValueCursor in(c.stream(), c.inside());
  ImageSet set;
  while (true) {
    ImageSetOption o;
    // An option is a URL or a gradient: image-set() does not nest, which also bounds the recursion.
    if (const auto s = read_string(in)) {
      o.image.kind = Image::Kind::Url;
      o.image.url = std::string(*s);
    } else if (auto url = read_url(in)) {
      o.image.kind = Image::Kind::Url;
      o.image.url = std::move(*url);
    } else if (auto g = read_gradient(in)) {
      o.image.kind = Image::Kind::Gradient;
      o.image.gradient = std::make_shared<const Gradient>(std::move(*g));
    } else {
      return std::nullopt;
    }
    // Resolution and type may come in either order, each at most once. A repeated one ends the
    // loop unread, and the comma check below then rejects the set.
    for (int i = 0; i < 2; ++i) {
      if (!o.has_resolution && in.at(TokenType::Dimension)) {
        const auto u = parse_resolution_unit(in.token().value);
        // An unknown unit or a negative number rejects the whole set instead of dropping the
        // option; zero is accepted.
        if (!u || in.token().number < 0) return std::nullopt;
        o.has_resolution = true;
        o.resolution = saturate_to_f32(in.token().number);
        o.resolution_unit = *u;
        in.advance();
        continue;
      }
      if (!o.type && in.at_function("type")) {
        ValueCursor t(in.stream(), in.inside());
        const auto s = read_string(t);
        // type() must hold exactly one string and nothing else.
        if (!s || !t.done()) return std::nullopt;
        o.type = std::string(*s);
        in.advance();
        continue;
      }
      break;
    }
    set.options.push_back(std::move(o));
    if (in.done()) break;
    if (!in.consume_comma()) return std::nullopt;
  }
  c.advance();
  return set;
}

std::optional<BackgroundRepeat> read_repeat(ValueCursor& c) {
  if (c.consume_ident("repeat-x")) return BackgroundRepeat{RepeatStyle::Repeat, RepeatStyle::NoRepeat};
  if (c.consume_ident("repeat-y")) return BackgroundRepeat{RepeatStyle::NoRepeat, RepeatStyle::Repeat};
  const auto x = read_keyword<RepeatStyle>(c, kRepeatNames);
  if (!x) return std::nullopt;
  const auto y = read_keyword<RepeatStyle>(c, kRepeatNames);
  // One keyword covers both axes, so "space" is stored as space on x and on y.
  return BackgroundRepeat{*x, y ? *y : *x};
}

std::optional<BackgroundSize> read_background_size(ValueCursor& c) {
  BackgroundSize s;
  if (c.consume_ident("cover")) {
    s.kind = BackgroundSize::Kind::Cover;
    return s;
  }
  if (c.consume_ident("contain")) {
    s.kind = BackgroundSize::Kind::Contain;
    return s;
  }
  auto w = read_length_percentage_or_auto(c, ValueRange::NonNegative);
  if (!w) return std::nullopt;
  s.width = std::move(*w);
  if (auto h = read_length_percentage_or_auto(c, ValueRange::NonNegative)) s.height = std::move(*h);
  return s;
}

std::optional<BackgroundBox> read_box(ValueCursor& c, bool allow_text) {
  const std::uint32_t mark = c.position();
  const auto b = read_keyword<BackgroundBox>(c, kBoxNames);
  // "text" is put back when it is not allowed, so the caller sees the token as if this reader had
  // not tried it.
  if (b && *b == BackgroundBox::Text && !allow_text) {
    c.restore(mark);
    return std::nullopt;
  }
  return b;
}

std::optional<Image> read_image_or_none(ValueCursor& c) {
  if (c.consume_ident("none")) return Image{};
  return read_image(c);
}

// One layer of the background shorthand; `color` receives a colour, which only the final layer may hold.
bool read_background_layer(ValueCursor& c, BackgroundLayer& layer, std::optional<CssColor>& color) {
  bool image = false, position = false, repeat = false, attachment = false;
  int boxes = 0;
  // Stops at the comma without consuming it, because the caller has to decide whether another
  // layer may follow. The flags let each part be taken once, in any order; a repeated or unknown
  // part matches no branch and fails the layer.
  while (!c.done() && !c.at(TokenType::Comma)) {
    if (!image) {
      if (auto img = read_image_or_none(c)) {
        layer.image = std::move(*img);
        image = true;
        continue;
      }
    }
    if (!position) {
      if (auto p = read_position(c, true)) {
        layer.position = std::move(*p);
        position = true;
        // A size is accepted only straight after a position, as in "center / cover"; once the
        // slash is read, the size must follow.
        if (c.consume_delim('/')) {
          auto s = read_background_size(c);
          if (!s) return false;
          layer.size = std::move(*s);
        }
        continue;
      }
    }
    if (!repeat) {
      if (auto rp = read_repeat(c)) {
        layer.repeat = *rp;
        repeat = true;
        continue;
      }
    }
    if (!attachment) {
      if (const auto a = read_keyword<BackgroundAttachment>(c, kAttachmentNames)) {
        layer.attachment = *a;
        attachment = true;
        continue;
      }
    }
    if (boxes < 2) {
      // The first box sets both origin and clip, and a second one replaces only the clip. "text"
      // is allowed only as the second, so "padding-box text" gives origin padding-box and clip
      // text.
      if (const auto b = read_box(c, boxes == 1)) {
        if (boxes == 0) layer.origin = *b;
        layer.clip = *b;
        ++boxes;
        continue;
      }
    }
    if (!color) {
      if (auto col = read_color(c)) {
        color = std::move(*col);
        continue;
      }
    }
    return false;
  }
  // At least one part must have been read, so an empty layer, as between two commas, is an error.
  // An explicit "none" counts as an image.
  return image || position || repeat || attachment || boxes > 0 || color;
}

// Reads one entry before testing for the end, so a successful result holds at least one entry and
// a trailing comma fails.
template <class T, class F>
std::optional<std::vector<T>> read_layers(ValueCursor& c, F&& read_one) {
  std::vector<T> out;
  while (true) {
    auto v = read_one(c);
    if (!v) return std::nullopt;
    out.push_back(std::move(*v));
    if (c.done()) return out;
    if (!c.consume_comma()) return std::nullopt;
  }
}

// Success means the cursor reached the end of the range, so no leftover check is needed after it.
template <class T, class F>
std::optional<std::vector<T>> parse_layers(const TokenStream& ts, TokenRange r, F&& read_one) {
  ValueCursor c(ts, r);
  return read_layers<T>(c, read_one);
}

template <class T>
void append_layers(std::string& out, const std::vector<T>& v) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += ", ";
    append_css(out, v[i]);
  }
}

void append_stop_position(std::string& out, const StopPosition& p) {
  if (p.is_angle) {
    append_css(out, p.angle);
  } else {
    append_css(out, p.length);
  }
}

bool is_transparent(const CssColor& c) {
  // Only transparent black matches: a fully transparent red is still written out, and so is a
  // colour for which rgba8() yields null.
  const Rgba8* b = c.rgba8();
  return b && *b == Rgba8{0, 0, 0, 0};
}

}  // namespace

// Only the member that belongs to the kind is compared. For the shared pointers, identity is a
// shortcut and the contents decide otherwise, so two gradients parsed separately from the same
// text compare equal.
bool Image::operator==(const Image& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::None: return true;
    case Kind::Url: return url == o.url;
    case Kind::Gradient: return gradient == o.gradient || (gradient && o.gradient && *gradient == *o.gradient);
    case Kind::ImageSet: return image_set == o.image_set || (image_set && o.image_set && *image_set == *o.image_set);
  }
  return false;
}

std::optional<Image> read_image(ValueCursor& c) {
  Image img;
  if (auto url = read_url(c)) {
    img.kind = Image::Kind::Url;
    img.url = std::move(*url);
    return img;
  }
  if (auto g = read_gradient(c)) {
    img.kind = Image::Kind::Gradient;
    // The gradient is held through a pointer to const, so copies of an Image share it and none can
    // change it for the others.
    img.gradient = std::make_shared<const Gradient>(std::move(*g));
    return img;
  }
  if (auto s = read_image_set(c)) {
    img.kind = Image::Kind::ImageSet;
    img.image_set = std::make_shared<const ImageSet>(std::move(*s));
    return img;
  }
  return std::nullopt;
}

std::optional<Image> parse_image(const TokenStream& ts, TokenRange r) { return parse_whole(ts, r, read_image); }

std::optional<Image> parse_image(std::string_view text) {
  const TokenStream ts = tokenize(text);
  // A stream beyond the tokenizer's limits is refused before any of its tokens are read.
  if (ts.over_limits()) return std::nullopt;
  return parse_image(ts, ts.all());
}

std::optional<Image> parse_image_or_none(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_image_or_none);
}

std::optional<ImageList> parse_image_list(const TokenStream& ts, TokenRange r) {
  auto v = parse_layers<Image>(ts, r, read_image_or_none);
  if (!v) return std::nullopt;
  return ImageList{std::move(*v)};
}

std::optional<PositionList> parse_position_list(const TokenStream& ts, TokenRange r) {
  auto v = parse_layers<Position>(ts, r, [](ValueCursor& c) { return read_position(c, true); });
  if (!v) return std::nullopt;
  return PositionList{std::move(*v)};
}

std::optional<BackgroundSizeList> parse_background_size_list(const TokenStream& ts, TokenRange r) {
  auto v = parse_layers<BackgroundSize>(ts, r, read_background_size);
  if (!v) return std::nullopt;
  return BackgroundSizeList{std::move(*v)};
}

std::optional<BackgroundRepeatList> parse_background_repeat_list(const TokenStream& ts, TokenRange r) {
  auto v = parse_layers<BackgroundRepeat>(ts, r, read_repeat);
  if (!v) return std::nullopt;
  return BackgroundRepeatList{std::move(*v)};
}

// Here the caller decides whether "text" is valid, and the choice applies to every entry of the
// list; in the shorthand it depends on the position of the box.
std::optional<BackgroundBoxList> parse_background_box_list(const TokenStream& ts, TokenRange r, bool allow_text) {
  auto v = parse_layers<BackgroundBox>(ts, r, [&](ValueCursor& c) { return read_box(c, allow_text); });
  if (!v) return std::nullopt;
  return BackgroundBoxList{std::move(*v)};
}

std::optional<BackgroundAttachmentList> parse_background_attachment_list(const TokenStream& ts, TokenRange r) {
  auto v = parse_layers<BackgroundAttachment>(
      ts, r, [](ValueCursor& c) { return read_keyword<BackgroundAttachment>(c, kAttachmentNames); });
  if (!v) return std::nullopt;
  return BackgroundAttachmentList{std::move(*v)};
}

std::optional<BackgroundValue> parse_background(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  BackgroundValue v;
  while (true) {
    BackgroundLayer layer;
    // Starts empty for each layer, so a value here always belongs to the layer just read.
    std::optional<CssColor> color;
    if (!read_background_layer(c, layer, color)) return std::nullopt;
    v.layers.push_back(std::move(layer));
    if (c.done()) {
      if (color) v.color = std::move(*color);
      return v;
    }
    // A colour with more input behind it means it was not in the final layer: "red, url(a)" fails,
    // while "url(a), red" passes.
    if (color || !c.consume_comma()) return std::nullopt;
  }
}

std::optional<RawValue> parse_background_position_axis(const TokenStream& ts, TokenRange r, bool horizontal) {
  const std::array<std::string_view, 4> sides = horizontal
                                                    ? std::array<std::string_view, 4>{"left", "right", "x-start", "x-end"}
                                                    : std::array<std::string_view, 4>{"top", "bottom", "y-start", "y-end"};
  // The bool is only a marker that an entry was valid; its presence is what counts. A side may
  // stand alone or take an offset, a length may stand alone, and "center" takes nothing after it,
  // so "right 10px, 50%" passes and "center 10px" fails.
  auto v = parse_layers<bool>(ts, r, [&](ValueCursor& c) -> std::optional<bool> {
    if (c.consume_ident("center")) return true;
    const bool side = !c.done() && keyword_index(c.token(), sides) >= 0;
    if (side) c.advance();
    if (read_length_percentage(c)) return true;
    return side ? std::optional<bool>(true) : std::nullopt;
  });
  if (!v) return std::nullopt;
  // The per-entry results are dropped and the checked range is kept as tokens.
  return RawValue{build_token_list(ts, r)};
}

void append_css(std::string& out, const Image& v) {
  switch (v.kind) {
    case Image::Kind::None: out += "none"; return;
    case Image::Kind::Url:
      out += "url(";
      append_string(out, v.url);
      out.push_back(')');
      return;
    // Relies on the pointer being set whenever the kind is Gradient, and likewise for ImageSet
    // below; the readers here set both together.
    case Image::Kind::Gradient: append_css(out, *v.gradient); return;
    case Image::Kind::ImageSet: append_css(out, *v.image_set); return;
  }
}

void append_css(std::string& out, const Gradient& g) {
  if (g.repeating) out += "repeating-";
  out += g.kind == GradientKind::Linear ? "linear-gradient(" : g.kind == GradientKind::Radial ? "radial-gradient("
                                                                                              : "conic-gradient(";
  // Marks the point just after the parenthesis. Comparing the size with it tells whether any
  // prelude text was written, which decides both the separating spaces and the comma before the
  // stops.
  const std::size_t start = out.size();
  const auto sep = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  switch (g.kind) {
    case GradientKind::Linear:
      if (g.direction == Gradient::Direction::Angle) {
        append_css(out, g.angle);
      } else if (g.direction == Gradient::Direction::ToSide) {
        out += "to";
        // The vertical side goes first, so "to right top" is written as "to top right".
        if (g.to_y) out += g.to_y < 0 ? " top" : " bottom";
        if (g.to_x) out += g.to_x < 0 ? " left" : " right";
      }
      break;
    case GradientKind::Radial:
      if (g.shape != Gradient::Shape::Default) out += g.shape == Gradient::Shape::Circle ? "circle" : "ellipse";
      if (g.extent == Gradient::Extent::Lengths) {
        sep(), append_css(out, g.size_x);
        if (g.size_count == 2) out.push_back(' '), append_css(out, g.size_y);
      } else if (g.extent != Gradient::Extent::Default) {
        sep(), out += keyword_text(g.extent, kExtentNames);
      }
      if (g.position) sep(), out += "at ", append_css(out, *g.position);
      break;
    case GradientKind::Conic:
      if (g.from) out += "from ", append_css(out, *g.from);
      if (g.position) sep(), out += "at ", append_css(out, *g.position);
      break;
  }
  // The interpolation is written last whatever the input order was: "in oklab to right" comes out
  // as "to right in oklab".
  if (g.interpolation.present) {
    sep(), out += "in ", out += keyword_text(g.interpolation.space, kMixSpaceNames);
    if (g.interpolation.has_hue) out.push_back(' '), out += keyword_text(g.interpolation.hue, kHueNames), out += " hue";
  }
  if (out.size() > start) out += ", ";
  for (std::size_t i = 0; i < g.stops.size(); ++i) {
    if (i) out += ", ";
    const ColorStop& s = g.stops[i];
    if (s.color) append_css(out, *s.color);
    for (std::uint8_t k = 0; k < s.position_count; ++k) {
      // A hint has no colour, so its position follows the comma directly; a space is needed only
      // after a colour or an earlier position.
      if (s.color || k) out.push_back(' ');
      append_stop_position(out, s.positions[k]);
    }
  }
  out.push_back(')');
}

void append_css(std::string& out, const ImageSet& v) {
  out += "image-set(";
  for (std::size_t i = 0; i < v.options.size(); ++i) {
    if (i) out += ", ";
    const ImageSetOption& o = v.options[i];
    append_css(out, o.image);
    // The resolution is written before the type even if they were read the other way round; parts
    // that were not given are left out rather than filled in.
    if (o.has_resolution) {
      out.push_back(' ');
      append_number(out, o.resolution);
      out += unit_name(o.resolution_unit);
    }
    if (o.type) {
      out += " type(";
      append_string(out, *o.type);
      out.push_back(')');
    }
  }
  out.push_back(')');
}

void append_css(std::string& out, const BackgroundRepeat& v) {
  // The two mixed pairs of repeat and no-repeat have their own keywords. Equal axes shrink to one
  // word, so "round round" is written as "round", which read_repeat expands again.
  if (v.x == RepeatStyle::Repeat && v.y == RepeatStyle::NoRepeat) {
    out += "repeat-x";
  } else if (v.x == RepeatStyle::NoRepeat && v.y == RepeatStyle::Repeat) {
    out += "repeat-y";
  } else {
    out += keyword_text(v.x, kRepeatNames);
    if (v.y != v.x) out.push_back(' '), out += keyword_text(v.y, kRepeatNames);
  }
}

void append_css(std::string& out, const BackgroundSize& v) {
  if (v.kind == BackgroundSize::Kind::Cover) {
    out += "cover";
  } else if (v.kind == BackgroundSize::Kind::Contain) {
    out += "contain";
  } else {
    append_css(out, v.width);
    // An auto height is implied when only the width is given, so "10px auto" is written as "10px".
    if (!v.height.is_auto) out.push_back(' '), append_css(out, v.height);
  }
}

void append_css(std::string& out, BackgroundAttachment v) { out += keyword_text(v, kAttachmentNames); }
void append_css(std::string& out, BackgroundBox v) { out += keyword_text(v, kBoxNames); }

void append_css(std::string& out, const BackgroundLayer& v) {
  const std::size_t start = out.size();
  const auto sep = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  // Only parts that differ from a default layer are written. A layer with nothing to show writes
  // nothing at all, and the caller has to supply a placeholder.
  const BackgroundLayer initial;
  if (v.image.kind != Image::Kind::None) append_css(out, v.image);
  const bool size = !(v.size == initial.size);
  // The size can be read only after a position and a slash, so a changed size forces the position
  // out even when that is still initial.
  if (size || !(v.position == initial.position)) sep(), append_css(out, v.position);
  if (size) out += " / ", append_css(out, v.size);
  if (!(v.repeat == initial.repeat)) sep(), append_css(out, v.repeat);
  if (v.attachment != initial.attachment) sep(), append_css(out, v.attachment);
  // Both boxes are considered together: one word sets origin and clip alike when read, so the
  // second is added only when the clip differs from the origin.
  if (v.origin != initial.origin || v.clip != initial.clip) {
    sep(), append_css(out, v.origin);
    if (v.clip != v.origin) out.push_back(' '), append_css(out, v.clip);
  }
}

void append_css(std::string& out, const BackgroundValue& v) {
  for (std::size_t i = 0; i < v.layers.size(); ++i) {
    if (i) out += ", ";
    const std::size_t start = out.size();
    append_css(out, v.layers[i]);
    const bool last = i + 1 == v.layers.size();
    if (last && !is_transparent(v.color)) {
      if (out.size() > start) out.push_back(' ');
      append_css(out, v.color);
    }
    // read_background_layer refuses an empty layer, so "none" stands in for one. With two default
    // layers and a colour the output is "none, " followed by the colour, since the colour already
    // fills the last layer.
    if (out.size() == start) out += "none";
  }
}

// An empty list writes nothing; the parsers above never return one.
void append_css(std::string& out, const ImageList& v) { append_layers(out, v.images); }
void append_css(std::string& out, const PositionList& v) { append_layers(out, v.positions); }
void append_css(std::string& out, const BackgroundSizeList& v) { append_layers(out, v.sizes); }
void append_css(std::string& out, const BackgroundRepeatList& v) { append_layers(out, v.repeats); }
void append_css(std::string& out, const BackgroundBoxList& v) { append_layers(out, v.boxes); }
void append_css(std::string& out, const BackgroundAttachmentList& v) { append_layers(out, v.attachments); }

}  // namespace vellumdex::css

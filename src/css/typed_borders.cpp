/*
 * Reads border, outline and corner-radius values from token ranges into typed structs and writes
 * those structs back as CSS text. The public parse functions put a cursor over the range and hand
 * it to small readers that each take one part or fail. Both shorthands share one loop that accepts
 * width, style and colour in any order, and one writer that leaves out initial parts. The two
 * keyword tables serve both directions, so what is read and what is written cannot drift apart.
 */
#include "css/typed_borders.h"

#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Entries stand in the order of the LineStyle enumerators, None first and Outset last. Reading and
// writing both go through this table, so a new style must be added at the same place in both.
constexpr std::array<std::string_view, 10> kLineStyleNames = {"none",   "hidden", "dotted", "dashed", "solid",
                                                              "double", "groove", "ridge",  "inset",  "outset"};
// Covers the first three LineWidth kinds only. Kind::Length has no keyword, so append_css must
// branch on it before looking a name up here.
constexpr std::array<std::string_view, 3> kWidthKeywords = {"thin", "medium", "thick"};

std::optional<LineStyle> read_line_style(ValueCursor& c) { return read_keyword<LineStyle>(c, kLineStyleNames); }

// Percentages are refused because read_length does not admit them, and a negative literal such as
// -1px is refused by the range.
std::optional<LineWidth> read_line_width(ValueCursor& c) {
  if (const auto k = read_keyword<LineWidth::Kind>(c, kWidthKeywords)) return LineWidth{*k, {}};
  auto len = read_length(c, ValueRange::NonNegative);
  if (!len) return std::nullopt;
  return LineWidth{LineWidth::Kind::Length, std::move(*len)};
}

std::optional<OutlineStyle> read_outline_style(ValueCursor& c) {
  if (c.consume_ident("auto")) return OutlineStyle{true, LineStyle::None};
  // The shared table below would accept hidden, which an outline does not have, so it is turned
  // away first.
  if (c.at_ident("hidden")) return std::nullopt;
  const auto s = read_line_style(c);
  if (!s) return std::nullopt;
  return OutlineStyle{false, *s};
}

// width || style || color, each at most once, at least one.
template <class Style, class ReadStyle>
bool read_line_shorthand(ValueCursor& c, LineWidth& width, Style& style, CssColor& color, ReadStyle&& read_style) {
  // Each pass must fill one part that is still missing. For "solid 2px red" the first pass fails
  // as a width and takes the style, the second takes the width, the third the colour. This depends
  // on a reader leaving the cursor where it was when it fails, so that the next one sees the same
  // token.
  bool has_width = false, has_style = false, has_color = false;
  while (!c.done()) {
    if (!has_width) {
      if (auto w = read_line_width(c)) {
        width = std::move(*w);
        has_width = true;
        continue;
      }
    }
    if (!has_style) {
      if (auto s = read_style(c)) {
        style = *s;
        has_style = true;
        continue;
      }
    }
    if (!has_color) {
      if (auto col = read_color(c)) {
        color = std::move(*col);
        has_color = true;
        continue;
      }
    }
    // Reached for an unknown value and for a repeated part: in "1px 2px" the width is already
    // taken, and 2px is neither a style nor a colour. The output arguments may be partly written
    // by now, so callers must discard them.
    return false;
  }
  // An empty range never enters the loop and fails here.
  return has_width || has_style || has_color;
}

template <class Value, class StyleT>
void append_line_shorthand(std::string& out, const Value& v, const StyleT& initial_style, std::string_view all_initial) {
  // The output may already hold other text, so separators and the fallback are judged from this
  // position and not from an empty string.
  const std::size_t start = out.size();
  const auto sep = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  // Only the keyword medium counts as initial. A width written as 3px is kept, although to_px
  // gives 3 for both. The comma keeps the separator and the part under the same condition.
  if (!(v.width.kind == LineWidth::Kind::Medium)) sep(), append_css(out, v.width);
  if (!(v.style == initial_style)) sep(), append_css(out, v.style);
  if (!v.color.is_current_color()) sep(), append_css(out, v.color);
  // Nothing was appended, so every part is initial. An empty result would not parse again, while
  // "none" reads back as the style with the other parts at their defaults.
  if (out.size() == start) out += all_initial;
}

std::optional<std::array<LengthPercentage, 4>> read_corner_axis(ValueCursor& c) {
  const auto read_one = [](ValueCursor& cc) { return read_length_percentage(cc, ValueRange::NonNegative); };
  auto sides = read_sides<LengthPercentage>(c, read_one);
  if (!sides) return std::nullopt;
  // Corners take the four values in the order of the sides: top-left, top-right, bottom-right, bottom-left.
  return std::array<LengthPercentage, 4>{sides->top, sides->right, sides->bottom, sides->left};
}

// Undoes the mapping of read_corner_axis, so four corners are written by the same code as four
// sides.
void append_corners(std::string& out, const std::array<LengthPercentage, 4>& v) {
  append_css(out, Sides<LengthPercentage>{v[0], v[1], v[2], v[3]});
}

}  // namespace

std::optional<float> LineWidth::to_px() const {
  switch (kind) {
    case Kind::Thin: return 1.0f;
    case Kind::Medium: return 3.0f;
    case Kind::Thick: return 5.0f;
    case Kind::Length:
      // A calc() has no single length to convert, so it yields no pixel value.
      if (length.kind != LengthPercentage::Kind::Length) return std::nullopt;
      return length.length.to_px();
  }
  return std::nullopt;
}

std::optional<LineStyle> parse_line_style(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_line_style);
}

std::optional<Sides<LineStyle>> parse_line_style_sides(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LineStyle>(c, read_line_style); });
}

std::optional<LineWidth> parse_line_width(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_line_width);
}

std::optional<Sides<LineWidth>> parse_line_width_sides(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LineWidth>(c, read_line_width); });
}

std::optional<Sides<CssColor>> parse_color_sides(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_sides<CssColor>(c, read_color); });
}

std::optional<StartEnd<LineStyle>> parse_line_style_start_end(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<LineStyle>(c, read_line_style); });
}

std::optional<StartEnd<LineWidth>> parse_line_width_start_end(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<LineWidth>(c, read_line_width); });
}

std::optional<StartEnd<CssColor>> parse_color_start_end(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<CssColor>(c, read_color); });
}

std::optional<BorderValue> parse_border(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  BorderValue v;
  // The loop succeeds only once the cursor is done, so no separate check for leftover tokens is
  // needed.
  if (!read_line_shorthand(c, v.width, v.style, v.color, read_line_style)) return std::nullopt;
  return v;
}

std::optional<OutlineStyle> parse_outline_style(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_outline_style);
}

std::optional<OutlineValue> parse_outline(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  OutlineValue v;
  if (!read_line_shorthand(c, v.width, v.style, v.color, read_outline_style)) return std::nullopt;
  return v;
}

std::optional<BorderRadius> parse_border_radius(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  auto h = read_corner_axis(c);
  if (!h) return std::nullopt;
  // Without a slash the vertical radii equal the horizontal ones, so both start from the first
  // axis and the second is replaced only if present. "10px / 5px" gives 10px on all horizontal
  // radii and 5px on all vertical ones.
  BorderRadius v{*h, *h};
  if (c.consume_delim('/')) {
    auto vert = read_corner_axis(c);
    // A slash with no valid radii after it makes the whole value invalid; it does not fall back to
    // the copy.
    if (!vert) return std::nullopt;
    v.vertical = std::move(*vert);
  }
  if (!c.done()) return std::nullopt;
  return v;
}

std::optional<LengthPercentagePair> parse_corner_radius(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<LengthPercentagePair> {
    auto a = read_length_percentage(c, ValueRange::NonNegative);
    if (!a) return std::nullopt;
    // One value is used for both axes, so "10px" gives the pair 10px, 10px. If anything follows,
    // it must be a valid second radius.
    if (c.done()) return LengthPercentagePair{*a, *a};
    auto b = read_length_percentage(c, ValueRange::NonNegative);
    if (!b) return std::nullopt;
    return LengthPercentagePair{std::move(*a), std::move(*b)};
  });
}

void append_css(std::string& out, LineStyle v) { out += keyword_text(v, kLineStyleNames); }

void append_css(std::string& out, const LineWidth& v) {
  if (v.kind == LineWidth::Kind::Length) {
    append_css(out, v.length);
  } else {
    out += keyword_text(v.kind, kWidthKeywords);
  }
}

void append_css(std::string& out, const OutlineStyle& v) {
  if (v.is_auto) {
    out += "auto";
  } else {
    append_css(out, v.style);
  }
}

void append_css(std::string& out, const BorderValue& v) { append_line_shorthand(out, v, LineStyle::None, "none"); }

void append_css(std::string& out, const OutlineValue& v) {
  // The initial style is a plain none, so an outline style of auto differs from it and is written
  // out.
  append_line_shorthand(out, v, OutlineStyle{false, LineStyle::None}, "none");
}

void append_css(std::string& out, const BorderRadius& v) {
  append_corners(out, v.horizontal);
  // Equal axes need no slash part, since parse_border_radius copies the first axis to the second.
  if (!(v.vertical == v.horizontal)) {
    out += " / ";
    append_corners(out, v.vertical);
  }
}

}  // namespace vellumdex::css

/*
 * Turns token ranges of SVG paint, stroke and marker properties into typed values and writes the
 * typed ones back as CSS text. A parser answers nullopt instead of a partial value when its input
 * does not fit. Keyword enums go through one name table in both directions, and the numeric
 * strokes and dash entries share a single reader, so both accept the same forms. Markers are
 * checked here but kept as tokens.
 */
#include "css/typed_svg.h"

#include "css/serialize.h"
#include "css/token_list.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Indexed by StrokeLinecap for both reading and writing, so its order must follow the enumerators.
constexpr std::array<std::string_view, 3> kLinecapNames = {"butt", "round", "square"};
constexpr std::array<std::string_view, 5> kLinejoinNames = {"miter", "miter-clip", "round", "bevel", "arcs"};

// A number is tried before a length-percentage, so a bare 5 is stored with is_number set while 5px
// ends up in length. The same range applies to both forms.
std::optional<LengthPercentageOrNumber> read_lp_or_number(ValueCursor& c, ValueRange range) {
  if (const auto n = read_number(c, range)) return LengthPercentageOrNumber{true, *n, {}};
  auto lp = read_length_percentage(c, range);
  if (!lp) return std::nullopt;
  return LengthPercentageOrNumber{false, 0, std::move(*lp)};
}

}  // namespace

std::optional<Paint> parse_paint(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<Paint> {
    Paint p;
    // A default Paint already has kind None, so it is returned untouched.
    if (c.consume_ident("none")) return p;
    if (c.consume_ident("context-fill")) {
      p.kind = Paint::Kind::ContextFill;
      return p;
    }
    if (c.consume_ident("context-stroke")) {
      p.kind = Paint::Kind::ContextStroke;
      return p;
    }
    if (auto url = read_url(c)) {
      p.kind = Paint::Kind::Url;
      p.url = std::move(*url);
      // The fallback is optional. With neither none nor a colour after the url, fallback stays
      // Absent and the cursor stays just past the url.
      if (c.consume_ident("none")) {
        p.fallback = Paint::Fallback::None;
      } else if (auto col = read_color(c)) {
        p.fallback = Paint::Fallback::Color;
        // This is the same field a plain colour uses; kind and fallback together tell the writer
        // whether it counts.
        p.color = std::move(*col);
      }
      return p;
    }
    auto col = read_color(c);
    if (!col) return std::nullopt;
    p.kind = Paint::Kind::Color;
    p.color = std::move(*col);
    return p;
  });
}

std::optional<StrokeLinecap> parse_stroke_linecap(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<StrokeLinecap>(ts, r, kLinecapNames);
}

std::optional<StrokeLinejoin> parse_stroke_linejoin(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<StrokeLinejoin>(ts, r, kLinejoinNames);
}

std::optional<LengthPercentageOrNumber> parse_length_percentage_or_number(const TokenStream& ts, TokenRange r,
                                                                          bool non_negative) {
  const ValueRange range = non_negative ? ValueRange::NonNegative : ValueRange::All;
  return parse_whole(ts, r, [&](ValueCursor& c) { return read_lp_or_number(c, range); });
}

std::optional<DashArray> parse_dash_array(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  DashArray v;
  // none has to stand alone: "none 5" leaves a token behind and is rejected.
  if (c.consume_ident("none")) return c.done() ? std::optional<DashArray>(v) : std::nullopt;
  // Entries separated by commas and/or whitespace.
  while (!c.done()) {
    auto e = read_lp_or_number(c, ValueRange::NonNegative);
    if (!e) return std::nullopt;
    v.entries.push_back(std::move(*e));
    // A comma promises another entry, so "5 3" and "5, 3" both give two entries but "5," fails.
    if (c.consume_comma() && c.done()) return std::nullopt;
  }
  // An empty range must fail here, because an empty entry list means none.
  if (v.entries.empty()) return std::nullopt;
  return v;
}

std::optional<RawValue> parse_marker(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // The url is read just to check the syntax and then dropped; the result is built from the whole
  // range.
  if (!c.consume_ident("none") && !read_url(c)) return std::nullopt;
  if (!c.done()) return std::nullopt;
  return RawValue{build_token_list(ts, r)};
}

void append_css(std::string& out, const Paint& v) {
  switch (v.kind) {
    case Paint::Kind::None: out += "none"; return;
    case Paint::Kind::Color: append_css(out, v.color); return;
    case Paint::Kind::ContextFill: out += "context-fill"; return;
    case Paint::Kind::ContextStroke: out += "context-stroke"; return;
    case Paint::Kind::Url:
      out += "url(";
      append_string(out, v.url);
      out.push_back(')');
      if (v.fallback == Paint::Fallback::None) out += " none";
      // The comma operator keeps both calls under the if; as two statements the colour would be
      // written for every url.
      if (v.fallback == Paint::Fallback::Color) out.push_back(' '), append_css(out, v.color);
      return;
  }
}

void append_css(std::string& out, StrokeLinecap v) { out += keyword_text(v, kLinecapNames); }
void append_css(std::string& out, StrokeLinejoin v) { out += keyword_text(v, kLinejoinNames); }

void append_css(std::string& out, const LengthPercentageOrNumber& v) {
  if (v.is_number) {
    append_number(out, v.number);
  } else {
    append_css(out, v.length);
  }
}

void append_css(std::string& out, const DashArray& v) {
  // Entries come out separated by commas whatever the input used: "5 3" is written as "5, 3".
  append_list_or_none(out, v.entries, ", ");
}

}  // namespace vellumdex::css

/*
 * Reads the box-model properties (sizes, box-sizing, values that may be auto, padding, border
 * spacing) into typed values, and writes sizes and box-sizing back as CSS. Small readers take one
 * value at a cursor, and the public functions hand them to parse_whole, which refuses a value with
 * anything left over. The side and start/end forms reuse the same single-value readers through
 * read_sides and read_start_end, so the accepted range is the same in longhand and shorthand.
 */
#include "css/typed_sizes.h"

#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Indexed by the BoxSizing value for both reading and writing, so the order has to follow that
// enum.
constexpr std::array<std::string_view, 2> kBoxSizingNames = {"content-box", "border-box"};

// The context decides only three keywords: "none" needs MaxSize, "auto" is refused there, and
// "content" needs FlexBasis. An identifier outside the list fails at once, with the cursor
// unmoved.
std::optional<SizeValue> read_size(ValueCursor& c, SizeContext context) {
  using K = SizeValue::Kind;
  SizeValue v;
  if (c.at(TokenType::Ident)) {
    const Token& t = c.token();
    if (context != SizeContext::MaxSize && value_is(t, "auto")) v.kind = K::Auto;
    else if (context == SizeContext::MaxSize && value_is(t, "none")) v.kind = K::None;
    else if (context == SizeContext::FlexBasis && value_is(t, "content")) v.kind = K::Content;
    else if (value_is(t, "min-content")) v.kind = K::MinContent;
    else if (value_is(t, "max-content")) v.kind = K::MaxContent;
    else if (value_is(t, "fit-content")) v.kind = K::FitContent;
    else if (value_is(t, "stretch")) v.kind = K::Stretch;
    else return std::nullopt;
    c.advance();
    return v;
  }
  // The bare keyword fit-content is an Ident token and was handled above; this is the function
  // form, a different token type.
  if (c.at_function("fit-content")) {
    ValueCursor inner(c.stream(), c.inside());
    auto lp = read_length_percentage(inner, ValueRange::NonNegative);
    // Exactly one argument is allowed: fit-content(10px 20px) leaves 20px in the inner cursor and
    // is refused.
    if (!lp || !inner.done()) return std::nullopt;
    v.kind = K::FitContentFunction;
    v.length = std::move(*lp);
    c.advance();
    return v;
  }
  // A literal such as -5px is refused, but a math function is accepted whatever its result, since
  // clamping happens when it is computed.
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  v.kind = K::LengthPercentage;
  v.length = std::move(*lp);
  return v;
}

// Both wrappers exist to be callable with a cursor alone, as the read_sides and read_start_end
// templates require; default arguments are lost when a function is passed as a value. This one
// allows negative lengths, read_padding does not.
std::optional<LengthPercentageOrAuto> read_or_auto(ValueCursor& c) { return read_length_percentage_or_auto(c); }
std::optional<LengthPercentage> read_padding(ValueCursor& c) {
  return read_length_percentage(c, ValueRange::NonNegative);
}

}  // namespace

std::optional<SizeValue> parse_size(const TokenStream& ts, TokenRange r, SizeContext context) {
  return parse_whole(ts, r, [&](ValueCursor& c) { return read_size(c, context); });
}

std::optional<BoxSizing> parse_box_sizing(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<BoxSizing>(ts, r, kBoxSizingNames);
}

std::optional<LengthPercentageOrAuto> parse_length_percentage_or_auto(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_or_auto);
}

std::optional<Sides<LengthPercentageOrAuto>> parse_sides_or_auto(const TokenStream& ts, TokenRange r) {
  // read_sides takes at most four values, so a fifth stays under the cursor and parse_whole
  // refuses the value.
  return parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LengthPercentageOrAuto>(c, read_or_auto); });
}

std::optional<StartEnd<LengthPercentageOrAuto>> parse_start_end_or_auto(const TokenStream& ts, TokenRange r) {
  // A single value serves for both start and end.
  return parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<LengthPercentageOrAuto>(c, read_or_auto); });
}

std::optional<LengthPercentage> parse_padding(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_padding);
}

std::optional<Sides<LengthPercentage>> parse_padding_sides(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LengthPercentage>(c, read_padding); });
}

std::optional<StartEnd<LengthPercentage>> parse_padding_start_end(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<LengthPercentage>(c, read_padding); });
}

std::optional<LengthPercentagePair> parse_border_spacing(const TokenStream& ts, TokenRange r) {
  // The return type is spelled out because the body returns both nullopt and a pair, which
  // deduction could not reconcile. Percentages are refused although the pair's type could hold
  // them. "2px" gives 2px for both axes; "2px 4px" gives horizontal 2px, vertical 4px.
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<LengthPercentagePair> {
    auto h = read_length(c, ValueRange::NonNegative);
    if (!h) return std::nullopt;
    if (c.done()) return LengthPercentagePair{*h, *h};
    auto v = read_length(c, ValueRange::NonNegative);
    if (!v) return std::nullopt;
    return LengthPercentagePair{std::move(*h), std::move(*v)};
  });
}

// Writes whatever kind is stored without knowing the context, so the caller must not put, say, a
// None size under a property that does not take "none".
void append_css(std::string& out, const SizeValue& v) {
  using K = SizeValue::Kind;
  switch (v.kind) {
    case K::Auto: out += "auto"; return;
    case K::None: out += "none"; return;
    case K::LengthPercentage: append_css(out, v.length); return;
    case K::MinContent: out += "min-content"; return;
    case K::MaxContent: out += "max-content"; return;
    case K::FitContent: out += "fit-content"; return;
    case K::FitContentFunction:
      out += "fit-content(";
      append_css(out, v.length);
      out.push_back(')');
      return;
    case K::Stretch: out += "stretch"; return;
    case K::Content: out += "content"; return;
  }
}

void append_css(std::string& out, BoxSizing v) { out += keyword_text(v, kBoxSizingNames); }

}  // namespace vellumdex::css

/*
 * Reads flexbox, alignment, gap and grid values and writes them back as CSS text. Small readers
 * each take one piece from a ValueCursor, and the parse functions combine them, so one reader can
 * serve a longhand and both halves of a shorthand. Track lists, auto flow and template areas are
 * checked and kept as raw tokens, while the other values are decoded into structs. The append_css
 * overloads shorten pairs and areas by leaving out parts the parser fills in again, so parsing
 * defaults and writing have to change together.
 */
#include "css/typed_flex.h"

#include "css/parse_util.h"
#include "css/serialize.h"
#include "css/token_list.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Entry order has to follow the enumerators, because the same table turns a matched word into its
// FlexDirection and a FlexDirection back into its word. The wrap table works the same way.
constexpr std::array<std::string_view, 4> kDirectionNames = {"row", "row-reverse", "column", "column-reverse"};
constexpr std::array<std::string_view, 3> kWrapNames = {"nowrap", "wrap", "wrap-reverse"};
// Used for writing only, looked up by AlignKeyword, so two-word entries such as "last baseline"
// are possible. read_alignment spells out the words it accepts, so a new keyword needs both places
// changed.
constexpr std::array<std::string_view, 21> kAlignNames = {
    "auto",      "normal",   "stretch",       "baseline",     "last baseline", "start",       "end",
    "flex-start", "flex-end", "self-start",   "self-end",     "center",        "left",        "right",
    "space-between", "space-around", "space-evenly", "legacy", "legacy left",  "legacy right", "legacy center",
};

// What each alignment property takes.
struct AlignmentGrammar {
  bool automatic;     // auto (the self properties)
  bool baseline;      // [first | last]? baseline
  bool distribution;  // space-between | space-around | space-evenly (the content properties)
  bool self;          // self-start | self-end (the self and items properties)
  bool left_right;    // left | right (the justify properties)
  bool legacy;        // legacy [left | right | center]? (justify-items)
};

// The values are positional, in the field order of AlignmentGrammar. For justify-content they turn
// on distribution and left_right, so "space-between" and "left" pass and "baseline" does not.
AlignmentGrammar grammar_of(AlignmentProperty p) {
  switch (p) {
    case AlignmentProperty::AlignContent: return {false, true, true, false, false, false};
    case AlignmentProperty::JustifyContent: return {false, false, true, false, true, false};
    case AlignmentProperty::AlignSelf: return {true, true, false, true, false, false};
    case AlignmentProperty::JustifySelf: return {true, true, false, true, true, false};
    case AlignmentProperty::AlignItems: return {false, true, false, true, false, false};
    case AlignmentProperty::JustifyItems: return {false, true, false, true, true, true};
  }
  return {};
}

// Reads one alignment and stops without looking at what follows, so parse_place_alignment can call
// it twice on one cursor.
std::optional<Alignment> read_alignment(ValueCursor& c, AlignmentProperty property) {
  using K = AlignKeyword;
  const AlignmentGrammar g = grammar_of(property);
  Alignment a;
  if (g.automatic && c.consume_ident("auto")) return Alignment{OverflowPosition::None, K::Auto};
  if (c.consume_ident("normal")) return a;
  if (c.consume_ident("stretch")) return Alignment{OverflowPosition::None, K::Stretch};
  if (g.baseline) {
    if (c.consume_ident("baseline")) return Alignment{OverflowPosition::None, K::Baseline};
    // first or last alone is no value, so the position is saved before either is taken and put
    // back if baseline does not follow.
    const std::uint32_t mark = c.position();
    const bool first = c.consume_ident("first");
    const bool last = !first && c.consume_ident("last");
    if (first || last) {
      if (!c.consume_ident("baseline")) {
        c.restore(mark);
        return std::nullopt;
      }
      // "first baseline" is stored like "baseline" and is therefore written back as "baseline".
      return Alignment{OverflowPosition::None, last ? K::LastBaseline : K::Baseline};
    }
  }
  if (g.distribution) {
    if (c.consume_ident("space-between")) return Alignment{OverflowPosition::None, K::SpaceBetween};
    if (c.consume_ident("space-around")) return Alignment{OverflowPosition::None, K::SpaceAround};
    if (c.consume_ident("space-evenly")) return Alignment{OverflowPosition::None, K::SpaceEvenly};
  }
  if (g.legacy) {
    // legacy and its side may come in either order, so up to two words are looked at. "left
    // legacy" gives LegacyLeft. For "center" alone a side is found without legacy, so the cursor
    // goes back and the word is read again below as an ordinary position.
    const std::uint32_t mark = c.position();
    std::optional<K> side;
    bool legacy = false;
    for (int i = 0; i < 2 && !c.done(); ++i) {
      if (!legacy && c.consume_ident("legacy")) legacy = true;
      else if (!side && c.consume_ident("left")) side = K::LegacyLeft;
      else if (!side && c.consume_ident("right")) side = K::LegacyRight;
      else if (!side && c.consume_ident("center")) side = K::LegacyCenter;
      else break;
    }
    if (legacy) return Alignment{OverflowPosition::None, side.value_or(K::Legacy)};
    c.restore(mark);
  }
  // Saved before the overflow word, so that a "safe" with no position behind it, as in "safe
  // stretch", is given back on failure.
  const std::uint32_t mark = c.position();
  if (c.consume_ident("safe")) a.overflow = OverflowPosition::Safe;
  else if (c.consume_ident("unsafe")) a.overflow = OverflowPosition::Unsafe;
  if (c.consume_ident("center")) a.keyword = K::Center;
  else if (c.consume_ident("start")) a.keyword = K::Start;
  else if (c.consume_ident("end")) a.keyword = K::End;
  else if (c.consume_ident("flex-start")) a.keyword = K::FlexStart;
  else if (c.consume_ident("flex-end")) a.keyword = K::FlexEnd;
  else if (g.self && c.consume_ident("self-start")) a.keyword = K::SelfStart;
  else if (g.self && c.consume_ident("self-end")) a.keyword = K::SelfEnd;
  else if (g.left_right && c.consume_ident("left")) a.keyword = K::Left;
  else if (g.left_right && c.consume_ident("right")) a.keyword = K::Right;
  else {
    c.restore(mark);
    return std::nullopt;
  }
  return a;
}

AlignmentProperty justify_of(AlignmentProperty align) {
  switch (align) {
    case AlignmentProperty::AlignContent: return AlignmentProperty::JustifyContent;
    case AlignmentProperty::AlignSelf: return AlignmentProperty::JustifySelf;
    default: return AlignmentProperty::JustifyItems;
  }
}

std::optional<Gap> read_gap(ValueCursor& c) {
  if (c.consume_ident("normal")) return Gap{};
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  return Gap{false, std::move(*lp)};
}

// Takes span, an integer and a name in any order, each once, and stops at a slash or the end.
// "span 2 foo" sets span, then the integer 2, then the name. A default GridLine stands for auto.
std::optional<GridLine> read_grid_line(ValueCursor& c) {
  GridLine g;
  if (c.consume_ident("auto")) return g;
  g.is_auto = false;
  bool any = false;
  while (!c.done() && !c.at_delim('/')) {
    if (!g.span && c.consume_ident("span")) {
      g.span = true;
      continue;
    }
    // Zero doubles as "no integer yet", which works because a written 0 is rejected. In "2 3" the
    // 3 finds the integer taken and fails.
    if (g.integer == 0 && c.at(TokenType::Number)) {
      const auto n = read_integer(c);
      if (!n || *n == 0) return std::nullopt;
      g.integer = *n;
      any = true;
      continue;
    }
    if (g.name.empty()) {
      if (const auto id = read_custom_ident(c, {"span", "auto"})) {
        g.name = std::string(*id);
        any = true;
        continue;
      }
    }
    return std::nullopt;
  }
  // span needs an integer or a name with it and cannot count backwards: "span" and "span -2" fail,
  // while a plain -2 passes. With no tokens any stays false, so "1 /" fails on its missing end
  // line.
  if (!any || (g.span && g.integer < 0)) return std::nullopt;
  return g;
}

// An omitted grid line repeats the line it is derived from if that is only a name, and is auto
// otherwise: "foo" gives foo again, "2" or "span foo" gives auto. Parsing and writing both go
// through fill_in, which keeps them in step.
bool name_only(const GridLine& g) { return !g.is_auto && !g.span && g.integer == 0 && !g.name.empty(); }
GridLine fill_in(const GridLine& from) { return name_only(from) ? from : GridLine{}; }

// <track-breadth>, minmax(), fit-content(); `fixed` limits to the sizes auto-repeat accepts.
bool read_track_size(ValueCursor& c) {
  if (c.consume_ident("auto") || c.consume_ident("min-content") || c.consume_ident("max-content")) return true;
  if (c.at(TokenType::Dimension) && equals_ignore_ascii_case(c.token().value, "fr")) {
    if (c.token().number < 0) return false;
    c.advance();
    return true;
  }
  if (read_length_percentage(c, ValueRange::NonNegative)) return true;
  if (c.at_function("minmax")) {
    // The arguments get a cursor of their own. c moves past the whole function only once they are
    // complete and nothing is left over.
    ValueCursor in(c.stream(), c.inside());
    if (!read_track_size(in) || !in.consume_comma() || !read_track_size(in) || !in.done()) return false;
    c.advance();
    return true;
  }
  if (c.at_function("fit-content")) {
    ValueCursor in(c.stream(), c.inside());
    if (!read_length_percentage(in, ValueRange::NonNegative) || !in.done()) return false;
    c.advance();
    return true;
  }
  return false;
}

bool read_line_names(ValueCursor& c) {
  if (!c.at(TokenType::OpenSquare)) return false;
  ValueCursor in(c.stream(), c.inside());
  while (!in.done())
    if (!read_custom_ident(in, {"span", "auto"})) return false;
  c.advance();
  return true;
}

// A track list: line names, track sizes and repeat()s; at least one track.
bool read_track_list(ValueCursor& c, bool allow_repeat, int depth) {
  // Line names do not count as tracks, so "[a] [b]" is consumed to the end and still returns
  // false.
  bool tracks = false;
  while (!c.done()) {
    if (read_line_names(c)) continue;
    if (read_track_size(c)) {
      tracks = true;
      continue;
    }
    if (allow_repeat && c.at_function("repeat") && depth < 2) {
      ValueCursor in(c.stream(), c.inside());
      if (!in.consume_ident("auto-fill") && !in.consume_ident("auto-fit")) {
        const auto n = read_integer(in);
        if (!n || *n < 1) return false;
      }
      // The repeated part is itself a track list and needs a track: "repeat(2, [a] 10px)" passes
      // and "repeat(2, [a])" does not. Passing false for allow_repeat refuses a nested repeat().
      if (!in.consume_comma() || !read_track_list(in, false, depth + 1) || !in.done()) return false;
      c.advance();
      tracks = true;
      continue;
    }
    return false;
  }
  return tracks;
}

RawValue raw(const TokenStream& ts, TokenRange r) { return RawValue{build_token_list(ts, r)}; }

void append_alignment_keyword(std::string& out, AlignKeyword k) { out += keyword_text(k, kAlignNames); }

}  // namespace

std::optional<FlexDirection> parse_flex_direction(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<FlexDirection>(ts, r, kDirectionNames);
}

std::optional<FlexWrap> parse_flex_wrap(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<FlexWrap>(ts, r, kWrapNames);
}

// Direction and wrap come in either order, each at most once, and a part left out keeps the
// FlexFlow default.
std::optional<FlexFlow> parse_flex_flow(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  FlexFlow v;
  bool direction = false, wrap = false;
  while (!c.done()) {
    if (!direction) {
      if (const auto d = read_keyword<FlexDirection>(c, kDirectionNames)) {
        v.direction = *d;
        direction = true;
        continue;
      }
    }
    if (!wrap) {
      if (const auto w = read_keyword<FlexWrap>(c, kWrapNames)) {
        v.wrap = *w;
        wrap = true;
        continue;
      }
    }
    return std::nullopt;
  }
  if (!direction && !wrap) return std::nullopt;
  return v;
}

std::optional<FlexValue> parse_flex(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  FlexValue v;
  // none stands for both factors at 0, with the basis left at the FlexValue default, and nothing
  // may follow it.
  if (c.consume_ident("none")) {
    if (!c.done()) return std::nullopt;
    v.grow = 0;
    v.shrink = 0;
    return v;
  }
  bool factors = false, basis = false;
  while (!c.done()) {
    // Numbers are tried before the basis, so a bare 0 is a grow factor. In "1 auto 2" both flags
    // are set when the 2 arrives, so the value fails.
    if (!factors) {
      if (const auto g = read_number(c, ValueRange::NonNegative)) {
        v.grow = *g;
        if (const auto s = read_number(c, ValueRange::NonNegative)) v.shrink = *s;
        factors = true;
        continue;
      }
    }
    if (!basis) {
      // parse_size works on the component's range and does not move c, hence the explicit
      // advance() below.
      if (auto b = parse_size(ts, c.component(), SizeContext::FlexBasis)) {
        v.basis = std::move(*b);
        basis = true;
        c.advance();
        continue;
      }
    }
    return std::nullopt;
  }
  if (!factors && !basis) return std::nullopt;
  // With only a basis, as in "20px", grow becomes 1 and shrink keeps its default. With only
  // factors, as in "2 3", the result is 2 3 0%.
  if (!factors) v.grow = 1;
  if (!basis) {
    // flex: <grow> [<shrink>] sets the basis to 0%.
    v.basis.kind = SizeValue::Kind::LengthPercentage;
    v.basis.length = LengthPercentage::of_fraction(0);
  }
  return v;
}

std::optional<Alignment> parse_alignment(const TokenStream& ts, TokenRange r, AlignmentProperty property) {
  return parse_whole(ts, r, [&](ValueCursor& c) { return read_alignment(c, property); });
}

std::optional<PlaceAlignment> parse_place_alignment(const TokenStream& ts, TokenRange r, AlignmentProperty align) {
  return parse_whole(ts, r, [&](ValueCursor& c) -> std::optional<PlaceAlignment> {
    const auto a = read_alignment(c, align);
    if (!a) return std::nullopt;
    if (!c.done()) {
      // The second value follows the justify property's rules: in place-content "center left"
      // passes, while "left center" already fails on its first half.
      const auto j = read_alignment(c, justify_of(align));
      if (!j) return std::nullopt;
      return PlaceAlignment{*a, *j};
    }
    // A lone value serves both axes; a baseline value, which the justify-content axis does not take, gives start
    // there.
    if (align == AlignmentProperty::AlignContent &&
        (a->keyword == AlignKeyword::Baseline || a->keyword == AlignKeyword::LastBaseline))
      return PlaceAlignment{*a, Alignment{OverflowPosition::None, AlignKeyword::Start}};
    return PlaceAlignment{*a, *a};
  });
}

std::optional<Gap> parse_gap(const TokenStream& ts, TokenRange r) { return parse_whole(ts, r, read_gap); }

std::optional<GapPair> parse_gap_pair(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<GapPair> {
    auto row = read_gap(c);
    if (!row) return std::nullopt;
    if (c.done()) return GapPair{*row, *row};
    auto column = read_gap(c);
    if (!column) return std::nullopt;
    return GapPair{std::move(*row), std::move(*column)};
  });
}

std::optional<GridLine> parse_grid_line(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_grid_line);
}

std::optional<GridLinePair> parse_grid_line_pair(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<GridLinePair> {
    auto start = read_grid_line(c);
    if (!start) return std::nullopt;
    if (!c.consume_delim('/')) return GridLinePair{*start, fill_in(*start)};
    auto end = read_grid_line(c);
    if (!end) return std::nullopt;
    return GridLinePair{std::move(*start), std::move(*end)};
  });
}

std::optional<GridArea> parse_grid_area(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<GridArea> {
    std::optional<GridLine> lines[4];
    int n = 0;
    while (n < 4) {
      lines[n] = read_grid_line(c);
      if (!lines[n]) return std::nullopt;
      ++n;
      if (!c.consume_delim('/')) break;
    }
    GridArea a;
    // Missing lines are derived from ones already set, so column_start has to be filled before
    // column_end. "foo" fills all four with foo; "1 / 2" leaves both ends auto.
    a.row_start = *lines[0];
    a.column_start = n > 1 ? *lines[1] : fill_in(a.row_start);
    a.row_end = n > 2 ? *lines[2] : fill_in(a.row_start);
    a.column_end = n > 3 ? *lines[3] : fill_in(a.column_start);
    return a;
  });
}

std::optional<RawValue> parse_grid_template_tracks(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  if (c.consume_ident("none") || c.consume_ident("masonry")) {
    if (!c.done()) return std::nullopt;
    return raw(ts, r);
  }
  // subgrid takes line names only, directly or inside repeat(), and no track sizes. It is also
  // valid with nothing behind it.
  if (c.consume_ident("subgrid")) {
    while (!c.done()) {
      if (read_line_names(c)) continue;
      if (c.at_function("repeat")) {
        ValueCursor in(ts, c.inside());
        if (!in.consume_ident("auto-fill")) {
          const auto n = read_integer(in);
          if (!n || *n < 1) return std::nullopt;
        }
        if (!in.consume_comma() || !read_line_names(in)) return std::nullopt;
        while (read_line_names(in)) {
        }
        if (!in.done()) return std::nullopt;
        c.advance();
        continue;
      }
      return std::nullopt;
    }
    return raw(ts, r);
  }
  if (!read_track_list(c, true, 0) || !c.done()) return std::nullopt;
  return raw(ts, r);
}

std::optional<RawValue> parse_grid_auto_tracks(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // Without this an empty range would skip the loop and be accepted.
  if (c.done()) return std::nullopt;
  while (!c.done())
    if (!read_track_size(c)) return std::nullopt;
  return raw(ts, r);
}

std::optional<RawValue> parse_grid_auto_flow(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  bool axis = false, dense = false;
  while (!c.done()) {
    // Either order works, each part once: "dense row" passes, "row column" fails because axis is
    // already set.
    if (!axis && (c.consume_ident("row") || c.consume_ident("column"))) axis = true;
    else if (!dense && c.consume_ident("dense")) dense = true;
    else return std::nullopt;
  }
  if (!axis && !dense) return std::nullopt;
  return raw(ts, r);
}

std::optional<RawValue> parse_grid_template_areas(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  if (c.consume_ident("none")) return c.done() ? std::optional<RawValue>(raw(ts, r)) : std::nullopt;
  if (c.done()) return std::nullopt;
  while (!c.done())
    if (!read_string(c)) return std::nullopt;
  return raw(ts, r);
}

void append_css(std::string& out, FlexDirection v) { out += keyword_text(v, kDirectionNames); }
void append_css(std::string& out, FlexWrap v) { out += keyword_text(v, kWrapNames); }

void append_css(std::string& out, const FlexFlow& v) {
  append_css(out, v.direction);
  // The comma operator keeps both the space and the word under the if; "row nowrap" is written as
  // "row".
  if (v.wrap != FlexWrap::NoWrap) out.push_back(' '), append_css(out, v.wrap);
}

// Writes all three parts every time. If the basis were left out, the text would read back with 0%,
// because parse_flex fills that in.
void append_css(std::string& out, const FlexValue& v) {
  append_number(out, v.grow);
  out.push_back(' ');
  append_number(out, v.shrink);
  out.push_back(' ');
  append_css(out, v.basis);
}

void append_css(std::string& out, const Alignment& v) {
  if (v.overflow == OverflowPosition::Safe) out += "safe ";
  if (v.overflow == OverflowPosition::Unsafe) out += "unsafe ";
  append_alignment_keyword(out, v.keyword);
}

void append_css(std::string& out, const PlaceAlignment& v) {
  append_css(out, v.align);
  // One value is enough when both halves are equal. A lone "baseline" in place-content is stored
  // with start on the other axis, so it is written as "baseline start".
  if (!(v.justify == v.align)) out.push_back(' '), append_css(out, v.justify);
}

void append_css(std::string& out, const Gap& v) {
  if (v.is_normal) {
    out += "normal";
  } else {
    append_css(out, v.length);
  }
}

void append_css(std::string& out, const GapPair& v) {
  append_css(out, v.row);
  if (!(v.column == v.row)) out.push_back(' '), append_css(out, v.column);
}

void append_css(std::string& out, const GridLine& v) {
  if (v.is_auto) {
    out += "auto";
    return;
  }
  // out may already hold text, so spaces are judged against its length on entry. The parts come
  // out in a fixed order: "foo 2 span" is written as "span 2 foo".
  const std::size_t start = out.size();
  if (v.span) out += "span";
  if (v.integer != 0) {
    if (out.size() > start) out.push_back(' ');
    append_integer(out, v.integer);
  }
  if (!v.name.empty()) {
    if (out.size() > start) out.push_back(' ');
    append_identifier(out, v.name);
  }
}

void append_css(std::string& out, const GridLinePair& v) {
  append_css(out, v.start);
  // The end is dropped when parsing would derive it anyway: "2 / auto" becomes "2", but "foo /
  // auto" is kept because a lone foo would mean foo / foo.
  if (!(v.end == fill_in(v.start))) out += " / ", append_css(out, v.end);
}

void append_css(std::string& out, const GridArea& v) {
  // Drops lines from the back, since only trailing ones can be omitted, and stops at the first
  // that differs from its fill-in. 1 / 2 / auto / auto shrinks to "1 / 2"; with 1 / auto / 3 /
  // auto only the last is dropped.
  int n = 4;
  if (v.column_end == fill_in(v.column_start)) {
    n = 3;
    if (v.row_end == fill_in(v.row_start)) {
      n = 2;
      if (v.column_start == fill_in(v.row_start)) n = 1;
    }
  }
  const GridLine* lines[4] = {&v.row_start, &v.column_start, &v.row_end, &v.column_end};
  for (int i = 0; i < n; ++i) {
    if (i) out += " / ";
    append_css(out, *lines[i]);
  }
}

}  // namespace vellumdex::css

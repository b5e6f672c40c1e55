/*
 * Turns the tokens of display, position, z-index and overflow values into small typed values, and
 * writes such values back as short CSS text. The name tables serve both directions: a parser casts
 * the index of a matched name to an enum, and append_css looks the name up again from the enum. A
 * display value is read as one word by single_keyword or as several words in free order by
 * parse_display, and both build the same pairs, so different spellings of one value compare equal.
 * A parser returns nullopt for text it does not accept.
 */
#include "css/typed_display.h"

#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// The position of a name is its DisplayKeyword value: "table-cell" is found at index 6 and cast to
// TableCell. Reordering the names or the enumerators alone would change what is parsed and
// written.
constexpr std::array<std::string_view, 14> kDisplayKeywordNames = {
    "none",      "contents",           "table-row-group", "table-header-group", "table-footer-group",
    "table-row", "table-cell",         "table-column-group", "table-column",    "table-caption",
    "ruby-base", "ruby-text",          "ruby-base-container", "ruby-text-container",
};
constexpr std::array<std::string_view, 3> kOutsideNames = {"block", "inline", "run-in"};
// In the order of DisplayInside, whose last enumerator, LegacyBox, has no name here. append_css
// must therefore deal with LegacyBox before it looks a name up in this table.
constexpr std::array<std::string_view, 6> kInsideNames = {"flow", "flow-root", "table", "flex", "grid", "ruby"};
constexpr std::array<std::string_view, 6> kPositionNames = {"static", "relative", "absolute",
                                                            "fixed",  "sticky",   "-webkit-sticky"};
constexpr std::array<std::string_view, 5> kOverflowNames = {"visible", "hidden", "clip", "scroll", "auto"};

// The keyword field stays at its default, so comparing two pairs depends only on the fields set
// here.
Display pair(DisplayOutside o, DisplayInside i, bool list_item = false, VendorPrefix p = VendorPrefix::None) {
  Display d;
  d.kind = Display::Kind::Pair;
  d.outside = o;
  d.inside = i;
  d.list_item = list_item;
  d.prefix = p;
  return d;
}

// The one-word legacy and prefixed forms that are pairs.
struct CompoundDisplay {
  std::string_view name;
  DisplayOutside outside;
  DisplayInside inside;
  VendorPrefix prefix;
};
// The first two entries must stay first: parse_display takes a compound beside list-item only when
// its index is below kListItemCompounds.
constexpr CompoundDisplay kCompounds[] = {
    {"inline-block", DisplayOutside::Inline, DisplayInside::FlowRoot, VendorPrefix::None},
    {"inline-table", DisplayOutside::Inline, DisplayInside::Table, VendorPrefix::None},
    {"inline-flex", DisplayOutside::Inline, DisplayInside::Flex, VendorPrefix::None},
    {"inline-grid", DisplayOutside::Inline, DisplayInside::Grid, VendorPrefix::None},
    {"-webkit-box", DisplayOutside::Block, DisplayInside::LegacyBox, VendorPrefix::Webkit},
    {"-webkit-inline-box", DisplayOutside::Inline, DisplayInside::LegacyBox, VendorPrefix::Webkit},
    {"-moz-box", DisplayOutside::Block, DisplayInside::LegacyBox, VendorPrefix::Moz},
    {"-moz-inline-box", DisplayOutside::Inline, DisplayInside::LegacyBox, VendorPrefix::Moz},
    {"-webkit-flex", DisplayOutside::Block, DisplayInside::Flex, VendorPrefix::Webkit},
    {"-webkit-inline-flex", DisplayOutside::Inline, DisplayInside::Flex, VendorPrefix::Webkit},
    {"-ms-flexbox", DisplayOutside::Block, DisplayInside::Flex, VendorPrefix::Ms},
    {"-ms-inline-flexbox", DisplayOutside::Inline, DisplayInside::Flex, VendorPrefix::Ms},
};
// The compounds that may follow list-item (see parse_display): inline-block and inline-table.
constexpr int kListItemCompounds = 2;

int compound_index(const Token& t) {
  for (int i = 0; i < static_cast<int>(std::size(kCompounds)); ++i)
    if (value_is(t, kCompounds[i].name)) return i;
  return -1;
}

// The outer type meant when only the inner one is written: "grid" is block grid, but "ruby" is
// inline ruby.
DisplayOutside default_outside(DisplayInside i) {
  return i == DisplayInside::Ruby ? DisplayOutside::Inline : DisplayOutside::Block;
}

// No word is in two tables, so the order of the tests does not matter. "block" and "flow" both
// give block flow and so compare equal; "inline-block" matches compound 0 and gives inline
// flow-root.
std::optional<Display> single_keyword(const Token& t) {
  if (const int k = keyword_index(t, kDisplayKeywordNames); k >= 0) {
    Display d;
    d.kind = Display::Kind::Keyword;
    d.keyword = static_cast<DisplayKeyword>(k);
    return d;
  }
  if (const int k = keyword_index(t, kOutsideNames); k >= 0) return pair(static_cast<DisplayOutside>(k), DisplayInside::Flow);
  if (const int k = keyword_index(t, kInsideNames); k >= 0) {
    const auto inside = static_cast<DisplayInside>(k);
    return pair(default_outside(inside), inside);
  }
  if (value_is(t, "list-item")) return pair(DisplayOutside::Block, DisplayInside::Flow, true);
  if (const int k = compound_index(t); k >= 0)
    return pair(kCompounds[k].outside, kCompounds[k].inside, false, kCompounds[k].prefix);
  return std::nullopt;
}

// Called only for a prefixed value or a LegacyBox. A LegacyBox not marked Moz takes a -webkit-
// name even when its prefix is None, since the table of inner names offers no unprefixed one.
std::string_view flex_or_box_name(const Display& d) {
  const bool in = d.outside == DisplayOutside::Inline;
  if (d.inside == DisplayInside::LegacyBox) {
    if (d.prefix == VendorPrefix::Moz) return in ? "-moz-inline-box" : "-moz-box";
    return in ? "-webkit-inline-box" : "-webkit-box";
  }
  if (d.prefix == VendorPrefix::Ms) return in ? "-ms-inline-flexbox" : "-ms-flexbox";
  return in ? "-webkit-inline-flex" : "-webkit-flex";
}

}  // namespace

std::optional<Display> parse_display(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  if (!c.at(TokenType::Ident)) return std::nullopt;
  const Token& first = c.token();
  c.advance();
  if (c.done()) return single_keyword(first);

  // Two or three words: <display-outside> || <display-inside> || list-item.
  std::optional<DisplayOutside> outside;
  std::optional<DisplayInside> inside;
  bool list_item = false;
  int compound = -1;
  // Starts again at the first word, which the single-word test has already stepped past.
  c = ValueCursor(ts, r);
  int words = 0;
  while (!c.done()) {
    // Three words fill the three slots of the grammar. Each branch below also needs its own slot
    // to be empty, so a repeat such as "block block" falls through to the last else and fails.
    if (!c.at(TokenType::Ident) || ++words > 3) return std::nullopt;
    const Token& t = c.token();
    if (const int k = keyword_index(t, kOutsideNames); k >= 0 && !outside) {
      outside = static_cast<DisplayOutside>(k);
    } else if (const int k2 = keyword_index(t, kInsideNames); k2 >= 0 && !inside) {
      inside = static_cast<DisplayInside>(k2);
    } else if (value_is(t, "list-item") && !list_item) {
      list_item = true;
    } else if (const int k3 = compound_index(t); k3 >= 0 && k3 < kListItemCompounds && compound < 0) {
      compound = k3;
    } else {
      return std::nullopt;
    }
    c.advance();
  }
  if (compound >= 0) {
    // "list-item inline-block" and "list-item inline-table": a block-level list item whose inner display is the
    // compound's. The table reading is a settled extension kept for existing style sheets; it writes back in this
    // same form.
    if (!list_item || outside || inside) return std::nullopt;
    // "list-item inline-block" thus becomes block flow-root with the flag set, the same value as
    // "flow-root list-item", and is written back in that second form.
    return pair(DisplayOutside::Block, kCompounds[compound].inside, true);
  }
  if (!list_item && (!outside || !inside)) return std::nullopt;
  // A list item's own inner display is flow or flow-root: "flex list-item" or "list-item grid" is invalid, and an
  // invalid value must leave an earlier declaration in force.
  if (list_item && inside && *inside != DisplayInside::Flow && *inside != DisplayInside::FlowRoot) return std::nullopt;
  // The inner type is settled first because the default outer type depends on it: "inline
  // list-item" gets flow, and "flow-root list-item" gets block.
  const DisplayInside in = inside.value_or(DisplayInside::Flow);
  return pair(outside.value_or(default_outside(in)), in, list_item);
}

std::optional<PositionScheme> parse_position_scheme(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<PositionScheme>(ts, r, kPositionNames);
}

std::optional<IntegerOrAuto> parse_z_index(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<IntegerOrAuto> {
    // auto carries 0 so that two autos compare equal; a written 0 still differs from it through
    // is_auto.
    if (c.consume_ident("auto")) return IntegerOrAuto{true, 0};
    const auto n = read_integer(c);
    if (!n) return std::nullopt;
    return IntegerOrAuto{false, *n};
  });
}

namespace {
std::optional<OverflowKeyword> read_overflow_keyword(ValueCursor& c) {
  // "overlay" has no enumerator and is missing from kOverflowNames, so it is matched first;
  // append_css later writes it as "auto".
  if (c.consume_ident("overlay")) return OverflowKeyword::Auto;
  return read_keyword<OverflowKeyword>(c, kOverflowNames);
}
}  // namespace

std::optional<OverflowKeyword> parse_overflow_keyword(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_overflow_keyword);
}

std::optional<Overflow> parse_overflow(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<Overflow> {
    const auto x = read_overflow_keyword(c);
    if (!x) return std::nullopt;
    // One keyword fills both axes: "hidden" gives the same value as "hidden hidden".
    if (c.done()) return Overflow{*x, *x};
    const auto y = read_overflow_keyword(c);
    if (!y) return std::nullopt;
    return Overflow{*x, *y};
  });
}

void append_css(std::string& out, const Display& d) {
  if (d.kind == Display::Kind::Keyword) {
    out += keyword_text(d.keyword, kDisplayKeywordNames);
    return;
  }
  // Must come before the unprefixed forms: LegacyBox has no entry in kInsideNames, and a prefixed
  // flex would otherwise lose its prefix. The list-item flag is not looked at here, as
  // parse_display never sets it together with a prefix.
  if (d.prefix != VendorPrefix::None || d.inside == DisplayInside::LegacyBox) {
    out += flex_or_box_name(d);
    return;
  }
  if (d.list_item) {
    if (d.inside == DisplayInside::Table) {
      out += "list-item inline-table";  // the one list item with another inner display (see parse_display)
      return;
    }
    // Block and flow are what parse_display fills in for a list item that names neither, so they
    // can be left out: block flow gives "list-item", inline flow-root gives "inline flow-root
    // list-item".
    if (d.outside != DisplayOutside::Block) out += keyword_text(d.outside, kOutsideNames), out.push_back(' ');
    if (d.inside != DisplayInside::Flow) out += keyword_text(d.inside, kInsideNames), out.push_back(' ');
    out += "list-item";
    return;
  }
  const bool in = d.outside == DisplayOutside::Inline;
  switch (d.inside) {
    // The outer word is enough, because single_keyword pairs it with flow.
    case DisplayInside::Flow: out += keyword_text(d.outside, kOutsideNames); return;
    case DisplayInside::FlowRoot:
      if (in) {
        out += "inline-block";
        return;
      }
      break;
    case DisplayInside::Table: out += in ? "inline-table" : d.outside == DisplayOutside::Block ? "table" : "run-in table"; return;
    case DisplayInside::Flex: out += in ? "inline-flex" : d.outside == DisplayOutside::Block ? "flex" : "run-in flex"; return;
    case DisplayInside::Grid: out += in ? "inline-grid" : d.outside == DisplayOutside::Block ? "grid" : "run-in grid"; return;
    case DisplayInside::Ruby:
      if (in) {
        out += "ruby";
        return;
      }
      break;
    // Already written by the prefix branch above; the case only keeps the switch complete.
    case DisplayInside::LegacyBox: break;
  }
  // Forms without a one-word name: block ruby, run-in flow-root ...; block flow-root is "flow-root".
  if (d.outside != DisplayOutside::Block || d.inside == DisplayInside::Ruby)
    out += keyword_text(d.outside, kOutsideNames), out.push_back(' ');
  // "flow-root" may stand alone because single_keyword reads it as block. "ruby" alone reads as
  // inline, which is why block ruby needs both words.
  out += keyword_text(d.inside, kInsideNames);
}

void append_css(std::string& out, PositionScheme v) { out += keyword_text(v, kPositionNames); }
void append_css(std::string& out, OverflowKeyword v) { out += keyword_text(v, kOverflowNames); }

void append_css(std::string& out, const Overflow& v) {
  append_css(out, v.x);
  if (v.y != v.x) out.push_back(' '), append_css(out, v.y);
}

}  // namespace vellumdex::css

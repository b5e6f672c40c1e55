/*
 * Turns CSS list marker values into typed values and writes them back as CSS text. The parse
 * functions run cursor-based readers over a token range, and a value that does not fit the grammar
 * comes back as nullopt, not as a partial result. The readers are shared: the counter style reader
 * serves both the single property and the shorthand, which differ in how they treat none. Reading
 * and writing use the same keyword tables, so the names accepted and the names written cannot
 * drift apart.
 */
#include "css/typed_lists.h"

#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Entries pair with the PredefinedCounterStyle enumerators by position, so a new style has to go
// in at the same place in both.
constexpr std::array<std::string_view, kPredefinedCounterStyleCount> kCounterStyleNames = {
    "decimal",           "decimal-leading-zero", "arabic-indic",          "armenian",
    "upper-armenian",    "lower-armenian",       "bengali",               "cambodian",
    "khmer",             "cjk-decimal",          "devanagari",            "georgian",
    "gujarati",          "gurmukhi",             "hebrew",                "kannada",
    "lao",               "malayalam",            "mongolian",             "myanmar",
    "oriya",             "persian",              "lower-roman",           "upper-roman",
    "tamil",             "telugu",               "thai",                  "tibetan",
    "lower-alpha",       "lower-latin",          "upper-alpha",           "upper-latin",
    "lower-greek",       "hiragana",             "hiragana-iroha",        "katakana",
    "katakana-iroha",    "disc",                 "circle",                "square",
    "disclosure-open",   "disclosure-closed",    "cjk-earthly-branch",    "cjk-heavenly-stem",
    "japanese-informal", "japanese-formal",      "korean-hangul-formal",  "korean-hanja-informal",
    "korean-hanja-formal", "simp-chinese-informal", "simp-chinese-formal", "trad-chinese-informal",
    "trad-chinese-formal", "ethiopic-numeric",
};
// Ties the last enumerator to the table size. It does not check the order of the names, so two
// swapped entries would still compile.
static_assert(static_cast<std::size_t>(PredefinedCounterStyle::EthiopicNumeric) + 1 == kPredefinedCounterStyleCount);
constexpr std::array<std::string_view, 5> kSymbolsTypeNames = {"cyclic", "numeric", "alphabetic", "symbolic",
                                                               "fixed"};
constexpr std::array<std::string_view, 2> kPositionNames = {"outside", "inside"};

// Works on a second cursor over the function's contents and moves the caller's cursor only on
// success, so a rejected symbols() leaves c where it was.
std::optional<ListStyleType> read_symbols(ValueCursor& c) {
  if (!c.at_function("symbols")) return std::nullopt;
  ValueCursor in(c.stream(), c.inside());
  ListStyleType v;
  v.kind = ListStyleType::Kind::Symbols;
  if (const auto t = read_keyword<SymbolsType>(in, kSymbolsTypeNames)) v.symbols_type = *t;
  while (!in.done()) {
    CounterSymbol s;
    if (const auto str = read_string(in)) {
      s.text = std::string(*str);
    } else if (auto img = read_image(in)) {
      s.is_image = true;
      s.image = std::move(*img);
    } else {
      return std::nullopt;
    }
    v.symbols.push_back(std::move(s));
  }
  // A type keyword alone, as in symbols(cyclic), names no symbol and is rejected.
  if (v.symbols.empty()) return std::nullopt;
  // Numeric and alphabetic systems count in base N: one symbol would be base 1, which a formatter cannot write.
  const bool positional = v.symbols_type == SymbolsType::Numeric || v.symbols_type == SymbolsType::Alphabetic;
  // So symbols(numeric "0") is refused, while symbols(cyclic "*") is accepted with its single
  // symbol.
  if (positional && v.symbols.size() < 2) return std::nullopt;
  c.advance();
  return v;
}

// Every form but none.
std::optional<ListStyleType> read_counter_style(ValueCursor& c) {
  ListStyleType v;
  if (const auto s = read_string(c)) {
    v.kind = ListStyleType::Kind::String;
    v.text = std::string(*s);
    return v;
  }
  if (auto sym = read_symbols(c)) return sym;
  // Predefined names are tried before custom ones, because a word such as square is also a valid
  // custom identifier and would otherwise end up as Kind::Custom.
  if (const auto p = read_keyword<PredefinedCounterStyle>(c, kCounterStyleNames)) {
    v.kind = ListStyleType::Kind::Predefined;
    v.predefined = *p;
    return v;
  }
  const auto name = read_custom_ident(c, {"none"});
  if (!name) return std::nullopt;
  v.kind = ListStyleType::Kind::Custom;
  v.text = std::string(*name);
  return v;
}

// Accepts none here and not in read_counter_style, because the shorthand has to count each none
// itself before it knows which part it belongs to.
std::optional<ListStyleType> read_list_style_type(ValueCursor& c) {
  if (c.consume_ident("none")) {
    ListStyleType v;
    v.kind = ListStyleType::Kind::None;
    return v;
  }
  return read_counter_style(c);
}

}  // namespace

std::string_view counter_style_name(PredefinedCounterStyle v) { return keyword_text(v, kCounterStyleNames); }

std::optional<ListStyleType> parse_list_style_type(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_list_style_type);
}

std::optional<ListStyleType> parse_list_style_type(std::string_view text) {
  const TokenStream ts = tokenize(text);
  if (ts.over_limits()) return std::nullopt;
  return parse_list_style_type(ts, ts.all());
}

std::optional<ListStylePosition> parse_list_style_position(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<ListStylePosition>(ts, r, kPositionNames);
}

// Takes the parts in any order, each flag letting its part be set once. The position is tried
// before the type, since inside would otherwise be read as a custom counter style name.
std::optional<ListStyleValue> parse_list_style(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  ListStyleValue v;
  bool position = false, image = false, type = false;
  int nones = 0;
  while (!c.done()) {
    if (c.consume_ident("none")) {
      ++nones;
      continue;
    }
    if (!position) {
      if (const auto p = read_keyword<ListStylePosition>(c, kPositionNames)) {
        v.position = *p;
        position = true;
        continue;
      }
    }
    if (!image) {
      if (auto img = read_image(c)) {
        v.image = std::move(*img);
        image = true;
        continue;
      }
    }
    if (!type) {
      if (auto t = read_counter_style(c)) {
        v.type = std::move(*t);
        type = true;
        continue;
      }
    }
    return std::nullopt;
  }
  // "none" sets whichever of the image and the type is not given otherwise.
  const int open = (image ? 0 : 1) + (type ? 0 : 1);
  // With "none none" two parts are open, so both are used up. With "none none disc" only the image
  // is open, and two nones exceed it, so the value is rejected.
  if (nones > open) return std::nullopt;
  // The image needs no such step, as an Image starts out as Kind::None. For "none disc" the type
  // is already given, so the none falls to the image and disc stays.
  if (nones > 0 && !type) v.type.kind = ListStyleType::Kind::None;
  // Reached with nothing set only when the range holds no value at all.
  if (!position && !image && !type && nones == 0) return std::nullopt;
  return v;
}

void append_css(std::string& out, const ListStyleType& v) {
  switch (v.kind) {
    case ListStyleType::Kind::None: out += "none"; return;
    case ListStyleType::Kind::String: append_string(out, v.text); return;
    case ListStyleType::Kind::Predefined: out += counter_style_name(v.predefined); return;
    case ListStyleType::Kind::Custom: append_identifier(out, v.text); return;
    case ListStyleType::Kind::Symbols:
      out += "symbols(";
      // Symbolic is what symbols() means without a type in CSS, so it is left out. The comma
      // operator keeps the trailing space under the same condition.
      if (v.symbols_type != SymbolsType::Symbolic) out += keyword_text(v.symbols_type, kSymbolsTypeNames), out.push_back(' ');
      for (std::size_t i = 0; i < v.symbols.size(); ++i) {
        if (i) out.push_back(' ');
        if (v.symbols[i].is_image) {
          append_css(out, v.symbols[i].image);
        } else {
          append_string(out, v.symbols[i].text);
        }
      }
      out.push_back(')');
      return;
  }
}

void append_css(std::string& out, ListStylePosition v) { out += keyword_text(v, kPositionNames); }

// Leaves out parts at their initial values: outside, no image, and disc. A type of none differs
// from disc and is therefore written.
void append_css(std::string& out, const ListStyleValue& v) {
  const std::size_t start = out.size();
  // Compares with the length at entry, so text already in out does not cause a leading space.
  const auto sep = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  if (v.position != ListStylePosition::Outside) append_css(out, v.position);
  if (v.image.kind != Image::Kind::None) sep(), append_css(out, v.image);
  const bool disc = v.type.kind == ListStyleType::Kind::Predefined && v.type.predefined == PredefinedCounterStyle::Disc;
  if (!disc) sep(), append_css(out, v.type);
  // An empty value would not parse again, so when all parts were left out one initial keyword
  // stands for the whole.
  if (out.size() == start) out += "disc";
}

}  // namespace vellumdex::css

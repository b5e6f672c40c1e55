/*
 * Turns a range of tokens into a list of typed items and writes such a list back as CSS text.
 * Building is recursive: append_items walks sibling tokens, function_item handles each function
 * and goes back to append_items for its arguments, and the fallbacks of var() and env() re-enter
 * through build_token_list. Writing goes through the list once: edges_of and needs_separator look
 * at two neighbours to decide whether a comment must keep them apart, then append_item prints the
 * item. The halves depend on each other, so a change to what an item stores needs matching changes
 * in its edges and its text.
 */
#include "css/token_list.h"

#include <cmath>

#include "css/parse_util.h"
#include "css/serialize.h"
#include "css/text_input.h"

namespace vellumdex::css {
namespace {

// Empty for numbers written with a fraction or an exponent: 1 gives an integer, 1.0 and 1e3 do
// not. Values outside 32 bits are saturated, which append_number_item later detects.
std::optional<std::int32_t> int_of(const Token& t) {
  if (!t.integer_type()) return std::nullopt;
  return saturate_to_i32(t.number);
}

// var(--name[, fallback]) with the function token at `fn`: fills `out` when well formed.
bool read_var(const TokenStream& ts, std::uint32_t fn, std::uint32_t end, VarItem* out) {
  const TokenRange in = ts.inside(fn, end);
  std::uint32_t i = ts.skip_ws(in.begin, in.end);
  if (i >= in.end || ts[i].type != TokenType::Ident || !is_dashed_ident(ts[i].value)) return false;
  const std::uint32_t name = i;
  i = ts.skip_ws(i + 1, in.end);
  // After the name only a comma or the end may follow. var(--a b) is refused here, and
  // function_item then keeps it as an ordinary function.
  if (i < in.end && ts[i].type != TokenType::Comma) return false;
  // A null `out` asks only for the verdict, as is_var_or_env does; the fallback is then not built.
  if (out) {
    out->name = std::string(ts[name].value);
    // If tokens remain, `i` is at the comma. var(--a) leaves the fallback unset, while var(--a,)
    // gives a fallback that is present but empty; equality and serialization keep the two apart.
    if (i < in.end) out->fallback = build_token_list(ts, ts.trim({i + 1, in.end}));
  }
  return true;
}

// env(name [integers][, fallback]).
bool read_env(const TokenStream& ts, std::uint32_t fn, std::uint32_t end, EnvItem* out) {
  const TokenRange in = ts.inside(fn, end);
  std::uint32_t i = ts.skip_ws(in.begin, in.end);
  if (i >= in.end || ts[i].type != TokenType::Ident) return false;
  const std::uint32_t name = i;
  std::vector<std::int32_t> indices;
  i = ts.skip_ws(i + 1, in.end);
  // The integer_type() test is what makes the dereference below valid, as int_of is empty for
  // other numbers. For env(x 1 2.5) the loop stops at 2.5, which is not a comma, so the whole
  // function is refused.
  while (i < in.end && ts[i].type == TokenType::Number && ts[i].integer_type()) {
    indices.push_back(*int_of(ts[i]));
    i = ts.skip_ws(i + 1, in.end);
  }
  if (i < in.end && ts[i].type != TokenType::Comma) return false;
  if (out) {
    out->name = std::string(ts[name].value);
    out->indices = std::move(indices);
    if (i < in.end) out->fallback = build_token_list(ts, ts.trim({i + 1, in.end}));
  }
  return true;
}

// A dry run of the same readers that build the items, so the check and the construction agree on
// what is well formed.
bool is_var_or_env(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  const Token& t = ts[i];
  if (t.type != TokenType::Function) return false;
  if (value_is(t, "var")) return read_var(ts, i, end, nullptr);
  if (value_is(t, "env")) return read_env(ts, i, end, nullptr);
  return false;
}

// The tokenizer stores the source bytes of exactly one code point as a delimiter's value, so one
// decode from position 0 reads all of it.
char32_t delim_code_point(const Token& t) {
  std::size_t pos = 0;
  return decode_utf8(t.value, pos);
}

void push_punct(TokenList& list, Punct p) { list.push_back(TokenItem{PunctItem{p}}); }

void append_items(const TokenStream& ts, TokenRange r, TokenList& list);

// Tries the specific item for the function's name first. Whatever fails that reading reaches the
// generic FunctionItem at the end, so a malformed var() still keeps its name and arguments.
TokenItem function_item(const TokenStream& ts, std::uint32_t i, std::uint32_t end) {
  const Token& t = ts[i];
  const TokenRange in = ts.inside(i, end);
  if (value_is(t, "var")) {
    VarItem v;
    if (read_var(ts, i, end, &v)) return TokenItem{std::move(v)};
  } else if (value_is(t, "env")) {
    EnvItem v;
    if (read_env(ts, i, end, &v)) return TokenItem{std::move(v)};
  } else if (value_is(t, "url")) {
    const TokenRange arg = ts.trim(in);
    // The quoted form arrives as a function token and the unquoted one as a Url token; both end up
    // as a UrlItem. With anything besides the single string, as in url("a" b), it stays a
    // function.
    if (arg.size() == 1 && ts[arg.begin].type == TokenType::String)
      return TokenItem{UrlItem{std::string(ts[arg.begin].value)}};
  } else if (is_color_function_name(t.value) && !has_var_or_env(ts, in)) {
    // Only tried when the arguments hold no well-formed var() or env(), because substitution could
    // still change the colour. A colour that does not parse also stays a function.
    if (auto c = parse_color_at(ts, i, end)) return TokenItem{ColorItem{std::move(*c)}};
  }
  FunctionItem f;
  f.name = std::string(t.value);
  append_items(ts, in, f.args);
  return TokenItem{std::move(f)};
}

void append_items(const TokenStream& ts, TokenRange r, TokenList& list) {
  // ts.next goes on to the next sibling, past the whole block an opener starts. The inside of a
  // block is reached only through the recursive calls below, so it is not added twice.
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end)) {
    const Token& t = ts[i];
    switch (t.type) {
      case TokenType::Whitespace:
        // Keeps two whitespace items from standing side by side: written out they would be two
        // spaces, which the tokenizer reads as a single token.
        if (list.empty() || !list.back().is_whitespace()) push_punct(list, Punct::WhiteSpace);
        break;
      case TokenType::Ident: list.push_back(TokenItem{IdentItem{std::string(t.value)}}); break;
      case TokenType::String: list.push_back(TokenItem{StringItem{std::string(t.value)}}); break;
      case TokenType::Hash:
        // The colour reading wins over the id reading: #add is a colour although it could also
        // name an element. Its spelling is not kept.
        if (const auto c = parse_hex_color(t.value)) {
          list.push_back(TokenItem{ColorItem{CssColor(*c)}});
        } else {
          list.push_back(TokenItem{HashItem{std::string(t.value), (t.flags & kHashId) != 0}});
        }
        break;
      case TokenType::Url: list.push_back(TokenItem{UrlItem{std::string(t.value)}}); break;
      case TokenType::Delim: list.push_back(TokenItem{DelimItem{delim_code_point(t)}}); break;
      case TokenType::Number:
        list.push_back(TokenItem{NumberItem{saturate_to_f32(t.number), int_of(t), (t.flags & kHasSign) != 0}});
        break;
      case TokenType::Percentage:
        // The float holds the fraction and int_value the number before the sign: 50% gives 0.5 and
        // 50.
        list.push_back(TokenItem{PercentageItem{saturate_to_f32(t.number / 100.0), int_of(t), (t.flags & kHasSign) != 0}});
        break;
      case TokenType::Dimension: {
        const float v = saturate_to_f32(t.number);
        // A recognised unit is kept only as its enum, so its written case is lost; an unknown one
        // such as fr keeps its text. The integer and sign flags are not kept for dimensions.
        if (const auto u = parse_length_unit(t.value)) list.push_back(TokenItem{LengthItem{Length{v, *u}}});
        else if (const auto a = parse_angle_unit(t.value)) list.push_back(TokenItem{AngleItem{v, *a}});
        else if (const auto s = parse_time_unit(t.value)) list.push_back(TokenItem{TimeItem{v, *s}});
        else if (const auto x = parse_resolution_unit(t.value)) list.push_back(TokenItem{ResolutionItem{v, *x}});
        else list.push_back(TokenItem{DimensionItem{v, std::string(t.value)}});
        break;
      }
      case TokenType::Cdo: push_punct(list, Punct::Cdo); break;
      case TokenType::Cdc: push_punct(list, Punct::Cdc); break;
      case TokenType::Colon: push_punct(list, Punct::Colon); break;
      case TokenType::Semicolon: push_punct(list, Punct::Semicolon); break;
      case TokenType::Comma: push_punct(list, Punct::Comma); break;
      case TokenType::IncludeMatch: push_punct(list, Punct::IncludeMatch); break;
      case TokenType::DashMatch: push_punct(list, Punct::DashMatch); break;
      case TokenType::PrefixMatch: push_punct(list, Punct::PrefixMatch); break;
      case TokenType::SuffixMatch: push_punct(list, Punct::SuffixMatch); break;
      case TokenType::SubstringMatch: push_punct(list, Punct::SubstringMatch); break;
      case TokenType::Column: push_punct(list, Punct::Column); break;
      case TokenType::AtKeyword: list.push_back(TokenItem{AtKeywordItem{std::string(t.value)}}); break;
      case TokenType::OpenParen:
      case TokenType::OpenSquare:
      case TokenType::OpenCurly: {
        const Punct open = t.type == TokenType::OpenParen    ? Punct::OpenParen
                           : t.type == TokenType::OpenSquare ? Punct::OpenSquare
                                                             : Punct::OpenCurly;
        push_punct(list, open);
        append_items(ts, ts.inside(i, r.end), list);
        // Each closer directly follows its opener in Punct, so adding one turns OpenSquare (14)
        // into CloseSquare (15); reordering the enum would break this. The closer is added even if
        // the input ended before one, so an unclosed block is written closed.
        push_punct(list, static_cast<Punct>(static_cast<int>(open) + 1));
        break;
      }
      case TokenType::CloseParen: push_punct(list, Punct::CloseParen); break;
      case TokenType::CloseSquare: push_punct(list, Punct::CloseSquare); break;
      case TokenType::CloseCurly: push_punct(list, Punct::CloseCurly); break;
      case TokenType::Function: list.push_back(function_item(ts, i, r.end)); break;
      // These leave no item behind, so a range holding one would lose it silently; callers must
      // rule them out first.
      case TokenType::BadString:
      case TokenType::BadUrl: break;
    }
  }
}

// ---- serialization ----

// What an item begins or ends with, as far as the next token could merge with it.
enum class Edge : std::uint8_t { None, Ident, Function, Url, AtKeyword, Hash, Number, Percentage, Dimension, Cdc, OpenParen, Delim };
// The two ends differ for items that close themselves: a function starts like an identifier but
// ends in ")", which merges with nothing, so its `last` is None. A default value stands for
// "nothing before" and asks for no separator.
struct Edges {
  Edge first = Edge::None;
  Edge last = Edge::None;
  // Meaningful only when an end is Edge::Delim.
  char32_t delim = 0;
  bool double_dash = false;  // the identifier "--", which a ">" after it would turn into "-->"
};

// Describes the text append_item will write, not the text that was read, so the two visitors have
// to change together. A UrlItem, for instance, counts as a function because it is written with a
// quoted string.
Edges edges_of(const TokenItem& item) {
  struct V {
    Edges operator()(const IdentItem& i) const { return {Edge::Ident, Edge::Ident, 0, i.text == "--"}; }
    Edges operator()(const StringItem&) const { return {}; }
    Edges operator()(const HashItem&) const { return {Edge::Hash, Edge::Hash}; }
    Edges operator()(const DelimItem& d) const { return {Edge::Delim, Edge::Delim, d.code_point}; }
    Edges operator()(const NumberItem&) const { return {Edge::Number, Edge::Number}; }
    Edges operator()(const PercentageItem&) const { return {Edge::Percentage, Edge::Percentage}; }
    Edges operator()(const DimensionItem&) const { return {Edge::Dimension, Edge::Dimension}; }
    Edges operator()(const PunctItem& p) const {
      if (p.kind == Punct::Cdc) return {Edge::Cdc, Edge::Cdc};
      // As a right neighbour "(" matters, because it would turn an identifier before it into a
      // function. As a left neighbour it merges with nothing.
      if (p.kind == Punct::OpenParen) return {Edge::OpenParen, Edge::None};
      return {};
    }
    Edges operator()(const AtKeywordItem&) const { return {Edge::AtKeyword, Edge::AtKeyword}; }
    Edges operator()(const ColorItem& c) const {
      // These tests have to match the form to_css picks for the same colour: a hash, a keyword or
      // a function.
      if (c.color.rgba8()) return {Edge::Hash, Edge::Hash};
      if (c.color.is_current_color() || c.color.system()) return {Edge::Ident, Edge::Ident};
      return {Edge::Function, Edge::None};
    }
    Edges operator()(const UrlItem&) const { return {Edge::Function, Edge::None}; }
    Edges operator()(const VarItem&) const { return {Edge::Function, Edge::None}; }
    Edges operator()(const EnvItem&) const { return {Edge::Function, Edge::None}; }
    Edges operator()(const FunctionItem&) const { return {Edge::Function, Edge::None}; }
    Edges operator()(const LengthItem&) const { return {Edge::Dimension, Edge::Dimension}; }
    Edges operator()(const AngleItem&) const { return {Edge::Dimension, Edge::Dimension}; }
    Edges operator()(const TimeItem&) const { return {Edge::Dimension, Edge::Dimension}; }
    Edges operator()(const ResolutionItem&) const { return {Edge::Dimension, Edge::Dimension}; }
  };
  return std::visit(V{}, item.value);
}

// Whether "/**/" must separate two items so that they re-tokenize apart.
bool needs_separator(const Edges& a, const Edges& b) {
  const Edge x = a.last;
  const Edge y = b.first;
  const bool y_identish = y == Edge::Ident || y == Edge::Function || y == Edge::Url;
  const bool y_numeric = y == Edge::Number || y == Edge::Percentage || y == Edge::Dimension;
  const bool y_minus = y == Edge::Delim && b.delim == '-';
  switch (x) {
    case Edge::Ident:
    case Edge::AtKeyword:
      // Examples: "a" and "5" would join to a5, "a" and "-->" would read as the identifier a-- and
      // ">", and "a" before "(" would become a function.
      return y_identish || y_minus || y_numeric || y == Edge::Cdc || y == Edge::OpenParen ||
             (a.double_dash && y == Edge::Delim && b.delim == '>');
    case Edge::Hash:
    case Edge::Dimension:
      // Like the row above but without "(": a parenthesis after 5px leaves the dimension as it is.
      return y_identish || y_minus || y_numeric || y == Edge::Cdc;
    case Edge::Number:
      // A "%" directly after a number would make it a percentage: 5 and % would read as 5%.
      return y_identish || y_numeric || (y == Edge::Delim && (b.delim == '%' || b.delim == '.'));
    case Edge::Delim:
      switch (a.delim) {
        case '#':
        // A hash name may begin with a digit, so "#" must also be kept from numbers. An at-keyword
        // must start like an identifier, so the "@" row leaves numbers out.
        case '-': return y_identish || y_minus || y_numeric;
        case '@': return y_identish || y_minus || y == Edge::Cdc;
        case '.':
        case '+': return y_numeric;
        // Together they would open a comment and swallow the text that follows.
        case '/': return y == Edge::Delim && b.delim == '*';
        case '~':
        case '^':
        case '$':
        case '*': return y == Edge::Delim && b.delim == '=';
        case '|': return y == Edge::Delim && (b.delim == '=' || b.delim == '|');
        // "<", "!" and the identifier "--" would join to "<!--"; breaking after "<" is enough to
        // prevent that.
        case '<': return y == Edge::Delim && b.delim == '!';
        default: return false;
      }
    default: return false;
  }
}

// A number token written back as the token it was, integer flag and sign included: "+5", "1.0" (not
// integer-typed), "-0" (written with its sign, so the sign flag reads back). `text` holds the digits.
void append_signed(std::string& out, std::string text, bool has_sign, bool negative) {
  // Digits of a negative value bring their own minus. `negative` matters where it was lost: -0 has
  // the integer 0, printed as "0", and gets its minus from the float's sign bit. `text` must not
  // be empty.
  if (has_sign && text[0] != '-') text.insert(text.begin(), negative ? '-' : '+');
  out += text;
}

void append_number_item(std::string& out, const NumberItem& v) {
  std::string text;
  // The integer value, unless it saturated: then the float holds the value as written more closely.
  if (v.int_value && static_cast<float>(*v.int_value) == v.value) {
    text = std::to_string(*v.int_value);
  } else {
    text = format_number(v.value);
    // 1e3 has an integral value but is not integer-typed; written as plain 1000 it would read back
    // as an integer.
    if (!v.int_value && std::isfinite(v.value) && std::floor(v.value) == v.value) text += ".0";
  }
  append_signed(out, std::move(text), v.has_sign, std::signbit(v.value));
}

// Shortest percentage text (without "%") whose value over 100 reads back as the same 32-bit fraction, saturated
// as the tokens store it; positional, so an integer-typed percentage stays integer-typed when read again.
std::string percent_text(float fraction) {
  std::string s;
  append_percentage(s, fraction);
  // Drops the "%", so that the caller can still add ".0" and a sign before writing its own.
  s.pop_back();
  return s;
}

void append_item(std::string& out, const TokenItem& item) {
  struct V {
    std::string& out;
    void operator()(const IdentItem& v) const { append_identifier(out, v.text); }
    void operator()(const StringItem& v) const { append_string(out, v.value); }
    void operator()(const HashItem& v) const {
      out.push_back('#');
      // The same value can come from either kind: "#\31 x" is an id and "#1x" is not, yet both
      // hold "1x". Escaping the leading digit only for the id keeps the flag when the text is read
      // again.
      if (v.is_id) append_identifier(out, v.value);
      else append_name(out, v.value);
    }
    void operator()(const DelimItem& v) const {
      append_utf8(out, v.code_point);
      // A lone backslash only arises before a newline; writing the newline keeps it a delimiter.
      if (v.code_point == '\\') out.push_back('\n');
    }
    void operator()(const NumberItem& v) const { append_number_item(out, v); }
    void operator()(const PercentageItem& v) const {
      std::string text;
      // Repeats the division done when the token was read, in double and then narrowed, so the two
      // compare equal unless the integer was saturated. For 50% that is 50 / 100.0 = 0.5.
      if (v.int_value && static_cast<float>(*v.int_value / 100.0) == v.unit_value) {
        text = std::to_string(*v.int_value);
      } else {
        // Integer-typed percentages only come here saturated, where the digits are integral anyway.
        text = percent_text(v.unit_value);
        if (!v.int_value && text.find('.') == std::string::npos) text += ".0";
      }
      append_signed(out, std::move(text), v.has_sign, std::signbit(v.unit_value));
      out.push_back('%');
    }
    void operator()(const DimensionItem& v) const {
      append_number(out, v.value);
      // The unit is decoded text and cannot be appended raw: a unit "e3" after 5 would read as the
      // exponent in 5e3.
      append_unit(out, v.unit);
    }
    void operator()(const PunctItem& v) const {
      // Indexed by the value of Punct, so the entries must stay in the order of that enum.
      static constexpr std::string_view kText[] = {" ",  ",",  ":",  ";", "~=", "|=", "^=", "$=", "*=",
                                                   "||", "<!--", "-->", "(", ")",  "[",  "]",  "{",  "}"};
      out += kText[static_cast<int>(v.kind)];
    }
    void operator()(const AtKeywordItem& v) const {
      out.push_back('@');
      append_identifier(out, v.name);
    }
    void operator()(const ColorItem& v) const { out += to_css(v.color); }
    void operator()(const UrlItem& v) const {
      out += "url(";
      // Written quoted whatever the source form was; function_item turns a url( holding one string
      // back into a UrlItem.
      append_string(out, v.url);
      out.push_back(')');
    }
    void operator()(const VarItem& v) const {
      out += "var(";
      append_identifier(out, v.name);
      if (v.fallback) {
        out.push_back(',');
        // An empty fallback is written as the bare comma, var(--a,), which reads back as present
        // and empty. The space before a longer one is trimmed on reading.
        if (!v.fallback->empty()) out.push_back(' ');
        append_css(out, *v.fallback);
      }
      out.push_back(')');
    }
    void operator()(const EnvItem& v) const {
      out += "env(";
      append_identifier(out, v.name);
      for (const auto i : v.indices) {
        // Keeps the index apart from the name and from the index before it; env(x 1 2) would
        // otherwise become env(x12).
        out.push_back(' ');
        out += std::to_string(i);
      }
      if (v.fallback) {
        out.push_back(',');
        if (!v.fallback->empty()) out.push_back(' ');
        append_css(out, *v.fallback);
      }
      out.push_back(')');
    }
    void operator()(const FunctionItem& v) const {
      append_identifier(out, v.name);
      out.push_back('(');
      append_css(out, v.args);
      out.push_back(')');
    }
    void operator()(const LengthItem& v) const {
      append_number(out, v.length.value);
      out += unit_name(v.length.unit);
    }
    void operator()(const AngleItem& v) const {
      append_number(out, v.value);
      out += unit_name(v.unit);
    }
    void operator()(const TimeItem& v) const {
      append_number(out, v.value);
      out += unit_name(v.unit);
    }
    void operator()(const ResolutionItem& v) const {
      append_number(out, v.value);
      out += unit_name(v.unit);
    }
  };
  std::visit(V{out}, item.value);
}

}  // namespace

// These comparisons are defined here because TokenItem is still incomplete where the header
// declares the three structs, and comparing a nested TokenList needs the full type.
bool VarItem::operator==(const VarItem& o) const { return name == o.name && fallback == o.fallback; }
bool EnvItem::operator==(const EnvItem& o) const {
  return name == o.name && indices == o.indices && fallback == o.fallback;
}
bool FunctionItem::operator==(const FunctionItem& o) const { return name == o.name && args == o.args; }

TokenList build_token_list(const TokenStream& ts, TokenRange r) {
  TokenList list;
  append_items(ts, r, list);
  return list;
}

bool has_var_or_env(const TokenStream& ts, TokenRange r) {
  // Visits every token instead of going from sibling to sibling, so the var() in calc(1px +
  // var(--x)) is found as well.
  for (std::uint32_t i = r.begin; i < r.end; ++i)
    if (ts[i].type == TokenType::Function && is_var_or_env(ts, i, r.end)) return true;
  return false;
}

void append_css(std::string& out, const TokenList& list) {
  // A nested list also starts with empty edges, which fits because a parenthesis, comma or space
  // has just been written before it.
  Edges prev;
  for (const TokenItem& item : list) {
    const Edges e = edges_of(item);
    if (needs_separator(prev, e)) out += "/**/";
    append_item(out, item);
    prev = e;
  }
}

std::string to_css(const TokenList& list) {
  std::string out;
  append_css(out, list);
  return out;
}

}  // namespace vellumdex::css

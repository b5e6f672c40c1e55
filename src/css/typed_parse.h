#pragma once
// The reading side shared by the property grammars (internal to the layer): a cursor over the component values of
// a declaration value, whitespace skipped, and readers of the common value types. Readers advance the cursor only
// when they succeed, so a grammar can try one reader after another at the same place. Nothing here allocates
// except what a value keeps (identifier and URL texts, calc() trees).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "css/color.h"
#include "css/length.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

class ValueCursor {
 public:
  ValueCursor(const TokenStream& ts, TokenRange r) : ts_(&ts), i_(r.begin), end_(r.end) { skip_whitespace(); }

  const TokenStream& stream() const { return *ts_; }
  bool done() const { return i_ >= end_; }
  const Token& token() const { return (*ts_)[i_]; }
  std::uint32_t position() const { return i_; }
  void restore(std::uint32_t position) { i_ = position; }
  std::uint32_t end() const { return end_; }

  // The component value at the cursor (a whole function or block for openers).
  TokenRange component() const { return {i_, ts_->next(i_, end_)}; }
  // The contents of the function or block at the cursor.
  TokenRange inside() const { return ts_->inside(i_, end_); }
  // The rest of the value from the cursor on.
  TokenRange rest() const { return {i_, end_}; }
  void advance() {
    i_ = ts_->next(i_, end_);
    skip_whitespace();
  }

  bool at(TokenType t) const { return !done() && token().type == t; }
  bool at_ident(std::string_view lower) const { return at(TokenType::Ident) && value_is(token(), lower); }
  bool at_function(std::string_view lower) const { return at(TokenType::Function) && value_is(token(), lower); }
  bool at_delim(char c) const { return !done() && token().is_delim(c); }

  bool consume_ident(std::string_view lower) {
    if (!at_ident(lower)) return false;
    advance();
    return true;
  }
  bool consume_delim(char c) {
    if (!at_delim(c)) return false;
    advance();
    return true;
  }
  bool consume_comma() {
    if (!at(TokenType::Comma)) return false;
    advance();
    return true;
  }

 private:
  void skip_whitespace() {
    while (i_ < end_ && (*ts_)[i_].type == TokenType::Whitespace) ++i_;
  }

  const TokenStream* ts_;
  std::uint32_t i_;
  std::uint32_t end_;
};

// Range of the numbers a reader accepts. Literal values outside it are refused; math functions are accepted as
// they are, since CSS clamps their results only when it computes them.
enum class ValueRange : std::uint8_t { All, NonNegative };

std::optional<LengthPercentage> read_length_percentage(ValueCursor& c, ValueRange range = ValueRange::All);
// A length only (no percentage); a unitless 0 reads as 0px.
std::optional<LengthPercentage> read_length(ValueCursor& c, ValueRange range = ValueRange::All);
std::optional<LengthPercentageOrAuto> read_length_percentage_or_auto(ValueCursor& c,
                                                                     ValueRange range = ValueRange::All);
std::optional<float> read_number(ValueCursor& c, ValueRange range = ValueRange::All);
// A number or a percentage, the percentage as a fraction (50% is 0.5).
std::optional<float> read_number_or_fraction(ValueCursor& c, ValueRange range = ValueRange::All);
// A percentage as a fraction.
std::optional<float> read_fraction(ValueCursor& c, ValueRange range = ValueRange::All);
std::optional<std::int32_t> read_integer(ValueCursor& c);
// An angle; `allow_zero` accepts a unitless 0 as 0deg where CSS allows it.
std::optional<Angle> read_angle(ValueCursor& c, bool allow_zero);
std::optional<CssColor> read_color(ValueCursor& c);
// url(x) or url("x"), the URL text.
std::optional<std::string> read_url(ValueCursor& c);
std::optional<std::string_view> read_string(ValueCursor& c);
// An identifier usable as a name: not a CSS-wide keyword, not "default", and none of `excluded` (lower case).
std::optional<std::string_view> read_custom_ident(ValueCursor& c, std::initializer_list<std::string_view> excluded = {});
// A <position>: one to four values; `allow_three` also takes the three-value background form.
std::optional<Position> read_position(ValueCursor& c, bool allow_three);

bool is_css_wide_keyword_text(std::string_view ident);

// Index of the token's identifier in a keyword list (lower case), ASCII case-insensitively; -1 when absent.
template <std::size_t N>
int keyword_index(const Token& t, const std::array<std::string_view, N>& names) {
  if (t.type != TokenType::Ident) return -1;
  for (std::size_t i = 0; i < N; ++i)
    if (value_is(t, names[i])) return static_cast<int>(i);
  return -1;
}

// Index of a function token's name in a list of names (lower case), ASCII case-insensitively; -1 when absent.
template <std::size_t N>
int function_index(const Token& t, const std::array<std::string_view, N>& names) {
  if (t.type != TokenType::Function) return -1;
  for (std::size_t i = 0; i < N; ++i)
    if (value_is(t, names[i])) return static_cast<int>(i);
  return -1;
}

// The keyword at the cursor as the enum whose values index `names`.
template <class E, std::size_t N>
std::optional<E> read_keyword(ValueCursor& c, const std::array<std::string_view, N>& names) {
  if (c.done()) return std::nullopt;
  const int k = keyword_index(c.token(), names);
  if (k < 0) return std::nullopt;
  c.advance();
  return static_cast<E>(k);
}

// A whole value that is one keyword of the list.
template <class E, std::size_t N>
std::optional<E> parse_single_keyword(const TokenStream& ts, TokenRange r, const std::array<std::string_view, N>& names) {
  ValueCursor c(ts, r);
  const auto v = read_keyword<E>(c, names);
  if (!v || !c.done()) return std::nullopt;
  return v;
}

// A whole value that is one keyword of the list, as a KeywordValue viewing the list's text.
template <std::size_t N>
std::optional<KeywordValue> parse_keyword_value(const TokenStream& ts, TokenRange r,
                                                const std::array<std::string_view, N>& names) {
  ValueCursor c(ts, r);
  if (c.done()) return std::nullopt;
  const int k = keyword_index(c.token(), names);
  if (k < 0) return std::nullopt;
  c.advance();
  if (!c.done()) return std::nullopt;
  return KeywordValue{names[static_cast<std::size_t>(k)]};
}

// Reads a whole value with `read`; nullopt when it fails or leaves tokens over.
template <class F>
auto parse_whole(const TokenStream& ts, TokenRange r, F&& read) -> decltype(read(std::declval<ValueCursor&>())) {
  ValueCursor c(ts, r);
  auto v = read(c);
  if (!v || !c.done()) return std::nullopt;
  return v;
}

// "none" (an empty list) or one or more functions read by `read_one` into `list.functions`.
template <class List, class F>
std::optional<List> parse_none_or_function_list(const TokenStream& ts, TokenRange r, F&& read_one) {
  ValueCursor c(ts, r);
  List list;
  if (c.consume_ident("none")) {
    if (!c.done()) return std::nullopt;
    return list;
  }
  while (!c.done()) {
    auto f = read_one(c);
    if (!f) return std::nullopt;
    list.functions.push_back(std::move(*f));
  }
  if (list.functions.empty()) return std::nullopt;
  return list;
}

// Reads one to four values and expands them to the four sides as CSS does.
template <class T, class F>
std::optional<Sides<T>> read_sides(ValueCursor& c, F&& read_one) {
  std::array<T, 4> v;
  int n = 0;
  while (n < 4 && !c.done()) {
    auto x = read_one(c);
    if (!x) break;
    v[static_cast<std::size_t>(n++)] = std::move(*x);
  }
  if (n == 0) return std::nullopt;
  if (n == 1) v[1] = v[0];
  if (n <= 2) v[2] = v[0];
  if (n <= 3) v[3] = v[1];
  return Sides<T>{std::move(v[0]), std::move(v[1]), std::move(v[2]), std::move(v[3])};
}

template <class T, class F>
std::optional<StartEnd<T>> read_start_end(ValueCursor& c, F&& read_one) {
  auto a = read_one(c);
  if (!a) return std::nullopt;
  if (c.done()) return StartEnd<T>{*a, *a};
  auto b = read_one(c);
  if (!b) return std::nullopt;
  return StartEnd<T>{std::move(*a), std::move(*b)};
}

// Name of an enum value in its keyword list.
template <class E, std::size_t N>
std::string_view keyword_text(E e, const std::array<std::string_view, N>& names) {
  const auto i = static_cast<std::size_t>(e);
  return i < N ? names[i] : std::string_view();
}

}  // namespace vellumdex::css

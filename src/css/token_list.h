#pragma once
// Token lists: the value of a declaration that was not read as a typed value, as a sequence of items. Raw tokens
// stay tokens (identifiers with their case, percentages as fractions, numbers with their integer flag); a few
// values are built into items of their own (var(), env(), url(), functions with their arguments, colours, lengths,
// angles, times, resolutions). Blocks are flattened: an opening item, the inside, a closing item.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "css/color.h"
#include "css/length.h"
#include "css/tokenizer.h"
#include "css/units.h"

namespace vellumdex::css {

struct TokenItem;
using TokenList = std::vector<TokenItem>;

// Identifier, with escapes decoded and case kept; named colours, currentcolor, transparent and --dashed names
// included.
struct IdentItem {
  std::string text;
  bool operator==(const IdentItem&) const = default;
};
struct StringItem {
  std::string value;
  bool operator==(const StringItem&) const = default;
};
// A hash that is not a hex colour.
struct HashItem {
  std::string value;
  bool is_id = false;  // the name would start an identifier
  bool operator==(const HashItem&) const = default;
};
struct DelimItem {
  char32_t code_point = 0;
  bool operator==(const DelimItem&) const = default;
};
struct NumberItem {
  float value = 0;
  std::optional<std::int32_t> int_value;  // written as an integer (saturated to 32 bits)
  bool has_sign = false;
  bool operator==(const NumberItem&) const = default;
};
struct PercentageItem {
  float unit_value = 0;  // the fraction: 50% is 0.5
  std::optional<std::int32_t> int_value;
  bool has_sign = false;
  bool operator==(const PercentageItem&) const = default;
};
// A dimension whose unit is not a length, angle, time or resolution unit (fr, hz ...).
struct DimensionItem {
  float value = 0;
  std::string unit;  // as written
  bool operator==(const DimensionItem&) const = default;
};
enum class Punct : std::uint8_t {
  WhiteSpace,  // one run of whitespace
  Comma,
  Colon,
  Semicolon,
  IncludeMatch,
  DashMatch,
  PrefixMatch,
  SuffixMatch,
  SubstringMatch,
  Column,
  Cdo,
  Cdc,
  OpenParen,
  CloseParen,
  OpenSquare,
  CloseSquare,
  OpenCurly,
  CloseCurly,
};
struct PunctItem {
  Punct kind = Punct::WhiteSpace;
  bool operator==(const PunctItem&) const = default;
};
struct AtKeywordItem {
  std::string name;
  bool operator==(const AtKeywordItem&) const = default;
};
struct ColorItem {
  CssColor color;
  bool operator==(const ColorItem&) const = default;
};
struct UrlItem {
  std::string url;
  bool operator==(const UrlItem&) const = default;
};
// var(--name[, fallback]); the fallback is trimmed of whitespace and may be present but empty.
struct VarItem {
  std::string name;  // with its "--", case kept
  std::optional<TokenList> fallback;
  bool operator==(const VarItem&) const;
};
// env(name [indices][, fallback]).
struct EnvItem {
  std::string name;
  std::vector<std::int32_t> indices;
  std::optional<TokenList> fallback;
  bool operator==(const EnvItem&) const;
};
// Any other function, including var() and env() that are not well formed and colour functions holding var().
struct FunctionItem {
  std::string name;  // as written
  TokenList args;
  bool operator==(const FunctionItem&) const;
};
struct LengthItem {
  Length length;  // unit lower-cased by its enum
  bool operator==(const LengthItem&) const = default;
};
struct AngleItem {
  float value = 0;
  AngleUnit unit = AngleUnit::Deg;
  bool operator==(const AngleItem&) const = default;
};
struct TimeItem {
  float value = 0;
  TimeUnit unit = TimeUnit::S;
  bool operator==(const TimeItem&) const = default;
};
struct ResolutionItem {
  float value = 0;
  ResolutionUnit unit = ResolutionUnit::Dppx;
  bool operator==(const ResolutionItem&) const = default;
};

struct TokenItem {
  using Value = std::variant<IdentItem, StringItem, HashItem, DelimItem, NumberItem, PercentageItem, DimensionItem,
                             PunctItem, AtKeywordItem, ColorItem, UrlItem, VarItem, EnvItem, FunctionItem,
                             LengthItem, AngleItem, TimeItem, ResolutionItem>;
  Value value;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  bool is_whitespace() const {
    const auto* p = get<PunctItem>();
    return p && p->kind == Punct::WhiteSpace;
  }
  bool operator==(const TokenItem&) const = default;
};

// Items of a range of tokens (the caller has checked it holds no bad strings, bad URLs or stray closers).
TokenList build_token_list(const TokenStream& ts, TokenRange r);

// True when the range holds a well-formed var() or env() at any depth.
bool has_var_or_env(const TokenStream& ts, TokenRange r);

// CSS text that reads back as the same items.
std::string to_css(const TokenList& list);
void append_css(std::string& out, const TokenList& list);

}  // namespace vellumdex::css

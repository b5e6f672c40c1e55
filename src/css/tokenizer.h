#pragma once
// The CSS tokenizer: text in, one flat vector of tokens out. Comments are dropped, whitespace runs are one token,
// and every opening token (a function, "(", "[", "{") knows the index of its closing token, so component values,
// blocks and functions are index ranges over the vector and no later step needs a tree of its own.
#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::css {

enum class TokenType : std::uint8_t {
  Ident,
  Function,   // name( : value is the name; opens a block closed by ")"
  AtKeyword,  // value is the name without "@"
  Hash,       // value is the name without "#"; flag kHashId when it would start an identifier
  String,     // value is the decoded content
  BadString,
  Url,        // unquoted url( ... ); value is the decoded URL
  BadUrl,
  Delim,      // value is the one code point, as UTF-8
  Number,
  Percentage,
  Dimension,  // value is the unit
  Whitespace,
  Cdo,  // <!--
  Cdc,  // -->
  Colon,
  Semicolon,
  Comma,
  OpenSquare,
  CloseSquare,
  OpenParen,
  CloseParen,
  OpenCurly,
  CloseCurly,
  IncludeMatch,    // ~=
  DashMatch,       // |=
  PrefixMatch,     // ^=
  SuffixMatch,     // $=
  SubstringMatch,  // *=
  Column,          // ||
};

// Token flags.
inline constexpr std::uint8_t kHashId = 1;        // hash token whose name would start an identifier
inline constexpr std::uint8_t kIntegerType = 2;   // number-like token written without fraction or exponent
inline constexpr std::uint8_t kHasSign = 4;       // number-like token written with a leading "+" or "-"
inline constexpr std::uint8_t kUnterminated = 8;  // string or URL cut off by the end of the input

inline constexpr std::uint32_t kNoToken = 0xFFFFFFFFu;

struct Token {
  TokenType type = TokenType::Delim;
  std::uint8_t flags = 0;
  // Byte span of the token in the tokenizer's text (see TokenStream::source()).
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  // Openers: index of the matching closing token, or the stream size when the input ended first.
  // Closers: index of the matching opener, or kNoToken when nothing opened them (a stray closer).
  // Numbers, percentages and dimensions: byte length of the number as written (its "representation").
  std::uint32_t aux = 0;
  double number = 0.0;
  // Decoded text (see TokenType); views the stream's text or its store of decoded escapes.
  std::string_view value;

  bool is(TokenType t) const { return type == t; }
  bool is_delim(char c) const { return type == TokenType::Delim && value.size() == 1 && value[0] == c; }
  bool is_opener() const {
    return type == TokenType::Function || type == TokenType::OpenParen || type == TokenType::OpenSquare ||
           type == TokenType::OpenCurly;
  }
  bool is_closer() const {
    return type == TokenType::CloseParen || type == TokenType::CloseSquare || type == TokenType::CloseCurly;
  }
  bool integer_type() const { return (flags & kIntegerType) != 0; }
};

// A half-open range of token indices.
struct TokenRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  bool empty() const { return begin >= end; }
  std::uint32_t size() const { return end > begin ? end - begin : 0; }
};

class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(TokenStream&&) = default;
  TokenStream& operator=(TokenStream&&) = default;
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // The text the tokens refer to: the stream's own copy of the caller's text, normalized.
  std::string_view source() const { return source_; }
  const std::vector<Token>& tokens() const { return tokens_; }
  const Token& operator[](std::uint32_t i) const { return tokens_[i]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(tokens_.size()); }
  TokenRange all() const { return {0, size()}; }

  // True when blocks nest deeper than kMaxBlockDepth: callers reject the text.
  bool too_deep() const { return too_deep_; }
  // True when the text is larger than kMaxInputBytes (it was not tokenized): callers reject it.
  bool too_large() const { return too_large_; }
  bool over_limits() const { return too_deep_ || too_large_; }
  // Whether the range holds an opener nested past kMaxBlockDepth: a reader that recovers from errors drops the
  // item holding it instead of the whole text.
  bool too_deep_within(TokenRange r) const;

  // Index just past the component value starting at `i` (a whole block or function for openers), never past `end`.
  std::uint32_t next(std::uint32_t i, std::uint32_t end) const {
    const Token& t = tokens_[i];
    if (!t.is_opener()) return i + 1;
    return t.aux < end ? t.aux + 1 : end;
  }
  // Contents of the block or function opened at `i`, clipped to `end`.
  TokenRange inside(std::uint32_t i, std::uint32_t end) const {
    const std::uint32_t close = tokens_[i].aux;
    return {i + 1, close < end ? close : end};
  }
  // Whether the block or function opened at `i` has its closing token (false when the end of the input closed it).
  bool closed(std::uint32_t i) const { return tokens_[i].aux < tokens_.size(); }

  // Index of the first non-whitespace token in [i, end), or end.
  std::uint32_t skip_ws(std::uint32_t i, std::uint32_t end) const {
    while (i < end && tokens_[i].type == TokenType::Whitespace) ++i;
    return i;
  }
  // The range with whitespace removed from both ends.
  // Whitespace at the end of a block that the end of the input closed stays: it is the block's content, not the
  // range's end (a lone backslash before a line break keeps the break that makes it a delimiter).
  TokenRange trim(TokenRange r) const {
    r.begin = skip_ws(r.begin, r.end);
    while (r.end > r.begin && tokens_[r.end - 1].type == TokenType::Whitespace &&
           !in_block_left_open(r.begin, r.end - 1))
      --r.end;
    return r;
  }
  // Whether token `k` lies inside a block opened at `begin` or after it that the end of the input closed.
  bool in_block_left_open(std::uint32_t begin, std::uint32_t k) const {
    if (unclosed_openers_.empty()) return false;
    const auto it = std::lower_bound(unclosed_openers_.begin(), unclosed_openers_.end(), begin);
    return it != unclosed_openers_.end() && *it < k;
  }
  // Source text covered by the tokens of the range (comments inside it included).
  std::string_view text_of(TokenRange r) const;
  // Representation of a number-like token as written ("+.5e3").
  std::string_view number_text(const Token& t) const { return source_.substr(t.offset, t.aux); }

  // 1-based line and column (in code points) of a byte offset of source().
  void line_column(std::uint32_t offset, std::uint32_t& line, std::uint32_t& column) const;

 private:
  friend TokenStream tokenize(std::string_view text);
  friend class Tokenizer;

  std::unique_ptr<std::string> text_;
  std::string_view source_;
  std::vector<Token> tokens_;
  std::forward_list<std::string> decoded_;  // nodes never move, so views into them stay valid
  bool too_deep_ = false;
  bool too_large_ = false;
  std::vector<std::uint32_t> too_deep_openers_;  // indices of the openers past the cap, ascending
  std::vector<std::uint32_t> unclosed_openers_;  // indices of the openers the end of the input closed, ascending
};

// Tokenizes CSS text (any bytes: it is normalized first). Never fails; see TokenStream::over_limits().
TokenStream tokenize(std::string_view text);

// True when the token's value equals `lower` ignoring ASCII case (`lower` must be lower case).
bool value_is(const Token& t, std::string_view lower);
bool equals_ignore_ascii_case(std::string_view a, std::string_view lower);
std::string ascii_lower(std::string_view s);

}  // namespace vellumdex::css

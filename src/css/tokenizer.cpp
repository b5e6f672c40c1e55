/*
 * Splits CSS text into a flat vector of tokens in one forward pass and answers questions about
 * their nesting, text and position. tokenize normalizes the input and stores it in the stream; the
 * Tokenizer then skips comments, picks a reader by the first byte, and each reader moves pos_ past
 * the token before emit records it. Token values are views into the stored text, or into strings
 * the stream keeps when escapes had to be decoded. Brackets are paired in the same pass through a
 * stack of open blocks. The scan relies on normalization: newline is the only line break, and the
 * text is valid UTF-8 without NUL.
 */
#include "css/tokenizer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "css/limits.h"
#include "css/number.h"
#include "css/text_input.h"

namespace vellumdex::css {
namespace {

// Bits rather than exclusive kinds: "a" is a hex digit, an identifier start and an identifier
// character, 4 + 8 + 16 = 28.
enum : std::uint8_t {
  kWs = 1,
  kDigit = 2,
  kHex = 4,
  kIdentStart = 8,
  kIdentChar = 16,
  kNonPrintable = 32,
};

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t v = 0;
    // CR and FF need no entry because normalization has already turned them into newlines.
    if (c == ' ' || c == '\t' || c == '\n') v |= kWs;
    if (c >= '0' && c <= '9') v |= kDigit | kHex | kIdentChar;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) v |= kHex;
    // All bytes from 0x80 up count as identifier bytes, so names outside ASCII are scanned byte by
    // byte without decoding.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80) v |= kIdentStart | kIdentChar;
    if (c == '-') v |= kIdentChar;
    if ((c >= 0 && c <= 8) || c == 0x0B || (c >= 0x0E && c <= 0x1F) || c == 0x7F) v |= kNonPrintable;
    t[static_cast<std::size_t>(c)] = v;
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> kClass = make_classes();

inline bool has(unsigned char c, std::uint8_t bit) { return (kClass[c] & bit) != 0; }

// The caller must have checked kHex: any other byte would be treated as an upper-case letter.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

// Writes straight into the stream's members. `src` must be the text the stream itself owns,
// because the values of the tokens point into it.
class Tokenizer {
 public:
  Tokenizer(TokenStream& out, std::string_view src) : out_(out), s_(src) {}

  void run() {
    // Real stylesheets average 2.5 to 4 bytes per token; reserving for 2 avoids regrowing the vector, and the
    // pages of an over-reservation are never touched.
    out_.tokens_.reserve(s_.size() / 2 + 8);
    while (true) {
      consume_comments();
      // Tested after the comments are skipped, so that input ending in a comment does not reach
      // consume_token with nothing left to read.
      if (pos_ >= s_.size()) break;
      consume_token();
    }
    // Openers left open are closed by the end of the input.
    for (const std::uint32_t i : stack_) out_.tokens_[i].aux = static_cast<std::uint32_t>(out_.tokens_.size());
    out_.unclosed_openers_ = stack_;
  }

 private:
  // Reading past the end gives 0, which lets lookahead go without bounds checks. The text itself
  // holds no NUL, and 0 is neither whitespace, digit nor identifier byte.
  unsigned char at(std::size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }
  unsigned char peek(std::size_t k = 0) const { return at(pos_ + k); }
  bool eof(std::size_t k = 0) const { return pos_ + k >= s_.size(); }

  // A backslash as the very last byte counts as an escape, since at() gives 0 there and not a
  // newline; consume_escape then produces U+FFFD.
  bool valid_escape_at(std::size_t i) const { return i < s_.size() && s_[i] == '\\' && at(i + 1) != '\n'; }
  bool starts_ident_at(std::size_t i) const {
    const unsigned char c = at(i);
    if (c == '-') {
      const unsigned char c2 = at(i + 1);
      // "-a", "--" and a dash before an escape start an identifier; "-5" and a lone "-" do not.
      return (i + 1 < s_.size() && has(c2, kIdentStart)) || c2 == '-' || valid_escape_at(i + 1);
    }
    if (i < s_.size() && has(c, kIdentStart)) return true;
    return valid_escape_at(i);
  }
  bool starts_number_at(std::size_t i) const {
    const unsigned char c = at(i);
    if (c == '+' || c == '-') {
      const unsigned char c2 = at(i + 1);
      // At most three bytes are needed: "+.5" starts a number, "+." does not.
      return has(c2, kDigit) || (c2 == '.' && has(at(i + 2), kDigit));
    }
    if (c == '.') return has(at(i + 1), kDigit);
    return has(c, kDigit);
  }

  void consume_comments() {
    while (pos_ + 1 < s_.size() && s_[pos_] == '/' && s_[pos_ + 1] == '*') {
      const auto end = s_.find("*/", pos_ + 2);
      pos_ = end == std::string_view::npos ? s_.size() : end + 2;
    }
  }

  // Call it once pos_ is past the token, because the length is measured from there. The reference
  // lasts only until the next emit, which may regrow the vector.
  Token& emit(TokenType type, std::size_t start) {
    Token& t = out_.tokens_.emplace_back();
    t.type = type;
    t.offset = static_cast<std::uint32_t>(start);
    t.length = static_cast<std::uint32_t>(pos_ - start);
    return t;
  }

  // `counted` false: the block is url( followed by a string, which serializers write for a URL token (one that
  // opens no block); it passes the depth cap by one level, so that a URL read at the deepest level allowed reads
  // back from its written text. Blocks inside it count it as any other.
  void open(Token& t, bool counted = true) {
    // Takes the last token as the opener, so open must come right after its emit.
    stack_.push_back(static_cast<std::uint32_t>(out_.tokens_.size() - 1));
    if (stack_.size() > kMaxBlockDepth + (counted ? 0 : 1)) {
      out_.too_deep_ = true;
      // Token indices only grow, so this list stays sorted, which the binary search in
      // too_deep_within needs.
      out_.too_deep_openers_.push_back(stack_.back());
    }
    t.aux = kNoToken;
  }
  // Two kinds are accepted because ")" ends both a plain parenthesis and a function; the other
  // closers pass the same kind twice.
  void close(TokenType opener_kind, TokenType opener_alt) {
    Token& t = out_.tokens_.back();
    t.aux = kNoToken;
    if (stack_.empty()) return;
    // Only the innermost block is looked at: in "([)" the ")" meets "[" and stays stray, and both
    // blocks remain open.
    const std::uint32_t top = stack_.back();
    const TokenType k = out_.tokens_[top].type;
    if (k != opener_kind && k != opener_alt) return;  // a stray closer: kept as a plain token
    stack_.pop_back();
    const auto self = static_cast<std::uint32_t>(out_.tokens_.size() - 1);
    // Opener and closer now point at each other, so either end of a block leads to the other.
    out_.tokens_[top].aux = self;
    t.aux = top;
  }

  // The view must outlive later calls, so decoded_ has to be a container whose elements stay put
  // when more are added. That matters even for short strings, whose characters may lie inside the
  // string object itself.
  std::string_view store(std::string&& s) {
    out_.decoded_.push_front(std::move(s));
    return out_.decoded_.front();
  }

  // Consumes an escape (the backslash is at pos_) and appends the code point.
  void consume_escape(std::string& buf) {
    ++pos_;  // backslash
    if (eof()) {
      buf.append("\xEF\xBF\xBD");
      return;
    }
    if (has(peek(), kHex)) {
      std::uint32_t v = 0;
      int n = 0;
      // Six digits at most, so v stays within 0xFFFFFF and cannot overflow.
      while (n < 6 && has(peek(), kHex) && !eof()) {
        v = v * 16 + static_cast<std::uint32_t>(hex_value(peek()));
        ++pos_;
        ++n;
      }
      // One whitespace after the digits belongs to the escape: "\26 B" is "&B", whereas "\26B" is
      // the single code point U+026B.
      if (!eof() && has(peek(), kWs)) ++pos_;
      // Zero, surrogates and values above the Unicode range are not scalar values that may be
      // stored, so they become U+FFFD before append_utf8 sees them.
      if (v == 0 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) v = 0xFFFD;
      append_utf8(buf, static_cast<char32_t>(v));
      return;
    }
    const std::size_t start = pos_;
    // Called only to move pos_ over the whole code point; its bytes are then copied unchanged.
    decode_utf8(s_, pos_);
    buf.append(s_.substr(start, pos_ - start));
  }

  // Consumes an identifier sequence starting at pos_ and returns its decoded value.
  std::string_view consume_ident_sequence() {
    const std::size_t start = pos_;
    while (!eof() && has(peek(), kIdentChar)) ++pos_;
    // The common case has no escape and returns a view without copying. Otherwise the loop below
    // alternates between plain runs and escapes, collecting the decoded name in a buffer.
    if (!valid_escape_at(pos_)) return s_.substr(start, pos_ - start);
    std::string buf(s_.substr(start, pos_ - start));
    while (true) {
      if (!eof() && has(peek(), kIdentChar)) {
        const std::size_t run = pos_;
        while (!eof() && has(peek(), kIdentChar)) ++pos_;
        buf.append(s_.substr(run, pos_ - run));
      } else if (valid_escape_at(pos_)) {
        consume_escape(buf);
      } else {
        break;
      }
    }
    return store(std::move(buf));
  }

  // Only moves pos_ and sets the flags; consume_numeric computes the value from the text passed
  // over.
  void consume_number(std::uint8_t& flags) {
    flags = kIntegerType;
    if (peek() == '+' || peek() == '-') {
      flags |= kHasSign;
      ++pos_;
    }
    while (has(peek(), kDigit) && !eof()) ++pos_;
    // A point counts only with a digit after it: "1." is the number 1 followed by a delimiter.
    if (peek() == '.' && has(peek(1), kDigit)) {
      flags &= static_cast<std::uint8_t>(~kIntegerType);
      pos_ += 1;
      while (has(peek(), kDigit) && !eof()) ++pos_;
    }
    const unsigned char e = peek();
    if (e == 'e' || e == 'E') {
      const unsigned char c1 = peek(1);
      const bool signed_exp = (c1 == '+' || c1 == '-') && has(peek(2), kDigit);
      // Without a digit after it, or after its sign, the "e" begins a unit: 1e3 is a number, 1em a
      // dimension.
      if (signed_exp || has(c1, kDigit)) {
        flags &= static_cast<std::uint8_t>(~kIntegerType);
        pos_ += signed_exp ? 2 : 1;
        while (has(peek(), kDigit) && !eof()) ++pos_;
      }
    }
  }

  void consume_numeric(std::size_t start) {
    std::uint8_t flags = 0;
    consume_number(flags);
    // Measured before a unit or "%" is consumed, so it covers the digits alone: for "12px" it is 2
    // while the token's length is 4. Numeric tokens keep it in aux, where brackets keep their
    // partner.
    const std::size_t repr_len = pos_ - start;
    const double value = css_number_value(s_.substr(start, repr_len));
    TokenType type = TokenType::Number;
    std::string_view unit;
    if (starts_ident_at(pos_)) {
      unit = consume_ident_sequence();
      type = TokenType::Dimension;
    } else if (peek() == '%' && !eof()) {
      ++pos_;
      type = TokenType::Percentage;
    }
    Token& t = emit(type, start);
    t.flags = flags;
    t.number = value;
    t.aux = static_cast<std::uint32_t>(repr_len);
    t.value = unit;
  }

  void consume_string(std::size_t start, char quote) {
    ++pos_;
    const std::size_t body = pos_;
    // Fast path: no escapes before the closing quote.
    while (!eof()) {
      const char c = s_[pos_];
      if (c == quote) {
        const std::string_view v = s_.substr(body, pos_ - body);
        ++pos_;
        emit(TokenType::String, start).value = v;
        return;
      }
      if (c == '\n') {
        // The newline is not consumed, so it becomes a whitespace token after the bad string.
        emit(TokenType::BadString, start);
        return;
      }
      if (c == '\\') break;
      ++pos_;
    }
    if (eof()) {
      Token& t = emit(TokenType::String, start);
      t.value = s_.substr(body);
      t.flags = kUnterminated;
      return;
    }
    // An escape ends the fast path: what was read so far is copied, and the loop below carries on
    // from the backslash.
    std::string buf(s_.substr(body, pos_ - body));
    while (true) {
      if (eof()) {
        Token& t = emit(TokenType::String, start);
        t.value = store(std::move(buf));
        t.flags = kUnterminated;
        return;
      }
      const char c = s_[pos_];
      if (c == quote) {
        ++pos_;
        emit(TokenType::String, start).value = store(std::move(buf));
        return;
      }
      if (c == '\n') {
        emit(TokenType::BadString, start);
        return;
      }
      if (c == '\\') {
        // A final backslash adds nothing to the string. It is handled here because consume_escape
        // would append U+FFFD.
        if (eof(1)) {
          ++pos_;
          continue;
        }
        // A backslash before a newline continues the string on the next line, and neither
        // character becomes part of the value.
        if (peek(1) == '\n') {
          pos_ += 2;
          continue;
        }
        consume_escape(buf);
        continue;
      }
      buf.push_back(c);
      ++pos_;
    }
  }

  void consume_bad_url_remnants() {
    while (!eof()) {
      if (peek() == ')') {
        ++pos_;
        return;
      }
      // Escapes are consumed whole so that the ")" in "\)" does not end the bad URL; the decoded
      // text is thrown away.
      if (valid_escape_at(pos_)) {
        std::string sink;
        consume_escape(sink);
        continue;
      }
      ++pos_;
    }
  }

  // pos_ is just after "url(" and the whitespace after it.
  void consume_url(std::size_t start) {
    while (!eof() && has(peek(), kWs)) ++pos_;
    const std::size_t body = pos_;
    std::string buf;
    bool escaped = false;
    // End of the last URL character, so that whitespace before ")" stays out of the value: "url(a
    // )" gives "a". Used only while no escape has been met.
    std::size_t plain_end = body;
    while (true) {
      if (eof()) {
        Token& t = emit(TokenType::Url, start);
        t.value = escaped ? store(std::move(buf)) : s_.substr(body, plain_end - body);
        t.flags = kUnterminated;
        return;
      }
      const unsigned char c = peek();
      if (c == ')') {
        ++pos_;
        emit(TokenType::Url, start).value = escaped ? store(std::move(buf)) : s_.substr(body, plain_end - body);
        return;
      }
      // Whitespace may only be followed by ")" or the end, both of which the top of the loop
      // handles. Anything else, as in "url(a b)", makes the URL bad.
      if (has(c, kWs)) {
        while (!eof() && has(peek(), kWs)) ++pos_;
        if (eof()) continue;
        if (peek() == ')') continue;
        consume_bad_url_remnants();
        emit(TokenType::BadUrl, start);
        return;
      }
      if (c == '"' || c == '\'' || c == '(' || has(c, kNonPrintable)) {
        consume_bad_url_remnants();
        emit(TokenType::BadUrl, start);
        return;
      }
      if (c == '\\') {
        if (!valid_escape_at(pos_)) {
          consume_bad_url_remnants();
          emit(TokenType::BadUrl, start);
          return;
        }
        // The first escape moves the plain part into the buffer; from then on every character has
        // to be added there too.
        if (!escaped) {
          buf.assign(s_.substr(body, pos_ - body));
          escaped = true;
        }
        consume_escape(buf);
        continue;
      }
      if (escaped) buf.push_back(static_cast<char>(c));
      ++pos_;
      plain_end = pos_;
    }
  }

  void consume_ident_like(std::size_t start) {
    const std::string_view name = consume_ident_sequence();
    if (peek() == '(' && !eof()) {
      // Compares the decoded name, so a spelling with escapes such as "\75rl(" is recognised too.
      if (name.size() == 3 && equals_ignore_ascii_case(name, "url")) {
        ++pos_;
        while (has(peek(), kWs) && has(peek(1), kWs) && !eof(1)) ++pos_;
        // The loop above leaves at most one whitespace character, so two bytes show whether a
        // quote follows. With a quote, that character becomes a token of its own inside the block.
        const unsigned char c0 = peek();
        const unsigned char c1 = peek(1);
        const bool quote_next = (c0 == '"' || c0 == '\'') ||
                                (has(c0, kWs) && !eof() && (c1 == '"' || c1 == '\''));
        // An unquoted URL, closing parenthesis included, is a single token and opens no block.
        if (!quote_next) {
          consume_url(start);
          return;
        }
        Token& t = emit(TokenType::Function, start);
        t.value = name;
        open(t, /*counted=*/false);
        return;
      }
      ++pos_;
      Token& t = emit(TokenType::Function, start);
      t.value = name;
      open(t);
      return;
    }
    emit(TokenType::Ident, start).value = name;
  }

  // The value keeps the source bytes of the character, from which the token list decodes its code
  // point.
  void delim(std::size_t start) {
    decode_utf8(s_, pos_);
    emit(TokenType::Delim, start).value = s_.substr(start, pos_ - start);
  }

  void simple(std::size_t start, TokenType type, std::size_t len) {
    pos_ += len;
    emit(type, start);
  }

  void consume_token() {
    const std::size_t start = pos_;
    const unsigned char c = peek();
    if (has(c, kWs)) {
      while (!eof() && has(peek(), kWs)) ++pos_;
      auto& toks = out_.tokens_;
      if (!toks.empty() && toks.back().type == TokenType::Whitespace) {
        // Only comments can separate two whitespace runs: they form one run.
        toks.back().length = static_cast<std::uint32_t>(pos_ - toks.back().offset);
        return;
      }
      emit(TokenType::Whitespace, start);
      return;
    }
    switch (c) {
      case '"':
      case '\'':
        consume_string(start, static_cast<char>(c));
        return;
      case '#':
        // One identifier character is enough, so "#1x" is a hash too; the flag tells whether the
        // name could also stand as an identifier.
        if ((!eof(1) && has(peek(1), kIdentChar)) || valid_escape_at(pos_ + 1)) {
          const bool id = starts_ident_at(pos_ + 1);
          ++pos_;
          const std::string_view name = consume_ident_sequence();
          Token& t = emit(TokenType::Hash, start);
          t.value = name;
          t.flags = id ? kHashId : 0;
          return;
        }
        delim(start);
        return;
      case '(': {
        ++pos_;
        open(emit(TokenType::OpenParen, start));
        return;
      }
      case ')':
        simple(start, TokenType::CloseParen, 1);
        close(TokenType::OpenParen, TokenType::Function);
        return;
      case '[': {
        ++pos_;
        open(emit(TokenType::OpenSquare, start));
        return;
      }
      case ']':
        simple(start, TokenType::CloseSquare, 1);
        close(TokenType::OpenSquare, TokenType::OpenSquare);
        return;
      case '{': {
        ++pos_;
        open(emit(TokenType::OpenCurly, start));
        return;
      }
      case '}':
        simple(start, TokenType::CloseCurly, 1);
        close(TokenType::OpenCurly, TokenType::OpenCurly);
        return;
      case ',':
        simple(start, TokenType::Comma, 1);
        return;
      case ':':
        simple(start, TokenType::Colon, 1);
        return;
      case ';':
        simple(start, TokenType::Semicolon, 1);
        return;
      case '+':
      case '.':
        if (starts_number_at(pos_)) {
          consume_numeric(start);
          return;
        }
        delim(start);
        return;
      case '-':
        if (starts_number_at(pos_)) {
          consume_numeric(start);
          return;
        }
        // Has to come before the identifier test: "--" starts an identifier, so "-->" would
        // otherwise be read as "--" and ">".
        if (peek(1) == '-' && peek(2) == '>') {
          simple(start, TokenType::Cdc, 3);
          return;
        }
        if (starts_ident_at(pos_)) {
          consume_ident_like(start);
          return;
        }
        delim(start);
        return;
      case '<':
        if (peek(1) == '!' && peek(2) == '-' && peek(3) == '-') {
          simple(start, TokenType::Cdo, 4);
          return;
        }
        delim(start);
        return;
      case '@':
        if (starts_ident_at(pos_ + 1)) {
          ++pos_;
          const std::string_view name = consume_ident_sequence();
          emit(TokenType::AtKeyword, start).value = name;
          return;
        }
        delim(start);
        return;
      case '\\':
        if (valid_escape_at(pos_)) {
          consume_ident_like(start);
          return;
        }
        // Reached only when a newline follows, since every other backslash starts an escape.
        delim(start);
        return;
      case '~':
        if (peek(1) == '=') return simple(start, TokenType::IncludeMatch, 2);
        delim(start);
        return;
      case '|':
        if (peek(1) == '=') return simple(start, TokenType::DashMatch, 2);
        // Without this test "||" would give two delimiters instead of one column token.
        if (peek(1) == '|') return simple(start, TokenType::Column, 2);
        delim(start);
        return;
      case '^':
        if (peek(1) == '=') return simple(start, TokenType::PrefixMatch, 2);
        delim(start);
        return;
      case '$':
        if (peek(1) == '=') return simple(start, TokenType::SuffixMatch, 2);
        delim(start);
        return;
      case '*':
        if (peek(1) == '=') return simple(start, TokenType::SubstringMatch, 2);
        delim(start);
        return;
      default:
        break;
    }
    if (has(c, kDigit)) {
      consume_numeric(start);
      return;
    }
    if (has(c, kIdentStart)) {
      consume_ident_like(start);
      return;
    }
    // What remains is ASCII with no role of its own here, such as "!", "%" or ">".
    delim(start);
  }

  TokenStream& out_;
  std::string_view s_;
  // Byte offset of the next unread character; the readers only ever move it forward.
  std::size_t pos_ = 0;
  // Token indices of the blocks still open, innermost last.
  std::vector<std::uint32_t> stack_;
};

TokenStream tokenize(std::string_view text) {
  TokenStream ts;
  if (text.size() > kMaxInputBytes) {
    // Oversized input gives a stream with no tokens and this flag set, so the flag is what tells
    // it apart from empty input.
    ts.too_large_ = true;
    ts.text_ = std::make_unique<std::string>();
    ts.source_ = *ts.text_;
    return ts;
  }
  // The stream owns its text, so tokens stay valid however long the caller keeps the stream.
  if (auto normalized = normalize_css_text(text)) {
    ts.text_ = std::make_unique<std::string>(std::move(*normalized));
  } else {
    ts.text_ = std::make_unique<std::string>(text);
  }
  // The view refers to a string held by pointer, so moving the stream moves only the pointer and
  // leaves the characters, and all views into them, in place.
  ts.source_ = *ts.text_;
  Tokenizer(ts, ts.source_).run();
  return ts;
}

bool TokenStream::too_deep_within(TokenRange r) const {
  // Finds the first too-deep opener at or after the start of the range; the range is affected if
  // that one lies before its end.
  const auto it = std::lower_bound(too_deep_openers_.begin(), too_deep_openers_.end(), r.begin);
  return it != too_deep_openers_.end() && *it < r.end;
}

std::string_view TokenStream::text_of(TokenRange r) const {
  if (r.empty()) return {};
  const Token& first = tokens_[r.begin];
  const Token& last = tokens_[r.end - 1];
  // Cuts the source from the start of the first token to the end of the last, so comments between
  // them are included.
  return source_.substr(first.offset, last.offset + last.length - first.offset);
}

void TokenStream::line_column(std::uint32_t offset, std::uint32_t& line, std::uint32_t& column) const {
  line = 1;
  column = 1;
  // Offsets beyond the text are clamped to its end. They count bytes of the normalized text, and
  // each call scans from the beginning.
  const std::size_t end = std::min<std::size_t>(offset, source_.size());
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(source_[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
}

// Only `a` is folded, so `lower` must already be lower case or an equal pair would not match.
// Bytes outside A to Z are compared as they are.
bool equals_ignore_ascii_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

bool value_is(const Token& t, std::string_view lower) { return equals_ignore_ascii_case(t.value, lower); }

// Changes only A to Z, whatever the locale, and leaves the bytes of non-ASCII characters alone.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace vellumdex::css

/*
 * Turns the bytes of a content stream into operations with one forward pass and no recursion. The
 * run loop collects operands until a word that is neither a number nor a keyword arrives, hands
 * both to the visitor, then starts over with an empty operand list. Open arrays and dictionaries
 * wait on an explicit stack, and each finished object goes to the innermost of them or to the
 * operand list. The position only moves forward, and errors carry the byte offset at which they
 * were noticed or at which the broken construct began.
 */
#include "finalize/pdf_content_lexer.h"

#include <charconv>
#include <map>
#include <cstdint>
#include <utility>

namespace vellumdex::finalize {
namespace {

bool is_white(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_delim(unsigned char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
bool is_regular(unsigned char c) { return !is_white(c) && !is_delim(c); }
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

VellumDexError syntax_error(const std::string& what, size_t at) {
  return VellumDexError::invalid_configuration("pdf raster error: content stream: " + what + " at byte " +
                                               std::to_string(at));
}

// A regular token read as a number: [+-] digits [. digits] or [+-] . digits. Integers too large for 64 bits
// become reals.
bool parse_number(std::string_view t, QPDFObjectHandle& out) {
  // Only the sign is skipped here, so a second sign or any letter makes the token a non-number,
  // and the caller then takes it for an operator. A lone "-" or "." has no digits and ends the
  // same way.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0, dots = 0;
  for (size_t j = i; j < t.size(); ++j) {
    if (t[j] >= '0' && t[j] <= '9')
      ++digits;
    else if (t[j] == '.')
      ++dots;
    else
      return false;
  }
  if (digits == 0 || dots > 1) return false;
  if (dots == 0) {
    long long v = 0;
    // from_chars accepts a leading minus but not a plus, so only the plus is cut off. A value out
    // of range leaves ec set and falls through to the real branch.
    std::string_view body = t.substr(t[0] == '+' ? 1 : 0);
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec == std::errc() && p == body.data() + body.size()) {
      out = QPDFObjectHandle::newInteger(v);
      return true;
    }
  }
  std::string text(t);
  if (text[0] == '+') text.erase(0, 1);
  // The real is kept as text, so its form is completed first: "-.5" becomes "-0.5" and "4."
  // becomes "4.0".
  if (text[0] == '.' || (text[0] == '-' && text.size() > 1 && text[1] == '.'))
    text.insert(text[0] == '-' ? 1 : 0, "0");
  if (text.back() == '.') text.push_back('0');
  out = QPDFObjectHandle::newReal(text);
  return true;
}

// Holds the read position and the open containers for one pass over one stream. It only views the
// bytes, so they must outlive it, and run is meant to be called once per instance because nothing
// rewinds the position.
class Lexer {
 public:
  explicit Lexer(std::string_view bytes) : b_(bytes) {}

  // Hands each operation to `visit` as soon as its operator is read; its operands are dropped after the call.
  Result<void> run(const ContentOperationVisitor& visit) {
    ContentOperation operation;
    size_t operations = 0;
    while (true) {
      skip_white_and_comments();
      if (p_ >= b_.size()) break;
      const size_t start = p_;
      const unsigned char c = static_cast<unsigned char>(b_[p_]);
      if (is_regular(c)) {
        std::string_view tok = regular_token();
        QPDFObjectHandle obj;
        if (keyword_object(tok, obj)) {
          if (auto r = add(operation.operands, std::move(obj), start); !r) return r.error();
          continue;
        }
        // The operand list belongs to the operator that follows it, so an operator cannot be
        // accepted while a container is still open.
        if (!stack_.empty()) return syntax_error("operator '" + std::string(tok) + "' inside an array or dictionary", start);
        // The object count is per operation, so it restarts at every operator, including a BI
        // whose image is then skipped.
        objects_ = 0;
        // A skipped image also discards the operands read before it, so they cannot leak into the
        // next operator. It reaches no visitor and does not count as an operation.
        if (tok == "BI" && skip_inline_image(start)) {
          operation.operands.clear();
          continue;
        }
        // The old value is compared, so exactly kMaxContentOperations operations are visited and
        // the next one fails.
        if (operations++ >= kMaxContentOperations) return syntax_error("too many operations", start);
        operation.op.assign(tok);
        if (auto r = visit(operation); !r) return r;
        operation.operands.clear();
        continue;
      }
      auto obj = delimited_object(operation.operands);
      if (!obj) return obj.error();
    }
    if (!stack_.empty()) return syntax_error("unterminated array or dictionary", b_.size());
    return {};
  }

 private:
  // An array or dictionary still being read. Dictionary keys and values lie alternately in items
  // until the closing mark, and start lets an error point at the opening one.
  struct Frame {
    bool dict;
    size_t start;
    std::vector<QPDFObjectHandle> items;
  };

  void skip_white_and_comments() {
    while (p_ < b_.size()) {
      const unsigned char c = static_cast<unsigned char>(b_[p_]);
      if (is_white(c)) {
        ++p_;
      } else if (c == '%') {
        while (p_ < b_.size() && b_[p_] != '\n' && b_[p_] != '\r') ++p_;
      } else {
        break;
      }
    }
  }

  std::string_view regular_token() {
    const size_t s = p_;
    while (p_ < b_.size() && is_regular(static_cast<unsigned char>(b_[p_]))) ++p_;
    return b_.substr(s, p_ - s);
  }

  static bool keyword_object(std::string_view tok, QPDFObjectHandle& out) {
    if (tok == "true" || tok == "false") {
      out = QPDFObjectHandle::newBool(tok == "true");
      return true;
    }
    if (tok == "null") {
      out = QPDFObjectHandle::newNull();
      return true;
    }
    return parse_number(tok, out);
  }

  // Places a finished object: into the innermost open array or dictionary, else onto the operand list.
  Result<void> add(Operands& pending, QPDFObjectHandle obj, size_t at) {
    // Elements count as they are read and their container counts again when it closes, so [1 2]
    // uses three of the allowance. The separate limit on the operand list below sees that array as
    // one.
    if (++objects_ > kMaxOperationObjects) return syntax_error("too many operands", at);
    if (!stack_.empty()) {
      stack_.back().items.push_back(std::move(obj));
      return {};
    }
    if (pending.size() >= kMaxOperandsPerOperation) return syntax_error("too many operands for one operator", at);
    pending.push_back(std::move(obj));
    return {};
  }

  Result<void> delimited_object(Operands& pending) {
    const size_t start = p_;
    const char c = b_[p_];
    if (c == '/') {
      ++p_;
      return add(pending, QPDFObjectHandle::newName(name_token()), start);
    }
    if (c == '(') {
      auto s = literal_string();
      if (!s) return s.error();
      return add(pending, QPDFObjectHandle::newString(*s), start);
    }
    // The double mark has to be tested before the single one, or every dictionary would be read as
    // a hex string.
    if (c == '<' && p_ + 1 < b_.size() && b_[p_ + 1] == '<') {
      p_ += 2;
      return open(true, start);
    }
    if (c == '<') {
      auto s = hex_string();
      if (!s) return s.error();
      return add(pending, QPDFObjectHandle::newString(*s), start);
    }
    if (c == '[') {
      ++p_;
      return open(false, start);
    }
    if (c == ']') {
      ++p_;
      if (stack_.empty() || stack_.back().dict) return syntax_error("unbalanced ']'", start);
      // The frame is popped before the array is added, so that the array lands in the enclosing
      // container and not in itself.
      Frame f = std::move(stack_.back());
      stack_.pop_back();
      return add(pending, QPDFObjectHandle::newArray(f.items), start);
    }
    if (c == '>' && p_ + 1 < b_.size() && b_[p_ + 1] == '>') {
      p_ += 2;
      if (stack_.empty() || !stack_.back().dict) return syntax_error("unbalanced '>>'", start);
      Frame f = std::move(stack_.back());
      stack_.pop_back();
      // An even count is what allows the loop below to read items[i + 1] without a further check.
      if (f.items.size() % 2 != 0) return syntax_error("dictionary without a value for its last key", f.start);
      std::map<std::string, QPDFObjectHandle> entries;
      for (size_t i = 0; i < f.items.size(); i += 2) {
        if (!f.items[i].isName()) return syntax_error("dictionary key that is not a name", f.start);
        // A repeated key keeps its last value.
        entries[f.items[i].getName()] = f.items[i + 1];
      }
      return add(pending, QPDFObjectHandle::newDictionary(entries), start);
    }
    return syntax_error(std::string("unexpected '") + c + "'", start);
  }

  Result<void> open(bool dict, size_t start) {
    // Frames live in a vector, so this limit bounds the nesting of the objects built, not the call
    // stack of the lexer.
    if (stack_.size() >= kMaxOperandNesting) return syntax_error("arrays or dictionaries nested too deeply", start);
    stack_.push_back(Frame{dict, start, {}});
    return {};
  }

  // After the '/': the name with its #xx escapes decoded, returned with the leading slash.
  std::string name_token() {
    std::string name = "/";
    while (p_ < b_.size() && is_regular(static_cast<unsigned char>(b_[p_]))) {
      const char c = b_[p_];
      // Both digits must lie inside the data: "/A#42" gives "/AB", while a '#' without two hex
      // digits after it stays as an ordinary character.
      if (c == '#' && p_ + 2 < b_.size() + 0 && hex_value(b_[p_ + 1]) >= 0 && hex_value(b_[p_ + 2]) >= 0) {
        name.push_back(static_cast<char>(hex_value(b_[p_ + 1]) * 16 + hex_value(b_[p_ + 2])));
        p_ += 3;
      } else {
        name.push_back(c);
        ++p_;
      }
    }
    return name;
  }

  Result<std::string> literal_string() {
    const size_t start = p_++;
    std::string out;
    // Balanced parentheses inside the string are part of its text; only the one that brings the
    // depth back to zero ends it and is left out.
    size_t depth = 1;
    while (p_ < b_.size()) {
      const char c = b_[p_++];
      if (c == '(') {
        ++depth;
        out.push_back(c);
      } else if (c == ')') {
        if (--depth == 0) return out;
        out.push_back(c);
      } else if (c == '\r') {  // every end of line inside a string reads as LF
        if (p_ < b_.size() && b_[p_] == '\n') ++p_;
        out.push_back('\n');
      } else if (c == '\\') {
        // A backslash as the last byte has nothing to escape, so the string is reported as
        // unterminated.
        if (p_ >= b_.size()) break;
        const char e = b_[p_++];
        switch (e) {
          case 'n': out.push_back('\n'); break;
          case 'r': out.push_back('\r'); break;
          case 't': out.push_back('\t'); break;
          case 'b': out.push_back('\b'); break;
          case 'f': out.push_back('\f'); break;
          // A backslash before an end of line joins the two lines and adds nothing; CR LF counts
          // as one end of line.
          case '\r':
            if (p_ < b_.size() && b_[p_] == '\n') ++p_;
            break;
          case '\n': break;
          default:
            if (e >= '0' && e <= '7') {
              int v = e - '0';
              // Up to two more octal digits are taken, so \101 gives 65, the letter A. Three
              // digits can exceed a byte, and only the low eight bits are kept: \777 is 511 and
              // gives 255.
              for (int k = 0; k < 2 && p_ < b_.size() && b_[p_] >= '0' && b_[p_] <= '7'; ++k) v = v * 8 + (b_[p_++] - '0');
              out.push_back(static_cast<char>(v & 0xFF));
            } else {
              out.push_back(e);  // \( \) \\ and unknown escapes stand for the character itself
            }
        }
      } else {
        out.push_back(c);
      }
    }
    return syntax_error("unterminated string", start);
  }

  Result<std::string> hex_string() {
    const size_t start = p_++;
    std::string out;
    // The first digit of a pair waits here, with -1 for none. "<4A5>" gives the bytes 0x4A and
    // 0x50.
    int high = -1;
    while (p_ < b_.size()) {
      const unsigned char c = static_cast<unsigned char>(b_[p_++]);
      if (c == '>') {
        if (high >= 0) out.push_back(static_cast<char>(high * 16));  // an odd last digit reads as followed by 0
        return out;
      }
      if (is_white(c)) continue;
      const int v = hex_value(c);
      if (v < 0) return syntax_error("invalid character in hex string", p_ - 1);
      if (high < 0) {
        high = v;
      } else {
        out.push_back(static_cast<char>(high * 16 + v));
        high = -1;
      }
    }
    return syntax_error("unterminated hex string", start);
  }

  // At a "BI" operator starting at `bi`: finds the "ID" token after it, skips the white space after it, then the
  // first "EI" preceded by white space and followed by the end or a delimiter or white space. True (and the
  // position moved past "EI") when the image is complete; false leaves "BI" to be read as a plain operator.
  // Searches that failed once are remembered, so a stream of many unterminated images stays linear.
  bool skip_inline_image(size_t bi) {
    size_t q = bi + 2;
    // A search that failed from an earlier position has covered everything after it, so starting
    // at or past that point cannot succeed.
    if (q >= no_id_from_) return false;
    size_t id = std::string_view::npos;
    for (size_t i = q; i + 1 < b_.size(); ++i) {
      if (token_at(b_, i, "ID")) {
        id = i;
        break;
      }
    }
    if (id == std::string_view::npos) {
      no_id_from_ = q;
      return false;
    }
    size_t d = id + 2;
    while (d < b_.size() && is_white(static_cast<unsigned char>(b_[d]))) ++d;
    if (d >= no_ei_from_) return false;
    for (size_t i = d; i + 1 < b_.size(); ++i) {
      if (b_[i] != 'E' || b_[i + 1] != 'I') continue;
      // The white space skipped after "ID" counts as the space before "EI", so an image without
      // data is still recognised.
      if (i == 0 || !is_white(static_cast<unsigned char>(b_[i - 1]))) continue;
      if (i + 2 < b_.size() && is_regular(static_cast<unsigned char>(b_[i + 2]))) continue;
      p_ = i + 2;
      return true;
    }
    // Remembered by where the data starts, since a later image may have its own "ID" and still
    // find no end.
    no_ei_from_ = d;
    return false;
  }

  std::string_view b_;
  size_t p_ = 0;
  size_t objects_ = 0;  // of the operation being read
  size_t no_id_from_ = std::string_view::npos;
  size_t no_ei_from_ = std::string_view::npos;
  std::vector<Frame> stack_;
};

}  // namespace

Result<void> for_each_content_operation(std::string_view bytes, const ContentOperationVisitor& visit) {
  // Building objects or the visitor itself may throw; callers get such an exception as an error
  // result.
  try {
    return Lexer(bytes).run(visit);
  } catch (const std::exception& e) {
    return VellumDexError::invalid_configuration("pdf raster error: " + std::string(e.what()));
  }
}

Result<std::vector<ContentOperation>> decode_content(std::string_view bytes) {
  std::vector<ContentOperation> operations;
  auto read = for_each_content_operation(bytes, [&](const ContentOperation& operation) -> Result<void> {
    // The lexer reuses its one operation for the next operator, so each has to be copied to be
    // kept.
    operations.push_back(operation);
    return {};
  });
  if (!read) return std::move(read).error();
  return operations;
}

}  // namespace vellumdex::finalize

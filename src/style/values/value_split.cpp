/*
 * Cuts CSS value text at separators that stand outside brackets, walking forward over decoded
 * characters. Four splitters are settings of one shared walk; split_args has its own loop because
 * it must also follow quotes. Two more readers take out a function's arguments and a quoted
 * string's content. Pieces of type std::string own their bytes, while returned views point into
 * the caller's text and must not outlive it.
 */
#include "style/values/value_split.h"

#include "core/utf8.h"

namespace vellumdex::style {
namespace {

bool is_ascii_white_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

enum class EmptyPieces { Drop, KeepDelimited };

// The common walk: one forward pass, one growing piece; `is_separator` decides on characters outside every
// tracked group. Closing brackets never take a depth below zero.
template <typename IsSeparator>
std::vector<std::string> split_top_level(std::string_view text, bool track_square, EmptyPieces empties,
                                         IsSeparator is_separator) {
  std::vector<std::string> pieces;
  std::string piece;
  // The two depths are counted apart and not matched against each other: with brackets tracked,
  // "([) b" leaves square at 1 and stays one piece.
  unsigned paren = 0, square = 0;
  auto emit = [&](bool delimited) {
    const std::string_view trimmed = utf8::trim_white_space(piece);
    if (!trimmed.empty() || (delimited && empties == EmptyPieces::KeepDelimited)) pieces.emplace_back(trimmed);
    piece.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (c == '(') {
      ++paren;
    } else if (c == ')') {
      // A stray ")" stays in the piece as text. Without the test the unsigned depth would wrap to
      // a huge number and hide the separators after it.
      if (paren > 0) --paren;
    } else if (track_square && c == '[') {
      ++square;
    } else if (track_square && c == ']') {
      if (square > 0) --square;
    } else if (paren == 0 && square == 0 && is_separator(c)) {
      emit(true);
      continue;
    }
    piece.append(text.substr(start, i - start));
  }
  // The rest of the text has no separator behind it, so it goes out as undelimited; empty text
  // gives no pieces in either mode.
  emit(false);
  return pieces;
}

}  // namespace

std::vector<std::string> split_args(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  unsigned depth = 0;
  char32_t quote = 0;  // the open string's quote character, 0 outside strings
  bool escaped = false;
  auto emit = [&] {
    const std::string_view trimmed = utf8::trim_white_space(piece);
    if (!trimmed.empty()) pieces.emplace_back(trimmed);
    piece.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    // Inside a string, commas and parentheses are plain text: "a,b", f(c,d) gives two pieces, with
    // the quotes kept. An unclosed quote takes the rest of the text into its piece.
    if (quote != 0) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == ',' && depth == 0) {
      emit();
      continue;
    }
    piece.append(text.substr(start, i - start));
  }
  emit();
  return pieces;
}

std::vector<std::string> split_ws_preserve_parens(std::string_view text) {
  return split_top_level(text, false, EmptyPieces::Drop, utf8::is_white_space);
}

// A no-break space does not split here, though the Unicode splitters cut at it; at the ends of a
// piece it is still trimmed.
std::vector<std::string> split_top_level_whitespace(std::string_view text) {
  return split_top_level(text, false, EmptyPieces::Drop, is_ascii_white_space);
}

std::vector<std::string> split_top_level_whitespace_tokens(std::string_view text) {
  return split_top_level(text, true, EmptyPieces::Drop, utf8::is_white_space);
}

std::vector<std::string> split_top_level_delimited(std::string_view text, char32_t delimiter) {
  return split_top_level(text, false, EmptyPieces::KeepDelimited, [delimiter](char32_t c) { return c == delimiter; });
}

std::optional<std::pair<std::string_view, std::string_view>> split_top_level_slash_once(std::string_view text) {
  unsigned paren = 0, square = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (c == '(') {
      ++paren;
    } else if (c == ')') {
      if (paren > 0) --paren;
    } else if (c == '[') {
      ++square;
    } else if (c == ']') {
      if (square > 0) --square;
    } else if (c == '/' && paren == 0 && square == 0) {
      const std::string_view left = utf8::trim_white_space(text.substr(0, start));
      const std::string_view right = utf8::trim_white_space(text.substr(i));
      // The first top-level slash decides: "/ a / b" gives nothing, although its second slash has
      // text on both sides.
      if (left.empty() || right.empty()) return std::nullopt;
      return std::pair{left, right};
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> extract_function_args(std::string_view text, std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Lower-casing changes single ASCII bytes in place, so an offset found in the copy also fits
  // text.
  std::string lowered(text);
  for (char& ch : lowered) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  const size_t at = lowered.find(name);
  if (at == std::string::npos) return std::nullopt;
  const size_t open = at + name.size() - 1;  // the name's own "("
  // The walk starts on the name's own parenthesis, which brings the count to 1. For "calc(a (b)
  // c)" it goes 1, 2, 1, and the last ")" then returns "a (b) c".
  unsigned count = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++count;
    } else if (text[i] == ')') {
      if (count <= 1) return utf8::trim_white_space(text.substr(open + 1, i - open - 1));
      --count;
    }
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string_view>> parse_css_string_literal(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    if (!utf8::is_white_space(utf8::decode_next(text, next))) break;
    i = next;
  }
  if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
  const char quote = text[i++];
  std::string content;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (c == static_cast<unsigned char>(quote)) return std::pair{std::move(content), text.substr(i)};
    if (c == '\\') {
      if (i >= text.size()) return std::nullopt;
      const size_t escaped_start = i;
      utf8::decode_next(text, i);
      // Only the backslash is dropped and the next character is copied whole, even a quote, so
      // 'it\'s' gives it's.
      content.append(text.substr(escaped_start, i - escaped_start));
      continue;
    }
    content.append(text.substr(start, i - start));
  }
  return std::nullopt;
}

bool is_quoted_css_string(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  // The size test keeps a lone quote from counting as both ends. The inside is not examined, so
  // "a" "b" passes too.
  return t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front();
}

}  // namespace vellumdex::style

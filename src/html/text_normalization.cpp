#include "html/text_normalization.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/utf8.h"
#include "html/break_marks.h"

namespace vellumdex::html {

using style::WhiteSpaceMode;

namespace {

std::string unify_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string collapse_white_space(std::string_view text, bool keep_line_feeds) {
  // Written through a pointer into a buffer sized to the input: this runs over every byte of every text node,
  // and appending a character at a time cost more than the collapsing itself. Only an invalid byte can make
  // the output longer than what it came from (one byte becomes a 3-byte U+FFFD), so the buffer grows there.
  std::string out(text.size(), '\0');
  char* p = out.data();
  size_t n = 0;
  bool last_space = false;
  // Every kept line feed ends a line, one after another too (a blank line, two brs); the spaces and tabs around
  // it go, as at any line's ends.
  const auto line_feed = [&] {
    if (n > 0 && p[n - 1] == ' ') --n;
    p[n++] = '\n';
    last_space = true;
  };
  const auto space = [&] {
    if (!last_space) {
      p[n++] = ' ';
      last_space = true;
    }
  };
  for (size_t i = 0; i < text.size();) {
    // ASCII is answered here, without decoding: nearly all text is ASCII.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && !keep_line_feeds) {
      // Without a branch on the kind of byte (a space every few letters would be mispredicted): the byte, or a
      // space for white space, is written in place, and kept unless it is white space after white space.
      const bool ws = (b == ' ') | (static_cast<unsigned char>(b - 0x09) <= 0x0D - 0x09);
      p[n] = ws ? ' ' : static_cast<char>(b);
      n += static_cast<size_t>(!(ws & last_space));
      last_space = ws;
      ++i;
      continue;
    }
    if (b < 0x80) {
      ++i;
      if (b == '\n' && keep_line_feeds) {
        line_feed();
      } else if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
        space();
      } else {
        p[n++] = static_cast<char>(b);
        last_space = false;
      }
      continue;
    }
    const size_t begin = i;
    size_t next = i;  // a copy, so that i itself stays out of memory in the ASCII path
    const char32_t c = utf8::decode_next_multibyte(text, next);
    i = next;
    // Outside ASCII nothing collapses: no-break and typographic spaces are kept with their widths.
    if (c != utf8::kReplacement) {
      // A well-formed sequence: its own bytes are its encoding.
      for (size_t k = begin; k < i; ++k) p[n++] = text[k];
      last_space = false;
    } else {
      const size_t need = n + 3 + (text.size() - i);
      if (need > out.size()) {
        out.resize(std::max(need, out.size() * 2));
        p = out.data();
      }
      p[n++] = '\xEF';
      p[n++] = '\xBF';
      p[n++] = '\xBD';
      last_space = false;
    }
  }
  // A kept line feed at either end still ends a line there: a text that starts with one starts with an empty
  // line; its ends lose only their spaces.
  // (Tabs and line feeds that collapse are spaces by now.)
  size_t first = 0;
  while (first < n && p[first] == ' ') ++first;
  while (n > first && p[n - 1] == ' ') --n;
  // Trimmed in place: a copy of the text would cost as much again.
  out.resize(n);
  out.erase(0, first);
  return out;
}

std::string to_utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string normalize_text(std::string_view text, WhiteSpaceMode mode) {
  switch (mode) {
    case WhiteSpaceMode::Pre:
    case WhiteSpaceMode::PreWrap:
    case WhiteSpaceMode::BreakSpaces:
      return unify_line_ends(text);
    case WhiteSpaceMode::PreserveSpaces: {
      std::string out = unify_line_ends(text);
      for (char& c : out) {
        if (c == '\t' || c == '\n') c = ' ';
      }
      return out;
    }
    case WhiteSpaceMode::PreLine:
      return collapse_white_space(text, true);
    case WhiteSpaceMode::Normal:
    case WhiteSpaceMode::NoWrap:
      break;
  }
  return collapse_white_space(text, false);
}

bool white_space_preserves_spaces(WhiteSpaceMode mode) {
  return mode == WhiteSpaceMode::Pre || mode == WhiteSpaceMode::PreWrap || mode == WhiteSpaceMode::BreakSpaces ||
         mode == WhiteSpaceMode::PreserveSpaces;
}

bool white_space_keeps_line_feeds(WhiteSpaceMode mode) {
  return mode == WhiteSpaceMode::Pre || mode == WhiteSpaceMode::PreWrap || mode == WhiteSpaceMode::BreakSpaces ||
         mode == WhiteSpaceMode::PreLine;
}

std::string apply_text_transform(std::string_view text, style::TextTransformMode mode) {
  using style::TextTransformMode;
  switch (mode) {
    case TextTransformMode::None:
      return std::string(text);
    case TextTransformMode::Uppercase:
      return to_utf8(icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()));
    case TextTransformMode::Lowercase:
      return to_utf8(icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()));
    case TextTransformMode::Capitalize:
      break;
  }
  std::string out;
  out.reserve(text.size());
  bool word_start = true;
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t c = utf8::decode_next(text, i);
    // A break mark is no letter: the word starts after it.
    if (utf8::is_white_space(c) || is_break_mark(c)) {
      out.append(text.substr(begin, i - begin));
      word_start = word_start || utf8::is_white_space(c);
      continue;
    }
    if (word_start) {
      icu::UnicodeString one = icu::UnicodeString(static_cast<UChar32>(c));
      out += to_utf8(one.toUpper(icu::Locale::getRoot()));
    } else {
      out.append(text.substr(begin, i - begin));
    }
    word_start = false;
  }
  return out;
}

}  // namespace vellumdex::html

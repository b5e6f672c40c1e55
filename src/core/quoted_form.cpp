/*
 * Decodes the text one character at a time and writes each as it is or escaped, up to a given
 * number of characters. quoted_form sets that limit out of reach; quoted_start sets it to
 * kMaxQuotedCharacters.
 */
#include "core/quoted_form.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>

#include "core/utf8.h"

namespace vellumdex::text_form {

namespace {

bool printable(char32_t c) {
  // U+0020 is itself a space separator, so it must pass before the category test.
  if (c == U' ') return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR: case U_FORMAT_CHAR: case U_SURROGATE: case U_PRIVATE_USE_CHAR: case U_UNASSIGNED:
    case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR: case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

std::string quoted_up_to(std::string_view text, size_t most) {
  std::string out = "\"";
  // The limit is compared first because 4 * SIZE_MAX would wrap. A character takes at most 4 bytes
  // in UTF-8, and 2 more hold the quotes.
  out.reserve((most >= text.size() ? text.size() : 4 * most) + 2);
  size_t i = 0, shown = 0;
  while (i < text.size()) {
    // Reached only with text left over: 100 characters are quoted whole, 101 end in "... (101
    // characters)".
    if (shown == most) {
      // A message quotes the start of a long text, never all of it: an option given a megabyte stays readable.
      size_t total = shown;
      while (i < text.size()) {
        utf8::decode_next(text, i);
        ++total;
      }
      return out + "\"... (" + std::to_string(total) + " characters)";
    }
    ++shown;
    const char32_t c = utf8::decode_next(text, i);
    switch (c) {
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      case 0: out += "\\0"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      default: break;
    }
    // A combining mark written bare would attach to the character or quote before it.
    if (!printable(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
      out += buf;
    } else {
      utf8::append(out, c);
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string quoted_form(std::string_view text) { return quoted_up_to(text, SIZE_MAX); }

std::string quoted_start(std::string_view text) { return quoted_up_to(text, kMaxQuotedCharacters); }

}  // namespace vellumdex::text_form

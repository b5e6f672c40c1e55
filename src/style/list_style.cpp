/*
 * Renders symbols() definitions as debug text. to_text writes the fixed frame and passes each
 * symbol and the suffix through append_debug_quoted, so quotes or control characters inside them
 * cannot break the layout.
 */
#include "style/list_style.h"

#include <cstdio>

#include "core/utf8.h"

namespace vellumdex::style {

void append_debug_quoted(std::string& out, std::string_view s) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    // The loop has no increment of its own: decode_next moves i past the character it read.
    const char32_t cp = utf8::decode_next(s, i);
    switch (cp) {
      // Each continue belongs to the while loop, so an escaped character skips the output below.
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      utf8::append(out, cp);  // an invalid byte sequence reads as one U+FFFD
    }
  }
  out += '"';
}

std::string AnonymousListStyleSymbols::to_text() const {
  std::string out = "AnonymousListStyleSymbols { system: ";
  out += name(system);
  out += ", symbols: [";
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (i) out += ", ";
    append_debug_quoted(out, symbols[i]);
  }
  out += "], suffix: ";
  append_debug_quoted(out, suffix);
  out += ", fixed_start: ";
  out += std::to_string(fixed_start);
  out += " }";
  return out;
}

}  // namespace vellumdex::style

/*
 * Turns strings and numbers into JSON text, appending to a buffer the caller owns. The string
 * writers share one escaping loop, which copies unescaped runs whole; the variant for people
 * passes it single control bytes and copies the rest itself. The number writers turn non-finite
 * values away first, since JSON has no form for them, then print shortest digits through
 * number_text or a set count of decimals through to_chars.
 */
#include "core/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/number_text.h"

namespace vellumdex::json_text {

void append_json_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t run_start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative where char is signed and
    // pass for control characters.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run_start, i - run_start);
    run_start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        break;
    }
  }
  // The run after the last escape, or the whole text when nothing needed one.
  out.append(text.data() + run_start, text.size() - run_start);
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  append_json_escaped(out, text);
  out += '"';
}

void append_controls_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      append_json_escaped(out, std::string_view(&c, 1));
    } else {
      out += c;
    }
  }
}

std::string json_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_json_escaped(out, text);
  return out;
}

void append_json_f64(std::string& out, double v) {
  if (!std::isfinite(v)) { out += "null"; return; }
  number_text::append_f64(out, v);
}

void append_json_f32(std::string& out, float v) {
  if (!std::isfinite(v)) { out += "null"; return; }
  number_text::append_f32(out, v);
}

void append_json_fixed(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) { out += "null"; return; }
  decimals = std::clamp(decimals, 0, 20);
  // The largest finite double has 309 integer digits; sign, point and 20 decimals fit easily. to_chars with a
  // precision gives printf's %.Nf digits without depending on the process locale's decimal point.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr);
}

}  // namespace vellumdex::json_text

/*
 * Turns decoded names, strings and numbers back into CSS text, appending to a caller's buffer; the
 * variants that return a string wrap the appending ones. Names go through one escaping loop whose
 * flag says whether the text begins an identifier, and units divert from that default when their
 * start could pass for an exponent. Percentages search for the fewest digits that survive the
 * reader's rounding, then expand the scientific form into plain decimal.
 */
#include "css/serialize.h"

#include <charconv>
#include <cmath>

#include "css/parse_util.h"

namespace vellumdex::css {
namespace {

// Digits come out lowest first, so they are buffered and written in reverse. The closing space
// ends the escape, so a hex digit that follows is not absorbed: 0x1F before "a" gives "\1f a".
void append_hex_escape(std::string& out, unsigned c) {
  static constexpr char kHex[] = "0123456789abcdef";
  char buf[8];
  int n = 0;
  do {
    buf[n++] = kHex[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out.push_back('\\');
  while (n > 0) out.push_back(buf[--n]);
  out.push_back(' ');
}

bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as name characters, so multi-byte UTF-8 sequences pass through
// unescaped.
bool is_name_char(unsigned char c) {
  return c >= 0x80 || c == '-' || c == '_' || is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Identifier characters; `at_start` applies the rules for the first characters of an identifier.
void append_ident_chars(std::string& out, std::string_view ident, bool at_start) {
  // A lone hyphen would read back as a delimiter, not an identifier.
  if (at_start && ident.size() == 1 && ident[0] == '-') {
    out += "\\-";
    return;
  }
  std::size_t first = 0;
  if (at_start && ident.substr(0, 3) == "\xEF\xBB\xBF") {
    // A leading U+FEFF would read back as a byte-order mark and be stripped.
    append_hex_escape(out, 0xFEFF);
    first = 3;
  }
  for (std::size_t i = first; i < ident.size(); ++i) {
    const auto c = static_cast<unsigned char>(ident[i]);
    if (c == 0) {
      // CSS reads both a raw null and an escaped zero as U+FFFD, so that character is written
      // directly.
      out += "\xEF\xBF\xBD";
    } else if (c < 0x20 || c == 0x7F) {
      append_hex_escape(out, c);
    } else if (at_start && is_ascii_digit(c) && (i == 0 || (i == 1 && ident[0] == '-'))) {
      // A digit may not start an identifier, nor follow a leading hyphen there: "1a" becomes "\31
      // a" and "-1" becomes "-\31 ".
      append_hex_escape(out, c);
    } else if (is_name_char(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    }
  }
}

}  // namespace

void append_identifier(std::string& out, std::string_view ident) { append_ident_chars(out, ident, true); }

void append_name(std::string& out, std::string_view name) { append_ident_chars(out, name, false); }

std::string serialize_identifier(std::string_view ident) {
  std::string out;
  append_identifier(out, ident);
  return out;
}

// A raw newline would end the string early, so control characters take the hex form: a line feed
// becomes "\a ".
void append_string(std::string& out, std::string_view value) {
  out.push_back('"');
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) {
      out += "\xEF\xBF\xBD";
    } else if (c < 0x20 || c == 0x7F) {
      append_hex_escape(out, c);
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

std::string serialize_string(std::string_view value) {
  std::string out;
  append_string(out, value);
  return out;
}

void append_unit(std::string& out, std::string_view unit) {
  if (unit.size() >= 2 && (unit[0] == 'e' || unit[0] == 'E')) {
    const auto c1 = static_cast<unsigned char>(unit[1]);
    const bool exponent_like = is_ascii_digit(c1) ||
                               ((c1 == '+' || c1 == '-') && unit.size() >= 3 &&
                                is_ascii_digit(static_cast<unsigned char>(unit[2])));
    if (exponent_like) {
      append_hex_escape(out, static_cast<unsigned char>(unit[0]));
      // The escape already starts the identifier, so the rest follows the looser rules: "e3"
      // becomes "\65 3" and "e-3" becomes "\65 -3".
      append_ident_chars(out, unit.substr(1), false);
      return;
    }
  }
  append_identifier(out, unit);
}

void append_number(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "infinity" : "-infinity";
    return;
  }
  if (v == 0) v = 0;  // negative zero is written "0"
  char buf[64];
  // Without a precision, to_chars picks the fewest digits that round-trip; 64 bytes hold any
  // finite float in fixed form.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

std::string format_number(float v) {
  std::string out;
  append_number(out, v);
  return out;
}

namespace {

// "-3.25e+02" as "-325": the digits of a scientific form, written without an exponent.
void append_positional(std::string& out, std::string_view sci) {
  const std::size_t e = sci.find('e');
  int exponent = 0;
  // from_chars refuses a plus sign, so it is stepped over.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
  std::string_view mantissa = sci.substr(0, e);
  bool negative = false;
  if (!mantissa.empty() && mantissa[0] == '-') negative = true, mantissa.remove_prefix(1);
  std::string digits;
  for (const char c : mantissa)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") {
    out.push_back('0');
    return;
  }
  if (negative) out.push_back('-');
  // The decimal point sits after digit number exponent + 1.
  const long point = static_cast<long>(exponent) + 1;
  // "3.25e-03" has point -2 and gives "0.00325"; "1.25e+01" has point 2 and gives "12.5"; "3e+01"
  // has point 2, past its single digit, and gives "30".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  }
}

}  // namespace

void append_percentage(std::string& out, float fraction) {
  // The fraction is the 32-bit float nearest to the written percentage / 100 (saturated to the float range): try
  // ever more significant digits of fraction * 100 until one reads back through that same rounding.
  const double percent = static_cast<double>(fraction) * 100.0;
  char buf[400];
  if (std::isfinite(percent)) {
    // For 0.3 the first try, "3e+01", already reads back. The largest float needs four digits:
    // 3.403e+40 / 100 lies just above the float range and saturates to it. Seventeen digits
    // identify any double, which bounds the search.
    for (int digits = 1; digits <= 17; ++digits) {
      const auto e = std::to_chars(buf, buf + sizeof buf, percent, std::chars_format::scientific, digits - 1);
      double candidate = 0;
      std::from_chars(buf, e.ptr, candidate);
      if (saturate_to_f32(candidate / 100.0) == fraction) {
        append_positional(out, std::string_view(buf, static_cast<std::size_t>(e.ptr - buf)));
        out.push_back('%');
        return;
      }
    }
  }
  append_number(out, fraction);  // NaN or infinity, which only math functions produce
  out.push_back('%');
}

}  // namespace vellumdex::css

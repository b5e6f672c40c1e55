/*
 * Rebuilds text by walking a token list and appending each item to one output string, which is the
 * only state passed along. The list loop hands every item to a visitor that picks the writer for
 * its kind, and small helpers format numbers, lengths, colours, angles and strings. Function
 * arguments and var() fallbacks go back through the list loop with the same quoting choice, so
 * nested text follows the same rules as the outer text. No separator is added between items: a
 * space or comma between two of them comes from an item of the list.
 */
#include "style/values/token_serializer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/types.h"
#include "core/utf8.h"
#include "css/serialize.h"
#include "style/values/value_colors.h"

namespace vellumdex::style {
namespace {

// The shortest digits that read back as the same 32-bit float, in positional notation (never an exponent),
// without a fraction part for whole values ("2", "0.5", "1000"); negative zero is written as 0.
void append_number(std::string& out, float v) {
  if (v == 0.0f || !std::isfinite(v)) {
    out += '0';  // the tokenizer saturates, so non-finite values do not arrive here
    return;
  }
  char buf[64];
  // Scientific form supplies the shortest digits and the exponent separately, so the code below
  // can place the decimal point itself. For 123.45 the text is "1.2345e+02", which leaves digits
  // "12345" and exponent 2.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));  // "-1.2345e+02"
  const size_t e = sci.find('e');
  std::string digits;
  size_t i = 0;
  if (sci[0] == '-') {
    out += '-';
    i = 1;
  }
  for (; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  int exponent = 0;
  // std::from_chars does not accept a leading plus sign, so it is skipped; a minus sign is kept,
  // and "e-03" reads as -3.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  const int n = static_cast<int>(digits.size());
  // All digits lie before the decimal point, and zeros fill the missing places: 1000 has digits
  // "1" and exponent 3, so three zeros follow.
  if (exponent >= n - 1) {
    out += digits;
    out.append(static_cast<size_t>(exponent - (n - 1)), '0');
  } else if (exponent >= 0) {
    // The point falls inside the digits: 12.5 has digits "125" and exponent 1, so two digits go
    // before it and one after.
    out.append(digits, 0, static_cast<size_t>(exponent + 1));
    out += '.';
    out.append(digits, static_cast<size_t>(exponent + 1));
  } else {
    // Below one, the exponent tells how many zeros follow the point: 0.05 has digits "5" and
    // exponent -2, which gives one zero and then "5".
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
}

// Through Pt (whole milli-points, non-finite as 0), then three decimals and "pt".
void append_points(std::string& out, float points) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3fpt", static_cast<double>(Pt::from_f32(points).to_f32()));
  out += buf;
}

// Units with a fixed pixel size become points at 0.75 points per pixel, so 16px is written as
// "12.000pt". Em and rem depend on a font size that is not known here and keep their unit.
void append_length(std::string& out, const css::Length& length) {
  if (const auto px_per_unit = css::px_per_unit(length.unit)) {
    const float px = length.value * *px_per_unit;
    append_points(out, px * 0.75f);
    return;
  }
  switch (length.unit) {
    case css::LengthUnit::Em:
      append_number(out, length.value);
      out += "em";
      return;
    case css::LengthUnit::Rem:
      append_number(out, length.value);
      out += "rem";
      return;
    default:
      out += "length";  // viewport, container and the other font-relative units
      return;
  }
}

// NaN has to be tested first: it fails both comparisons and would otherwise pass through to the
// integer conversion in append_hex_byte, which is undefined for it.
float clamp01(float v) { return std::isnan(v) ? 0.0f : v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Writes exactly two digits, the high half of the byte first: 0.5 scales to 127.5, rounds to 128
// and gives "80".
void append_hex_byte(std::string& out, float component) {
  // Halves away from zero; a component above 1 gives 255.
  const float scaled = std::round(clamp01(component) * 255.0f);
  const unsigned byte = scaled >= 255.0f ? 255u : static_cast<unsigned>(scaled);
  static constexpr char kHex[] = "0123456789abcdef";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// Since alpha is folded into the channels, half-transparent black comes out as the opaque grey
// "#808080".
void append_color(std::string& out, const css::CssColor& color) {
  const auto srgba = color.to_srgba();  // bytes / 255, or converted to sRGB and clamped
  if (!srgba) {
    out += "color";  // currentcolor, system colours and mixes of them need the element
    return;
  }
  // Laid over white; alpha itself is never written.
  const Color c = flatten_over_white(Color{clamp01(srgba->r), clamp01(srgba->g), clamp01(srgba->b)}, clamp01(srgba->a));
  out += '#';
  append_hex_byte(out, c.r);
  append_hex_byte(out, c.g);
  append_hex_byte(out, c.b);
}

void append_angle(std::string& out, const css::AngleItem& angle) {
  switch (angle.unit) {
    case css::AngleUnit::Deg:
      append_number(out, angle.value);
      out += "deg";
      return;
    case css::AngleUnit::Grad:
      append_number(out, angle.value);
      out += "grad";
      return;
    case css::AngleUnit::Turn:
      append_number(out, angle.value);
      out += "turn";
      return;
    case css::AngleUnit::Rad: {
      const float degrees = angle.value * 57.29578f;
      // The conversion to degrees is done in float and can overflow for radians beyond about
      // 5.9e36. Scaling a finite float in double cannot overflow, so this test fails only when the
      // degrees are already non-finite. The value then stays in radians, because append_number
      // would write non-finite degrees as 0.
      if (std::isfinite(std::round(static_cast<double>(degrees) * 100000.0))) {
        append_number(out, degrees);
        out += "deg";
      } else {
        append_number(out, angle.value);
        out += "rad";
      }
      return;
    }
  }
}

void append_resolution(std::string& out, const css::ResolutionItem& res) {
  append_number(out, res.value);
  switch (res.unit) {
    case css::ResolutionUnit::Dpi: out += "dpi"; return;
    case css::ResolutionUnit::Dpcm: out += "dpcm"; return;
    default: out += 'x'; return;  // dots per pixel, dppx or x
  }
}

void append_quoted(std::string& out, std::string_view value) {
  out += '"';
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      // The space ends the hexadecimal escape. Without it a following hex digit would join the
      // escape: a tab before "b" would become "\9b", a single other character.
      case '\t': out += "\\9 "; break;
      case '\n': out += "\\a "; break;
      case '\r': out += "\\d "; break;
      default: out += c; break;
    }
  }
  out += '"';
}

void append_punct(std::string& out, css::Punct p) {
  switch (p) {
    case css::Punct::WhiteSpace: out += ' '; return;
    case css::Punct::Comma: out += ','; return;
    // Brackets are written as themselves, so that a parenthesised group inside calc() reads back as one.
    case css::Punct::OpenParen: out += '('; return;
    case css::Punct::CloseParen: out += ')'; return;
    case css::Punct::OpenSquare: out += '['; return;
    case css::Punct::CloseSquare: out += ']'; return;
    case css::Punct::OpenCurly: out += '{'; return;
    case css::Punct::CloseCurly: out += '}'; return;
    default: out += "token"; return;  // colon, semicolon, match operators, CDO and CDC
  }
}

// Nested lists (function arguments, var() fallbacks) recurse; the parser caps their nesting
// (css::kMaxBlockDepth), so the depth here stays bounded.
void append_item(std::string& out, const css::TokenItem& item, bool quote_strings) {
  // Holds one overload for each kind of item and writes straight into the caller's string.
  // std::visit needs a match for every alternative, so a new item kind must get its overload here.
  struct Writer {
    std::string& out;
    bool quote;
    void operator()(const css::IdentItem& v) const { out += v.text; }
    void operator()(const css::StringItem& v) const {
      if (quote) {
        append_quoted(out, v.value);
      } else {
        out += v.value;
      }
    }
    void operator()(const css::HashItem& v) const {
      out += '#';
      out += v.value;
    }
    void operator()(const css::DelimItem& v) const { utf8::append(out, v.code_point); }
    void operator()(const css::NumberItem& v) const { append_number(out, v.value); }
    void operator()(const css::PercentageItem& v) const {
      // The stored value is a fraction of one, so 0.5 is written as "50%".
      append_number(out, v.unit_value * 100.0f);
      out += '%';
    }
    void operator()(const css::DimensionItem& v) const {
      append_number(out, v.value);
      out += v.unit;
    }
    void operator()(const css::PunctItem& v) const { append_punct(out, v.kind); }
    void operator()(const css::AtKeywordItem&) const { out += "token"; }
    void operator()(const css::ColorItem& v) const { append_color(out, v.color); }
    void operator()(const css::UrlItem& v) const {
      out += "url(";
      // The address goes through css::append_string whatever the quoting choice is; that choice
      // covers string items only.
      css::append_string(out, v.url);
      out += ')';
    }
    void operator()(const css::VarItem& v) const {
      out += "var(";
      out += v.name;
      if (v.fallback) {
        // The fallback is built in its own string so that the comma is written only when there is
        // text to follow it. A fallback that yields nothing leaves just the name between the
        // parentheses.
        std::string fallback;
        append_tokens_debug_string(fallback, *v.fallback, quote);
        if (!fallback.empty()) {
          out += ", ";
          out += fallback;
        }
      }
      out += ')';
    }
    void operator()(const css::EnvItem& v) const {
      out += "env(";
      out += v.name;
      out += ')';
    }
    void operator()(const css::FunctionItem& v) const {
      out += v.name;
      out += '(';
      append_tokens_debug_string(out, v.args, quote);
      out += ')';
    }
    void operator()(const css::LengthItem& v) const { append_length(out, v.length); }
    void operator()(const css::AngleItem& v) const { append_angle(out, v); }
    void operator()(const css::TimeItem& v) const {
      append_number(out, v.value);
      out += css::unit_name(v.unit);
    }
    void operator()(const css::ResolutionItem& v) const { append_resolution(out, v); }
  };
  std::visit(Writer{out, quote_strings}, item.value);
}

}  // namespace

// Appends to what the string already holds and never clears it, which lets the visitor call it in
// the middle of a function's text.
void append_tokens_debug_string(std::string& out, const css::TokenList& list, bool quote_strings) {
  for (const css::TokenItem& item : list) append_item(out, item, quote_strings);
}

std::string tokens_debug_string_with_options(const css::TokenList& list, bool quote_strings) {
  std::string out;
  append_tokens_debug_string(out, list, quote_strings);
  return out;
}

}  // namespace vellumdex::style

/*
 * Prints floats in one fixed style and reads decimal text back. Both printers share a template
 * that deals with NaN, infinity and zero first, then picks fixed or exponent form by magnitude and
 * tidies what to_chars wrote. The parser strips the sign, matches the non-finite words, and leaves
 * the digits to from_chars; the 32-bit parser narrows the 64-bit result.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vellumdex::number_text {
namespace {

// Rewrites the shortest digits of to_chars into the engine's form: fixed notation with a fraction part in
// [1e-4, 1e16), exponent notation (mantissa without ".0", no '+', no leading zeros in the exponent) outside it.
template <typename F>
void append_float(std::string& out, F v) {
  if (std::isnan(v)) { out += "NaN"; return; }
  if (std::isinf(v)) { out += v < 0 ? "-inf" : "inf"; return; }
  // Zero goes before the magnitude test, which would give it the exponent form. It compares equal
  // to -0.0, so only signbit tells the two apart.
  if (v == 0) { out += std::signbit(v) ? "-0.0" : "0.0"; return; }
  char buf[64];
  F mag = std::fabs(v);
  // The bounds are rounded to F: 1e-4f lies slightly below the double 1e-4, and against a double
  // bound it would print as 1e-4 instead of 0.0001.
  bool exponent_form = mag < F(1e-4) || mag >= F(1e16);
  if (exponent_form) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view s(buf, r.ptr - buf);
    auto e = s.find('e');
    std::string_view mant = s.substr(0, e);
    std::string_view exp = s.substr(e + 1);
    out.append(mant);
    out += 'e';
    bool neg = false;
    // to_chars writes a sign and at least two exponent digits, so 0.00001 comes as "1e-05" and
    // leaves as "1e-5".
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) { neg = exp[0] == '-'; exp.remove_prefix(1); }
    while (exp.size() > 1 && exp[0] == '0') exp.remove_prefix(1);
    if (neg) out += '-';
    out.append(exp);
    return;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string_view s(buf, r.ptr - buf);
  out.append(s);
  if (s.find('.') == std::string_view::npos) out += ".0";
}

// Folds only `a`, so `b` must be given in lower case.
bool iequals(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

void append_f32(std::string& out, float v) { append_float(out, v); }
void append_f64(std::string& out, double v) { append_float(out, v); }
std::string format_f32(float v) { std::string s; append_f32(s, v); return s; }
std::string format_f64(double v) { std::string s; append_f64(s, v); return s; }

std::optional<double> parse_f64(std::string_view text, FloatParseOptions options) {
  if (text.empty()) return std::nullopt;
  bool negative = false;
  std::string_view body = text;
  if (body[0] == '+' || body[0] == '-') {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  if (iequals(body, "inf") || iequals(body, "infinity")) {
    if (!options.allow_non_finite) return std::nullopt;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (iequals(body, "nan")) {
    if (!options.allow_non_finite) return std::nullopt;
    return std::nan("");
  }
  // Only plain decimal syntax from here on: digits, one '.', an exponent.
  char c0 = body[0];
  // from_chars takes a minus sign and the non-finite words itself; without this test "+-5" and
  // "nan(1)" would get through.
  if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return std::nullopt;
  double value = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars reports overflow/underflow; give the saturated or zero value like strtod.
    bool has_digit_nonzero = false;
    auto epos = body.find_first_of("eE");
    // Only the mantissa is scanned; with no exponent epos is npos and the minimum is the whole
    // body.
    for (size_t i = 0; i < std::min(epos, body.size()); ++i)
      if (body[i] >= '1' && body[i] <= '9') has_digit_nonzero = true;
    bool neg_exp = epos != std::string_view::npos && epos + 1 < body.size() && body[epos + 1] == '-';
    // "1e999" has a non-zero digit and no minus in its exponent, so it gives HUGE_VAL; "1e-999"
    // gives 0.
    value = (has_digit_nonzero && !neg_exp) ? HUGE_VAL : 0.0;
    if (r.ptr != body.data() + body.size()) return std::nullopt;
  } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  // The sign is put back last, so "-0" keeps its negative zero.
  return negative ? -value : value;
}

std::optional<float> parse_f32(std::string_view text, FloatParseOptions options) {
  auto d = parse_f64(text, options);
  if (!d) return std::nullopt;
  return static_cast<float>(*d);
}

}  // namespace vellumdex::number_text

#pragma once
// The engine's one float printer and one float parser, so that every text form, log line and JSON value
// agrees on how numbers look.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::number_text {

// Shortest round-trip digits, always with a fraction part ("1.0"), exponent form only for a non-zero magnitude
// below 1e-4 or from 1e16 ("1e-5", "1.5e16"); "NaN", "inf", "-inf", "-0.0".
std::string format_f32(float v);
std::string format_f64(double v);
void append_f32(std::string& out, float v);
void append_f64(std::string& out, double v);

struct FloatParseOptions {
  // Accept "inf", "infinity" and "nan" (any case, optionally signed) where the grammar at hand allows them.
  bool allow_non_finite = false;
};

// Parses the whole text as a decimal float: optional sign (a leading '+' is accepted), digits, fraction and
// exponent. Hex floats and "nan(...)" are rejected. Returns nullopt when the text is not entirely a number.
std::optional<double> parse_f64(std::string_view text, FloatParseOptions options = {});
std::optional<float> parse_f32(std::string_view text, FloatParseOptions options = {});

}  // namespace vellumdex::number_text

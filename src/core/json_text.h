#pragma once
// The engine's one JSON string escaper and its JSON number writers. Every log line and JSON text the engine
// builds goes through these, so that its output is always valid JSON.
#include <string>
#include <string_view>

namespace vellumdex::json_text {

// Appends `text` escaped for use between double quotes: backslash, double quote, line feed, carriage return and
// tab as \\, \", \n, \r, \t; every other control character below U+0020 as \u00XX (lower-case hex digits).
// All other bytes are copied unchanged.
void append_json_escaped(std::string& out, std::string_view text);
std::string json_escape(std::string_view text);
// Appends `text` as a JSON string: escaped as above, between double quotes.
void append_json_string(std::string& out, std::string_view text);

// Appends `text` as it stands except for control characters below U+0020, which take their JSON escape form:
// for lines written for people (warnings on standard error), where backslashes and quotes stay.
void append_controls_escaped(std::string& out, std::string_view text);

// Appends a JSON number in the engine's float form ("1.0", "1e-5"); a non-finite value is written as null.
void append_json_f64(std::string& out, double v);
void append_json_f32(std::string& out, float v);

// Appends a JSON number with exactly `decimals` digits after the point (1.5 with 3 gives 1.500); a non-finite
// value is written as null. `decimals` is clamped to [0, 20].
void append_json_fixed(std::string& out, double v, int decimals);

}  // namespace vellumdex::json_text

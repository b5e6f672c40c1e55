#pragma once
// Text forms shared by every serializer of the layer: identifiers and strings escaped the way CSSOM does, and
// numbers in the shortest positional form that reads back to the same value.
#include <string>
#include <string_view>

namespace vellumdex::css {

// An identifier that re-tokenizes as the same identifier ("serialize an identifier").
void append_identifier(std::string& out, std::string_view ident);
std::string serialize_identifier(std::string_view ident);

// Name characters that stay one token after a "#" (a hash that need not start an identifier).
void append_name(std::string& out, std::string_view name);

// A double-quoted string that re-tokenizes as the same string ("serialize a string").
void append_string(std::string& out, std::string_view value);
std::string serialize_string(std::string_view value);

// The unit of a dimension, escaped so that it stays the unit when written right after its number (a leading "e"
// before a digit would otherwise read as an exponent).
void append_unit(std::string& out, std::string_view unit);

// Shortest digits that read back to the same 32-bit float, never in exponent form ("0.0001", "1500000"); negative
// zero is "0".
// Non-finite values, which only math functions can produce, are written as the calc() keywords "infinity",
// "-infinity" and "NaN".
void append_number(std::string& out, float v);
std::string format_number(float v);

// A percentage from its fraction (50% is 0.5), in the shortest text that reads back to the same fraction: "30%", not
// the "30.000002%" of fraction * 100. A fraction that saturated on reading (7e71%) prints the finite percentage that
// saturates to it again, never "infinity%".
void append_percentage(std::string& out, float fraction);

}  // namespace vellumdex::css

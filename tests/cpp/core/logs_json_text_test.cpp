/*
 * Checks how text and numbers are written into JSON by hand. Strings are compared with exact
 * escaped forms and then read back through nlohmann's parser; numbers are appended to a string in
 * their shortest form or with fixed decimals, and must also parse as JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/debug.h"
#include "core/json_text.h"

using namespace vellumdex::json_text;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(JsonEscape, EscapesQuotesBackslashAndEveryControlCharacter) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\"b", "a\\\"b"},
      {"back\\slash", "back\\\\slash"},
      {"line\nfeed\rreturn\ttab", "line\\nfeed\\rreturn\\ttab"},
      {"x\x01y", "x\\u0001y"},
      {std::string("nul\0byte", 8), "nul\\u0000byte"},
      {"\x08\x0c\x1b\x1f", "\\u0008\\u000c\\u001b\\u001f"},
      {"del\x7f stays", "del\x7f stays"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_escape(c.in), c.want) << c.in;
  EXPECT_EQ(vellumdex::debug::json_escape("a\"b\x02"), "a\\\"b\\u0002");
  std::string quoted = "x=";
  // Unlike json_escape, this adds the surrounding quotes and appends to what the string already
  // holds.
  vellumdex::json_text::append_json_string(quoted, "a\"b\n");
  EXPECT_EQ(quoted, "x=\"a\\\"b\\n\"");
}

TEST(JsonEscape, EveryAsciiCharacterRoundTripsThroughAJsonReader) {
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  // With exceptions turned off, nlohmann returns a discarded value for bad input, which the next
  // line checks for.
  auto parsed = nlohmann::json::parse("\"" + json_escape(all) + "\"", nullptr, false);
  ASSERT_FALSE(parsed.is_discarded());
  EXPECT_EQ(parsed.get<std::string>(), all);
}

TEST(JsonNumbers, NonFiniteIsNullFiniteUsesTheEngineForms) {
  struct Case {
    std::string got;
    const char* want;
  };
  auto f64 = [](double v) { std::string s; append_json_f64(s, v); return s; };
  // The float needs its own function: 0.1f widened to double would print as 0.10000000149011612
  // instead of 0.1.
  auto f32 = [](float v) { std::string s; append_json_f32(s, v); return s; };
  auto fixed3 = [](double v) { std::string s; append_json_fixed(s, v, 3); return s; };
  Case cases[] = {
      {f64(1.0), "1.0"},
      {f64(0.1), "0.1"},
      {f64(1e-5), "1e-5"},
      {f64(1.5e16), "1.5e16"},
      {f64(kNaN), "null"},
      {f64(kInf), "null"},
      {f64(-kInf), "null"},
      {f32(0.1f), "0.1"},
      {f32(std::numeric_limits<float>::quiet_NaN()), "null"},
      {fixed3(1.5), "1.500"},
      {fixed3(2.0), "2.000"},
      {fixed3(-1.25), "-1.250"},
      {fixed3(0.0005), "0.001"},  // the double just above 0.0005
      {fixed3(1e20), "100000000000000000000.000"},
      {fixed3(kNaN), "null"},
      {fixed3(-kInf), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.want);
    // JSON has no NaN or infinity, so those must become null for the line to stay readable.
    auto parsed = nlohmann::json::parse(c.got, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << c.got;
  }
}

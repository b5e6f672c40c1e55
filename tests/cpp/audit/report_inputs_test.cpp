/*
 * Checks the ordered value tree and its JSON text, two records of optional fields that are written
 * through that tree, and the parser that turns a comma-separated text into a box. The records
 * share one rule: an unset field leaves no key at all, while a field set to zero or false is
 * written. Expected JSON is compared as whole text, so key order and spacing are part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audit/traces/bbox_meta.h"
#include "audit/diagnostic_signals.h"
#include "audit/pagination_trace_summary.h"
#include "audit/value_tree.h"

namespace au = vellumdex::audit;

TEST(AuditValueTree, KeepsKindsAndOrderApart) {
  au::Value v = au::Value::object();
  v.set("schema", au::Value::text("vellumdex.test.v1"));
  v.set("b", au::Value::boolean(true));
  v.set("i", au::Value::integer(-3));
  // The largest 64-bit unsigned number does not fit a signed one, so it shows that the unsigned
  // kind is stored and printed without passing through int64.
  v.set("u", au::Value::unsigned_integer(std::numeric_limits<std::uint64_t>::max()));
  v.set("f", au::Value::real(1.0));
  v.set("nan", au::Value::real(std::nan("")));
  v.set("none", au::Value::none());
  // set returns a reference to the stored value, so the pushes below fill the list inside v and
  // not a copy.
  au::Value& list = v.set("list", au::Value::array());
  list.push(au::Value::text("a\"\n\x01"));
  list.push(au::Value::real(1e-5));
  v.set("generated_at_unix_ms", au::Value::integer(1234));
  v.set("b", au::Value::boolean(false));  // replaced in place, position kept

  // The second argument lists keys whose values are replaced by "<masked>". A real keeps its ".0"
  // so that it stays apart from an integer, and NaN, which JSON cannot express, becomes null.
  EXPECT_EQ(au::to_json_text(v, {"generated_at_unix_ms"}),
            "{\"schema\": \"vellumdex.test.v1\", \"b\": false, \"i\": -3, \"u\": 18446744073709551615, "
            "\"f\": 1.0, \"nan\": null, \"none\": null, \"list\": [\"a\\\"\\n\\u0001\", 1e-5], "
            "\"generated_at_unix_ms\": \"<masked>\"}");
  EXPECT_EQ(v.find("i")->kind(), au::Value::Kind::Int);
  EXPECT_EQ(v.find("u")->kind(), au::Value::Kind::UInt);
  EXPECT_EQ(v.find("missing"), nullptr);
  // Equality includes the kind: the same number held as Int, UInt or Real, or as a boolean, is a
  // different value.
  EXPECT_NE(au::Value::integer(1), au::Value::unsigned_integer(1));
  EXPECT_NE(au::Value::integer(1), au::Value::real(1.0));
  EXPECT_NE(au::Value::integer(1), au::Value::boolean(true));
}

TEST(PaginationTraceSummaryRecord, WritesPresentCountsInKeyOrder) {
  EXPECT_EQ(au::to_json_text(au::pagination_trace_summary_value({})), "{}");

  au::PaginationTraceSummary s;
  s.text_overlap_count = -2;  // signs pass through
  s.page_count = 3;
  EXPECT_EQ(au::to_json_text(au::pagination_trace_summary_value(s)),
            "{\"page_count\": 3, \"text_overlap_count\": -2}");

  au::PaginationTraceSummary all;
  std::int64_t n = 0;
  // Each field gets its own number through its member pointer, so the record is full whatever
  // fields the table lists. The checks below then sample the key order at the first, eighth and
  // last place.
  for (const auto& field : au::kPaginationTraceSummaryFields) all.*field.member = n++;
  const au::Value written = au::pagination_trace_summary_value(all);
  ASSERT_EQ(written.as_object().size(), 13u);
  EXPECT_EQ(written.as_object().front().first, "page_count");
  EXPECT_EQ(written.as_object().back().first, "text_overlap_count");
  EXPECT_EQ(written.as_object()[7].first, "overflow_event_count");
}

TEST(DiagnosticSignalsRecord, WritesFlagsThenCounts) {
  EXPECT_EQ(au::to_json_text(au::diagnostic_signals_value({})), "{}");
  au::DiagnosticSignals s;
  s.missing_header_cell_count = 0;
  s.layout_collapse_detected = false;
  EXPECT_EQ(au::to_json_text(au::diagnostic_signals_value(s)),
            "{\"layout_collapse_detected\": false, \"missing_header_cell_count\": 0}");
  EXPECT_FALSE(au::signal_raised(s.layout_collapse_detected));
  // An unset flag counts as not raised, just like one set to false.
  EXPECT_FALSE(au::signal_raised(s.page_count_mismatch));
  s.page_count_mismatch = true;
  EXPECT_TRUE(au::signal_raised(s.page_count_mismatch));
}

TEST(BboxMeta, ParsesFourMilliPointIntegers) {
  using Box = std::array<float, 4>;
  // Numbers are divided by 1000, so -1500 gives -1.5. Each must be a complete signed 64-bit
  // integer: the lowest int64 passes, one above the highest fails, and the blank in "1,2,3,4 "
  // fails because it belongs to the fourth number.
  const struct {
    const char* text;
    std::optional<Box> box;
  } cases[] = {
      {"36000,-1500,12000,250", Box{36.0f, -1.5f, 12.0f, 0.25f}},
      {"+1000,2000,3000,4000,abc", Box{1.0f, 2.0f, 3.0f, 4.0f}},  // text after a fourth comma is ignored
      {"1,2,3,4,5", Box{0.001f, 0.002f, 0.003f, 0.004f}},
      {"-9223372036854775808,0,0,0", Box{static_cast<float>(-9223372036854775808.0 / 1000.0), 0, 0, 0}},
      {"36000, -1500,12000,250", std::nullopt},  // no blanks
      {"36000,-1500,12000", std::nullopt},
      {"36000,-1500,12000,", std::nullopt},
      {"9223372036854775808,0,0,0", std::nullopt},
      {"1,2,3,4 ", std::nullopt},
      {"-,2,3,4", std::nullopt},
      {"+-1,2,3,4", std::nullopt},
      {"1.5,2,3,4", std::nullopt},
      {",,,", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(au::parse_bbox_meta(c.text), c.box);
  }
}

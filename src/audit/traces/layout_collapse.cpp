/*
 * Turns per-page layout facts and tallies of break reasons into the values that explain a
 * collapsed layout. Tallies are built up by key and written out as lists. The same facts and page
 * reasons drive both the cause codes and the decision whether a page needs a diagnostic record,
 * which is then copied from the finished page value.
 */
#include "audit/traces/layout_collapse.h"

#include "audit/traces/trace_text_blocks.h"

namespace vellumdex::audit {

// Below this share of the page, placed content counts as collapsed into a sliver.
inline constexpr double kLowCoverageRatio = 0.0005;

void tally_add(TraceTally& tally, std::string_view key) {
  auto it = tally.find(key);
  // The key is copied into a string only when it is new; the count starts at 0 and the increment
  // below makes it 1.
  if (it == tally.end()) it = tally.emplace(std::string(key), 0).first;
  saturating_increment(it->second);
}

Value tally_list_value(const TraceTally& tally, std::string_view key_name, std::size_t limit) {
  Value list = Value::array();
  for (const auto& [key, count] : tally) {
    // The limit cuts in key order, so it keeps the first keys, not the highest counts.
    if (limit != 0 && list.as_array().size() == limit) break;
    Value v = Value::object();
    v.set(key_name, Value::text(key));
    v.set("count", Value::unsigned_integer(count));
    list.push(std::move(v));
  }
  return list;
}

Value suspect_cause_codes_value(const PageCollapseFacts& f, const TraceTally& page_reasons) {
  Value codes = Value::array();
  // Low coverage alone is not enough: a ratio of 0.0004 gives this code, 0.0005 does not.
  if (f.low_coverage && f.occupied_area_ratio < kLowCoverageRatio) {
    codes.push(Value::text("content_collapsed_into_small_region"));
  }
  if (f.low_coverage && f.visible_command_count > 0) codes.push(Value::text("root_or_wrapper_sizing_mismatch"));
  if (page_reasons.count("frame_overflow") != 0) codes.push(Value::text("overflow_clipping_or_unbreakable_flowable"));
  if (f.flowable_overlap_count != 0) codes.push(Value::text("absolute_or_out_of_flow_overlap"));
  if (f.text_overlap_count != 0) codes.push(Value::text("text_collision"));
  return codes;
}

bool needs_diagnostic_page_record(const PageCollapseFacts& f, const TraceTally& page_reasons) {
  // A transition reason of any kind is enough here, though only frame_overflow yields a cause
  // code.
  return f.low_coverage || f.flowable_overlap_count != 0 || f.text_overlap_count != 0 || !page_reasons.empty();
}

Value diagnostic_page_record(const Value& page) {
  Value r = Value::object();
  for (const char* key : {"page", "occupied_area_ratio", "visible_command_count", "flowable_bbox_count",
                          "transition_reasons", "suspect_flowables", "dominant_owner", "dominant_owner_label",
                          "dominant_owner_source", "owner_candidates", "suspect_cause_codes"}) {
    const Value* v = page.find(key);
    // A key the page lacks is written as none, so the records share one set of keys.
    r.set(key, v ? *v : Value::none());
  }
  return r;
}

}  // namespace vellumdex::audit

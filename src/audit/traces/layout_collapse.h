#pragma once
// What a reader needs to find why a layout collapsed: tallies of break reasons and of flowables that split,
// overflowed or broke pages, suspect cause codes per page, and the diagnostic page records.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "audit/value_tree.h"

namespace vellumdex::audit {

// Text -> count, in byte order of the text.
using TraceTally = std::map<std::string, std::uint64_t, std::less<>>;

void tally_add(TraceTally& tally, std::string_view key);

// One object per entry in key order, {key_name: text, "count": n}, at most `limit` entries (0: all).
Value tally_list_value(const TraceTally& tally, std::string_view key_name, std::size_t limit);

struct PageCollapseFacts {
  bool low_coverage = false;
  double occupied_area_ratio = 0.0;
  std::uint64_t visible_command_count = 0;
  std::uint64_t flowable_overlap_count = 0;
  std::uint64_t text_overlap_count = 0;
};

// The codes that apply, in their fixed order.
Value suspect_cause_codes_value(const PageCollapseFacts& facts, const TraceTally& page_reasons);
// A page needs a diagnostic record when it is low-coverage, has overlaps or had a page transition on it.
bool needs_diagnostic_page_record(const PageCollapseFacts& facts, const TraceTally& page_reasons);
// The record drawn from a finished page dictionary.
Value diagnostic_page_record(const Value& page);

}  // namespace vellumdex::audit

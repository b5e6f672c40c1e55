#pragma once
// Reading the layout events that the pagination driver records as Meta text ("name=value|name=value|..."), and
// attributing pages to owners: scores weighted by painted area, and hints from flowables that broke onto a page.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audit/traces/trace_owner.h"
#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

// Field name -> value, both views into the event text; a repeated name keeps its last value.
using TraceFields = std::unordered_map<std::string_view, std::string_view>;

TraceFields parse_trace_fields(std::string_view text);
// True only for the exact value "1".
bool trace_flag(const TraceFields& fields, std::string_view name);
// Optional sign and ASCII digits only, in the signed 64-bit range.
std::optional<std::int64_t> trace_i64(const TraceFields& fields, std::string_view name);
// Strict URL-safe base64 without padding, decoding to valid UTF-8; an empty value gives an empty text.
std::optional<std::string> trace_b64_string(const TraceFields& fields, std::string_view name);
// The seven "owner_*_b64" fields, untrimmed.
TraceOwnerContext owner_from_trace_fields(const TraceFields& fields);
// The field's value, or the fallback when absent.
std::string_view trace_text_or(const TraceFields& fields, std::string_view name, std::string_view fallback);

// Stable key -> (first owner recorded under it, tally).
using OwnerScoreMap = std::map<std::string, std::pair<TraceOwnerContext, double>>;
using OwnerHintMap = std::map<std::string, std::pair<TraceOwnerContext, std::uint64_t>>;

// Adds max(weight, 0) (NaN adds 0) under the owner's stable key; an owner without one is not counted.
void accumulate_owner_score(OwnerScoreMap& scores, const TraceOwnerContext& owner, double weight);
void accumulate_owner_hint(OwnerHintMap& hints, const TraceOwnerContext& owner);
// The weight of a flowable box: max(w' x h', 1) with sides clamped below at 0 (NaN counts 0).
double owner_box_weight(float w, float h);
// Adds every owned text block of a page: its box area, or its trimmed character count when the area is 0.
void accumulate_text_block_scores(OwnerScoreMap& scores, const std::vector<TraceTextBlockRow>& blocks);

struct PageOwnerResult {
  TraceOwnerContext owner;
  double score = 0.0;
  const char* source = "none";  // "content_bbox", "page_transition_hint" or "none"
};

// Highest score, else most hints; ties go to the greater key.
PageOwnerResult page_dominant_owner(const OwnerScoreMap& scores, const OwnerHintMap* hints);
// At most five records "owner", "label", "score" (plus "source" for hints), highest first, key order on ties.
Value page_owner_candidates(const OwnerScoreMap& scores, const OwnerHintMap* hints);

}  // namespace vellumdex::audit

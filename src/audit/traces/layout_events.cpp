/*
 * Decodes the field text of layout events and works out which owner, such as an element or
 * component, dominates a page. The text is split into named fields, from which typed readers take
 * flags, integers and base64 strings, and the owner is put together from those. Owners gather
 * weight from boxes and text blocks in a score map, and plain counts in a hint map, both keyed by
 * the owner's stable key. The page results read the scores and turn to the hints only when there
 * are no scores.
 */
#include "audit/traces/layout_events.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/base64.h"
#include "core/utf8.h"

namespace vellumdex::audit {

TraceFields parse_trace_fields(std::string_view text) {
  TraceFields fields;
  if (text.empty()) return fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find('|', start);
    const std::string_view piece = text.substr(start, bar == std::string_view::npos ? text.npos : bar - start);
    const std::size_t eq = piece.find('=');
    // The first equals sign splits the piece, a piece without one is skipped, and a repeated name
    // keeps its last value: "a=1|b|c=x=y" gives a as 1 and c as x=y.
    if (eq != std::string_view::npos) fields[piece.substr(0, eq)] = piece.substr(eq + 1);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

// Only the exact text "1" is true; a missing name, "true" or "01" reads as false.
bool trace_flag(const TraceFields& fields, std::string_view name) {
  auto it = fields.find(name);
  return it != fields.end() && it->second == "1";
}

std::optional<std::int64_t> trace_i64(const TraceFields& fields, std::string_view name) {
  auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  std::string_view v = it->second;
  std::string_view digits = v;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // from_chars takes "-" but not "+": parse the minus sign with the digits so INT64_MIN stays in range.
  std::string_view parsed = (v.front() == '-') ? v : digits;
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), out);
  // Digits that overflow 64 bits are refused here, so the caller gets nothing rather than a
  // clipped number.
  if (ec != std::errc() || end != parsed.data() + parsed.size()) return std::nullopt;
  return out;
}

std::optional<std::string> trace_b64_string(const TraceFields& fields, std::string_view name) {
  auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  // A field that is present but empty gives an empty string, which stays distinct from a missing
  // or undecodable field, which gives nothing.
  if (it->second.empty()) return std::string();
  auto bytes = base64::decode_url_safe(it->second);
  if (!bytes || !utf8::is_valid(*bytes)) return std::nullopt;
  return bytes;
}

TraceOwnerContext owner_from_trace_fields(const TraceFields& fields) {
  TraceOwnerContext o;
  o.selector = trace_b64_string(fields, "owner_selector_b64");
  o.dom_path = trace_b64_string(fields, "owner_dom_path_b64");
  o.role = trace_b64_string(fields, "owner_role_b64");
  o.component = trace_b64_string(fields, "owner_component_b64");
  o.tag = trace_b64_string(fields, "owner_tag_b64");
  o.id = trace_b64_string(fields, "owner_id_b64");
  o.classes = trace_b64_string(fields, "owner_classes_b64");
  return o;
}

// The fallback stands in for a missing name only; a field that is present but empty is returned
// empty.
std::string_view trace_text_or(const TraceFields& fields, std::string_view name, std::string_view fallback) {
  auto it = fields.find(name);
  return it == fields.end() ? fallback : it->second;
}

// Owners without a stable key are dropped. The owner stored for a key is the first one seen; later
// calls only add weight.
void accumulate_owner_score(OwnerScoreMap& scores, const TraceOwnerContext& owner, double weight) {
  auto key = owner.stable_key();
  if (!key) return;
  auto it = scores.find(*key);
  if (it == scores.end()) it = scores.emplace(std::move(*key), std::make_pair(owner, 0.0)).first;
  // A negative or NaN weight adds 0, but the owner has still been entered, so the map is no longer
  // empty and the hints are not consulted.
  it->second.second += std::fmax(weight, 0.0);
}

void accumulate_owner_hint(OwnerHintMap& hints, const TraceOwnerContext& owner) {
  auto key = owner.stable_key();
  if (!key) return;
  auto it = hints.find(*key);
  if (it == hints.end()) it = hints.emplace(std::move(*key), std::make_pair(owner, std::uint64_t{0})).first;
  saturating_increment(it->second.second);
}

namespace {

// max(v, 0), with NaN counting 0.
double clamp_side(double v) { return v > 0.0 ? v : 0.0; }

}  // namespace

// The floor of 1 lets an empty, inverted or NaN-sized box still count for its owner: 0.5 by 1
// weighs 1, and 20 by 10 weighs 200.
double owner_box_weight(float w, float h) {
  return std::max(clamp_side(w) * clamp_side(h), 1.0);
}

// Weighs each block by its area, or by its trimmed character count when the area is not positive.
// A block without area holding " abc " weighs 3, and one with blank text weighs 1.
void accumulate_text_block_scores(OwnerScoreMap& scores, const std::vector<TraceTextBlockRow>& blocks) {
  for (const auto& b : blocks) {
    if (!b.owner.stable_key()) continue;
    const double area = clamp_side(static_cast<double>(b.x1) - b.x0) * clamp_side(static_cast<double>(b.y1) - b.y0);
    double weight = area;
    if (!(area > 0.0)) {
      const std::string_view trimmed = utf8::trim_white_space(b.text);
      std::size_t chars = 0;
      for (std::size_t i = 0; i < trimmed.size();) {
        // Moves i past one whole character, so the count is of code points rather than bytes.
        utf8::decode_next(trimmed, i);
        ++chars;
      }
      weight = static_cast<double>(std::max<std::size_t>(chars, 1));
    }
    accumulate_owner_score(scores, b.owner, std::max(weight, 1.0));
  }
}

namespace {

// Needs a map that is not empty, since it steps past begin at once; the callers test for that.
// With a at 3, b at 5 and c at 5 it returns c.
template <typename Map>
auto dominant_entry(const Map& map) {
  auto kept = map.begin();
  for (auto it = std::next(map.begin()); it != map.end(); ++it) {
    // "not greater than" so that equal tallies move on to the greater key.
    if (!(kept->second.second > it->second.second)) kept = it;
  }
  return kept;
}

// The stable sort leaves ties in key order, so with b and c both at 5 the list starts with b,
// while dominant_entry picks c. Iterators are sorted to avoid copying owners.
template <typename Map>
std::vector<typename Map::const_iterator> top_five(const Map& map) {
  std::vector<typename Map::const_iterator> entries;
  for (auto it = map.begin(); it != map.end(); ++it) entries.push_back(it);
  // Highest first; values that do not compare (NaN) count as equal.
  std::stable_sort(entries.begin(), entries.end(),
                   [](auto a, auto b) { return a->second.second > b->second.second; });
  if (entries.size() > 5) entries.resize(5);
  return entries;
}

}  // namespace

// Scores win whenever there are any, however small, and hints are not mixed in. With neither, the
// result keeps its default values.
PageOwnerResult page_dominant_owner(const OwnerScoreMap& scores, const OwnerHintMap* hints) {
  PageOwnerResult r;
  if (!scores.empty()) {
    auto kept = dominant_entry(scores);
    r.owner = kept->second.first;
    r.score = kept->second.second;
    r.source = "content_bbox";
  } else if (hints != nullptr && !hints->empty()) {
    auto kept = dominant_entry(*hints);
    r.owner = kept->second.first;
    r.score = static_cast<double>(kept->second.second);
    r.source = "page_transition_hint";
  }
  return r;
}

Value page_owner_candidates(const OwnerScoreMap& scores, const OwnerHintMap* hints) {
  Value list = Value::array();
  if (!scores.empty()) {
    for (auto it : top_five(scores)) {
      Value rec = Value::object();
      rec.set("owner", trace_owner_value(it->second.first));
      rec.set("label", trace_owner_label_value(it->second.first));
      // Records from scores carry no source key; those from hints below are marked with one, since
      // their score is a count of hints and not an area.
      rec.set("score", Value::real(it->second.second));
      list.push(std::move(rec));
    }
  } else if (hints != nullptr && !hints->empty()) {
    for (auto it : top_five(*hints)) {
      Value rec = Value::object();
      rec.set("owner", trace_owner_value(it->second.first));
      rec.set("label", trace_owner_label_value(it->second.first));
      rec.set("score", Value::real(static_cast<double>(it->second.second)));
      rec.set("source", Value::text("page_transition_hint"));
      list.push(std::move(rec));
    }
  }
  return list;
}

}  // namespace vellumdex::audit

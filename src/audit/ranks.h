#pragma once
// Ranks of verdict, severity and confidence texts, and the orderings the report builders derive from them.
// Texts compare byte for byte (case-sensitive, untrimmed); anything outside a table ranks 0.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::audit {

// "fail" 5, "warn" 4, "manual_needed" 3, "pass" 2, "not_applicable" 1, else 0.
int a11y_verdict_rank(std::string_view verdict);
// "critical" 5, "high" 4, "medium" 3, "low" 2, "info" 1, else 0.
int a11y_severity_rank(std::string_view severity);
// "certain" 4, "high" 3, "medium" 2, "low" 1, else 0.
int a11y_confidence_rank(std::string_view confidence);

// The highest-ranked text, the last among equal ranks; a copy of one element. Empty input gives "".
std::string worst_verdict(std::span<const std::string> verdicts);
std::string worst_severity(std::span<const std::string> severities);
// The lowest-ranked text, the first among equal ranks (an unrecognised text ranks below "low").
std::string lowest_confidence(std::span<const std::string> confidences);

struct BlockingOrderKey {
  std::string_view verdict;
  std::string_view severity;
  std::string_view id;
};

// True when `a` comes before `b`: higher verdict rank, then higher severity rank, then the byte-wise smaller id.
bool blocking_order_before(const BlockingOrderKey& a, const BlockingOrderKey& b);

// Stable sort into blocking order; `key_of(item)` gives the item's BlockingOrderKey.
template <typename T, typename KeyOf>
void sort_in_blocking_order(std::vector<T>& items, KeyOf key_of) {
  std::stable_sort(items.begin(), items.end(),
                   [&](const T& a, const T& b) { return blocking_order_before(key_of(a), key_of(b)); });
}

}  // namespace vellumdex::audit

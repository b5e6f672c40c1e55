/*
 * Maps verdict, severity and confidence words to numbers, and uses those numbers to pick one word
 * from a list or to order blocking items. Unknown words are accepted throughout and rank below
 * every known one. Each known word has a rank of its own, so the tie rules decide only between
 * equal words or between unknown ones.
 */
#include "audit/ranks.h"

namespace vellumdex::audit {

int a11y_verdict_rank(std::string_view verdict) {
  if (verdict == "fail") return 5;
  if (verdict == "warn") return 4;
  if (verdict == "manual_needed") return 3;
  if (verdict == "pass") return 2;
  if (verdict == "not_applicable") return 1;
  return 0;
}

int a11y_severity_rank(std::string_view severity) {
  if (severity == "critical") return 5;
  if (severity == "high") return 4;
  if (severity == "medium") return 3;
  if (severity == "low") return 2;
  if (severity == "info") return 1;
  return 0;
}

int a11y_confidence_rank(std::string_view confidence) {
  if (confidence == "certain") return 4;
  if (confidence == "high") return 3;
  if (confidence == "medium") return 2;
  if (confidence == "low") return 1;
  return 0;
}

namespace {

// Highest rank wins; `>=` lets the later of equal ranks win.
template <typename Rank>
std::string highest_last_wins(std::span<const std::string> texts, Rank rank) {
  // Guards the front() call below, which is undefined on an empty span.
  if (texts.empty()) return {};
  const std::string* held = &texts.front();
  int held_rank = rank(*held);
  for (const std::string& text : texts.subspan(1)) {
    const int r = rank(text);
    // With two unknown verdicts "x" and "y" the result is "y"; any known word in the list beats
    // both.
    if (r >= held_rank) {
      held = &text;
      held_rank = r;
    }
  }
  return *held;
}

}  // namespace

std::string worst_verdict(std::span<const std::string> verdicts) {
  return highest_last_wins(verdicts, a11y_verdict_rank);
}

std::string worst_severity(std::span<const std::string> severities) {
  return highest_last_wins(severities, a11y_severity_rank);
}

std::string lowest_confidence(std::span<const std::string> confidences) {
  if (confidences.empty()) return {};
  const std::string* held = &confidences.front();
  int held_rank = a11y_confidence_rank(*held);
  for (const std::string& text : confidences.subspan(1)) {
    const int r = a11y_confidence_rank(text);
    // Strictly less, so the first of equals stays: "x" and "y" give "x", the reverse of the tie
    // rule above.
    if (r < held_rank) {
      held = &text;
      held_rank = r;
    }
  }
  return *held;
}

// A strict ordering, as sorting requires: equal keys give false both ways. Verdict outweighs
// severity, so a "fail" of severity "low" comes before a "warn" of severity "critical".
bool blocking_order_before(const BlockingOrderKey& a, const BlockingOrderKey& b) {
  const int va = a11y_verdict_rank(a.verdict), vb = a11y_verdict_rank(b.verdict);
  if (va != vb) return va > vb;
  const int sa = a11y_severity_rank(a.severity), sb = a11y_severity_rank(b.severity);
  if (sa != sb) return sa > sb;
  return a.id < b.id;  // string_view compares bytes as unsigned char; a proper prefix sorts first
}

}  // namespace vellumdex::audit

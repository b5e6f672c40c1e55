// Image and figure rules: text alternatives of images, and the length, caption redundancy and presence of
// figure alternatives.
#include <charconv>
#include <cstdio>

#include "audit/a11y/a11y_rules.h"

namespace vellumdex::audit::a11y_rules {

namespace {

// The shortest decimal that reads back as the same number, never in exponent form (0.8 -> "0.8", 1 -> "1").
std::string shortest_fixed(double v) {
  // Fixed notation can get long: the largest double has 309 digits before the point, and tiny
  // values need over 300 zeros after it. 400 bytes hold both, which is why the error code of the
  // result is not consulted.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the string is cut at the returned end pointer.
  return std::string(buf, r.ptr);
}

// Rounds to exactly three places, so 2/3 becomes "0.667" and 1 becomes "1.000". It is for display
// only: a similarity of 0.7996 is shown as "0.800", although the figure pass compared the
// unrounded value with the threshold.
std::string three_decimals(double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

// Pushes exactly one finding. Missing alternatives and semantic conflicts share the fail verdict,
// while images named by title alone only warn.
void push_image_alternatives(Findings& out, const A11yVerifierFacts& f) {
  constexpr std::string_view kRule = "vd.a11y.images.alt_or_decorative";
  // Leaves before the evidence is built, so a document without images gets a finding with no
  // pairs.
  if (f.image_count == 0) {
    push_finding(out, kRule, "not_applicable", "machine", "not_applicable", "low", "high",
                 "No img/svg elements detected; non-text-content image rule not applicable.", {});
    return;
  }
  auto ev = evidence({count_pair("image_count", f.image_count),
                      count_pair("image_missing_alt_count", f.image_missing_alt_count),
                      count_pair("image_title_only_count", f.image_title_only_count),
                      count_pair("image_semantic_conflict_count", f.image_semantic_conflict_count)});
  // Either count is enough to fail, and title-only images are then visible only in the evidence.
  // With 6 images, none missing or in conflict and 2 with a title only, control falls through to
  // the warn.
  if (f.image_missing_alt_count > 0 || f.image_semantic_conflict_count > 0) {
    push_finding(out, kRule, "applicable", "machine", "fail", "high", "high", "Image text alternative errors detected.",
                 std::move(ev));
  } else if (f.image_title_only_count > 0) {
    push_finding(out, kRule, "applicable", "machine", "warn", "medium", "high",
                 "Some images rely on title without alt/ARIA text alternatives.", std::move(ev));
  } else {
    push_finding(out, kRule, "applicable", "machine", "pass", "medium", "high",
                 "Image text alternatives/decorative semantics look consistent.", std::move(ev));
  }
}

// Pushes three findings on every call, one per row in table order. The rows hold the verdict and
// severity to use when a problem is found, so one loop serves the two warning rules and the
// failing one.
void push_figure_rules(Findings& out, const A11yVerifierFacts& f) {
  struct Row {
    std::string_view rule_id;
    uint64_t count;
    std::string_view verdict_when_found;
    std::string_view severity;
    std::vector<Pair> pairs;
    std::string_view pass_message;
    std::string_view found_message;
    std::string_view not_applicable_message;
  };
  const Pair informative = count_pair("figure_informative_count", f.figure_informative_count);
  // Not const, because the loop moves the pairs out of each row. A row's pairs are therefore gone
  // after its finding is pushed and must not be read again.
  Row rows[] = {
      {"vd.a11y.figure.alt_length_budget_seed", f.figure_alt_over_budget_count, "warn", "medium",
       {informative, count_pair("figure_alt_length_budget", f.figure_alt_length_budget),
        count_pair("figure_alt_over_budget_count", f.figure_alt_over_budget_count),
        count_pair("figure_max_alt_len", f.figure_max_alt_len)},
       "Informative figure alternative text lengths are within the recommended budget.",
       "Figure alternative text exceeds recommended length budget.",
       "No informative figures detected; figure alt-length budget rule not applicable."},
      {"vd.a11y.figure.caption_redundancy_seed", f.figure_caption_redundancy_count, "warn", "medium",
       {informative, {"figure_caption_redundancy_threshold", shortest_fixed(f.figure_caption_redundancy_threshold)},
        count_pair("figure_caption_redundancy_count", f.figure_caption_redundancy_count),
        {"figure_max_caption_similarity", three_decimals(f.figure_max_caption_similarity)}},
       "Figure alt and figcaption content are sufficiently distinct.",
       "Figure alt and figcaption content appear near-duplicate; announce-once optimization recommended.",
       "No informative figures detected; figure caption-redundancy rule not applicable."},
      {"vd.a11y.figure.missing_effective_text_seed", f.figure_missing_effective_text_count, "fail", "high",
       {informative, count_pair("figure_missing_effective_text_count", f.figure_missing_effective_text_count)},
       "Informative figures expose effective text alternatives (alt/ARIA/caption).",
       "Informative figure(s) missing effective text alternatives (alt/ARIA/caption).",
       "No informative figures detected; missing-effective-figure-text rule not applicable."},
  };
  for (Row& r : rows) {
    // Checked first because the problem counts are also zero when there is no informative figure,
    // which would look like a pass. Unlike the image rule, this outcome keeps its evidence,
    // including the budget and the threshold.
    if (f.figure_informative_count == 0) {
      push_finding(out, r.rule_id, "not_applicable", "machine", "not_applicable", "low", "high",
                   std::string(r.not_applicable_message), evidence(std::move(r.pairs)));
    } else if (r.count == 0) {
      // The severity comes from the row even on a pass, so a passing missing-text rule still reads
      // "high".
      push_finding(out, r.rule_id, "applicable", "machine", "pass", r.severity, "high", std::string(r.pass_message),
                   evidence(std::move(r.pairs)));
    } else {
      push_finding(out, r.rule_id, "applicable", "machine", r.verdict_when_found, r.severity, "high",
                   std::string(r.found_message), evidence(std::move(r.pairs)));
    }
  }
}

}  // namespace vellumdex::audit::a11y_rules

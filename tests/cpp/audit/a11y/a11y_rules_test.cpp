/*
 * Tests the rules that turn counts and texts gathered from an HTML document into findings with a
 * verdict, severity, confidence and evidence. A test starts from default facts, changes a few
 * fields, evaluates the rules again and looks up findings by rule id. The facts stay in place
 * between the steps of a test, so a later expectation often depends on counts set earlier.
 * Language and title are also compared with optional engine metadata, and the profile decides
 * whether the signature rule runs. The last test pins the number of findings and the first and
 * last rule.
 */
#include <gtest/gtest.h>

#include "audit/a11y/a11y_verifier.h"

namespace au = vellumdex::audit;

namespace {

// A copy of the first finding of a rule.
au::A11yVerifierFinding find(const std::vector<au::A11yVerifierFinding>& findings, std::string_view rule) {
  // A missing rule is recorded as a failure without stopping the test; the default finding
  // returned then usually makes the following expectations fail as well.
  for (const auto& f : findings) {
    if (f.rule_id == rule) return f;
  }
  ADD_FAILURE() << "no finding for " << rule;
  return {};
}

// Needed for rules that emit one finding per offending item, where the number of findings is
// itself under test; an empty result is valid and adds no failure.
std::vector<au::A11yVerifierFinding> all_of(const std::vector<au::A11yVerifierFinding>& findings,
                                            std::string_view rule) {
  std::vector<au::A11yVerifierFinding> out;
  for (const auto& f : findings) {
    if (f.rule_id == rule) out.push_back(f);
  }
  return out;
}

std::string value_of(const au::A11yVerifierFinding& f, std::string_view key) {
  // Reads only the first evidence item; at() throws when a finding has none, so rules without
  // evidence are checked through evidence.empty() instead. With a repeated key the first value is
  // returned.
  for (const auto& [k, v] : f.evidence.at(0).values) {
    if (k == key) return v;
  }
  ADD_FAILURE() << "no evidence " << key;
  return {};
}

// The defaults stand for no engine metadata, so no mismatch check, and no profile, so no signature
// rule.
std::vector<au::A11yVerifierFinding> rules(const au::A11yVerifierFacts& facts, au::A11yDocumentMetadata engine = {},
                                           std::string_view profile = "") {
  return au::evaluate_a11y_rules(facts, engine, profile);
}

}  // namespace

TEST(A11yRules, FindingRecordAndDictionaryForm) {
  std::vector<au::A11yVerifierFinding> list;
  // An unknown verdict is stored as given. The empty evidence list leads to a dictionary with no
  // "evidence" key, as the text below shows.
  au::push_a11y_finding(list, "vd.a11y.x", "odd_verdict", "high", "Message.", {});
  au::A11yVerifierEvidence empty_item;
  // The key "k" appears twice to test how the pairs become a dictionary: the last value, 3, wins
  // but keeps the place of the first, ahead of "j". The item without selector and values turns
  // into an empty object and is not dropped.
  au::A11yVerifierEvidence item{{{"k", "1"}, {"j", "2"}, {"k", "3"}}, "main"};
  au::push_a11y_finding(list, "vd.a11y.y", "pass", "low", "Other.", {empty_item, item});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(au::to_json_text(au::a11y_finding_to_value(list[0])),
            R"({"rule_id": "vd.a11y.x", "applicability": "applicable", "verification_mode": "machine", )"
            R"("verdict": "odd_verdict", "severity": "high", "confidence": "certain", "stage": "post-emit", )"
            R"("source": "vellumdex", "message": "Message."})");
  EXPECT_EQ(au::to_json_text(*au::a11y_finding_to_value(list[1]).find("evidence")),
            R"([{}, {"selector": "main", "values": {"k": "3", "j": "2"}}])");
  // A copy must own its evidence: changing the nested pair in the copy may not reach the list. The
  // original still reads "1" here, so the stored pairs keep both "k" entries and only the
  // dictionary form merges them.
  au::A11yVerifierFinding copy = list[1];
  copy.evidence[1].values[0].second = "changed";
  copy.message = "changed";
  EXPECT_EQ(list[1].evidence[1].values[0].second, "1");
  EXPECT_EQ(list[1].message, "Other.");
}

TEST(A11yRules, LanguageRuleAgainstEngineMetadata) {
  // An absent expected language skips the comparison, but an empty one is a real value and
  // mismatches "en". The comparison is exact, so "EN" against "en" fails although both are valid
  // language values.
  const struct {
    std::optional<std::string> lang, document_lang;
    const char* verdict;
    const char* kind;
  } cases[] = {
      {std::nullopt, std::nullopt, "fail", "missing"},
      {"en_US", std::nullopt, "fail", "invalid"},
      {"en-US", std::nullopt, "pass", "none"},
      {"en-US", "en-US", "pass", "none"},
      {"EN", "en", "fail", "metadata_mismatch"},
      {"en", "", "fail", "metadata_mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang.value_or("<absent>"));
    au::A11yVerifierFacts facts;
    facts.lang = c.lang;
    // The metadata is filled by position, language first and title second; swapping them would
    // test the title rule instead.
    const auto f = find(rules(facts, {c.document_lang, std::nullopt}), "vd.a11y.html.lang_present_valid");
    EXPECT_EQ(f.verdict, c.verdict);
    EXPECT_EQ(f.severity, "high");
    EXPECT_EQ(f.evidence.at(0).selector, "html");
    // Absent and empty values both show up as "" in the evidence, so only failure_kind tells
    // whether an expected language was missing or was supplied as an empty string. Comparing the
    // whole vector also fixes the order of the pairs.
    EXPECT_EQ(f.evidence.at(0).values,
              (std::vector<std::pair<std::string, std::string>>{{"lang", c.lang.value_or("")},
                                                                {"observed_lang", c.lang.value_or("")},
                                                                {"expected_document_lang", c.document_lang.value_or("")},
                                                                {"failure_kind", c.kind}}));
  }
  au::A11yVerifierFacts facts;
  facts.lang = "EN";
  // The text opens by saying the attribute is present and valid, because the emitted DOM is fine;
  // the verdict is still a fail, owing to the metadata.
  EXPECT_EQ(find(rules(facts, {"en", std::nullopt}), "vd.a11y.html.lang_present_valid").message,
            "HTML lang attribute is present and valid in the emitted DOM, but engine metadata persistence mismatched "
            "(observed DOM=EN, expected metadata=en).");
}

TEST(A11yRules, TitleMainAndLanguageOfParts) {
  au::A11yVerifierFacts facts;
  // A no-break space and a plain space count as an empty title. The result is "missing" and not a
  // mismatch, although "Report" is expected: the presence check decides first.
  facts.title = "\xc2\xa0 ";
  EXPECT_EQ(find(rules(facts, {std::nullopt, "Report"}), "vd.a11y.html.title_present_nonempty").evidence[0].values[3].second,
            "missing");
  facts.title = "Annual report";
  // The titles differ only in the case of one letter, which is enough for a mismatch. Without
  // expected metadata the same title passes, as checked further down.
  const auto mismatch = find(rules(facts, {std::nullopt, "Annual Report"}), "vd.a11y.html.title_present_nonempty");
  EXPECT_EQ(mismatch.verdict, "fail");
  EXPECT_EQ(mismatch.message,
            "Document title is present in the emitted DOM, but engine metadata persistence mismatched (observed "
            "DOM=Annual report, expected metadata=Annual Report).");
  EXPECT_EQ(mismatch.evidence[0].selector, "head > title");
  EXPECT_EQ(find(rules(facts), "vd.a11y.html.title_present_nonempty").verdict, "pass");

  // Checks both sides of the single allowed value: none and two fail with the count in the
  // message, and one passes.
  for (uint64_t count : {0u, 2u}) {
    facts.main_count = count;
    const auto main = find(rules(facts), "vd.a11y.structure.single_main");
    EXPECT_EQ(main.verdict, "fail");
    EXPECT_EQ(main.message, "Expected exactly one <main>; found " + std::to_string(count) + ".");
  }
  facts.main_count = 1;
  EXPECT_EQ(find(rules(facts), "vd.a11y.structure.single_main").verdict, "pass");

  // No language attributes on parts means there is nothing to judge, so both applicability and
  // verdict say so, yet the evidence still reports the zero counts.
  const auto parts = find(rules(facts), "vd.a11y.language.parts_declared_valid_seed");
  EXPECT_EQ(parts.applicability, "not_applicable");
  EXPECT_EQ(parts.verdict, "not_applicable");
  EXPECT_EQ(parts.severity, "low");
  EXPECT_EQ(value_of(parts, "part_lang_attr_count"), "0");
  EXPECT_EQ(value_of(parts, "invalid_part_lang_attr_count"), "0");
  facts.part_lang_attr_count = 2;
  // One invalid value out of two is enough to fail, and severity goes up from low to medium.
  facts.invalid_part_lang_attr_count = 1;
  const auto bad = find(rules(facts), "vd.a11y.language.parts_declared_valid_seed");
  EXPECT_EQ(bad.verdict, "fail");
  EXPECT_EQ(bad.severity, "medium");
}

TEST(A11yRules, NamingRule) {
  // An empty heading outweighs an unlabeled region: with 1 and 3 the verdict is fail, the same as
  // with 1 and 0, while regions alone only warn. A pass carries just medium confidence, below the
  // high confidence of a detected problem.
  const struct {
    uint64_t heading, region;
    const char* verdict;
    const char* severity;
    const char* confidence;
  } cases[] = {
      {0, 0, "pass", "medium", "medium"},
      {0, 1, "warn", "medium", "high"},
      {1, 0, "fail", "high", "high"},
      {1, 3, "fail", "high", "high"},
  };
  for (const auto& c : cases) {
    au::A11yVerifierFacts facts;
    facts.empty_heading_count = c.heading;
    facts.unlabeled_region_count = c.region;
    const auto f = find(rules(facts), "vd.a11y.headings_labels.present_nonempty");
    EXPECT_EQ(f.verdict, c.verdict);
    EXPECT_EQ(f.severity, c.severity);
    EXPECT_EQ(f.confidence, c.confidence);
    EXPECT_EQ(f.verification_mode, "hybrid");
  }
}

TEST(A11yRules, DuplicateIdsAndBrokenReferencesOneFindingEach) {
  au::A11yVerifierFacts facts;
  // With nothing wrong the rule still reports once, as a pass without evidence; with problems that
  // pass is replaced by one finding per item.
  auto pass = all_of(rules(facts), "vd.a11y.ids.duplicate_id");
  ASSERT_EQ(pass.size(), 1u);
  EXPECT_EQ(pass[0].verdict, "pass");
  EXPECT_TRUE(pass[0].evidence.empty());
  EXPECT_EQ(all_of(rules(facts), "vd.a11y.aria.reference_target_exists").at(0).message,
            "No broken ARIA ID references detected.");

  // The inputs need escaping: a double quote, a combining acute accent after "c", and a tab in a
  // referenced id.
  facts.duplicate_ids = {"a\"b", "c\xcc\x81"};
  facts.missing_id_references = {{"aria-labelledby", "x"}, {"aria-describedby", "y\tz"}};
  const auto findings = rules(facts);
  const auto dup = all_of(findings, "vd.a11y.ids.duplicate_id");
  ASSERT_EQ(dup.size(), 2u);
  // The message shows the id in quoted, escaped form, while the evidence keeps the raw string, so
  // code that reads the evidence needs no unescaping.
  EXPECT_EQ(dup[0].message, "Duplicate id \"a\\\"b\" detected.");
  EXPECT_EQ(dup[0].evidence[0].values, (std::vector<std::pair<std::string, std::string>>{{"id", "a\"b"}}));
  // The accent is written as its code point, since a combining mark would otherwise merge with the
  // letter before it.
  EXPECT_EQ(dup[1].message, "Duplicate id \"c\\u{301}\" detected.");
  EXPECT_EQ(dup[1].severity, "critical");
  const auto refs = all_of(findings, "vd.a11y.aria.reference_target_exists");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].message, "aria-labelledby references missing id \"x\".");
  EXPECT_EQ(refs[1].message, "aria-describedby references missing id \"y\\tz\".");
  EXPECT_EQ(refs[1].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"attr", "aria-describedby"}, {"target_id", "y\tz"}}));
}

TEST(A11yRules, ImageAndFigureRules) {
  au::A11yVerifierFacts facts;
  auto findings = rules(facts);
  const auto images = find(findings, "vd.a11y.images.alt_or_decorative");
  // Without images this rule gives no evidence at all, unlike the figure rules below, which report
  // their counts and limits even when not applicable.
  EXPECT_EQ(images.verdict, "not_applicable");
  EXPECT_TRUE(images.evidence.empty());
  for (const char* rule : {"vd.a11y.figure.alt_length_budget_seed", "vd.a11y.figure.caption_redundancy_seed",
                           "vd.a11y.figure.missing_effective_text_seed"}) {
    const auto f = find(findings, rule);
    EXPECT_EQ(f.verdict, "not_applicable");
    EXPECT_EQ(f.severity, "low");
    EXPECT_FALSE(f.evidence.at(0).values.empty());
  }
  // These are the default limits of the facts. The measured similarity is printed with three
  // decimals, but the threshold in its short form, so 0 reads "0.000" and 0.8 reads "0.8".
  EXPECT_EQ(value_of(find(findings, "vd.a11y.figure.alt_length_budget_seed"), "figure_alt_length_budget"), "150");
  EXPECT_EQ(value_of(find(findings, "vd.a11y.figure.caption_redundancy_seed"), "figure_caption_redundancy_threshold"),
            "0.8");
  EXPECT_EQ(value_of(find(findings, "vd.a11y.figure.caption_redundancy_seed"), "figure_max_caption_similarity"),
            "0.000");

  facts.image_count = 2;
  // An image with only a title gives a warning. The count stays at 1 when a missing alt is added
  // next, so the high severity there shows that the missing alt takes precedence.
  facts.image_title_only_count = 1;
  EXPECT_EQ(find(rules(facts), "vd.a11y.images.alt_or_decorative").verdict, "warn");
  facts.image_missing_alt_count = 1;
  EXPECT_EQ(find(rules(facts), "vd.a11y.images.alt_or_decorative").severity, "high");

  facts.figure_informative_count = 1;
  facts.figure_alt_over_budget_count = 1;
  facts.figure_missing_effective_text_count = 1;
  facts.figure_max_caption_similarity = 1.0;
  // Similarity and threshold are both 1.0 and no redundancy count is set. The rule passes, so
  // reaching the threshold does not by itself raise a warning.
  facts.figure_caption_redundancy_threshold = 1.0;
  findings = rules(facts);
  EXPECT_EQ(find(findings, "vd.a11y.figure.alt_length_budget_seed").verdict, "warn");
  EXPECT_EQ(find(findings, "vd.a11y.figure.alt_length_budget_seed").severity, "medium");
  EXPECT_EQ(find(findings, "vd.a11y.figure.caption_redundancy_seed").verdict, "pass");
  EXPECT_EQ(value_of(find(findings, "vd.a11y.figure.caption_redundancy_seed"), "figure_max_caption_similarity"),
            "1.000");
  // The threshold 1.0 prints as "1" while the equal similarity prints as "1.000"; the two formats
  // must stay apart.
  EXPECT_EQ(value_of(find(findings, "vd.a11y.figure.caption_redundancy_seed"), "figure_caption_redundancy_threshold"),
            "1");
  EXPECT_EQ(find(findings, "vd.a11y.figure.missing_effective_text_seed").verdict, "fail");
  EXPECT_EQ(find(findings, "vd.a11y.figure.missing_effective_text_seed").severity, "high");
}

TEST(A11yRules, ListFormFocusAndLinkRules) {
  au::A11yVerifierFacts facts;
  auto findings = rules(facts);
  // No description lists means a pass for this rule, not "not applicable" as for the figure rules
  // without figures.
  EXPECT_EQ(find(findings, "vd.a11y.dl.fragmentation_seed").verdict, "pass");
  EXPECT_EQ(value_of(find(findings, "vd.a11y.dl.group_consistency_seed"), "dl_block_count"), "0");
  const auto focus = find(findings, "vd.a11y.focus.order_seed");
  EXPECT_EQ(focus.verdict, "not_applicable");
  EXPECT_EQ(focus.severity, "medium");
  // The evidence stays complete when there is nothing to focus, so a reader can see which counts
  // were zero.
  EXPECT_EQ(focus.evidence.at(0).values.size(), 6u);
  EXPECT_TRUE(find(findings, "vd.a11y.links.purpose_in_context").evidence.empty());

  facts.form_control_count = 2;
  findings = rules(facts);
  EXPECT_EQ(find(findings, "vd.a11y.forms.labels_or_instructions_present").verdict, "pass");
  // Two form controls make the label rule apply, but on their own they do not make the error
  // identification rule apply.
  const auto errors = find(findings, "vd.a11y.forms.error_identification_present");
  EXPECT_EQ(errors.verdict, "not_applicable");
  EXPECT_TRUE(errors.evidence.empty());

  facts.link_count = 2;
  facts.positive_tabindex_count = 1;
  // A positive and an invalid tabindex are present together; the message below speaks of the
  // positive one, which therefore takes precedence.
  facts.invalid_tabindex_count = 1;
  facts.unnamed_link_count = 1;
  facts.generic_link_text_count = 1;
  findings = rules(facts);
  EXPECT_EQ(find(findings, "vd.a11y.focus.order_seed").message,
            "Positive tabindex values detected; focus order may diverge from DOM order and requires manual review.");
  // The 4 matches the 2 links added here plus the 2 form controls left from the step before.
  EXPECT_EQ(value_of(find(findings, "vd.a11y.focus.order_seed"), "interactive_focus_target_count"), "4");
  EXPECT_EQ(find(findings, "vd.a11y.links.purpose_in_context").verdict, "fail");
  // With an unnamed link and a generic link text the verdict was fail; taking away the unnamed
  // link leaves the generic text, which only warns.
  facts.unnamed_link_count = 0;
  EXPECT_EQ(find(rules(facts), "vd.a11y.links.purpose_in_context").verdict, "warn");
}

TEST(A11yRules, ContentSignals) {
  au::A11yVerifierFacts facts;
  facts.body_text = "Press the RED BUTTON on the right. See above, see above. \xc3\x89" "TAPE ON THE L\xc3\x89" "FT";
  const auto sensory = find(rules(facts), "vd.a11y.instructions.sensory_characteristics_seed");
  EXPECT_EQ(sensory.verdict, "warn");
  EXPECT_EQ(sensory.confidence, "medium");
  // Three distinct phrases are found; the repeated one counts once.
  EXPECT_EQ(value_of(sensory, "sensory_phrase_hit_count"), "3");
  // The hits follow the order of the phrase list, not the text, where the red button comes first.
  EXPECT_EQ(value_of(sensory, "sensory_phrase_hits"), "see above|on the right|red button");

  // The profile is compared as a whole without regard to case, but it is not trimmed: "CaV" turns
  // the rule on, while "cav " and "cavx" do not.
  const struct {
    const char* profile;
    bool evaluated;
  } profiles[] = {{"transactional", true}, {"CaV", true},     {"TRANSACTIONAL", true}, {" cav", false},
                  {"cav ", false},         {"cavx", false},   {"", false},             {"default", false}};
  facts.body_text = "Nothing to sign here";
  for (const auto p : profiles) {
    SCOPED_TRACE(p.profile);
    // For other profiles the rule adds no finding whatever, not even a "not applicable" one.
    EXPECT_EQ(all_of(rules(facts, {}, p.profile), "vd.a11y.signatures.text_semantics_present").size(),
              p.evaluated ? 1u : 0u);
  }
  // "sign" in the text is not a cue, so there is nothing to check. Applicability nevertheless
  // stays "applicable" here, unlike the rule for language of parts, where both fields change.
  const auto none = find(rules(facts, {}, "cav"), "vd.a11y.signatures.text_semantics_present");
  EXPECT_EQ(none.verdict, "not_applicable");
  EXPECT_EQ(none.applicability, "applicable");
  EXPECT_EQ(value_of(none, "signature_cue_text_present"), "false");
  facts.body_text = "Document SIGNED by the clerk";
  // "SIGNED" is a cue despite its case, and a cue without any signature semantics fails. One
  // semantic element, added next, turns this into a pass.
  EXPECT_EQ(find(rules(facts, {}, "cav"), "vd.a11y.signatures.text_semantics_present").verdict, "fail");
  facts.signature_semantic_count = 1;
  EXPECT_EQ(find(rules(facts, {}, "cav"), "vd.a11y.signatures.text_semantics_present").verdict, "pass");

  const auto quiet = find(rules(facts), "vd.a11y.claim.non_interference_seed");
  EXPECT_EQ(quiet.verdict, "pass");
  // This finding replaces the usual "post-emit" stage and "vellumdex" source, which other findings
  // get by default.
  EXPECT_EQ(quiet.stage, "adapter");
  EXPECT_EQ(quiet.source, "adapter");
  // A single inline event handler moves the rule from pass to warn, with medium confidence.
  facts.inline_event_handler_attr_count = 1;
  const auto warn = find(rules(facts), "vd.a11y.claim.non_interference_seed");
  EXPECT_EQ(warn.verdict, "warn");
  EXPECT_EQ(warn.confidence, "medium");
}

TEST(A11yRules, CoreReportKeepsProfileAndOrder) {
  const au::A11yVerifierCoreReport report = au::verify_accessibility_html_core({}, "", "");
  // An empty profile is kept as given and not replaced by a default name.
  EXPECT_EQ(report.profile, "");
  // The count holds for default facts, where each rule reports once; facts with several duplicate
  // ids or broken references would raise it. The profile in the last check adds the signature
  // finding, giving 22.
  EXPECT_EQ(report.findings.size(), 21u);
  EXPECT_EQ(report.findings.front().rule_id, "vd.a11y.html.lang_present_valid");
  EXPECT_EQ(report.findings.back().rule_id, "vd.a11y.claim.non_interference_seed");
  EXPECT_EQ(au::verify_accessibility_html_core({}, "", "Transactional").findings.size(), 22u);
}

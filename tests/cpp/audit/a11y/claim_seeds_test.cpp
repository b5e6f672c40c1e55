/*
 * Checks the findings, called seeds, that combine facts about a page with claims recorded by
 * section and key. The tests fill a core report and a set of claim flags by hand, call one of the
 * append functions, and compare the verdict, confidence and evidence of each seed with a table.
 * The append functions add to a vector the caller owns, and the order of the seeds is part of what
 * is checked, so several tests pick seeds by index. Stylesheet text takes its own path: it is read
 * from disk, scanned for focus signals, and used for the visible-focus seed. The last test checks
 * that the groups join into one list in a fixed order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "audit/a11y/claim_seeds.h"

namespace au = vellumdex::audit;

namespace {

// Expected order of the 17 seeds from append_claim_evidence_seeds. Verdict strings are read by the
// same positions, and other tests use fixed indices such as 1 for keyboard operation and 7 for
// adjustable timing, so a moved entry means changing those too.
const std::vector<std::string> kOrder = {
    "vd.a11y.claim.complete_processes_scope_seed",
    "vd.a11y.keyboard.operable_seed",
    "vd.a11y.keyboard.no_trap_seed",
    "vd.a11y.forms.error_suggestion_seed",
    "vd.a11y.forms.error_prevention_legal_financial_data_seed",
    "vd.a11y.forms.on_input_behavior_seed",
    "vd.a11y.focus.on_focus_behavior_seed",
    "vd.a11y.timing.adjustable_seed",
    "vd.a11y.timing.pause_stop_hide_seed",
    "vd.a11y.seizures.three_flashes_seed",
    "vd.a11y.audio.control_seed",
    "vd.a11y.color.use_of_color_seed",
    "vd.a11y.text.resize_seed",
    "vd.a11y.images.of_text_seed",
    "vd.a11y.media.prerecorded_audio_video_alternative_seed",
    "vd.a11y.media.prerecorded_captions_seed",
    "vd.a11y.media.prerecorded_audio_description_or_media_alternative_seed",
};

// Starts from an empty vector, so index 0 is the first seed of this group.
std::vector<au::A11yVerifierFinding> seeds_for(const au::A11yVerifierCoreReport& core, const au::ClaimFlags& claims) {
  std::vector<au::A11yVerifierFinding> seeds;
  au::append_claim_evidence_seeds(seeds, core, claims);
  return seeds;
}

// Walks the key table instead of naming flags, so a key added to the table is claimed here without
// further change.
au::ClaimFlags all_claims_true() {
  au::ClaimFlags claims;
  for (const auto& [section, key] : au::claim_flag_keys()) claims.set(section, key, true);
  return claims;
}

// Looks only at the first evidence entry, and at(0) throws if there is none. The marker text lets
// a test tell a key that is missing from one whose value is empty.
std::string value_of(const au::A11yVerifierFinding& f, const std::string& key) {
  for (const auto& [k, v] : f.evidence.at(0).values) {
    if (k == key) return v;
  }
  return "<absent>";
}

}  // namespace

TEST(ClaimSeeds, KeyTableHasEveryKeyOnceBySection) {
  // The set holds section and key together, so the same key under two sections counts as two
  // entries, while a repeated pair makes the set smaller than the table.
  std::set<std::pair<std::string_view, std::string_view>> unique;
  std::size_t tech = 0, wcag = 0, s508 = 0;
  for (const auto& k : au::claim_flag_keys()) {
    unique.insert(k);
    // Each comparison yields 0 or 1, so the three sums count the keys per section.
    tech += k.first == "technology_support";
    wcag += k.first == "wcag20";
    s508 += k.first == "section508";
  }
  EXPECT_EQ(unique.size(), au::claim_flag_keys().size());
  EXPECT_EQ(tech, 2u);
  EXPECT_EQ(wcag, 61u);
  EXPECT_EQ(s508, 4u);
}

// Verdict per seed (in order) for a set of inputs: N = not_applicable, M = manual_needed, P = pass, W = warn.
TEST(ClaimSeeds, VerdictsFollowScopeAndAssessment) {
  // Character i of the verdict string belongs to kOrder[i]. For example, "NWPPP..." expects
  // not_applicable for the complete-processes seed and warn for the operable seed.
  struct Case {
    const char* name;
    const char* profile;
    std::uint64_t links, forms, custom_clicks, pointer_only;
    bool all_claims;
    const char* verdicts;
  };
  // Without claims, a link brings in positions 1, 2 and 6 (keyboard, no trap, on focus), and a
  // form control adds position 5 (on input). Click handlers alone reach only position 1. With all
  // claims but nothing interactive, those four stay N and the other scoped seeds pass. A
  // pointer-only handler turns position 1 into W even though the keyboard claim is complete.
  // Position 0 follows the profile alone: "TransActional" matches regardless of case and gives M
  // even with all claims set, but a leading space prevents the match.
  const Case cases[] = {
      {"nothing", "standard", 0, 0, 0, 0, false, "NNNNNNNNNNNNNNNNN"},
      {"one link, no claims", "standard", 1, 0, 0, 0, false, "NMMNNNMNNNNNNNNNN"},
      {"one form control, no claims", "standard", 0, 1, 0, 0, false, "NMMNNMMNNNNNNNNNN"},
      {"click handlers only", "standard", 0, 0, 2, 0, false, "NMNNNNNNNNNNNNNNN"},
      {"all claimed, nothing interactive", "standard", 0, 0, 0, 0, true, "NNNPPNNPPPPPPPPPP"},
      {"all claimed, interactive", "standard", 1, 1, 0, 0, true, "NPPPPPPPPPPPPPPPP"},
      {"all claimed, pointer-only handler", "standard", 1, 0, 1, 1, true, "NWPPPNPPPPPPPPPPP"},
      {"transactional in mixed case", "TransActional", 0, 0, 0, 0, true, "MNNPPNNPPPPPPPPPP"},
      {"transactional with a leading space", " transactional", 0, 0, 0, 0, false, "NNNNNNNNNNNNNNNNN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    au::A11yVerifierCoreReport core;
    core.profile = c.profile;
    core.facts.link_count = c.links;
    core.facts.form_control_count = c.forms;
    core.facts.custom_click_handler_count = c.custom_clicks;
    core.facts.pointer_only_click_handler_count = c.pointer_only;
    const auto seeds = seeds_for(core, c.all_claims ? all_claims_true() : au::ClaimFlags{});
    // This must stop the test on a mismatch, because the loop below indexes kOrder with positions
    // taken from seeds.
    ASSERT_EQ(seeds.size(), kOrder.size());
    std::string verdicts;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      const auto& s = seeds[i];
      EXPECT_EQ(s.rule_id, kOrder[i]);
      EXPECT_EQ(s.verification_mode, "hybrid");
      EXPECT_EQ(s.severity, "medium");
      EXPECT_EQ(s.stage, "adapter");
      EXPECT_EQ(s.source, "adapter");
      ASSERT_EQ(s.evidence.size(), 1u);
      EXPECT_FALSE(s.evidence[0].selector.has_value());
      // An unknown verdict becomes '?', which no expected string contains, so it shows up as a
      // mismatch at its own position.
      const char v = s.verdict == "not_applicable" ? 'N'
                     : s.verdict == "manual_needed" ? 'M'
                     : s.verdict == "pass"          ? 'P'
                     : s.verdict == "warn"          ? 'W'
                                                    : '?';
      verdicts += v;
      // Applicability and confidence go with the verdict; the complete-processes seed is the one medium manual.
      EXPECT_EQ(s.applicability, v == 'N' ? "not_applicable" : "applicable");
      // N gives high, P and W give medium, and M gives low except at index 0. In the
      // "TransActional" row the first seed is M and still has medium confidence.
      const char* confidence = v == 'N' ? "high" : (v == 'M' && i != 0) ? "low" : "medium";
      EXPECT_EQ(s.confidence, confidence) << s.rule_id;
      EXPECT_FALSE(s.message.empty());
    }
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

TEST(ClaimSeeds, EvidenceShowsFlagsAsReadAndCountsInOrder) {
  au::A11yVerifierCoreReport core;
  // The trailing space is deliberate: the evidence below must show the profile exactly as given,
  // not trimmed.
  core.profile = "Standard ";
  core.facts.link_count = 1;
  core.facts.autoplay_media_count = 2;
  core.facts.blink_marquee_count = 3;

  au::ClaimFlags claims;
  claims.set("wcag20", "keyboard_assessed", true);
  // Scope is set to false while both assessment flags are true, which separates the effect of
  // scope from that of the assessment.
  claims.set("wcag20", "timing_adjustable_scope_declared", false);
  claims.set("wcag20", "timing_adjustable_assessed", true);
  claims.set("wcag20", "timing_adjustable_basis_recorded", true);
  // Only the scope is declared here, so the pause seed is applicable but has no assessment to rely
  // on and ends as manual_needed.
  claims.set("wcag20", "pause_stop_hide_scope_declared", true);
  const auto seeds = seeds_for(core, claims);

  // Half an assessment is none: the keyboard seed still needs manual evidence.
  const auto& keyboard = seeds[1];
  EXPECT_EQ(keyboard.verdict, "manual_needed");
  EXPECT_EQ(keyboard.message, "Interactive components detected; keyboard-operability review requires manual evidence.");
  // Comparing the whole vector fixes the order of the entries as well as their values. The single
  // link accounts for the target count of 1, since there are no handlers or form controls.
  EXPECT_EQ(keyboard.evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"interactive_keyboard_target_count", "1"},
                                                              {"custom_click_handler_count", "0"},
                                                              {"pointer_only_click_handler_count", "0"},
                                                              {"link_count", "1"},
                                                              {"form_control_count", "0"},
                                                              {"keyboard_assessed", "true"},
                                                              {"keyboard_basis_recorded", "false"}}));

  // Out of scope wins over assessment, and the evidence still shows the assessed flags.
  const auto& timing = seeds[7];
  EXPECT_EQ(timing.verdict, "not_applicable");
  EXPECT_EQ(value_of(timing, "timing_adjustable_assessed"), "true");
  EXPECT_EQ(value_of(timing, "timing_adjustable_basis_recorded"), "true");
  EXPECT_EQ(timing.message, "Timing-adjustable criterion not applicable without a declared timed-interaction scope.");

  const auto& pause = seeds[8];
  EXPECT_EQ(pause.verdict, "manual_needed");
  // The signal count is the sum of the two counts before it: 2 autoplay media plus 3 blink or
  // marquee elements gives 5.
  EXPECT_EQ(pause.evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"profile", "Standard "},
                                                              {"pause_stop_hide_scope_declared", "true"},
                                                              {"pause_stop_hide_assessed", "false"},
                                                              {"pause_stop_hide_basis_recorded", "false"},
                                                              {"autoplay_media_count", "2"},
                                                              {"blink_marquee_count", "3"},
                                                              {"pause_stop_hide_signal_count", "5"}}));
  // The three-flashes seed reports the same total of 5 under its own key.
  EXPECT_EQ(value_of(seeds[9], "flash_signal_count"), "5");
  EXPECT_EQ(seeds[0].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"profile", "Standard "},
                                                              {"process_scope_declared", "false"}}));
}

TEST(ClaimSeeds, MediaAndNavigationSeedsAreClaimScoped) {
  au::A11yVerifierCoreReport core;
  core.profile = "standard";
  core.facts.body_text = "\xC3\xA9";  // one character, two bytes
  // Three default tables are enough, because the evidence checked below shows only how many there
  // are.
  core.facts.tables.resize(3);

  // No claims: all five not applicable, every flag "false".
  auto seeds = std::vector<au::A11yVerifierFinding>{};
  au::append_media_navigation_seeds(seeds, core, au::ClaimFlags{});
  const std::vector<std::string> order = {
      "vd.a11y.media.live_captions_seed", "vd.a11y.media.prerecorded_audio_description_seed",
      "vd.a11y.sequence.meaningful_sequence_seed", "vd.a11y.navigation.multiple_ways_seed",
      "vd.a11y.navigation.consistent_navigation_seed"};
  // The loop reads order[i] and the checks after it use fixed indices up to 4, so a wrong size has
  // to end the test here.
  ASSERT_EQ(seeds.size(), order.size());
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    EXPECT_EQ(seeds[i].rule_id, order[i]);
    EXPECT_EQ(seeds[i].verdict, "not_applicable");
    EXPECT_EQ(seeds[i].confidence, "high");
    // Entry 0 is skipped because it holds the profile. Entries 1 to 3 are the scope, assessed and
    // basis flags, and a flag that was not set reads as "false".
    for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(seeds[i].evidence[0].values.at(k).second, "false");
  }
  // The body text is two bytes long but counts as 1, so the length is measured in UTF-8
  // characters.
  EXPECT_EQ(seeds[2].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"profile", "standard"},
                                                              {"meaningful_sequence_scope_declared", "false"},
                                                              {"meaningful_sequence_assessed", "false"},
                                                              {"meaningful_sequence_basis_recorded", "false"},
                                                              {"table_count", "3"},
                                                              {"body_text_char_count", "1"}}));
  // Four entries are the profile and the three flags: unlike the meaningful-sequence seed, these
  // two navigation seeds add no counts.
  EXPECT_EQ(seeds[3].evidence[0].values.size(), 4u);
  EXPECT_EQ(seeds[4].evidence[0].values.size(), 4u);

  // Assessed without scope stays out; scope without a basis needs manual evidence; all three pass.
  au::ClaimFlags claims;
  // Live captions get both assessment flags but no scope, multiple ways gets scope and assessed
  // but no basis, and consistent navigation gets all three. They end as not_applicable,
  // manual_needed and pass.
  claims.set("wcag20", "live_captions_assessed", true);
  claims.set("wcag20", "live_captions_basis_recorded", true);
  claims.set("wcag20", "multiple_ways_scope_declared", true);
  claims.set("wcag20", "multiple_ways_assessed", true);
  claims.set("wcag20", "consistent_navigation_scope_declared", true);
  claims.set("wcag20", "consistent_navigation_assessed", true);
  claims.set("wcag20", "consistent_navigation_basis_recorded", true);
  // The append function adds at the end, so without clearing, the indices below would still read
  // the seeds of the first run.
  seeds.clear();
  au::append_media_navigation_seeds(seeds, core, claims);
  EXPECT_EQ(seeds[0].verdict, "not_applicable");
  EXPECT_EQ(seeds[3].verdict, "manual_needed");
  EXPECT_EQ(seeds[3].confidence, "low");
  EXPECT_EQ(seeds[4].verdict, "pass");
  EXPECT_EQ(seeds[4].confidence, "medium");
  EXPECT_EQ(seeds[4].message, "Consistent-navigation review evidence is recorded for the declared page-set scope.");
}

TEST(ClaimSeeds, TechnologySupportAndSection508Seeds) {
  // The verdict string has one letter per seed of this group. The numbers in the field comment
  // count from 1 over the full list, so seed 23 is index 22 there and index 0 here.
  struct Case {
    const char* name;
    std::uint64_t scripts;
    bool stylesheet;
    std::vector<std::pair<const char*, const char*>> claims;  // (section, key) set true
    const char* verdicts;  // seeds 23..27
  };
  // Position 0 needs both technology_support flags, and a script turns it from P into W. Positions
  // 1 and 2 need their determination together with scope_declared: without the scope they stay M,
  // as in "MMMPN", and with it they pass, as in "MPPMN". Position 3 passes on its determination
  // alone. Position 4 is N in every row.
  const Case cases[] = {
      {"nothing claimed", 0, false, {}, "MMMMN"},
      {"a stylesheet alone changes nothing", 0, true, {}, "MMMMN"},
      {"claimed, no risk", 0, false, {{"technology_support", "assessed"}, {"technology_support", "basis_recorded"}},
       "PMMMN"},
      {"a script outweighs the claim", 1, false,
       {{"technology_support", "assessed"}, {"technology_support", "basis_recorded"}}, "WMMMN"},
      {"determinations without scope; the exception needs none", 0, false,
       {{"section508", "public_facing_determination_recorded"},
        {"section508", "official_communications_determination_recorded"},
        {"section508", "nara_exception_determination_recorded"}},
       "MMMPN"},
      {"determinations with scope", 0, false,
       {{"section508", "scope_declared"},
        {"section508", "public_facing_determination_recorded"},
        {"section508", "official_communications_determination_recorded"}},
       "MPPMN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    au::A11yVerifierCoreReport core;
    core.profile = "standard";
    core.facts.script_element_count = c.scripts;
    core.facts.has_stylesheet_link = c.stylesheet;
    au::ClaimFlags claims;
    // Keys that are not listed are left unset, which the seeds treat as not claimed.
    for (const auto& [section, key] : c.claims) claims.set(section, key, true);
    std::vector<au::A11yVerifierFinding> seeds;
    au::append_technology_support_seeds(seeds, core, claims);
    ASSERT_EQ(seeds.size(), 5u);
    std::string verdicts;
    for (const auto& s : seeds) {
      verdicts += s.verdict == "not_applicable" ? 'N' : s.verdict == "manual_needed" ? 'M' : s.verdict == "pass" ? 'P'
                                                                                      : s.verdict == "warn" ? 'W' : '?';
      EXPECT_EQ(s.confidence, s.verdict == "manual_needed" ? "low" : s.verdict == "not_applicable" ? "high" : "medium");
      // The seeds of this group carry no profile entry, unlike those of the media and navigation
      // group.
      EXPECT_EQ(value_of(s, "profile"), "<absent>");
    }
    EXPECT_EQ(verdicts, c.verdicts);
    // A linked stylesheet leaves the verdict alone but is still recorded as evidence.
    EXPECT_EQ(value_of(seeds[0], "css_linked"), c.stylesheet ? "true" : "false");
    EXPECT_EQ(seeds[3].severity, "low");
    EXPECT_EQ(seeds[4].severity, "low");
    EXPECT_EQ(seeds[4].evidence[0].values, (std::vector<std::pair<std::string, std::string>>{
                                               {"delivery_target", "html"}, {"non_web_document_path", "false"}}));
  }
}

TEST(ClaimSeeds, FocusStyleSignalCounts) {
  // Expected counts for one stylesheet text: focus selectors first, then outline suppressions.
  struct Case {
    const char* css;
    std::uint64_t focus, outline;
  };
  // Matching works on the text and ignores case, but is strict about spacing: "outline: none" and
  // "outline:0px" count, while a space before the colon or two spaces after it do not. The fourth
  // row gives 3 for "outline: none" plus 1 for "outline-width:0", so 4. In the fifth row
  // ":focus-visible", ":focus-within" and ":Focus" each count as a focus selector, giving 3.
  const Case cases[] = {
      {"A:FOCUS { color: red } a { outline: none }", 1, 1},
      {"a { outline:0px }", 0, 1},
      {"a { outline :none; outline:  none }", 0, 0},
      {"a{outline: none}b{outline: none}c{outline: none}d{outline-width:0}", 0, 4},
      {"a:focus-visible, b:focus-within, c:Focus", 3, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    const au::FocusStyleSignals s = au::scan_focus_style_signals(c.css);
    EXPECT_EQ(s.focus_selectors, c.focus);
    EXPECT_EQ(s.outline_suppressions, c.outline);
  }
}

TEST(ClaimSeeds, InteractionSeedsFollowInteractiveContentAndStylesheet) {
  // The two results have separate inputs: identification depends on the claims and focus on the
  // stylesheet, but both first require a link or a form control.
  struct Case {
    const char* name;
    std::uint64_t links, forms;
    bool identification_claimed;
    const char* css;
    const char* identification;
    const char* focus;
  };
  // The first row has a complete claim and a focus rule, yet both seeds are not_applicable because
  // nothing is interactive. With one link, a suppression without any focus selector gives warn,
  // one focus selector is enough for pass, and no signal at all leaves the question to manual
  // review.
  const Case cases[] = {
      {"nothing interactive", 0, 0, true, "a:focus{}", "not_applicable", "not_applicable"},
      {"focus outweighs suppression", 1, 0, false, ":FOCUS{} a{outline: none}", "manual_needed", "pass"},
      {"suppression alone", 1, 0, true, "a{outline:0px}", "pass", "warn"},
      {"no signals", 0, 1, false, "", "manual_needed", "manual_needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    au::A11yVerifierCoreReport core;
    core.facts.link_count = c.links;
    core.facts.form_control_count = c.forms;
    au::ClaimFlags claims;
    claims.set("wcag20", "consistent_identification_assessed", c.identification_claimed);
    claims.set("wcag20", "consistent_identification_basis_recorded", c.identification_claimed);
    std::vector<au::A11yVerifierFinding> seeds;
    au::append_interaction_seeds(seeds, core, claims, c.css);
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0].rule_id, "vd.a11y.identification.consistent_identification_seed");
    EXPECT_EQ(seeds[0].verdict, c.identification);
    EXPECT_EQ(seeds[1].rule_id, "vd.a11y.focus.visible_seed");
    EXPECT_EQ(seeds[1].verdict, c.focus);
    // The expected text is wrapped in std::string because comparing two const char pointers would
    // compare addresses, not characters.
    EXPECT_EQ(seeds[1].confidence, std::string(c.focus) == "manual_needed"    ? "low"
                                   : std::string(c.focus) == "not_applicable" ? "high"
                                                                              : "medium");
  }
}

TEST(ClaimSeeds, UnreadableOrNonUtf8StylesheetIsEmpty) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "/vd_focus_good.css";
  const std::string bad = dir + "/vd_focus_bad.css";
  {
    // Both streams are temporaries, closed at the end of their statements, so the bytes are on
    // disk before the reads below.
    std::ofstream(good, std::ios::binary) << "a:focus { outline: 2px solid }";
    // The byte 0xFF cannot occur in valid UTF-8. The text before it is valid and contains
    // ":focus", so the empty result shows that the whole file is dropped and not just the bad
    // byte.
    std::ofstream(bad, std::ios::binary) << "a:focus { content: '\xFF' }";
  }
  EXPECT_EQ(au::read_css_text_or_empty(good), "a:focus { outline: 2px solid }");
  EXPECT_EQ(au::read_css_text_or_empty(bad), "");
  // A missing file gives the same empty text as an unreadable one, with no error, and empty text
  // scans to zero signals of either kind.
  EXPECT_EQ(au::read_css_text_or_empty(dir + "/vd_focus_missing.css"), "");
  EXPECT_EQ(au::read_css_text_or_empty(dir), "");  // a directory is not a stylesheet
  // The checks above are EXPECT and not ASSERT, so a failed one still lets the test reach this
  // cleanup.
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

TEST(ClaimSeeds, AllSeedsInReportOrder) {
  au::A11yVerifierCoreReport core;
  std::vector<au::A11yVerifierFinding> seeds;
  au::append_all_claim_seeds(seeds, core, au::ClaimFlags{}, "");
  // The groups add up as 17 claim seeds, 5 media and navigation seeds, 5 technology and Section
  // 508 seeds, and 2 interaction seeds. They start at indices 0, 17, 22 and 27, so the checks
  // below cover the first three starts and the last entry of the list.
  ASSERT_EQ(seeds.size(), 29u);
  EXPECT_EQ(seeds[0].rule_id, "vd.a11y.claim.complete_processes_scope_seed");
  EXPECT_EQ(seeds[16].rule_id, "vd.a11y.media.prerecorded_audio_description_or_media_alternative_seed");
  EXPECT_EQ(seeds[17].rule_id, "vd.a11y.media.live_captions_seed");
  EXPECT_EQ(seeds[22].rule_id, "vd.a11y.claim.accessibility_supported_technologies_seed");
  EXPECT_EQ(seeds[28].rule_id, "vd.a11y.focus.visible_seed");
}

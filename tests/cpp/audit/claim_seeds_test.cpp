/*
 * Checks the claim seeds declared in audit/claim_seeds.h, which are findings derived from page
 * facts, the profile and recorded claim flags. Each test builds a core report and flags in memory,
 * collects the seeds through a small helper, and compares them by position. The key table is
 * checked first, since the helper that claims everything is built from it. The other tests cover
 * the verdict for each combination of inputs and the exact evidence behind it.
 */
#include <gtest/gtest.h>

#include <set>

#include "audit/claim_seeds.h"

namespace au = vellumdex::audit;

namespace {

// The position in this list is the contract: verdict strings are read against it, and the evidence
// test picks seeds 0, 1, 7, 8 and 9 by number.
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

// The library call appends to its argument, so a fresh vector keeps the positions aligned with
// kOrder.
std::vector<au::A11yVerifierFinding> seeds_for(const au::A11yVerifierCoreReport& core, const au::ClaimFlags& claims) {
  std::vector<au::A11yVerifierFinding> seeds;
  au::append_claim_evidence_seeds(seeds, core, claims);
  return seeds;
}

// Sets each flag the table lists, so these cases exercise complete scope, assessment and basis
// claims together.
au::ClaimFlags all_claims_true() {
  au::ClaimFlags claims;
  for (const auto& [section, key] : au::claim_flag_keys()) claims.set(section, key, true);
  return claims;
}

// Searches the first evidence entry only, and at(0) throws when it is missing. An absent key
// returns a visible marker instead of an empty string.
std::string value_of(const au::A11yVerifierFinding& f, const std::string& key) {
  for (const auto& [k, v] : f.evidence.at(0).values) {
    if (k == key) return v;
  }
  return "<absent>";
}

}  // namespace

TEST(ClaimSeeds, KeyTableHasEveryKeyOnceBySection) {
  // Pairs are compared as a whole, so only a repeat of both section and key makes the set smaller
  // than the table.
  std::set<std::pair<std::string_view, std::string_view>> unique;
  std::size_t tech = 0, wcag = 0, s508 = 0;
  for (const auto& k : au::claim_flag_keys()) {
    unique.insert(k);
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
  // One letter per seed, in kOrder order, so a failing comparison shows by its position which seed
  // changed.
  struct Case {
    const char* name;
    const char* profile;
    std::uint64_t links, forms, custom_clicks, pointer_only;
    bool all_claims;
    const char* verdicts;
  };
  // The rows change one influence at a time. One link alone gives M at positions 1, 2 and 6, and a
  // form control adds position 5. Custom click handlers give M only at position 1. Once everything
  // is claimed, those M verdicts become P, except that a pointer-only handler forces W at position
  // 1. Position 0 ignores the claims and depends on a profile match that ignores case but not
  // blanks.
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
    // Ends the test on a size mismatch, since kOrder[i] below would otherwise be read out of
    // range.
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
      // Folds the verdict into one letter, with '?' for unknown text, so that 17 verdicts can be
      // compared as one string.
      const char v = s.verdict == "not_applicable" ? 'N'
                     : s.verdict == "manual_needed" ? 'M'
                     : s.verdict == "pass"          ? 'P'
                     : s.verdict == "warn"          ? 'W'
                                                    : '?';
      verdicts += v;
      // Applicability and confidence go with the verdict; the complete-processes seed is the one medium manual.
      EXPECT_EQ(s.applicability, v == 'N' ? "not_applicable" : "applicable");
      // Only the M at index 0 keeps medium confidence. An M at index 1, as in the one-link row, is
      // low.
      const char* confidence = v == 'N' ? "high" : (v == 'M' && i != 0) ? "low" : "medium";
      EXPECT_EQ(s.confidence, confidence) << s.rule_id;
      EXPECT_FALSE(s.message.empty());
    }
    EXPECT_EQ(verdicts, c.verdicts);
  }
}

TEST(ClaimSeeds, EvidenceShowsFlagsAsReadAndCountsInOrder) {
  au::A11yVerifierCoreReport core;
  // The profile keeps its trailing space in the evidence, which shows that the raw value is
  // recorded.
  core.profile = "Standard ";
  core.facts.link_count = 1;
  core.facts.autoplay_media_count = 2;
  core.facts.blink_marquee_count = 3;

  au::ClaimFlags claims;
  // The basis flag for the keyboard is left unset, so it must read as "false" below and block a
  // pass.
  claims.set("wcag20", "keyboard_assessed", true);
  // Declares the scope false but the assessment complete, to show that scope is decided first.
  claims.set("wcag20", "timing_adjustable_scope_declared", false);
  claims.set("wcag20", "timing_adjustable_assessed", true);
  claims.set("wcag20", "timing_adjustable_basis_recorded", true);
  claims.set("wcag20", "pause_stop_hide_scope_declared", true);
  const auto seeds = seeds_for(core, claims);

  // Half an assessment is none: the keyboard seed still needs manual evidence.
  const auto& keyboard = seeds[1];
  EXPECT_EQ(keyboard.verdict, "manual_needed");
  EXPECT_EQ(keyboard.message, "Interactive components detected; keyboard-operability review requires manual evidence.");
  // Order matters in this comparison: counts come before flags. One link with no handlers or form
  // controls gives one keyboard target.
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
  // The last entry is derived: 2 autoplay media and 3 blink or marquee elements make 5 signals.
  EXPECT_EQ(pause.evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"profile", "Standard "},
                                                              {"pause_stop_hide_scope_declared", "true"},
                                                              {"pause_stop_hide_assessed", "false"},
                                                              {"pause_stop_hide_basis_recorded", "false"},
                                                              {"autoplay_media_count", "2"},
                                                              {"blink_marquee_count", "3"},
                                                              {"pause_stop_hide_signal_count", "5"}}));
  // The flash seed arrives at the same 5 under a different key.
  EXPECT_EQ(value_of(seeds[9], "flash_signal_count"), "5");
  // No process scope was set, so the flag reads "false" and the seed records just this flag and
  // the profile.
  EXPECT_EQ(seeds[0].evidence[0].values,
            (std::vector<std::pair<std::string, std::string>>{{"profile", "Standard "},
                                                              {"process_scope_declared", "false"}}));
}

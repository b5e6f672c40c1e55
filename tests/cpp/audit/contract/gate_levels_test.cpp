/*
 * Checks how the gate level, "error" or "warn", is chosen for a profile and a check id.
 * Accessibility rules use maps built from the registry and fall back to "warn" for an unknown id,
 * while paged-media audits use a fixed table and fall back to "error". In both, a profile's
 * override comes before the default, profile names ignore case but are not trimmed, and ids must
 * match exactly.
 */
#include <gtest/gtest.h>

#include "audit/contract/gate_levels.h"

namespace ac = vellumdex::audit_contract;

TEST(GateLevels, MapsBuiltFromTheRegistry) {
  const auto& defaults = ac::a11y_default_gate_levels();
  ASSERT_EQ(defaults.size(), 55u);
  std::size_t errors = 0, warns = 0;
  for (const auto& [id, level] : defaults) {
    EXPECT_TRUE(id.starts_with("vd.a11y.")) << id;
    (level == "error" ? errors : warns)++;
    // The counter above takes any level other than "error" as a warning, so this check is what
    // makes the count of 42 reliable.
    EXPECT_TRUE(level == "error" || level == "warn") << id;
  }
  EXPECT_EQ(errors, 13u);
  EXPECT_EQ(warns, 42u);

  // The registry's "pmr." overrides stay out of the accessibility maps.
  const auto& overrides = ac::a11y_profile_gate_overrides();
  ASSERT_EQ(overrides.size(), 3u);
  // A profile without accessibility overrides still has an entry, an empty one; at() would throw
  // if the key were absent.
  EXPECT_TRUE(overrides.at("strict").empty());
  EXPECT_TRUE(overrides.at("transactional").empty());
  const std::map<std::string, std::string> cav{{"vd.a11y.cav.document_only_content", "error"}};
  EXPECT_EQ(overrides.at("cav"), cav);
}

TEST(GateLevels, AccessibilityRules) {
  // The level alone cannot show where it came from: "CAV" and "strict" both give "error" for the
  // first rule, but only "CAV" gets it from an override.
  const struct {
    const char* profile;
    const char* rule;
    const char* level;
    bool overridden;
  } cases[] = {
      {"CAV", "vd.a11y.cav.document_only_content", "error", true},
      {"strict", "vd.a11y.cav.document_only_content", "error", false},
      {"strict", "vd.a11y.focus.order_seed", "warn", false},
      {"cav", "vd.a11y.focus.order_seed", "warn", false},
      {"strict", "vd.a11y.no_such_rule", "warn", false},
      {"", "vd.a11y.no_such_rule", "warn", false},
      {"strict", "VD.A11Y.IDS.DUPLICATE_ID", "warn", false},  // ids compare byte for byte
      {"strict", "vd.a11y.ids.duplicate_id", "error", false},
      {" cav", "vd.a11y.cav.document_only_content", "error", false},  // no profile, the default still holds
      {"anything", "vd.a11y.structure.single_main", "error", false},
      {"cav", "pmr.layout.page_count_target", "warn", false},  // a registry "pmr." override has no effect here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " / " + c.rule);
    EXPECT_EQ(ac::a11y_effective_gate_level(c.profile, c.rule), c.level);
    EXPECT_EQ(ac::a11y_profile_gate_override(c.profile, c.rule).has_value(), c.overridden);
  }
}

TEST(GateLevels, PagedMediaAudits) {
  // An override may repeat the default: "Transactional" and "" both give "warn" for the page
  // count, yet only the first is overridden, while "cav" raises it to "error".
  const struct {
    const char* profile;
    const char* audit;
    const char* level;
    bool overridden;
  } cases[] = {
      {"Transactional", "pmr.layout.page_count_target", "warn", true},
      {"cav", "pmr.layout.page_count_target", "error", true},
      {"", "pmr.layout.page_count_target", "warn", false},
      {"other", "pmr.layout.page_count_target", "warn", false},
      {" strict", "pmr.artifacts.linked_css_reference", "warn", false},
      {"strict", "pmr.artifacts.linked_css_reference", "warn", true},
      {"strict", "pmr.doc.lang_present_valid", "error", false},
      {"strict", "pmr.signatures.text_semantics_present", "warn", false},
      {"CAV", "pmr.cav.document_only_content", "error", true},
      {"strict", "pmr.unknown", "error", false},
      {"cav", "vd.a11y.cav.document_only_content", "error", false},  // the fixed table has only "pmr." rows
      {"transactional", "PMR.LAYOUT.PAGE_COUNT_TARGET", "error", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " / " + c.audit);
    EXPECT_EQ(ac::pmr_effective_gate_level(c.profile, c.audit), c.level);
    EXPECT_EQ(ac::pmr_profile_gate_override(c.profile, c.audit).has_value(), c.overridden);
  }
}

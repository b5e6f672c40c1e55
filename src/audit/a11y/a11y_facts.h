#pragma once
// The facts of one emitted HTML document, collected once and read by every accessibility rule, the report's
// seeds and the paged-media audit. Counts only grow during collection; lists keep the order of finding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/value_tree.h"

namespace vellumdex::audit {

inline constexpr uint64_t kFigureAltLengthBudget = 150;      // characters
inline constexpr double kFigureCaptionRedundancyThreshold = 0.8;

struct A11yTableFacts {
  uint64_t th_count = 0;
  uint64_t scoped_th_count = 0;
  bool has_caption = false;
  bool operator==(const A11yTableFacts&) const = default;
};

struct A11yVerifierFacts {
  std::string title;
  std::optional<std::string> lang;
  bool has_html_head_body = false;
  std::string body_text;
  uint64_t main_count = 0;
  uint64_t part_lang_attr_count = 0;
  uint64_t invalid_part_lang_attr_count = 0;
  std::vector<std::string> duplicate_ids;
  std::vector<std::pair<std::string, std::string>> missing_id_references;  // (attribute name, id token)
  std::vector<std::string> stylesheet_hrefs;
  bool has_stylesheet_link = false;
  uint64_t script_element_count = 0;
  uint64_t embedded_active_content_count = 0;
  uint64_t autoplay_media_count = 0;
  uint64_t blink_marquee_count = 0;
  uint64_t inline_event_handler_attr_count = 0;
  uint64_t meta_refresh_count = 0;
  uint64_t empty_aria_label_count = 0;
  uint64_t unlabeled_region_count = 0;
  uint64_t redundant_role_native_count = 0;
  uint64_t redundant_state_native_count = 0;
  uint64_t signature_semantic_count = 0;
  uint64_t tabindex_attr_count = 0;
  uint64_t positive_tabindex_count = 0;
  uint64_t invalid_tabindex_count = 0;
  uint64_t custom_click_handler_count = 0;
  uint64_t pointer_only_click_handler_count = 0;
  uint64_t image_count = 0;
  uint64_t image_missing_alt_count = 0;
  uint64_t image_title_only_count = 0;
  uint64_t image_semantic_conflict_count = 0;
  uint64_t empty_heading_count = 0;
  uint64_t empty_label_count = 0;
  uint64_t link_count = 0;
  uint64_t unnamed_link_count = 0;
  uint64_t generic_link_text_count = 0;
  uint64_t form_control_count = 0;
  uint64_t unlabeled_form_control_count = 0;
  uint64_t invalid_form_control_count = 0;
  uint64_t unidentified_error_form_control_count = 0;
  std::vector<A11yTableFacts> tables;
  uint64_t figure_informative_count = 0;
  uint64_t figure_alt_length_budget = kFigureAltLengthBudget;
  uint64_t figure_alt_over_budget_count = 0;
  uint64_t figure_max_alt_len = 0;
  // The root `lang` attribute exactly as written (present whenever the attribute is, blank or not): the rank
  // audit judges the value untrimmed, so " en" and "" are present but invalid there, not valid or missing.
  std::optional<std::string> lang_as_written;
  double figure_caption_redundancy_threshold = kFigureCaptionRedundancyThreshold;
  uint64_t figure_caption_redundancy_count = 0;
  double figure_max_caption_similarity = 0.0;
  uint64_t figure_missing_effective_text_count = 0;
  uint64_t dl_block_count = 0;
  uint64_t dl_fragmentation_count = 0;
  uint64_t dl_group_consistency_count = 0;

  bool operator==(const A11yVerifierFacts&) const = default;
};

// The record as a value tree, one member per field in field order, `lang_as_written` left out as the rank
// audit's own input (an absent `lang` is None; a missing id
// reference is a two-item array [attribute, id]; a table is {th_count, scoped_th_count, has_caption}).
Value a11y_facts_to_value(const A11yVerifierFacts& facts);

// Parses the HTML text and collects its facts. Reads nothing else and never fails: any text parses into a
// document, and nesting past the document tree's depth cap is cut there.
A11yVerifierFacts verify_accessibility_html_facts(std::string_view html);

}  // namespace vellumdex::audit

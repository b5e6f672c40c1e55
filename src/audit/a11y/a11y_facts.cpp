/*
 * Turns the collected facts record into a value tree for output, without judging or changing any
 * number. Each field becomes a member of one object under its own name, with counts written as
 * unsigned integers, thresholds and similarities as reals, and lists as arrays. The members are
 * set in the record's field order, so a new field belongs at the matching place here as well as in
 * the struct; nothing ties the two together at compile time.
 */
#include "audit/a11y/a11y_facts.h"

namespace vellumdex::audit {

Value a11y_facts_to_value(const A11yVerifierFacts& f) {
  Value out = Value::object();
  // Captures `out` by reference, so each call adds its member at once and the order of the calls
  // is the order of setting.
  const auto count = [&](const char* key, uint64_t v) { out.set(key, Value::unsigned_integer(v)); };
  out.set("title", Value::text(f.title));
  // The collector fills `lang` only when the trimmed attribute is non-empty, so None here stands
  // for both a missing and a blank attribute.
  out.set("lang", f.lang ? Value::text(*f.lang) : Value::none());
  out.set("has_html_head_body", Value::boolean(f.has_html_head_body));
  out.set("body_text", Value::text(f.body_text));
  count("main_count", f.main_count);
  count("part_lang_attr_count", f.part_lang_attr_count);
  count("invalid_part_lang_attr_count", f.invalid_part_lang_attr_count);
  out.set("duplicate_ids", text_list_value(f.duplicate_ids));
  Value refs = Value::array();
  // A pair rather than an object keyed by attribute, because the same attribute name can occur
  // with several missing ids.
  for (const auto& [attr, id] : f.missing_id_references) refs.push(Value::array({Value::text(attr), Value::text(id)}));
  out.set("missing_id_references", std::move(refs));
  out.set("stylesheet_hrefs", text_list_value(f.stylesheet_hrefs));
  out.set("has_stylesheet_link", Value::boolean(f.has_stylesheet_link));
  count("script_element_count", f.script_element_count);
  count("embedded_active_content_count", f.embedded_active_content_count);
  count("autoplay_media_count", f.autoplay_media_count);
  count("blink_marquee_count", f.blink_marquee_count);
  count("inline_event_handler_attr_count", f.inline_event_handler_attr_count);
  count("meta_refresh_count", f.meta_refresh_count);
  count("empty_aria_label_count", f.empty_aria_label_count);
  count("unlabeled_region_count", f.unlabeled_region_count);
  count("redundant_role_native_count", f.redundant_role_native_count);
  count("redundant_state_native_count", f.redundant_state_native_count);
  count("signature_semantic_count", f.signature_semantic_count);
  count("tabindex_attr_count", f.tabindex_attr_count);
  count("positive_tabindex_count", f.positive_tabindex_count);
  count("invalid_tabindex_count", f.invalid_tabindex_count);
  count("custom_click_handler_count", f.custom_click_handler_count);
  count("pointer_only_click_handler_count", f.pointer_only_click_handler_count);
  count("image_count", f.image_count);
  count("image_missing_alt_count", f.image_missing_alt_count);
  count("image_title_only_count", f.image_title_only_count);
  count("image_semantic_conflict_count", f.image_semantic_conflict_count);
  count("empty_heading_count", f.empty_heading_count);
  count("empty_label_count", f.empty_label_count);
  count("link_count", f.link_count);
  count("unnamed_link_count", f.unnamed_link_count);
  count("generic_link_text_count", f.generic_link_text_count);
  count("form_control_count", f.form_control_count);
  count("unlabeled_form_control_count", f.unlabeled_form_control_count);
  count("invalid_form_control_count", f.invalid_form_control_count);
  count("unidentified_error_form_control_count", f.unidentified_error_form_control_count);
  Value tables = Value::array();
  // One object per table in the order of finding; a document without tables still gets an empty
  // array, so the member is present either way.
  for (const A11yTableFacts& t : f.tables) {
    Value v = Value::object();
    v.set("th_count", Value::unsigned_integer(t.th_count));
    v.set("scoped_th_count", Value::unsigned_integer(t.scoped_th_count));
    v.set("has_caption", Value::boolean(t.has_caption));
    tables.push(std::move(v));
  }
  out.set("tables", std::move(tables));
  count("figure_informative_count", f.figure_informative_count);
  // A limit and not a tally: it starts at 150 from the struct's default, so it is written even
  // when there are no figures, next to the counts it explains.
  count("figure_alt_length_budget", f.figure_alt_length_budget);
  count("figure_alt_over_budget_count", f.figure_alt_over_budget_count);
  count("figure_max_alt_len", f.figure_max_alt_len);
  out.set("figure_caption_redundancy_threshold", Value::real(f.figure_caption_redundancy_threshold));
  count("figure_caption_redundancy_count", f.figure_caption_redundancy_count);
  // Stays 0.0 unless collection raises it, so zero does not prove that a caption was compared.
  out.set("figure_max_caption_similarity", Value::real(f.figure_max_caption_similarity));
  count("figure_missing_effective_text_count", f.figure_missing_effective_text_count);
  count("dl_block_count", f.dl_block_count);
  count("dl_fragmentation_count", f.dl_fragmentation_count);
  count("dl_group_consistency_count", f.dl_group_consistency_count);
  return out;
}

}  // namespace vellumdex::audit

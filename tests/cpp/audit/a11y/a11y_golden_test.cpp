/*
 * Runs the accessibility verifier once over a stored HTML page and pins its whole output as text.
 * The page goes in together with an expected language and title, and the report that comes back is
 * checked in two stages: first the facts gathered from the markup, then the findings that judge
 * those facts. Both are turned into JSON text and compared with literals in full, so a change in
 * key order, number format, message wording or rule order fails the test just as a changed verdict
 * does. The helpers load the page and flatten the findings list into one string.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "audit/a11y/a11y_verifier.h"
#include "../../common/test_paths.h"

namespace au = vellumdex::audit;

namespace {

// One page that touches every fact family (shared with the Python report's golden test).
std::string rich_page() {
  // Binary mode stops the C++ runtime from translating line endings, so the verifier gets the same
  // bytes on each platform. Nothing here checks that the file opened: a wrong path leaves the
  // stream with no data to read, the function returns an empty string, and the trouble shows up
  // later as a long mismatch in the facts comparison. When that comparison reports an empty title
  // and zero counts, look at the data path first.
  std::ifstream in(std::string(VD_TEST_DATA) + "/audit/a11y_rich_page.html", std::ios::binary);
  // The empty braces build a default iterator, which marks the end of the stream, so the string
  // takes in the bytes up to end of file. The istreambuf form matters because it copies whitespace
  // as it stands, whereas a formatted istream_iterator would skip it. The expected title depends
  // on that: it keeps a run of three spaces between its two words.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Flattens the findings into one JSON object per line, in list order. Because position in the text
// follows position in the vector, a single string comparison covers the content of the findings,
// their number and their sequence. An empty list gives an empty string.
std::string findings_json(const std::vector<au::A11yVerifierFinding>& findings) {
  std::string out;
  // The newline follows the last finding as well, so the expected text must end with one too. On
  // the expected side that newline sits in an ordinary literal next to the raw one, since inside
  // R"(...)" a backslash and an n would stay two separate characters.
  for (const auto& f : findings) out += au::to_json_text(au::a11y_finding_to_value(f)) + "\n";
  return out;
}

}  // namespace

// The page is built to trip many rules at once, yet the outcome is mixed on purpose of coverage:
// of the 24 expected findings 13 fail, 8 warn and 3 pass. The passes are the language, the figure
// alt length (longest 13 against a budget of 150) and the signature semantics. Passing rules are
// reported too, so repairing something in the page changes a verdict and its message but does not
// necessarily remove a line. An edit to the page usually needs matching edits in both literals,
// because one element can feed several counts.
TEST(A11yGolden, RichPageFactsAndFindings) {
  // The braced pair holds the expected language and title, which come back in the evidence as
  // expected_document_lang and expected_document_title. The language equals the one in the page
  // and passes. The title differs from the page by whitespace alone, three spaces against one, and
  // that is enough for a fail with failure_kind metadata_mismatch, so the comparison must not
  // collapse whitespace. Tidying either title would lose this case.
  const au::A11yVerifierCoreReport report =
      au::verify_accessibility_html_core({"en-GB", "Quarterly report"}, rich_page(), "transactional");
  // The profile name given to the call has to come back unchanged in the report.
  EXPECT_EQ(report.profile, "transactional");
  // Counts the top-level keys before the text is compared, so that an added or dropped fact shows
  // up as a plain number next to the long string difference. Nested content does not add to it:
  // the two entries in tables count as one key. A new fact therefore needs this number raised and
  // its key put into the literal below at the right place.
  EXPECT_EQ(au::a11y_facts_to_value(report.facts).as_object().size(), 52u);
  // The literal is split into adjacent raw strings that the compiler joins, so each piece must
  // carry its own comma and trailing space. Facts keep native JSON types, while the evidence in
  // the findings holds strings: the similarity is 1.0 here but "1.000" there, and main_count 2
  // becomes "2". Some evidence is derived from several facts, for example
  // interactive_focus_target_count, where 3 links plus 4 form controls give "7". Lists drive the
  // number of findings: two duplicate ids and two missing references yield four separate findings
  // in the second comparison.
  EXPECT_EQ(au::to_json_text(au::a11y_facts_to_value(report.facts)),
      R"({)"
      R"("title": "Quarterly   report", )"
      R"("lang": "en-GB", )"
      R"("has_html_head_body": true, )"
      R"("body_text": "Results BonjourHowdy onetwothreeab Press the red button on the right Keyboard ok JumpBad Icon A red bicycle. SalesQR12 no headers a1b2 E-mail Enter an address x Agree Read more Annual report item unnamed region Signature: J. Doe news second", )"
      R"("main_count": 2, )"
      R"("part_lang_attr_count": 2, )"
      R"("invalid_part_lang_attr_count": 1, )"
      R"("duplicate_ids": ["dup", "twice"], )"
      R"("missing_id_references": [["aria-labelledby", "ghost"], ["aria-describedby", "phantom"]], )"
      R"("stylesheet_hrefs": ["main.css", "print.css"], )"
      R"("has_stylesheet_link": true, )"
      R"("script_element_count": 1, )"
      R"("embedded_active_content_count": 1, )"
      R"("autoplay_media_count": 1, )"
      R"("blink_marquee_count": 1, )"
      R"("inline_event_handler_attr_count": 3, )"
      R"("meta_refresh_count": 1, )"
      R"("empty_aria_label_count": 0, )"
      R"("unlabeled_region_count": 1, )"
      R"("redundant_role_native_count": 1, )"
      R"("redundant_state_native_count": 1, )"
      R"("signature_semantic_count": 1, )"
      R"("tabindex_attr_count": 3, )"
      R"("positive_tabindex_count": 1, )"
      R"("invalid_tabindex_count": 1, )"
      R"("custom_click_handler_count": 2, )"
      R"("pointer_only_click_handler_count": 1, )"
      R"("image_count": 8, )"
      R"("image_missing_alt_count": 2, )"
      R"("image_title_only_count": 1, )"
      R"("image_semantic_conflict_count": 1, )"
      R"("empty_heading_count": 1, )"
      R"("empty_label_count": 0, )"
      R"("link_count": 3, )"
      R"("unnamed_link_count": 1, )"
      R"("generic_link_text_count": 1, )"
      R"("form_control_count": 4, )"
      R"("unlabeled_form_control_count": 2, )"
      R"("invalid_form_control_count": 2, )"
      R"("unidentified_error_form_control_count": 1, )"
      R"("tables": [{"th_count": 2, "scoped_th_count": 1, "has_caption": true}, {"th_count": 0, "scoped_th_count": 0, "has_caption": false}], )"
      R"("figure_informative_count": 2, )"
      R"("figure_alt_length_budget": 150, )"
      R"("figure_alt_over_budget_count": 0, )"
      R"("figure_max_alt_len": 13, )"
      R"("figure_caption_redundancy_threshold": 0.8, )"
      R"("figure_caption_redundancy_count": 1, )"
      R"("figure_max_caption_similarity": 1.0, )"
      R"("figure_missing_effective_text_count": 1, )"
      R"("dl_block_count": 2, )"
      R"("dl_fragmentation_count": 1, )"
      R"("dl_group_consistency_count": 1)"
      R"(})");
  // Rule order, one finding per rule except one per duplicate id and per broken reference.
  EXPECT_EQ(findings_json(report.findings),
      R"({"rule_id": "vd.a11y.html.lang_present_valid", "applicability": "applicable", "verification_mode": "machine", "verdict": "pass", "severity": "high", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "HTML lang attribute is present and valid.", "evidence": [{"selector": "html", "values": {"lang": "en-GB", "observed_lang": "en-GB", "expected_document_lang": "en-GB", "failure_kind": "none"}}]})" "\n"
      R"({"rule_id": "vd.a11y.language.parts_declared_valid_seed", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "fail", "severity": "medium", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Invalid or empty inline language-of-parts declarations detected.", "evidence": [{"values": {"part_lang_attr_count": "2", "invalid_part_lang_attr_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.html.title_present_nonempty", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "high", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Document title is present in the emitted DOM, but engine metadata persistence mismatched (observed DOM=Quarterly   report, expected metadata=Quarterly report).", "evidence": [{"selector": "head > title", "values": {"title": "Quarterly   report", "observed_title": "Quarterly   report", "expected_document_title": "Quarterly report", "failure_kind": "metadata_mismatch"}}]})" "\n"
      R"({"rule_id": "vd.a11y.structure.single_main", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "medium", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Expected exactly one <main>; found 2.", "evidence": [{"selector": "main", "values": {"count": "2"}}]})" "\n"
      R"({"rule_id": "vd.a11y.headings_labels.present_nonempty", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "fail", "severity": "high", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Empty heading/label naming signals detected.", "evidence": [{"values": {"empty_heading_count": "1", "empty_label_count": "0", "empty_aria_label_count": "0", "unlabeled_region_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.images.alt_or_decorative", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "high", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Image text alternative errors detected.", "evidence": [{"values": {"image_count": "8", "image_missing_alt_count": "2", "image_title_only_count": "1", "image_semantic_conflict_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.figure.alt_length_budget_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "pass", "severity": "medium", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Informative figure alternative text lengths are within the recommended budget.", "evidence": [{"values": {"figure_informative_count": "2", "figure_alt_length_budget": "150", "figure_alt_over_budget_count": "0", "figure_max_alt_len": "13"}}]})" "\n"
      R"({"rule_id": "vd.a11y.figure.caption_redundancy_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "warn", "severity": "medium", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Figure alt and figcaption content appear near-duplicate; announce-once optimization recommended.", "evidence": [{"values": {"figure_informative_count": "2", "figure_caption_redundancy_threshold": "0.8", "figure_caption_redundancy_count": "1", "figure_max_caption_similarity": "1.000"}}]})" "\n"
      R"({"rule_id": "vd.a11y.figure.missing_effective_text_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "high", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Informative figure(s) missing effective text alternatives (alt/ARIA/caption).", "evidence": [{"values": {"figure_informative_count": "2", "figure_missing_effective_text_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.dl.fragmentation_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "warn", "severity": "medium", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Adjacent description-list siblings detected; consolidate into a single logical list where possible.", "evidence": [{"values": {"dl_block_count": "2", "dl_fragmentation_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.dl.group_consistency_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "warn", "severity": "medium", "confidence": "high", "stage": "post-emit", "source": "vellumdex", "message": "Repeated tiny description-list groups detected with similar structure; unify group semantics.", "evidence": [{"values": {"dl_block_count": "2", "dl_group_consistency_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.forms.labels_or_instructions_present", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "fail", "severity": "high", "confidence": "medium", "stage": "post-emit", "source": "vellumdex", "message": "Unlabeled form controls detected.", "evidence": [{"values": {"form_control_count": "4", "unlabeled_form_control_count": "2"}}]})" "\n"
      R"({"rule_id": "vd.a11y.forms.error_identification_present", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "fail", "severity": "high", "confidence": "medium", "stage": "post-emit", "source": "vellumdex", "message": "Invalid form controls without associated error-identification text detected.", "evidence": [{"values": {"invalid_form_control_count": "2", "unidentified_error_form_control_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.focus.order_seed", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "warn", "severity": "medium", "confidence": "medium", "stage": "post-emit", "source": "vellumdex", "message": "Positive tabindex values detected; focus order may diverge from DOM order and requires manual review.", "evidence": [{"values": {"interactive_focus_target_count": "7", "link_count": "3", "form_control_count": "4", "tabindex_attr_count": "3", "positive_tabindex_count": "1", "invalid_tabindex_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.links.purpose_in_context", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "fail", "severity": "high", "confidence": "medium", "stage": "post-emit", "source": "vellumdex", "message": "Links without discernible text purpose signals detected.", "evidence": [{"values": {"link_count": "3", "unnamed_link_count": "1", "generic_link_text_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.instructions.sensory_characteristics_seed", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "warn", "severity": "medium", "confidence": "medium", "stage": "post-emit", "source": "vellumdex", "message": "Potential sensory-characteristics instruction phrases detected; manual review required.", "evidence": [{"values": {"sensory_phrase_hit_count": "2", "sensory_phrase_hits": "on the right|red button"}}]})" "\n"
      R"({"rule_id": "vd.a11y.ids.duplicate_id", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "critical", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Duplicate id \"dup\" detected.", "evidence": [{"values": {"id": "dup"}}]})" "\n"
      R"({"rule_id": "vd.a11y.ids.duplicate_id", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "critical", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Duplicate id \"twice\" detected.", "evidence": [{"values": {"id": "twice"}}]})" "\n"
      R"({"rule_id": "vd.a11y.aria.reference_target_exists", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "critical", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "aria-labelledby references missing id \"ghost\".", "evidence": [{"values": {"attr": "aria-labelledby", "target_id": "ghost"}}]})" "\n"
      R"({"rule_id": "vd.a11y.aria.reference_target_exists", "applicability": "applicable", "verification_mode": "machine", "verdict": "fail", "severity": "critical", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "aria-describedby references missing id \"phantom\".", "evidence": [{"values": {"attr": "aria-describedby", "target_id": "phantom"}}]})" "\n"
      R"({"rule_id": "vd.a11y.aria.redundant_role_native_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "warn", "severity": "medium", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Explicit roles duplicate native semantics on one or more elements.", "evidence": [{"values": {"redundant_role_native_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.aria.redundant_state_native_seed", "applicability": "applicable", "verification_mode": "machine", "verdict": "warn", "severity": "medium", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "ARIA state/property duplicates equivalent native HTML state on one or more elements.", "evidence": [{"values": {"redundant_state_native_count": "1"}}]})" "\n"
      R"({"rule_id": "vd.a11y.signatures.text_semantics_present", "applicability": "applicable", "verification_mode": "machine", "verdict": "pass", "severity": "medium", "confidence": "certain", "stage": "post-emit", "source": "vellumdex", "message": "Signature fields include text-first semantics.", "evidence": [{"values": {"signature_semantic_count": "1", "signature_cue_text_present": "true"}}]})" "\n"
      R"({"rule_id": "vd.a11y.claim.non_interference_seed", "applicability": "applicable", "verification_mode": "hybrid", "verdict": "warn", "severity": "medium", "confidence": "medium", "stage": "adapter", "source": "adapter", "message": "Potential non-interference risk signals detected; manual review required.", "evidence": [{"values": {"script_element_count": "1", "embedded_active_content_count": "1", "autoplay_media_count": "1", "blink_marquee_count": "1", "inline_event_handler_attr_count": "3", "meta_refresh_count": "1"}}]})" "\n");
}

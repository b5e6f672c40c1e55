/*
 * Gathers accessibility facts in two stages. The first walks the elements in id order, adds to the
 * counters in the facts, and stores in the shared state whatever cannot be judged yet: ids seen,
 * ARIA references, label targets and form controls. The second runs after the walk and resolves
 * these, because a reference or label may point to an element that comes later. Both stages need
 * the same state object, and the second adds to counters, so it must run once per walk.
 */
#include "audit/a11y/a11y_element_pass.h"

#include <array>
#include <optional>
#include <string_view>

#include "audit/a11y/a11y_dom_reading.h"
#include "audit/a11y/a11y_text.h"
#include "core/ascii_case.h"

namespace vellumdex::audit {

namespace {

using namespace a11y_dom;

// A signed 32-bit decimal: optional sign, one or more ASCII digits, nothing else, within range.
std::optional<int32_t> read_tabindex(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Stops before a long digit string can overflow the 64-bit sum. One more than INT32_MAX is let
    // through because 2147483648 is the magnitude of INT32_MIN; without a minus sign the range
    // test below refuses it.
    if (v > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

bool is_link(const DomTree& tree, NodeId id, std::string_view t) {
  return t == "a" && non_blank(tree.attribute(id, "href"));
}

// An empty result means no role is compared for this element, as for an anchor without a usable
// href. The tag must already be lower-cased.
std::string_view implicit_role(const DomTree& tree, NodeId id, std::string_view t) {
  if (t == "a") return is_link(tree, id, t) ? "link" : "";
  if (t == "ul" || t == "ol") return "list";
  if (t == "li") return "listitem";
  if (t == "nav") return "navigation";
  if (t == "img") return "img";
  if (t == "main") return "main";
  if (t == "form") return "form";
  if (t == "aside") return "complementary";
  if (t == "table") return "table";
  if (t == "button") return "button";
  return "";
}

// Counts native attributes repeated by an affirmative ARIA twin. A checkbox with disabled,
// aria-disabled="true", checked and aria-checked="true" gives 2; with aria-disabled="false" the
// first pair does not count, leaving 1.
uint64_t redundant_states(const DomTree& tree, NodeId id, std::string_view t) {
  struct Row {
    std::string_view native;
    std::string_view aria;
  };
  static constexpr std::array<Row, 3> kEveryElement{{
      {"disabled", "aria-disabled"}, {"required", "aria-required"}, {"readonly", "aria-readonly"}}};
  const auto redundant = [&](std::string_view native, std::string_view aria) {
    return tree.has_attribute(id, native) && is_affirmative(tree.attribute(id, aria));
  };
  uint64_t n = 0;
  for (const Row& row : kEveryElement) n += redundant(row.native, row.aria);
  if (t == "option") n += redundant("selected", "aria-selected");
  if (t == "input") {
    const std::string* type = tree.attribute(id, "type");
    const std::string kind = type == nullptr ? std::string() : ascii_case::lower(trim(*type));
    if (kind == "checkbox" || kind == "radio") n += redundant("checked", "aria-checked");
  }
  return n;
}

bool named_by_aria(const DomTree& tree, NodeId id) {
  return non_blank(tree.attribute(id, "aria-label")) || has_tokens(tree.attribute(id, "aria-labelledby"));
}

void visit_image(const DomTree& tree, NodeId id, std::string_view role, A11yVerifierFacts& facts) {
  const std::string* alt = tree.attribute(id, "alt");
  // Only an alt of zero length marks the image decorative. An alt of spaces neither does that nor
  // names it, so such an image falls to the missing-alt or title-only count below.
  const bool decorative = role == "presentation" || role == "none" || is_affirmative(tree.attribute(id, "aria-hidden")) ||
                          is_affirmative(tree.attribute(id, "data-vd-a11y-decorative")) ||
                          (alt != nullptr && alt->empty());
  const bool named = named_by_aria(tree, id) || non_blank(alt);
  ++facts.image_count;
  // Decorative and named together is a conflict, such as alt="Logo" with aria-hidden="true".
  // Neither is a gap, and exactly one of the two is counted only in the total.
  if (decorative && named) {
    ++facts.image_semantic_conflict_count;
  } else if (!decorative && !named) {
    if (non_blank(tree.attribute(id, "title"))) {
      ++facts.image_title_only_count;
    } else {
      ++facts.image_missing_alt_count;
    }
  }
}

void visit_link(const DomTree& tree, NodeId id, A11yVerifierFacts& facts) {
  static constexpr std::array<std::string_view, 6> kGeneric{"here",       "more",       "more...",
                                                            "read more",  "click here", "learn more"};
  ++facts.link_count;
  const std::string text = ascii_case::lower(a11y_normalize_text(tree.text_content(id)));
  // An ARIA name spares a link without text, but visible text is still compared with the generic
  // phrases: "More" counts as generic even beside an aria-label.
  if (!named_by_aria(tree, id) && text.empty()) {
    ++facts.unnamed_link_count;
    return;
  }
  for (std::string_view generic : kGeneric) {
    if (text == generic) {
      ++facts.generic_link_text_count;
      return;
    }
  }
}

bool inside_label(const DomTree& tree, NodeId id) {
  // The walk starts at the parent and climbs to the root, so a label at any depth above the
  // control is found.
  for (NodeId p = tree.parent(id); p != html::kNoNode; p = tree.parent(p)) {
    if (tree.is_element_named(p, "label")) return true;
  }
  return false;
}

// Copies what the finishing stage needs to judge the control. The id is trimmed to match label
// targets, which are trimmed too, while the two reference lists are kept whole and split later.
A11yFormControlRecord form_control_record(const DomTree& tree, NodeId id) {
  A11yFormControlRecord r;
  if (const std::string* v = tree.attribute(id, "id")) r.id = std::string(trim(*v));
  r.inside_label = inside_label(tree, id);
  r.has_aria_label = non_blank(tree.attribute(id, "aria-label"));
  r.has_aria_labelledby = has_tokens(tree.attribute(id, "aria-labelledby"));
  if (const std::string* v = tree.attribute(id, "aria-describedby")) r.described_by = *v;
  if (const std::string* v = tree.attribute(id, "aria-errormessage")) r.error_message = *v;
  if (const std::string* v = tree.attribute(id, "aria-invalid"); non_blank(v)) {
    const std::string state = ascii_case::lower(trim(*v));
    // Any other non-blank value counts as invalid, including "grammar" and "spelling"; a blank or
    // absent attribute leaves the record's default.
    r.invalid = state != "0" && state != "no" && state != "off" && state != "false";
  }
  return r;
}

void visit_element(const DomTree& tree, NodeId id, A11yVerifierFacts& f, A11yElementPassState& state) {
  const std::string t = ascii_case::lower(tree.tag(id));

  // Element kinds.
  if (t == "html") state.saw_html = true;
  else if (t == "head") state.saw_head = true;
  else if (t == "body") state.saw_body = true;
  else if (t == "script") ++f.script_element_count;
  else if (t == "iframe" || t == "object" || t == "embed" || t == "frame") ++f.embedded_active_content_count;
  else if (t == "blink" || t == "marquee") ++f.blink_marquee_count;

  // Event-handler attributes: any name of three or more characters beginning with "on".
  for (const html::DomAttribute& a : tree.attributes(id)) {
    // The length test comes first, so both indexed characters exist; setting bit 0x20 folds ASCII
    // capitals, so "onClick" matches too.
    if (a.name.size() >= 3 && (a.name[0] | 0x20) == 'o' && (a.name[1] | 0x20) == 'n') {
      ++f.inline_event_handler_attr_count;
    }
  }

  if (const std::string* v = tree.attribute(id, "id")) {
    const std::string_view value = trim(*v);
    // Testing for exactly 2 lists an id once, at its second use, however often it recurs. The
    // count also records that the id exists, which the finishing stage relies on.
    if (!value.empty() && ++state.id_counts[std::string(value)] == 2) f.duplicate_ids.emplace_back(value);
  }
  for (std::string_view attr : {std::string_view("aria-labelledby"), std::string_view("aria-describedby")}) {
    if (const std::string* v = tree.attribute(id, attr)) {
      // Kept for later, since the target may not have been visited yet.
      for (std::string_view token : tokens(*v)) state.pending_references.emplace_back(attr, token);
    }
  }
  const bool signature = tree.has_attribute(id, "data-vd-a11y-signature-status");
  if (const std::string* v = tree.attribute(id, "aria-label"); v != nullptr && is_blank(*v)) {
    ++f.empty_aria_label_count;
  }

  const std::string* tabindex = tree.attribute(id, "tabindex");
  if (tabindex != nullptr) {
    ++f.tabindex_attr_count;
    // Values such as "0" and "-1" add only to the attribute count; "1.5" or an empty value is
    // invalid.
    const std::optional<int32_t> v = read_tabindex(trim(*tabindex));
    if (!v) ++f.invalid_tabindex_count;
    else if (*v > 0) ++f.positive_tabindex_count;
  }

  if (t != "html") {
    if (const std::string* lang = tree.attribute(id, "lang")) {
      ++f.part_lang_attr_count;
      if (!a11y_lang_value_is_valid(*lang)) ++f.invalid_part_lang_attr_count;
    }
  }
  if ((t == "audio" || t == "video") && tree.has_attribute(id, "autoplay")) ++f.autoplay_media_count;
  if (t == "meta") {
    const std::string* equiv = tree.attribute(id, "http-equiv");
    if (equiv != nullptr && html::ascii_iequals(trim(*equiv), "refresh")) ++f.meta_refresh_count;
  }

  const std::string role = role_value(tree, id);
  if (const std::string_view implicit = implicit_role(tree, id, t); !implicit.empty()) {
    // The role attribute may list several roles; the element is counted once, at the first token
    // equal to its native role. Both sides are lower case already.
    for (std::string_view token : tokens(role)) {
      if (token == implicit) {
        ++f.redundant_role_native_count;
        break;
      }
    }
  }
  f.redundant_state_native_count += redundant_states(tree, id, t);

  const bool click = tree.has_attribute(id, "onclick");
  const bool key = tree.has_attribute(id, "onkeydown") || tree.has_attribute(id, "onkeyup") ||
                   tree.has_attribute(id, "onkeypress");
  // Natively focusable elements only. Tabindex is weighed separately below: a div with onclick and
  // tabindex is a custom click handler but not a pointer-only one.
  const bool focusable = is_link(tree, id, t) || is_non_hidden_input(tree, id) || t == "button" || t == "select" ||
                         t == "summary" || t == "textarea";

  if (role == "region" && !named_by_aria(tree, id)) ++f.unlabeled_region_count;

  if (t == "img" || t == "svg") visit_image(tree, id, role, f);
  if (is_link(tree, id, t)) visit_link(tree, id, f);
  if (t == "label") {
    if (const std::string* target = tree.attribute(id, "for"); non_blank(target)) {
      state.label_targets.emplace(trim(*target));
    }
  }
  // Recorded rather than judged, because a label naming this control through its "for" may follow
  // it.
  if (is_non_hidden_input(tree, id) || t == "select" || t == "textarea") {
    state.form_controls.push_back(form_control_record(tree, id));
  }

  if (const std::string* rel = tree.attribute(id, "rel")) {
    const std::string lowered = ascii_case::lower(*rel);
    for (std::string_view token : tokens(lowered)) {
      if (token != "stylesheet") continue;
      if (const std::string* href = tree.attribute(id, "href"); non_blank(href)) {
        f.stylesheet_hrefs.emplace_back(trim(*href));
      }
      // Repeating the stylesheet token in one rel must not list the href twice.
      break;
    }
  }

  // The length test keeps the indexing in range and limits the match to h1 through h6, leaving out
  // "hr" and "header".
  if (t.size() == 2 && t[0] == 'h' && t[1] >= '1' && t[1] <= '6' && text_content_blank(tree, id)) {
    ++f.empty_heading_count;
  }
  if (t == "label" && text_content_blank(tree, id)) ++f.empty_label_count;

  if (signature) ++f.signature_semantic_count;
  if (click && !focusable) {
    ++f.custom_click_handler_count;
    if (!key && tabindex == nullptr) ++f.pointer_only_click_handler_count;
  }
}

}  // namespace

// Nodes that are not elements are skipped here, though their text is still read through the
// elements that contain them.
void run_a11y_element_pass(const html::DomTree& tree, A11yVerifierFacts& facts, A11yElementPassState& state) {
  for (NodeId id = 0; id < tree.size(); ++id) {
    if (tree.is_element(id)) visit_element(tree, id, facts, state);
  }
}

void finish_a11y_element_pass(A11yVerifierFacts& facts, const A11yElementPassState& state) {
  facts.has_html_head_body = state.saw_html && state.saw_head && state.saw_body;
  const auto id_exists = [&](std::string_view token) { return state.id_counts.contains(std::string(token)); };
  // Each unresolved reference is reported, so two elements pointing at the same missing id give
  // two entries.
  for (const auto& ref : state.pending_references) {
    if (!id_exists(ref.second)) facts.missing_id_references.push_back(ref);
  }
  facts.has_stylesheet_link = !facts.stylesheet_hrefs.empty();
  for (const A11yFormControlRecord& r : state.form_controls) {
    ++facts.form_control_count;
    // A control without an id cannot be matched by a label's "for" and must be named in one of the
    // other three ways.
    const bool labelled_by_for = !r.id.empty() && state.label_targets.contains(r.id);
    if (!r.inside_label && !r.has_aria_label && !r.has_aria_labelledby && !labelled_by_for) {
      ++facts.unlabeled_form_control_count;
    }
    if (!r.invalid) continue;
    ++facts.invalid_form_control_count;
    bool identified = false;
    // One token that resolves, in either the description or the error-message list, is enough to
    // identify the error; empty lists leave it unidentified.
    for (const std::string* refs : {&r.described_by, &r.error_message}) {
      for (std::string_view token : tokens(*refs)) identified = identified || id_exists(token);
    }
    if (!identified) ++facts.unidentified_error_form_control_count;
  }
}

}  // namespace vellumdex::audit

/*
 * Turns the caller's claim flags and the collected HTML facts into extra findings, called seeds,
 * that say whether a criterion applies and whether a human review of it is on record. Three append
 * functions push onto the caller's vector in a fixed order, and none of them reads or removes what
 * is already there. Most seeds are rows of constant tables that share one path: flag names are
 * built from a stem, looked up in ClaimFlags, mapped to a case and message, and emitted with
 * evidence. The others are written out by hand because their scope or verdict depends on facts, on
 * the profile or on other flags.
 */
#include "audit/a11y/claim_seeds.h"

#include <array>
#include <cstdint>

#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

// Both the lookups and the list in claim_flag_keys use this constant, so the section name cannot
// differ between them.
constexpr std::string_view kWcag = "wcag20";

// Evidence is held as pairs of strings, so a flag has to be spelled out as a word.
const char* flag_text(bool flag) { return flag ? "true" : "false"; }

// The three finding fields that change with the outcome, kept together so that a verdict is not
// paired with the wrong applicability or confidence. The views point at string literals, and
// seed() copies them into the finding.
struct SeedCase {
  std::string_view applicability;
  std::string_view verdict;
  std::string_view confidence;
};
constexpr SeedCase kOutOfScope{"not_applicable", "not_applicable", "high"};
// Used when a seed applies but the review is not fully recorded. One of two required flags is not
// enough.
constexpr SeedCase kNotAssessed{"applicable", "manual_needed", "low"};
// Reached only through the caller's flags. The facts alone can put a seed in scope or hold it
// back, but they do not produce a pass.
constexpr SeedCase kAssessed{"applicable", "pass", "medium"};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Fills in what the seeds have in common and copies every view into owned strings, so the
// arguments need not outlive the call. Severity starts as "medium", and a caller that wants
// another value changes it on the finding after pushing it. The pairs become a single evidence
// entry in the order given.
A11yVerifierFinding seed(std::string_view rule_id, const SeedCase& c, std::string_view message, Pairs pairs) {
  A11yVerifierFinding f;
  f.rule_id = std::string(rule_id);
  f.applicability = std::string(c.applicability);
  f.verification_mode = "hybrid";
  f.verdict = std::string(c.verdict);
  f.severity = "medium";
  f.confidence = std::string(c.confidence);
  f.stage = "adapter";
  f.source = "adapter";
  f.message = std::string(message);
  f.evidence.push_back(A11yVerifierEvidence{std::move(pairs), std::nullopt});
  return f;
}

// Which facts a standard seed shows after its flags, and which decide its scope.
enum class Extra : std::uint8_t {
  kNone,
  kMetaRefresh,
  kMotionPause,   // autoplay, blink/marquee, their sum as "pause_stop_hide_signal_count"
  kMotionFlash,   // the same, the sum as "flash_signal_count"
  kAutoplay,
  kLinksAndForms,
  kImages,
  kSequence,  // table count and body text length in characters
};

// A seed scoped by its own "<stem>_scope_declared" claim flag.
struct ClaimScopedSeed {
  std::string_view rule_id;
  // The three flag names are this stem plus a suffix: "audio_control" gives
  // "audio_control_scope_declared", "audio_control_assessed" and "audio_control_basis_recorded". A
  // misspelt stem still compiles, but its lookups find nothing, read as false and leave the seed
  // at not_applicable.
  std::string_view stem;
  Extra extra;
  // standard_case supplies the index, so the order here has to match the numbers 0, 1 and 2 it
  // writes.
  std::array<std::string_view, 3> messages;  // out of scope, in scope not assessed, assessed
};

// Kept apart from kContentSeeds because these two rows are appended between the keyboard-trap seed
// and the on-input seed. Merging the tables would change the order of the findings.
constexpr std::array<ClaimScopedSeed, 2> kFormFlowSeeds{{
    {"vd.a11y.forms.error_suggestion_seed",
     "error_suggestion",
     Extra::kNone,
     {"Error-suggestion criterion not applicable without a declared form-flow error-handling scope.",
      "Error-suggestion criterion is in scope for the declared form-flow; manual evidence is required.",
      "Error-suggestion review evidence is recorded for the declared form-flow scope."}},
    {"vd.a11y.forms.error_prevention_legal_financial_data_seed",
     "error_prevention",
     Extra::kNone,
     {"Error-prevention (legal/financial/data) criterion not applicable without a declared transactional/legal data "
      "form-flow scope.",
      "Error-prevention (legal/financial/data) criterion is in scope for the declared form-flow; manual evidence is "
      "required.",
      "Error-prevention (legal/financial/data) review evidence is recorded for the declared transactional/legal data "
      "form-flow scope."}},
}};

// Row order is output order. The declared size has to equal the number of rows: too small does not
// compile, while too large leaves empty rows at the end that would still be appended, as findings
// with an empty rule id.
constexpr std::array<ClaimScopedSeed, 10> kContentSeeds{{
    {"vd.a11y.timing.adjustable_seed",
     "timing_adjustable",
     Extra::kMetaRefresh,
     {"Timing-adjustable criterion not applicable without a declared timed-interaction scope.",
      "Timing-adjustable criterion is in scope for the declared timed-interaction flow; manual evidence is required.",
      "Timing-adjustable review evidence is recorded for the declared timed-interaction scope."}},
    {"vd.a11y.timing.pause_stop_hide_seed",
     "pause_stop_hide",
     Extra::kMotionPause,
     {"Pause/stop/hide criterion not applicable without a declared moving/blinking/updating content scope.",
      "Pause/stop/hide criterion is in scope for declared moving/blinking/updating content; manual evidence is "
      "required.",
      "Pause/stop/hide review evidence is recorded for the declared moving/blinking/updating content scope."}},
    {"vd.a11y.seizures.three_flashes_seed",
     "three_flashes",
     Extra::kMotionFlash,
     {"Three-flashes criterion not applicable without a declared flashing-content scope.",
      "Three-flashes criterion is in scope for declared flashing content; manual evidence is required.",
      "Three-flashes review evidence is recorded for the declared flashing-content scope."}},
    {"vd.a11y.audio.control_seed",
     "audio_control",
     Extra::kAutoplay,
     {"Audio-control criterion not applicable without a declared autoplay/audio playback scope.",
      "Audio-control criterion is in scope for declared autoplay/audio playback content; manual evidence is required.",
      "Audio-control review evidence is recorded for the declared autoplay/audio playback scope."}},
    {"vd.a11y.color.use_of_color_seed",
     "use_of_color",
     Extra::kNone,
     {"Use-of-color criterion not applicable without a declared color-only meaning scope.",
      "Use-of-color criterion is in scope for declared color-only meaning content; manual evidence is required.",
      "Use-of-color review evidence is recorded for the declared color-only meaning scope."}},
    {"vd.a11y.text.resize_seed",
     "resize_text",
     Extra::kLinksAndForms,
     {"Resize-text criterion not applicable without a declared text-resize review scope.",
      "Resize-text criterion is in scope for declared text content; manual evidence is required.",
      "Resize-text review evidence is recorded for the declared text-resize scope."}},
    {"vd.a11y.images.of_text_seed",
     "images_of_text",
     Extra::kImages,
     {"Images-of-text criterion not applicable without a declared images-of-text review scope.",
      "Images-of-text criterion is in scope for declared content; manual evidence is required.",
      "Images-of-text review evidence is recorded for the declared images-of-text scope."}},
    {"vd.a11y.media.prerecorded_audio_video_alternative_seed",
     "prerecorded_av_alternative",
     Extra::kAutoplay,
     {"Prerecorded audio-only/video-only alternative criterion not applicable without a declared media-alternative "
      "review scope.",
      "Prerecorded audio-only/video-only alternative criterion is in scope for declared media content; manual "
      "evidence is required.",
      "Prerecorded audio-only/video-only alternative review evidence is recorded for the declared scope."}},
    {"vd.a11y.media.prerecorded_captions_seed",
     "prerecorded_captions",
     Extra::kAutoplay,
     {"Prerecorded captions criterion not applicable without a declared prerecorded-media captions review scope.",
      "Prerecorded captions criterion is in scope for declared prerecorded media; manual evidence is required.",
      "Prerecorded captions review evidence is recorded for the declared media scope."}},
    {"vd.a11y.media.prerecorded_audio_description_or_media_alternative_seed",
     "prerecorded_audio_description_or_media_alternative",
     Extra::kAutoplay,
     {"Prerecorded audio-description/media-alternative criterion not applicable without a declared review scope.",
      "Prerecorded audio-description/media-alternative criterion is in scope for declared prerecorded media; manual "
      "evidence is required.",
      "Prerecorded audio-description/media-alternative review evidence is recorded for the declared media scope."}},
}};

// These rows are pushed by append_media_navigation_seeds, so the caller decides where they land
// relative to the other seeds. One stem here, "prerecorded_audio_description", is also the
// beginning of a stem in kContentSeeds. They do not mix, because flags are looked up by their full
// name.
constexpr std::array<ClaimScopedSeed, 5> kMediaNavigationSeeds{{
    {"vd.a11y.media.live_captions_seed",
     "live_captions",
     Extra::kAutoplay,
     {"Live-captions criterion not applicable without a declared live-media captions review scope.",
      "Live-captions criterion is in scope for declared live media; manual evidence is required.",
      "Live captions review evidence is recorded for the declared live-media scope."}},
    {"vd.a11y.media.prerecorded_audio_description_seed",
     "prerecorded_audio_description",
     Extra::kAutoplay,
     {"Prerecorded audio-description criterion not applicable without a declared prerecorded-audio-description "
      "review scope.",
      "Prerecorded audio-description criterion is in scope for declared prerecorded media; manual evidence is "
      "required.",
      "Prerecorded audio-description review evidence is recorded for the declared media scope."}},
    {"vd.a11y.sequence.meaningful_sequence_seed",
     "meaningful_sequence",
     Extra::kSequence,
     {"Meaningful-sequence criterion not applicable without a declared sequence-dependent content scope.",
      "Meaningful-sequence criterion is in scope for declared content; manual evidence is required.",
      "Meaningful-sequence review evidence is recorded for the declared content sequence scope."}},
    {"vd.a11y.navigation.multiple_ways_seed",
     "multiple_ways",
     Extra::kNone,
     {"Multiple-ways criterion not applicable without a declared page-set navigation scope.",
      "Multiple-ways criterion is in scope for the declared page-set; manual evidence is required.",
      "Multiple-ways navigation/access-path review evidence is recorded for the declared page-set scope."}},
    {"vd.a11y.navigation.consistent_navigation_seed",
     "consistent_navigation",
     Extra::kNone,
     {"Consistent-navigation criterion not applicable without a declared page-set navigation scope.",
      "Consistent-navigation criterion is in scope for the declared page-set; manual evidence is required.",
      "Consistent-navigation review evidence is recorded for the declared page-set scope."}},
}};

// Builds an owned string, since the name is needed both for the lookup and later as an evidence
// key.
std::string key(std::string_view stem, std::string_view suffix) {
  std::string k(stem);
  k += suffix;
  return k;
}

// The standard rule: scope first, then both assessed flags.
const SeedCase& standard_case(bool in_scope, bool assessed, std::size_t& message_index) {
  // Scope outranks the review flags: a review recorded without a declared scope still gives
  // not_applicable with message 0.
  if (!in_scope) {
    message_index = 0;
    return kOutOfScope;
  }
  // The index and the case are chosen from the same condition, so the text always fits the
  // verdict. The returned reference is to a namespace constant and stays valid after the call.
  message_index = assessed ? 2 : 1;
  return assessed ? kAssessed : kNotAssessed;
}

// Emits one table row. Only the claim flags decide the case here, and the facts are shown as
// evidence without influencing it. A page with three autoplay elements and no declared scope
// therefore still gets not_applicable, with "autoplay_media_count" reading "3".
void append_claim_scoped(std::vector<A11yVerifierFinding>& seeds, const ClaimScopedSeed& s,
                         const A11yVerifierCoreReport& core, const ClaimFlags& claims) {
  const A11yVerifierFacts& facts = core.facts;
  const std::string scope_key = key(s.stem, "_scope_declared");
  const std::string assessed_key = key(s.stem, "_assessed");
  const std::string basis_key = key(s.stem, "_basis_recorded");
  const bool in_scope = claims.get(kWcag, scope_key);
  const bool assessed_flag = claims.get(kWcag, assessed_key);
  const bool basis_flag = claims.get(kWcag, basis_key);
  std::size_t message = 0;
  // Both flags are needed for a pass. With scope and assessed true but basis false, the index is 1
  // and the verdict is manual_needed.
  const SeedCase& c = standard_case(in_scope, assessed_flag && basis_flag, message);

  // The two review flags are listed separately, so a reader of a manual_needed finding can see
  // which one is missing. These four pairs come first for every row, and the extras follow.
  Pairs pairs{{"profile", core.profile},
              {scope_key, flag_text(in_scope)},
              {assessed_key, flag_text(assessed_flag)},
              {basis_key, flag_text(basis_flag)}};
  // Worked out for every row but written only by the two motion cases. Two autoplay elements and
  // one blink or marquee element give 3.
  const std::uint64_t motion = facts.autoplay_media_count + facts.blink_marquee_count;
  switch (s.extra) {
    case Extra::kNone:
      break;
    case Extra::kMetaRefresh:
      pairs.emplace_back("meta_refresh_count", std::to_string(facts.meta_refresh_count));
      break;
    case Extra::kMotionPause:
    case Extra::kMotionFlash:
      pairs.emplace_back("autoplay_media_count", std::to_string(facts.autoplay_media_count));
      pairs.emplace_back("blink_marquee_count", std::to_string(facts.blink_marquee_count));
      // The two motion kinds share the count and differ only in the name it is stored under.
      pairs.emplace_back(s.extra == Extra::kMotionPause ? "pause_stop_hide_signal_count" : "flash_signal_count",
                         std::to_string(motion));
      break;
    case Extra::kAutoplay:
      pairs.emplace_back("autoplay_media_count", std::to_string(facts.autoplay_media_count));
      break;
    case Extra::kLinksAndForms:
      pairs.emplace_back("link_count", std::to_string(facts.link_count));
      pairs.emplace_back("form_control_count", std::to_string(facts.form_control_count));
      break;
    case Extra::kImages:
      pairs.emplace_back("image_count", std::to_string(facts.image_count));
      pairs.emplace_back("image_title_only_count", std::to_string(facts.image_title_only_count));
      break;
    case Extra::kSequence: {
      std::uint64_t chars = 0;
      // The loop header does not step i itself. decode_next has to move it past one character, and
      // chars counts the calls, so a character stored in two bytes adds 1 and not 2. Empty text
      // gives 0.
      for (std::size_t i = 0; i < facts.body_text.size(); ++chars) utf8::decode_next(facts.body_text, i);
      pairs.emplace_back("table_count", std::to_string(facts.tables.size()));
      pairs.emplace_back("body_text_char_count", std::to_string(chars));
      break;
    }
  }
  // The key strings were copied into pairs, so moving the pairs away leaves nothing pointing at
  // the locals of this function.
  seeds.push_back(seed(s.rule_id, c, s.messages[message], std::move(pairs)));
}

}  // namespace

bool ClaimFlags::get(std::string_view section, std::string_view key) const {
  // The map is keyed by owned strings, so each lookup builds a temporary pair from the two views.
  auto it = flags.find(std::pair<std::string, std::string>(section, key));
  // A flag that was never set and one stored as false give the same answer. Callers cannot tell a
  // missing or misspelt key from a refused claim.
  return it != flags.end() && it->second;
}

// Lists the section and key pairs in a fixed order: technology support, then WCAG, then Section
// 508. A table row added above needs its three names added here by hand, as nothing derives them
// from the stem. The views refer to string literals, and the returned vector lives until the
// program ends.
const std::vector<std::pair<std::string_view, std::string_view>>& claim_flag_keys() {
  // Built once, on the first call. Later calls return the same vector.
  static const std::vector<std::pair<std::string_view, std::string_view>> keys = [] {
    std::vector<std::pair<std::string_view, std::string_view>> k;
    k.emplace_back("technology_support", "assessed");
    k.emplace_back("technology_support", "basis_recorded");
    // The size has to match the list. A larger number would compile and fill the rest with empty
    // views, which would then be handed out as empty keys.
    static const std::array<std::string_view, 61> wcag = {
        "consistent_identification_assessed",
        "consistent_identification_basis_recorded",
        "multiple_ways_scope_declared",
        "multiple_ways_assessed",
        "multiple_ways_basis_recorded",
        "keyboard_assessed",
        "keyboard_basis_recorded",
        "keyboard_trap_assessed",
        "keyboard_trap_basis_recorded",
        "error_suggestion_scope_declared",
        "error_suggestion_assessed",
        "error_suggestion_basis_recorded",
        "error_prevention_scope_declared",
        "error_prevention_assessed",
        "error_prevention_basis_recorded",
        "on_input_assessed",
        "on_input_basis_recorded",
        "on_focus_assessed",
        "on_focus_basis_recorded",
        "timing_adjustable_scope_declared",
        "timing_adjustable_assessed",
        "timing_adjustable_basis_recorded",
        "pause_stop_hide_scope_declared",
        "pause_stop_hide_assessed",
        "pause_stop_hide_basis_recorded",
        "three_flashes_scope_declared",
        "three_flashes_assessed",
        "three_flashes_basis_recorded",
        "audio_control_scope_declared",
        "audio_control_assessed",
        "audio_control_basis_recorded",
        "use_of_color_scope_declared",
        "use_of_color_assessed",
        "use_of_color_basis_recorded",
        "resize_text_scope_declared",
        "resize_text_assessed",
        "resize_text_basis_recorded",
        "images_of_text_scope_declared",
        "images_of_text_assessed",
        "images_of_text_basis_recorded",
        "prerecorded_av_alternative_scope_declared",
        "prerecorded_av_alternative_assessed",
        "prerecorded_av_alternative_basis_recorded",
        "prerecorded_captions_scope_declared",
        "prerecorded_captions_assessed",
        "prerecorded_captions_basis_recorded",
        "prerecorded_audio_description_or_media_alternative_scope_declared",
        "prerecorded_audio_description_or_media_alternative_assessed",
        "prerecorded_audio_description_or_media_alternative_basis_recorded",
        "live_captions_scope_declared",
        "live_captions_assessed",
        "live_captions_basis_recorded",
        "prerecorded_audio_description_scope_declared",
        "prerecorded_audio_description_assessed",
        "prerecorded_audio_description_basis_recorded",
        "meaningful_sequence_scope_declared",
        "meaningful_sequence_assessed",
        "meaningful_sequence_basis_recorded",
        "consistent_navigation_scope_declared",
        "consistent_navigation_assessed",
        "consistent_navigation_basis_recorded",
    };
    for (std::string_view w : wcag) k.emplace_back(kWcag, w);
    // These four names have to stay identical to the ones append_technology_support_seeds looks
    // up, where they are typed again as literals.
    for (std::string_view s : {"scope_declared", "public_facing_determination_recorded",
                               "official_communications_determination_recorded",
                               "nara_exception_determination_recorded"}) {
      k.emplace_back("section508", s);
    }
    return k;
  }();
  return keys;
}

// Appends the process, keyboard, form, focus and content seeds, 17 in all whatever the flags say.
// A criterion that does not apply is still reported, as not_applicable, so the number and order of
// seeds do not vary from document to document.
void append_claim_evidence_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                 const ClaimFlags& claims) {
  const A11yVerifierFacts& facts = core.facts;
  // Links and form controls together, for example 3 links and 2 controls give 5. Custom click
  // handlers are not included, so the seeds that use only this sum ignore them.
  const std::uint64_t interactive = facts.link_count + facts.form_control_count;
  const std::string links = std::to_string(facts.link_count);
  const std::string forms = std::to_string(facts.form_control_count);
  // Captures claims by reference and is used only within this call.
  const auto wcag = [&](std::string_view k) { return claims.get(kWcag, k); };

  // Complete processes: only a transactional profile declares a multi-step process; no claim can assess it.
  if (ascii_case::equal_ignoring_case(core.profile, "transactional")) {
    // The profile comparison ignores ASCII case, so "Transactional" takes this branch too. The
    // case is written out because its confidence is "medium", where kNotAssessed has "low".
    seeds.push_back(seed("vd.a11y.claim.complete_processes_scope_seed", {"applicable", "manual_needed", "medium"},
                         "Transactional/profile process conformance requires complete-process scope evidence; manual "
                         "review required.",
                         {{"profile", core.profile}, {"process_scope_declared", "false"}}));
  } else {
    seeds.push_back(seed("vd.a11y.claim.complete_processes_scope_seed", kOutOfScope,
                         "Complete-processes conformance requirement not applicable without a declared multi-step "
                         "process scope.",
                         {{"profile", core.profile}, {"process_scope_declared", "false"}}));
  }

  // Keyboard operable: pointer-only click handlers keep an assessed document at "warn".
  {
    // Custom click handlers count towards scope here but not for the trap and focus seeds below. A
    // page with one such handler and no links or controls needs a keyboard review, yet its trap
    // seed is not_applicable.
    const bool in_scope = facts.custom_click_handler_count != 0 || interactive != 0;
    const bool assessed_flag = wcag("keyboard_assessed");
    const bool basis_flag = wcag("keyboard_basis_recorded");
    const bool pointer_only = facts.pointer_only_click_handler_count != 0;
    // A copy and not a reference, because one outcome below is a case that has no named constant.
    SeedCase c = kOutOfScope;
    std::string_view message =
        "No interactive links, form controls, or custom click-handlers detected; keyboard-operable seed not "
        "applicable.";
    // The missing review is tested before the handlers. Pointer-only handlers then change just the
    // message, and the verdict stays manual_needed.
    if (in_scope && !(assessed_flag && basis_flag)) {
      c = kNotAssessed;
      message = pointer_only
                    ? "Custom click-handlers without keyboard handlers/tabindex were detected on non-native elements; "
                      "keyboard-operability review requires manual evidence."
                    : "Interactive components detected; keyboard-operability review requires manual evidence.";
    } else if (in_scope) {
      // With both flags set, a single pointer-only handler is enough to turn the pass into a warn.
      // With none, the recorded review stands.
      c = pointer_only ? SeedCase{"applicable", "warn", "medium"} : kAssessed;
      message = pointer_only
                    ? "Custom click-handlers without keyboard handlers/tabindex were detected on non-native elements; "
                      "keyboard review evidence is recorded but manual follow-up remains required."
                    : "Keyboard-operability review evidence is recorded for interactive components.";
    }
    // The total is listed along with its two parts and both handler counts, so the scope decision
    // can be followed from the evidence alone.
    seeds.push_back(seed("vd.a11y.keyboard.operable_seed", c, message,
                         {{"interactive_keyboard_target_count", std::to_string(interactive)},
                          {"custom_click_handler_count", std::to_string(facts.custom_click_handler_count)},
                          {"pointer_only_click_handler_count", std::to_string(facts.pointer_only_click_handler_count)},
                          {"link_count", links},
                          {"form_control_count", forms},
                          {"keyboard_assessed", flag_text(assessed_flag)},
                          {"keyboard_basis_recorded", flag_text(basis_flag)}}));
  }

  // No keyboard trap.
  {
    const bool assessed_flag = wcag("keyboard_trap_assessed");
    const bool basis_flag = wcag("keyboard_trap_basis_recorded");
    std::size_t m = 0;
    // Scope comes from the page content here and not from a claim flag. One link is enough to
    // require a review, and no flag can take the seed out of scope.
    const SeedCase& c = standard_case(interactive != 0, assessed_flag && basis_flag, m);
    static constexpr std::array<std::string_view, 3> kMessages = {
        "No interactive links or form controls detected; no-keyboard-trap seed not applicable.",
        "Interactive components detected; no-keyboard-trap review requires manual evidence.",
        "No-keyboard-trap review evidence is recorded for interactive components."};
    seeds.push_back(seed("vd.a11y.keyboard.no_trap_seed", c, kMessages[m],
                         {{"interactive_keyboard_target_count", std::to_string(interactive)},
                          {"link_count", links},
                          {"form_control_count", forms},
                          {"keyboard_trap_assessed", flag_text(assessed_flag)},
                          {"keyboard_trap_basis_recorded", flag_text(basis_flag)}}));
  }

  // Called at this point to place the two form-flow seeds ahead of the on-input seed.
  for (const ClaimScopedSeed& s : kFormFlowSeeds) append_claim_scoped(seeds, s, core, claims);

  // On input.
  {
    const bool assessed_flag = wcag("on_input_assessed");
    const bool basis_flag = wcag("on_input_basis_recorded");
    std::size_t m = 0;
    // Only form controls open the scope. A page with 4 links and no controls is not_applicable
    // here but in scope for the on-focus seed below.
    const SeedCase& c = standard_case(facts.form_control_count != 0, assessed_flag && basis_flag, m);
    static constexpr std::array<std::string_view, 3> kMessages = {
        "No form controls detected; on-input behavior seed not applicable.",
        "Form controls detected; on-input behavior review requires manual evidence.",
        "On-input behavior review evidence is recorded for detected form controls."};
    seeds.push_back(seed("vd.a11y.forms.on_input_behavior_seed", c, kMessages[m],
                         {{"profile", core.profile},
                          {"form_control_count", forms},
                          {"on_input_assessed", flag_text(assessed_flag)},
                          {"on_input_basis_recorded", flag_text(basis_flag)}}));
  }

  // On focus.
  {
    const bool assessed_flag = wcag("on_focus_assessed");
    const bool basis_flag = wcag("on_focus_basis_recorded");
    std::size_t m = 0;
    // Uses the combined sum again, so either a link or a form control brings the seed into scope.
    const SeedCase& c = standard_case(interactive != 0, assessed_flag && basis_flag, m);
    static constexpr std::array<std::string_view, 3> kMessages = {
        "No interactive links or form controls detected; on-focus behavior seed not applicable.",
        "Interactive components detected; on-focus behavior review requires manual evidence.",
        "On-focus behavior review evidence is recorded for interactive components."};
    seeds.push_back(seed("vd.a11y.focus.on_focus_behavior_seed", c, kMessages[m],
                         {{"profile", core.profile},
                          {"interactive_focus_target_count", std::to_string(interactive)},
                          {"link_count", links},
                          {"form_control_count", forms},
                          {"on_focus_assessed", flag_text(assessed_flag)},
                          {"on_focus_basis_recorded", flag_text(basis_flag)}}));
  }

  // The ten content rows close this group. Anything pushed after this loop would come after them
  // in the list.
  for (const ClaimScopedSeed& s : kContentSeeds) append_claim_scoped(seeds, s, core, claims);
}

}  // namespace vellumdex::audit

namespace vellumdex::audit {

// Takes the same path as the other table rows. These five seeds depend on their claim flags for
// the verdict, and on the core report only for the profile and the evidence counts.
void append_media_navigation_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                   const ClaimFlags& claims) {
  for (const ClaimScopedSeed& s : kMediaNavigationSeeds) append_claim_scoped(seeds, s, core, claims);
}

// Appends five seeds: one on the technologies the page relies on and four on Section 508
// applicability. The first weighs facts against claims, the next three follow recorded decisions,
// and the last is constant.
void append_technology_support_seeds(std::vector<A11yVerifierFinding>& seeds, const A11yVerifierCoreReport& core,
                                     const ClaimFlags& claims) {
  const A11yVerifierFacts& facts = core.facts;
  constexpr std::string_view k508 = "section508";

  // Risky technologies outweigh any claim that only supported ones are relied on.
  {
    // These two flags sit in their own section, "technology_support", so the wcag20 lookups do not
    // see them.
    const bool assessed = claims.get("technology_support", "assessed");
    const bool basis = claims.get("technology_support", "basis_recorded");
    // Any one of the six counts being non-zero is enough. Whether a stylesheet is linked appears
    // in the evidence below but is not part of the test.
    const bool risk = facts.embedded_active_content_count != 0 || facts.script_element_count != 0 ||
                      facts.autoplay_media_count != 0 || facts.blink_marquee_count != 0 ||
                      facts.inline_event_handler_attr_count != 0 || facts.meta_refresh_count != 0;
    // The starting case is already applicable: this seed has no not_applicable outcome, and
    // without risk or a complete claim it stays manual_needed.
    SeedCase c = kNotAssessed;
    std::string_view message =
        "No obvious technology-support risk signals detected, but accessibility-supported technology claim still "
        "requires manual evidence.";
    // Tested before the flags, so the order matters. One script element with both flags true gives
    // warn, and swapping the branches would let the claim turn it into a pass.
    if (risk) {
      c = {"applicable", "warn", "medium"};
      message =
          "Potential technology support risk signals detected; accessibility-supported technology claim requires "
          "manual evidence.";
    } else if (assessed && basis) {
      c = kAssessed;
      message =
          "Accessibility-supported technology claim evidence is recorded and no obvious technology-risk signals were "
          "detected.";
    }
    // All six counts are listed, zeros included, so the evidence shows which signal caused a warn.
    seeds.push_back(seed("vd.a11y.claim.accessibility_supported_technologies_seed", c, message,
                         {{"embedded_active_content_count", std::to_string(facts.embedded_active_content_count)},
                          {"script_element_count", std::to_string(facts.script_element_count)},
                          {"autoplay_media_count", std::to_string(facts.autoplay_media_count)},
                          {"blink_marquee_count", std::to_string(facts.blink_marquee_count)},
                          {"inline_event_handler_attr_count", std::to_string(facts.inline_event_handler_attr_count)},
                          {"meta_refresh_count", std::to_string(facts.meta_refresh_count)},
                          {"css_linked", flag_text(facts.has_stylesheet_link)},
                          {"technology_support_assessed", flag_text(assessed)},
                          {"technology_support_basis_recorded", flag_text(basis)}}));
  }

  // Read once and used by the first two decisions only. The NARA decision below does not look at
  // it.
  const bool scope = claims.get(k508, "scope_declared");
  // Pushes exactly one seed with two possible outcomes, pass or manual_needed. An undeclared scope
  // does not make these seeds not_applicable: it leaves the question open for a person.
  const auto decision = [&](std::string_view rule_id, bool decided, std::string_view yes, std::string_view no,
                            Pairs pairs) {
    seeds.push_back(seed(rule_id, decided ? kAssessed : kNotAssessed, decided ? yes : no, std::move(pairs)));
  };
  const bool public_facing = claims.get(k508, "public_facing_determination_recorded");
  // Needs the scope and its own determination. With public_facing true and scope false the verdict
  // is manual_needed, and the evidence shows "false" next to "true".
  decision("vd.a11y.claim.section508.public_facing_content_applicability_seed", scope && public_facing,
           "Section 508 E205.2 public-facing applicability decision evidence is recorded.",
           "Section 508 E205.2 public-facing applicability requires agency/content scope evidence; manual review "
           "required.",
           {{"delivery_target", "html"},
            {"section508_scope_declared", flag_text(scope)},
            {"public_facing_determination_recorded", flag_text(public_facing)}});
  // Follows the same rule as the public-facing decision but reads its own flag, so one can pass
  // while the other still waits for review.
  const bool official = claims.get(k508, "official_communications_determination_recorded");
  decision("vd.a11y.claim.section508.official_communications_applicability_seed", scope && official,
           "Section 508 E205.3 official communications applicability decision evidence is recorded.",
           "Section 508 E205.3 agency official communications applicability requires agency communication-scope "
           "evidence; manual review required.",
           {{"delivery_target", "html"},
            {"section508_scope_declared", flag_text(scope)},
            {"official_communications_determination_recorded", flag_text(official)}});
  const bool nara = claims.get(k508, "nara_exception_determination_recorded");
  // Depends on its own flag alone, so it can pass even when no Section 508 scope is declared.
  decision("vd.a11y.claim.section508.nara_exception_applicability_seed", nara,
           "Section 508 E205.3 NARA exception applicability decision evidence is recorded.",
           "Section 508 E205.3 NARA exception applicability requires organization/content stewardship evidence; "
           "manual review required.",
           {{"delivery_target", "html"}, {"nara_exception_determination_recorded", flag_text(nara)}});
  // Changes the seed that decision has just pushed. The line has to follow that call directly,
  // since another push in between would make back() a different finding.
  seeds.back().severity = "low";

  // No fact or flag affects this seed. It is pushed every time with the same verdict, because the
  // delivery target here is always HTML.
  seeds.push_back(seed("vd.a11y.claim.section508.non_web_document_exceptions_html_seed", kOutOfScope,
                       "Section 508 E205.4 Exception and E205.4.1 word-substitution rules are not applicable to HTML "
                       "deliverables (non-web document path not in scope).",
                       {{"delivery_target", "html"}, {"non_web_document_path", "false"}}));
  // Overrides the "medium" that seed() sets, again on the finding pushed just above.
  seeds.back().severity = "low";
}

}  // namespace vellumdex::audit

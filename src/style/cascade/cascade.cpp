// The cascade of one element (and of its generated pseudo-elements) over a built style resolver.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "core/json_text.h"
#include "css/declaration.h"
#include "style/computed/apply_delta.h"
#include "style/computed/box_edges.h"
#include "style/cascade/computed_style_debug.h"
#include "style/computed/custom_fonts.h"
#include "style/declarations/declaration_blocks.h"
#include "style/computed/deferred_apply.h"
#include "style/cascade/dropped_css.h"
#include "style/cascade/known_loss.h"
#include "style/computed/pending_vars.h"
#include "style/computed/registered_property.h"
#include "style/computed/revert_layer_restore.h"
#include "style/cascade/style_debug.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::style {

namespace {

using Ancestors = std::vector<const ElementInfo*>;

std::vector<const ElementInfo*> pointers(const std::vector<ElementInfo>& ancestors) {
  std::vector<const ElementInfo*> out;
  out.reserve(ancestors.size());
  for (const ElementInfo& e : ancestors) out.push_back(&e);
  return out;
}

std::string element_path(const ElementInfo& element, const Ancestors& ancestors) {
  std::string path;
  for (const ElementInfo* a : ancestors) {
    path += format_element_segment(*a);
    path += " > ";
  }
  path += format_element_segment(element);
  return path;
}

// The shared context of every delta applied to one element (or pseudo-element). Declarations holding var()
// are applied substituted against `custom_values`, the element's final custom properties, in block order.
struct Applier {
  ComputedStyle& style;
  const ComputedStyle& parent;
  const StyleResolver& resolver;
  const ElementInfo& element;
  const StringMap<std::string>* custom_values = nullptr;

  void operator()(const StyleDelta& delta) const {
    apply_with_deferred(delta, custom_values, [this](const StyleDelta& d) {
      apply_delta(style, d, resolver.registered_properties, parent, parent.font_size, parent.line_height,
                  parent.root_font_size, element, resolver.viewport_width, resolver.viewport_height);
    });
  }
};

bool any_deferred(const std::vector<const RuleEntry*>& rules) {
  return std::any_of(rules.begin(), rules.end(), [](const RuleEntry* e) { return e->delta->deferred(); });
}

// The custom properties the cascade will end with: only the blocks' custom-property assignments, in cascade
// order, over the inherited ones. Declarations holding var() read these, so they are known before the cascade.
class CustomGatherer {
 public:
  CustomGatherer(const ComputedStyle& start, const RegisteredProperties& registrations)
      : style_(start), registrations_(registrations) {}
  void operator()(const StyleDelta& delta) {
    apply_with_deferred(delta, nullptr,
                        [this](const StyleDelta& d) { apply_custom_property_delta(style_, d, registrations_); });
  }
  void rules(const std::vector<const RuleEntry*>& list) {
    for (const RuleEntry* e : list) (*this)(*e->delta);
  }
  const CustomProperties& result() const { return style_.custom_properties; }

 private:
  ComputedStyle style_;
  const RegisteredProperties& registrations_;
};

using LayerKey = std::size_t (*)(const RuleEntry&, std::size_t layer_count);

// Origins are weighed before layers: the built-in sheet first, then the document's layers in order, then its
// unlayered rules.
std::size_t normal_layer_key(const RuleEntry& e, std::size_t) {
  if (e.builtin) return 0;
  return e.layer ? *e.layer + 1 : std::numeric_limits<std::size_t>::max();
}

// Important declarations reverse the order of layers and of origins: the document's unlayered rules first, then
// its last declared layer first, and the built-in sheet's last.
std::size_t important_layer_key(const RuleEntry& e, std::size_t layer_count) {
  if (e.builtin) return std::numeric_limits<std::size_t>::max();
  if (!e.layer) return 0;
  return layer_count > *e.layer ? layer_count - *e.layer : 0;
}

// Up to this many matched rules are put in cascade order by insertion (quadratic, but no allocation).
constexpr std::size_t kInsertionSortedRules = 32;

// The rules of one list that match, in cascade order (weakest first). `wanted` filters by pseudo-element.
std::vector<const RuleEntry*> matched_rules(const std::vector<RuleEntry>& rules, const RuleIndex& index,
                                            const ElementInfo& element, const Ancestors& ancestors,
                                            PseudoElement pseudo, LayerKey key, std::size_t layer_count) {
  std::vector<const RuleEntry*> out;
  if (rules.empty()) return out;
  thread_local std::vector<std::size_t> candidates;
  index.candidate_indices(element, candidates);
  out.reserve(candidates.size());  // one allocation, not one per doubling
  for (const std::size_t pos : candidates) {
    if (pos >= rules.size()) continue;
    const RuleEntry& e = rules[pos];
    if (pseudo != PseudoElement::None && pattern_pseudo_element(e.pattern) != pseudo) continue;
    if (!matches_with_pseudo_stack(e.pattern, element, ancestors, pseudo)) continue;
    // Most rules sit outside @container and @scope: skip the calls for them.
    if (!e.container_conditions.empty() && !container_conditions_match(e.container_conditions, ancestors)) continue;
    if (!e.scope_conditions.empty() && !scope_conditions_match(e.scope_conditions, element, ancestors)) continue;
    out.push_back(&e);
  }
  const auto before = [&](const RuleEntry* a, const RuleEntry* b) {
    const std::size_t ka = key(*a, layer_count), kb = key(*b, layer_count);
    if (ka != kb) return ka < kb;
    if (a->specificity != b->specificity) return a->specificity < b->specificity;
    return a->order < b->order;
  };
  if (out.size() > kInsertionSortedRules) {
    std::stable_sort(out.begin(), out.end(), before);
  } else {
    // An element matches a handful of rules: a stable insertion sort in place, where stable_sort would take a
    // buffer from the heap for every element.
    for (std::size_t i = 1; i < out.size(); ++i) {
      const RuleEntry* e = out[i];
      std::size_t j = i;
      for (; j > 0 && before(e, out[j - 1]); --j) out[j] = out[j - 1];
      out[j] = e;
    }
  }
  return out;
}

// Applies the rules of a run that holds revert-layer; apart from apply_rules so that the common road's frame
// holds no style snapshot.
[[gnu::noinline]] void apply_rules_reverting(const std::vector<const RuleEntry*>& rules, const Applier& apply,
                                             LayerKey key, std::size_t layer_count,
                                             const std::function<void(const RuleEntry&)>& after_each) {
  ComputedStyle snapshot = apply.style;
  std::size_t previous_key = 0;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const RuleEntry& e = *rules[i];
    const std::size_t k = key(e, layer_count);
    if (i > 0 && k != previous_key) snapshot = apply.style;
    previous_key = k;
    apply(*e.delta);
    if (!e.delta->revert_layer().is_empty()) apply_revert_layer_delta(apply.style, e.delta->revert_layer(), snapshot);
    if (after_each) after_each(e);
  }
}

// Applies the rules in order; revert-layer restores what the style was before the first rule of the layer run.
void apply_rules(const std::vector<const RuleEntry*>& rules, const Applier& apply, LayerKey key,
                 std::size_t layer_count, const std::function<void(const RuleEntry&)>& after_each = nullptr) {
  if (rules.empty()) return;
  // Only revert-layer reads the snapshot, and few rules hold one: a style is large to copy for nothing.
  const bool reverts = std::any_of(rules.begin(), rules.end(),
                                   [](const RuleEntry* e) { return !e->delta->revert_layer().is_empty(); });
  if (reverts) {
    apply_rules_reverting(rules, apply, key, layer_count, after_each);
    return;
  }
  for (const RuleEntry* e : rules) {
    apply(*e->delta);
    if (after_each) after_each(*e);
  }
}

// A line height relative to the font size becomes absolute, so that children inherit the length.
void absolute_line_height(ComputedStyle& s, Pt vw, Pt vh) {
  if (s.line_height.kind == LineHeightSpec::Kind::Percent) {
    if (s.line_height.percent.raw >= 0) s.line_height = LineHeightSpec::Length(s.line_height.percent.times(s.font_size));
  } else if (s.line_height.kind == LineHeightSpec::Kind::Calc) {
    const Pt v = s.line_height.calc.resolve(s.font_size, s.root_font_size, vw, vh);
    if (v >= Pt{}) s.line_height = LineHeightSpec::Length(v);
  }
}

void log_match(const debug::DebugLogger& log, const std::string& path, const std::vector<const RuleEntry*>& rules) {
  std::vector<std::string> selectors;
  selectors.reserve(rules.size());
  for (const RuleEntry* e : rules) selectors.push_back(e->selector_text);
  std::string line = "{\"type\":\"css.match\",\"node\":\"";
  json_text::append_json_escaped(line, path);
  line += "\",\"selectors\":";
  line += json_array(selectors);
  line += '}';
  log.log_json(line);
}

// none, a string, a list of parts and inherit ask for a marker box; normal and initial do not.
bool content_spec_generates_marker(const ContentSpec& c) {
  return c.kind != ContentSpec::Kind::Normal && c.kind != ContentSpec::Kind::Initial;
}

bool has_generated_content(const ComputedStyle& s) {
  return (s.content_text && !s.content_text->empty()) || (s.content && !s.content->empty());
}

// The cascade of one element over its matched rules (normal and important, each in cascade order).
ComputedStyle cascade_matched(const StyleResolver& resolver, const ElementInfo& element, const ComputedStyle& parent,
                              std::optional<std::string_view> inline_style, const Ancestors& ancestors,
                              const std::vector<const RuleEntry*>& normal,
                              const std::vector<const RuleEntry*>& important) {
  const debug::DebugLogger* log = resolver.debug_logger ? &*resolver.debug_logger : nullptr;
  const std::string path = log ? element_path(element, ancestors) : std::string();

  if (log && !normal.empty()) log_match(*log, path, normal);
  StyleDelta inline_normal, inline_important;
  if (inline_style) {
    const css::RecoveredDeclarations read = css::parse_declaration_list_recovering(*inline_style);
    if (log) {
      log_dropped_items(*log, read.dropped, "style_attribute", path);
      log_declaration_no_effects(read.block, "@inline " + path, *log);
    }
    auto deltas = style_from_declarations(read.block);
    inline_normal = std::move(deltas.first);
    inline_important = std::move(deltas.second);
  }
  ComputedStyle style = ComputedStyle::inherit_from(parent);
  apply_custom_property_registrations(style, resolver.registered_properties);
  const auto root_deferred = [&](const auto& deltas) {
    return element.is_root &&
           std::any_of(deltas.begin(), deltas.end(), [](const auto& d) { return d->deferred() != nullptr; });
  };
  const bool deferred = any_deferred(normal) || any_deferred(important) || inline_normal.deferred() ||
                        inline_important.deferred() || root_deferred(resolver.root_fallback_normal) ||
                        root_deferred(resolver.root_fallback_important);
  CustomProperties custom;
  if (deferred) {
    CustomGatherer gather(style, resolver.registered_properties);
    if (element.is_root)
      for (const auto& d : resolver.root_fallback_normal) gather(*d);
    gather.rules(normal);
    gather(inline_normal);
    if (element.is_root)
      for (const auto& d : resolver.root_fallback_important) gather(*d);
    gather.rules(important);
    gather(inline_important);
    custom = gather.result();
  }
  const Applier apply{style, parent, resolver, element, &custom.raw_values()};
  if (element.is_root)
    for (const auto& d : resolver.root_fallback_normal) apply(*d);
  apply_rules(normal, apply, normal_layer_key, resolver.layer_count);
  apply(inline_normal);
  if (element.is_root)
    for (const auto& d : resolver.root_fallback_important) apply(*d);
  apply_rules(important, apply, important_layer_key, resolver.layer_count);
  apply(inline_important);

  resolve_pending_font_size_var(style, resolver.viewport_width, resolver.viewport_height);
  resolve_pending_line_height_var(style);
  absolute_line_height(style, resolver.viewport_width, resolver.viewport_height);
  // The unresolved list only feeds the debug record: skip the tries without a logger.
  const std::vector<std::string> unresolved = log ? unresolved_pending_vars(style, resolver.viewport_width,
                                                                             resolver.viewport_height)
                                                   : std::vector<std::string>{};
  if (element.is_root) style.root_font_size = style.font_size;
  resolve_pending_vars(style);
  apply_border_style_mask(style);
  resolve_named_counter_style(style, resolver.counter_styles);
  hide_inline_clipped_to_nothing(style, parent);
  hide_fully_transparent(style);

  if (log) log->log_json(css_computed_record(path, style, unresolved));
  return style;
}

}  // namespace

ComputedStyle StyleResolver::default_style() const {
  ComputedStyle s = ComputedStyle::root_default(base_font_size);
  apply_custom_property_registrations(s, registered_properties);
  return s;
}

ComputedStyle StyleResolver::compute_style(const ElementInfo& element, const ComputedStyle& parent,
                                           std::optional<std::string_view> inline_style,
                                           const std::vector<ElementInfo>& ancestors) const {
  return compute_style_stack(element, parent, inline_style, pointers(ancestors));
}

ComputedStyle StyleResolver::compute_style_stack(const ElementInfo& element, const ComputedStyle& parent,
                                                 std::optional<std::string_view> inline_style,
                                                 const Ancestors& ancestors) const {
  const auto normal = matched_rules(normal_rules, normal_index, element, ancestors, PseudoElement::None,
                                    normal_layer_key, layer_count);
  const auto important = matched_rules(important_rules, important_index, element, ancestors, PseudoElement::None,
                                       important_layer_key, layer_count);
  return cascade_matched(*this, element, parent, inline_style, ancestors, normal, important);
}

std::shared_ptr<const ComputedStyle> StyleResolver::compute_style_shared(
    StyleShareCache& cache, const ElementInfo& element, const ComputedStyle& parent,
    std::optional<std::string_view> inline_style, const std::vector<ElementInfo>& ancestors) const {
  return compute_style_shared(cache, element, parent, inline_style, pointers(ancestors));
}

std::shared_ptr<const ComputedStyle> StyleResolver::compute_style_shared(
    StyleShareCache& cache, const ElementInfo& element, const ComputedStyle& parent,
    std::optional<std::string_view> inline_style, const Ancestors& ancestors) const {
  auto normal = matched_rules(normal_rules, normal_index, element, ancestors, PseudoElement::None,
                              normal_layer_key, layer_count);
  auto important = matched_rules(important_rules, important_index, element, ancestors, PseudoElement::None,
                                 important_layer_key, layer_count);
  // Besides the parent and the rules, the cascade reads only these of the element (and the logger names it).
  const auto reads = [](const std::vector<const RuleEntry*>& rules) {
    return std::any_of(rules.begin(), rules.end(), [](const RuleEntry* e) { return e->reads_attributes; });
  };
  const bool alone = debug_logger || inline_style || element.is_root || reads(normal) || reads(important);
  if (!alone) {
    if (auto found = cache.find(*this, parent, normal, important)) return found;
  }
  // One style in this frame for both roads (a style is large, and this frame sits on top of the walk's stack).
  ComputedStyle style = cascade_matched(*this, element, parent, inline_style, ancestors, normal, important);
  if (alone) return cache.keep(std::move(style));
  return cache.insert(*this, parent, std::move(normal), std::move(important), std::move(style));
}

std::optional<ComputedStyle> StyleResolver::compute_pseudo_style(const ElementInfo& element,
                                                                 const ComputedStyle& element_style,
                                                                 const std::vector<ElementInfo>& ancestors,
                                                                 PseudoElement pseudo) const {
  if (pseudo == PseudoElement::None || !has_pseudo_element_rules) return std::nullopt;
  return compute_pseudo_style_stack(element, element_style, pointers(ancestors), pseudo);
}

std::optional<ComputedStyle> StyleResolver::compute_pseudo_style_stack(const ElementInfo& element,
                                                                       const ComputedStyle& element_style,
                                                                       const Ancestors& ancestors,
                                                                       PseudoElement pseudo) const {
  if (pseudo == PseudoElement::None || !has_pseudo_element_rules) return std::nullopt;
  if (pseudo == PseudoElement::Marker) {
    const bool list_item = element_style.display == DisplayMode::ListItem ||
                           element_style.display == DisplayMode::InlineListItem ||
                           css::ascii_lower(element.tag) == "li";
    if (!list_item) return std::nullopt;
  }
  const auto normal =
      matched_rules(normal_rules, normal_index, element, ancestors, pseudo, normal_layer_key, layer_count);
  const auto important =
      matched_rules(important_rules, important_index, element, ancestors, pseudo, important_layer_key, layer_count);
  // Content is not inherited: without a rule that declares it, the pseudo-element generates nothing, and its
  // cascade (every `*, ::before, ::after` rule of a sheet matches every element) is skipped.
  const auto sets_content = [](const RuleEntry* e) { return e->sets_content; };
  if (std::none_of(normal.begin(), normal.end(), sets_content) &&
      std::none_of(important.begin(), important.end(), sets_content)) {
    return std::nullopt;
  }

  ComputedStyle style = ComputedStyle::inherit_from(element_style);
  // ::marker keeps its box when the last rule declaring content asked for one (none included).
  bool marker_content = false;
  const auto track_content = [&](const RuleEntry& e) {
    if (pseudo != PseudoElement::Marker) return;
    if (const auto* c = e.delta->content()) marker_content = content_spec_generates_marker(*c);
  };
  apply_custom_property_registrations(style, registered_properties);
  CustomProperties custom;
  if (any_deferred(normal) || any_deferred(important)) {
    CustomGatherer gather(style, registered_properties);
    gather.rules(normal);
    gather.rules(important);
    custom = gather.result();
  }
  const Applier apply{style, element_style, *this, element, &custom.raw_values()};
  apply_rules(normal, apply, normal_layer_key, layer_count, track_content);
  apply_rules(important, apply, important_layer_key, layer_count, track_content);

  resolve_pending_font_size_var(style, viewport_width, viewport_height);
  resolve_pending_line_height_var(style);
  absolute_line_height(style, viewport_width, viewport_height);
  resolve_pending_vars(style);
  apply_border_style_mask(style);
  resolve_named_counter_style(style, counter_styles);
  hide_inline_clipped_to_nothing(style, element_style);
  hide_fully_transparent(style);

  if (has_generated_content(style) || (pseudo == PseudoElement::Marker && marker_content)) return style;
  return std::nullopt;
}

namespace {

// Whether one of the element's candidate rules in the list the index serves passes `test`: a quick look that
// decides on the rule alone, or on its one compound, without the cascade.
template <typename Test>
bool any_candidate_rule(const std::vector<RuleEntry>& rules, const RuleIndex& index, const ElementInfo& element,
                        const Test& test) {
  if (rules.empty()) return false;
  thread_local std::vector<std::size_t> candidates;
  index.candidate_indices(element, candidates);
  for (const std::size_t pos : candidates) {
    if (pos < rules.size() && test(rules[pos])) return true;
  }
  return false;
}

}  // namespace

bool StyleResolver::may_display_other_than_inline(const ElementInfo& element) const {
  const auto may_apply = [&](const RuleEntry& e) {
    const StyleDelta& d = *e.delta;
    const DeclaredKeyword<DisplayMode>* display = d.display();
    const DeclaredKeyword<VisibilityMode>* visibility = d.visibility();
    // Opacity 0 hides the element as visibility does (hide_fully_transparent).
    const OpacitySpec* opacity = d.opacity();
    // Positioned absolute or fixed, it leaves the line; relative, it is moved in a line it may hold alone.
    const PositionMode* position = d.position();
    // A clip-path may leave nothing of it (hide_inline_clipped_to_nothing).
    const bool may_set =
        d.deferred() != nullptr || !d.revert_layer().is_empty() ||
        (display != nullptr && !(display->is_value() && display->value == DisplayMode::Inline)) ||
        (visibility != nullptr && !(visibility->is_value() && visibility->value == VisibilityMode::Visible)) ||
        (opacity != nullptr && !(opacity->is_value() && opacity->value > 0)) ||
        (position != nullptr && *position != PositionMode::Static) || d.clip_path() != nullptr;
    if (!may_set) return false;
    // A selector of one compound is decided on the element alone (the built-in [hidden] is a candidate for
    // every element); one that reads ancestors or siblings may apply.
    const bool one_compound = e.pattern.compounds.size() == 1;
    return !one_compound || matches_with_pseudo(e.pattern.compounds[0], element, PseudoElement::None);
  };
  return any_candidate_rule(normal_rules, normal_index, element, may_apply) ||
         any_candidate_rule(important_rules, important_index, element, may_apply);
}

bool StyleResolver::may_set_word_break(const ElementInfo& element) const {
  if (!has_word_break_rules) return false;
  const auto may_apply = [&](const RuleEntry& e) {
    const StyleDelta& d = *e.delta;
    if (d.word_break() == nullptr && d.overflow_wrap() == nullptr && d.line_break() == nullptr) return false;
    if (pattern_pseudo_element(e.pattern) != PseudoElement::None) return false;
    const bool one_compound = e.pattern.compounds.size() == 1;
    return !one_compound || matches_with_pseudo(e.pattern.compounds[0], element, PseudoElement::None);
  };
  return any_candidate_rule(normal_rules, normal_index, element, may_apply) ||
         any_candidate_rule(important_rules, important_index, element, may_apply);
}

namespace {

// Whether a ::before / ::after rule (`content`) or a rule of the element's own that changes counters
// (`counters`) may apply to the element, decided as may_display_other_than_inline decides.
bool may_generate_or_count(const StyleResolver& resolver, const ElementInfo& element, bool content, bool counters) {
  content = content && resolver.has_pseudo_element_rules;
  counters = counters && resolver.has_element_counter_rules;
  if (!content && !counters) return false;
  const auto may_apply = [&](const RuleEntry& e) {
    const PseudoElement pseudo = pattern_pseudo_element(e.pattern);
    if (pseudo == PseudoElement::None) {
      if (!counters || !e.sets_counters) return false;
    } else if (!content || !e.sets_content || (pseudo != PseudoElement::Before && pseudo != PseudoElement::After)) {
      return false;
    }
    const bool one_compound = e.pattern.compounds.size() == 1;
    return !one_compound || matches_with_pseudo(e.pattern.compounds[0], element, pseudo);
  };
  return any_candidate_rule(resolver.normal_rules, resolver.normal_index, element, may_apply) ||
         any_candidate_rule(resolver.important_rules, resolver.important_index, element, may_apply);
}

}  // namespace

bool StyleResolver::may_generate_content(const ElementInfo& element) const {
  return may_generate_or_count(*this, element, true, false);
}

bool StyleResolver::may_set_counters(const ElementInfo& element) const {
  return may_generate_or_count(*this, element, false, true);
}

bool StyleResolver::may_generate_content_or_set_counters(const ElementInfo& element) const {
  return may_generate_or_count(*this, element, true, true);
}

}  // namespace vellumdex::style

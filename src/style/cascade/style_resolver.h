#pragma once
// StyleResolver: the compiled form of all CSS that applies to one document: the built-in user-agent sheet, then
// the document's own sheet. Built once; afterwards only read (concurrently, by the workers that style elements).
//
// Every selector of every style rule becomes one RuleEntry per importance with its cascade keys (layer,
// specificity, source order). @media and @supports are decided while the sheets are walked; @container and @scope
// become conditions on each entry, tested per element.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debug.h"
#include "core/string_map.h"
#include "core/types.h"
#include "style/cascade/cascade_registrations.h"
#include "style/computed_style.h"
#include "style/cascade/container_scope.h"
#include "style/element_info.h"
#include "style/computed/registered_property.h"
#include "style/cascade/rule_index.h"
#include "style/cascade/style_share_cache.h"
#include "style/selector_pattern.h"
#include "style/style_delta.h"


namespace vellumdex::style {

using types::Pt;

struct RuleEntry {
  std::optional<std::size_t> layer;  // index of the innermost enclosing @layer block; none when unlayered
  // From the built-in sheet: the user agent's origin, weighed before layers, so that every document rule, layered
  // or not, wins over it.
  bool builtin = false;
  // One importance of the rule's declarations; never empty. Shared by the entries of all selectors of the rule.
  std::shared_ptr<const StyleDelta> delta;
  SelectorPattern pattern;
  std::vector<ContainerRuleCondition> container_conditions;  // outermost first
  std::vector<ScopeRuleCondition> scope_conditions;          // outermost first
  std::string selector_text;                                 // this one selector, serialized
  std::size_t order = 0;                                     // source order of the style rule
  Specificity specificity;
  bool reads_attributes = false;  // the declarations read the element's attributes (content with attr())
  bool sets_counters = false;     // the declarations set counter-reset, counter-increment or counter-set
  // The declarations set content: a ::before, ::after or ::marker is generated only when one of its rules does.
  bool sets_content = false;
};

class StyleResolver {
 public:
  // `viewport` is the page size of the first page template (none: zero by zero, every @media list matches);
  // `media_area`, when given, is what @media lists compare against instead: the first page's page area, as a
  // browser's print compares them (a theme's 768px desktop rules stay off on A4 with its usual margins).
  // Never fails: the document sheet is read with error recovery, each dropped item logged ("css.rule_dropped").
  static StyleResolver new_with_debug_and_viewport(std::string_view document_css,
                                                   std::optional<debug::DebugLogger> logger,
                                                   std::optional<std::pair<Pt, Pt>> viewport,
                                                   std::optional<std::pair<Pt, Pt>> media_area = std::nullopt);

  // The style standing in for the parent of the root element: initial values at the base font size, plus the
  // registered initial values of custom properties.
  ComputedStyle default_style() const;
  // One element's cascade. `ancestors` run outermost first (the parent last); `inline_style` is the text of the
  // style attribute. Read-only on the resolver: workers may style elements concurrently.
  ComputedStyle compute_style(const ElementInfo& element, const ComputedStyle& parent,
                              std::optional<std::string_view> inline_style,
                              const std::vector<ElementInfo>& ancestors) const;
  ComputedStyle compute_style_stack(const ElementInfo& element, const ComputedStyle& parent,
                                    std::optional<std::string_view> inline_style,
                                    const std::vector<const ElementInfo*>& ancestors) const;
  // The same cascade, shared through `cache` with every element styled before it under the same parent object
  // with the same matched rules. Elements with a style attribute, the root, elements whose rules read
  // attributes, and every element while a debug logger runs (its records name each element) are styled alone;
  // their styles are kept by the cache all the same. The parent must outlive the cache unchanged (see there).
  std::shared_ptr<const ComputedStyle> compute_style_shared(StyleShareCache& cache, const ElementInfo& element,
                                                            const ComputedStyle& parent,
                                                            std::optional<std::string_view> inline_style,
                                                            const std::vector<const ElementInfo*>& ancestors) const;
  std::shared_ptr<const ComputedStyle> compute_style_shared(StyleShareCache& cache, const ElementInfo& element,
                                                            const ComputedStyle& parent,
                                                            std::optional<std::string_view> inline_style,
                                                            const std::vector<ElementInfo>& ancestors) const;
  // Whether some rule that may apply to the element (picked by its tag, id and classes) declares a display other
  // than inline, a visibility other than visible, opacity 0, a position or a clip-path, or may do so through var()
  // or revert-layer. When none does and the element has no style attribute, it is inline, shown and in its place,
  // known without its cascade.
  bool may_display_other_than_inline(const ElementInfo& element) const;
  // Whether some rule that may apply to the element (picked as above) declares word-break, overflow-wrap or
  // line-break; only with has_word_break_rules can one.
  bool may_set_word_break(const ElementInfo& element) const;
  // Whether some ::before or ::after rule that declares content may apply to the element (picked as above).
  bool may_generate_content(const ElementInfo& element) const;
  // Whether some rule of the element's own (no pseudo-element) that changes counters may apply to it.
  bool may_set_counters(const ElementInfo& element) const;
  // Either of the two, found in one look at the candidate rules.
  bool may_generate_content_or_set_counters(const ElementInfo& element) const;
  // The style of the element's ::before, ::after or ::marker, or none when nothing is generated.
  std::optional<ComputedStyle> compute_pseudo_style(const ElementInfo& element, const ComputedStyle& element_style,
                                                    const std::vector<ElementInfo>& ancestors,
                                                    PseudoElement pseudo) const;
  std::optional<ComputedStyle> compute_pseudo_style_stack(const ElementInfo& element,
                                                          const ComputedStyle& element_style,
                                                          const std::vector<const ElementInfo*>& ancestors,
                                                          PseudoElement pseudo) const;

  std::vector<RuleEntry> normal_rules;
  std::vector<RuleEntry> important_rules;
  RuleIndex normal_index;
  RuleIndex important_index;
  // Deltas of rules whose selector the cascade cannot read but that name :root; applied to the root element only.
  std::vector<std::shared_ptr<const StyleDelta>> root_fallback_normal;
  std::vector<std::shared_ptr<const StyleDelta>> root_fallback_important;
  StringMap<AnonymousListStyleSymbols> counter_styles;
  RegisteredProperties registered_properties;
  Pt base_font_size = Pt::new_pt(12);
  Pt viewport_width;
  Pt viewport_height;
  // The first page's page area height when the caller gave the area (zero otherwise): as long as a column of
  // vertical text may run in a horizontal document.
  Pt page_area_height;
  std::optional<debug::DebugLogger> debug_logger;
  std::size_t layer_count = 0;
  // Some selector of either sheet uses a position pseudo-class / a sibling combinator / an attribute selector
  // (the built-in sheet's aside: a cache keyed by the element alone tests hidden and popover itself).
  // The HTML story builder describes previous siblings only when has_sibling_selectors is set; caches of styles
  // keyed by position or by the element alone must be bypassed when the other two are.
  bool has_positional_selectors = false;
  bool has_sibling_selectors = false;
  bool has_attribute_selectors = false;
  // Some rule names ::before, ::after or ::marker; without one every pseudo-element style is none at once.
  bool has_pseudo_element_rules = false;
  // Some rule without a pseudo-element changes counters (counter-reset, counter-increment, counter-set).
  bool has_element_counter_rules = false;
  // Some rule of the document's sheets declares word-break, overflow-wrap (word-wrap) or line-break.
  bool has_word_break_rules = false;
};

// The built-in user-agent sheet.
std::string_view user_agent_style_sheet();

}  // namespace vellumdex::style

#pragma once
// CSS generated content: the text of a content value (counters written from the walk's counter state), and the
// items of an element's ::before and ::after, placed around the items of its children.
#include <optional>
#include <string>
#include <vector>

#include "html/counters.h"
#include "html/story_items.h"
#include "style/computed_style.h"
#include "style/element_info.h"

namespace vellumdex::html {

// The content text of a style: its parts written one after another (counters in their counter style), or its
// single content text, or none when the style has no content.
std::optional<std::string> generated_content_text(const style::ComputedStyle& style, const CounterState& counters);

// The transformed text of the element's ::before (Before) or ::after (After); empty when the pseudo-element has
// no style, is not displayed or gives no content. Works on the live counter state: the pseudo-element's counter
// properties stay in effect (its resets are not closed).
std::string pseudo_text_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                            style::PseudoElement kind, CounterState& counters, const WalkState& state,
                            const WalkContext& context);

// The pseudo-element's text as one paragraph item (inline for inline-level displays), or nothing; a block-level
// pseudo-element whose box draws, sizes or spaces something gives that box (around the paragraph, or empty).
// Pass a copy of the counter state when the pseudo-element's counters must not reach what follows.
LayoutItems pseudo_items_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                             style::PseudoElement kind, CounterState& counters, const WalkState& state,
                             const WalkContext& context);

// What the paragraph paths need to show an element's generated content: the element's info, the walk state
// (live counters) and the ::before / ::after items built for it. Without an info nothing is added.
struct PseudoParts {
  const style::ElementInfo* info = nullptr;
  WalkState* state = nullptr;
  const LayoutItems* before = nullptr;
  const LayoutItems* after = nullptr;

  // A ::before or ::after item is a box of its own: the paths that join the pseudo-elements' text into the
  // element's paragraph would lose it, so they step aside.
  bool hold_box() const;
};

// The ::before text, the text and the ::after text. `outside_element` styles the pseudo-elements against the
// ancestor chain without the element's own info (the walk state holds it at its end).
std::string join_pseudo_text(std::string text, const style::ComputedStyle& style, const PseudoParts& parts,
                             const WalkContext& context, bool outside_element = false);

// inject_pseudo_items with the parts' items (the children alone without them).
LayoutItems inject_pseudo_parts(const PseudoParts& parts, LayoutItems children);

// ::before items, then the children's items, then ::after items.
LayoutItems inject_pseudo_items(const LayoutItems& before, LayoutItems children, const LayoutItems& after);

}  // namespace vellumdex::html

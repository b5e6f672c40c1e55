#pragma once
// CSS generated content: the text of a content value (counters written from the walk's counter state), and the
// items of an element's ::before and ::after, placed around the items of its children.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "html/break_marks.h"
#include "html/counters.h"
#include "html/story_items.h"
#include "html/story_text.h"
#include "style/computed_style.h"
#include "style/element_info.h"

namespace vellumdex::html {

// The content text of a style: its parts written one after another (counters in their counter style), or its
// single content text, or none when the style has no content.
std::optional<std::string> generated_content_text(const style::ComputedStyle& style, const CounterState& counters);

// The transformed text of the element's ::before (Before) or ::after (After); empty when the pseudo-element has
// no style, is not displayed or gives no content. Works on the live counter state: the pseudo-element's counter
// properties stay in effect (its resets are not closed).
// `level` is the depth of the pseudo-element (its element's plus one), the level of the scopes it opens.
std::string pseudo_text_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                            style::PseudoElement kind, CounterState& counters, const WalkState& state,
                            const WalkContext& context, uint32_t level);

// Whether the element's ::before or ::after is displayed (only `visible` ones with `visible_only`): a rule for
// generated text that may apply (may_generate_content) is asked whether it does. Styles the pseudo-elements only.
bool generates_pseudo_element(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                              const WalkState& state, const WalkContext& context, bool visible_only);

// Whether the element's ::before or ::after generates text shown where the element's text is not (a hidden cell
// whose ::before is made visible) or the reverse: that text cannot join the element's own in its style. Styles
// the pseudo-elements only; no counter changes.
bool generated_text_shown_apart(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                                const WalkState& state, const WalkContext& context);

// The pseudo-element's text as one paragraph item (inline for inline-level displays), or nothing; a block-level
// pseudo-element whose box draws, sizes or spaces something gives that box (around the paragraph, or empty).
// Hold a trial of the counter state when the pseudo-element's counters must not reach what follows. With
// `text_out`, the transformed content text is written there as well.
LayoutItems pseudo_items_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                             style::PseudoElement kind, CounterState& counters, const WalkState& state,
                             const WalkContext& context, uint32_t level, std::string* text_out = nullptr);

// An element's ::after. The paths that build the element look at its shape ahead of the children (a box of its
// own, inline text or nothing), so it is first built with its counter changes taken back. It is the element's
// last child, though: it reads the counters the children change, so live_items() / live_text() build it again
// on the live counters, called once the children are walked. That happens once, and its own counter changes
// then stay for what follows the element.
class AfterPseudo {
 public:
  AfterPseudo() = default;
  AfterPseudo(const style::ElementInfo& element, const style::ComputedStyle& element_style, CounterState& counters,
              const WalkState& state, const WalkContext& context, uint32_t level);

  // The items and transformed text as built so far (ahead of the children until a live build).
  const LayoutItems& items() const { return items_; }
  const std::string& text() const { return text_; }
  const LayoutItems& live_items() {
    build_live();
    return items_;
  }
  const std::string& live_text() {
    build_live();
    return text_;
  }

 private:
  void build_live();

  // None when no ::after is displayed. On the heap: a style is large, and this sits in the walk's frame at
  // every level of nesting.
  std::unique_ptr<style::ComputedStyle> style_;
  CounterState* counters_ = nullptr;
  const WalkContext* context_ = nullptr;
  uint32_t level_ = 0;
  LayoutItems items_;
  std::string text_;
  bool live_ = false;
};

// The generated text of the elements below a node gathered into one paragraph (a link's ::after in running
// text), and the break marks around elements whose style turns breaking anywhere on or off (html/break_marks.h).
// Only elements some ::before / ::after rule, some counter-changing rule or some word-breaking rule or style
// attribute may match are styled (their ancestors on demand); their counters apply, in document order, as the
// gathering passes them. The walk state's ancestor chain must end with the gathering
// node (or, for siblings gathered as one, with their parent), whose style is `style`.
class DescendantGeneratedText final : public GeneratedTextHook {
 public:
  DescendantGeneratedText(const style::ComputedStyle& style, WalkState& state, const WalkContext& context,
                          MarkedWords marked = MarkedWords::Cut);
  ~DescendantGeneratedText() override;
  std::string enter(NodeId element) override;
  std::string leave(NodeId element) override;

 private:
  struct Frame {
    NodeId node = kNoNode;
    bool generates = false;
    bool anywhere = false;  // breaking anywhere holds inside the element
    bool marked = false;    // entering it changed that, so leaving it changes it back
    std::unique_ptr<style::ComputedStyle> style;  // on demand
  };
  const style::ComputedStyle& style_at(size_t frame);
  bool marks_on(const style::ComputedStyle& style) const;

  const style::ComputedStyle& style_;
  WalkState& state_;
  const WalkContext& context_;
  size_t base_;
  MarkedWords marked_;
  bool base_anywhere_ = false;  // in the gathering node's own style
  std::vector<Frame> frames_;
};

// A hook for gathering the text below a node: null when no rule makes generated content and nothing may set
// word breaking.
inline std::optional<DescendantGeneratedText> generated_text_hook(const style::ComputedStyle& style,
                                                                  WalkState& state, const WalkContext& context,
                                                                  MarkedWords marked = MarkedWords::Cut) {
  if (!context.resolver->has_pseudo_element_rules && !context.inline_word_breaks) return std::nullopt;
  return std::optional<DescendantGeneratedText>(std::in_place, style, state, context, marked);
}
inline GeneratedTextHook* hook_of(std::optional<DescendantGeneratedText>& hook) {
  return hook ? &*hook : nullptr;
}

// What the paragraph paths need to show an element's generated content: the element's info, the walk state
// (live counters) and the ::before / ::after items built for it. Without an info nothing is added.
struct PseudoParts {
  const style::ElementInfo* info = nullptr;
  WalkState* state = nullptr;
  const LayoutItems* before = nullptr;
  // The ::before text when the items were built on the live counters (its counters then are applied already).
  const std::string* before_text = nullptr;
  // Built live by the paths once the children are walked.
  AfterPseudo* after = nullptr;
  // The element's depth in the walk (its pseudo-elements are one deeper).
  uint32_t depth = 0;
  // Whether the element's text is drawn (its visibility; none for opacity 0, whose pseudo-elements never show).
  bool element_shown = true;

  // A ::before or ::after item is a box of its own, or shows where the element's text does not (a hidden heading
  // whose ::before is made visible) or the reverse: the paths that join the pseudo-elements' text into the
  // element's paragraph, in the element's style, would lose it, so they step aside.
  bool hold_box() const;
  // A ::before or ::after item is a box of its own: it cannot stand in a row of inline items.
  bool boxed() const;
};

// Whether an item of generated content is drawn: a paragraph by its text's visibility, a box by its own.
bool pseudo_item_shown(const LayoutItem& item);

// The ::before text, the text and the ::after text. `outside_element` styles the pseudo-elements against the
// ancestor chain without the element's own info (the walk state holds it at its end).
std::string join_pseudo_text(std::string text, const style::ComputedStyle& style, const PseudoParts& parts,
                             const WalkContext& context, bool outside_element = false);

// inject_pseudo_items with the parts' items (the children alone without them); the children are walked, so the
// ::after is built live.
LayoutItems inject_pseudo_parts(const PseudoParts& parts, LayoutItems children);

// ::before items, then the children's items, then ::after items.
LayoutItems inject_pseudo_items(const LayoutItems& before, LayoutItems children, const LayoutItems& after);

}  // namespace vellumdex::html

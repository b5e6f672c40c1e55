/*
 * Turns the content of ::before and ::after into plain text or layout items and sets it around the
 * content of their element. Both forms style the pseudo-element, apply its counter changes and
 * only then write the content, so the order of calls decides the numbers: ::before ahead of the
 * children, ::after once they are walked. AfterPseudo builds twice for that reason, first on trial
 * to learn its shape, then on the live counters. DescendantGeneratedText does the same for
 * elements gathered into one paragraph, and keeps the shared ancestor chain in step as it enters
 * and leaves them.
 */
#include "html/generated_content.h"

#include <algorithm>

#include "html/block_container.h"
#include "html/break_marks.h"
#include "html/list_markers.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "layout/text/paragraph.h"

namespace vellumdex::html {

namespace {

// Every display value not named here counts as block-level, which gives the pseudo-element lines
// of its own.
bool is_inline_level(style::DisplayMode d) {
  using D = style::DisplayMode;
  return d == D::Inline || d == D::InlineBlock || d == D::InlineTable || d == D::InlineFlex || d == D::InlineGrid;
}

// The pseudo-element's style when it is displayed, its counters applied to `counters`.
std::optional<style::ComputedStyle> displayed_pseudo_style(const style::ElementInfo& element,
                                                           const style::ComputedStyle& element_style,
                                                           style::PseudoElement kind, CounterState& counters,
                                                           const WalkState& state, const WalkContext& context,
                                                           uint32_t level) {
  // The element is passed apart from its ancestors, so the chain must not hold it at this point;
  // callers that have it on the chain take it off first.
  std::optional<style::ComputedStyle> pseudo =
      context.resolver->compute_pseudo_style(element, element_style, state.ancestors, kind);
  if (!pseudo) return std::nullopt;
  // These returns come ahead of the counter step, so a pseudo-element that is not displayed
  // changes no counter.
  if (pseudo->display == style::DisplayMode::None || pseudo->display == style::DisplayMode::Contents) {
    return std::nullopt;
  }
  // A child of the element: the scopes its resets open end with the element.
  apply_counter_mutations(pseudo->counter_reset, *pseudo, counters, level);
  return pseudo;
}

}  // namespace

// Counters are only read here. The pseudo-element's own changes must be applied beforehand, or a
// ::before that increments its counter would print the number before the increment.
std::optional<std::string> generated_content_text(const style::ComputedStyle& style, const CounterState& counters) {
  // None means there is no content at all; an empty string is content, and can still give a box in
  // items_of_pseudo.
  if (!style.content) return style.content_text;
  std::string out;
  for (const style::GeneratedContentPart& part : *style.content) {
    if (const auto* text = std::get_if<style::GeneratedContentPart::Text>(&part.value)) {
      out += text->text;
    } else if (const auto* counter = std::get_if<style::GeneratedContentPart::Counter>(&part.value)) {
      // A counter without a value in scope is written as 0, and the list form above an empty scope
      // does the same.
      out += generated_counter_text_with_style(counter->style, counters.innermost(counter->name).value_or(0));
    } else if (const auto* all = std::get_if<style::GeneratedContentPart::Counters>(&part.value)) {
      const std::vector<int32_t>* values = counters.values(all->name);
      if (values == nullptr || values->empty()) {
        out += generated_counter_text_with_style(all->style, 0);
        continue;
      }
      // The separator stands between values only: 2, 1 and 3 with "." give "2.1.3" in a decimal
      // style.
      for (size_t i = 0; i < values->size(); ++i) {
        if (i > 0) out += all->separator;
        out += generated_counter_text_with_style(all->style, (*values)[i]);
      }
    }
  }
  return out;
}

std::string pseudo_text_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                            style::PseudoElement kind, CounterState& counters, const WalkState& state,
                            const WalkContext& context, uint32_t level) {
  const std::optional<style::ComputedStyle> pseudo =
      displayed_pseudo_style(element, element_style, kind, counters, state, context, level);
  if (!pseudo) return {};
  // The counter changes are in effect by now, so a displayed pseudo-element without content still
  // counts.
  const std::optional<std::string> text = generated_content_text(*pseudo, counters);
  if (!text) return {};
  std::string transformed = apply_text_transform(*text, pseudo->text_transform);
  // No paragraph is built on this path, so missing glyphs and overlong font names are reported
  // from here, with the pseudo-element's own text style rather than that of the element it joins.
  if (context.report != nullptr && context.fonts) {
    flowable::TextStyle text_style = pseudo->to_text_style();
    // In CSS text-overflow has no effect while overflow is visible, so the style must not ask for
    // an ellipsis.
    if (pseudo->overflow == style::OverflowMode::Visible) {
      text_style.text_overflow = flowable::TextOverflowMode::Clip;
    }
    report_missing_glyphs(context.report, context.fonts.get(), text_style, transformed);
    note_font_names_past_cap(context, text_style);
  }
  return transformed;
}

bool generates_pseudo_element(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                              const WalkState& state, const WalkContext& context, bool visible_only) {
  const style::StyleResolver& resolver = *context.resolver;
  // Both tests come ahead of the loop because they can spare the element two style computations.
  if (!resolver.has_pseudo_element_rules || !resolver.may_generate_content(element)) return false;
  for (const style::PseudoElement kind : {style::PseudoElement::Before, style::PseudoElement::After}) {
    const std::optional<style::ComputedStyle> pseudo =
        resolver.compute_pseudo_style(element, element_style, state.ancestors, kind);
    if (pseudo && pseudo->display != style::DisplayMode::None &&
        (!visible_only || pseudo->visibility == style::VisibilityMode::Visible)) {
      return true;
    }
  }
  return false;
}

bool generated_text_shown_apart(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                                const WalkState& state, const WalkContext& context) {
  if (!context.resolver->has_pseudo_element_rules || !context.resolver->may_generate_content(element)) return false;
  const bool shown = element_style.visibility == style::VisibilityMode::Visible;
  for (const style::PseudoElement kind : {style::PseudoElement::Before, style::PseudoElement::After}) {
    const std::optional<style::ComputedStyle> pseudo =
        context.resolver->compute_pseudo_style(element, element_style, state.ancestors, kind);
    if (!pseudo || pseudo->display == style::DisplayMode::None || pseudo->display == style::DisplayMode::Contents) {
      continue;
    }
    // Only a pseudo-element with content can differ from the element's text; an empty string
    // counts as content here.
    if (!pseudo->content && !pseudo->content_text) continue;
    // Both sides are reduced to visible or not, so two different values that are not visible still
    // agree. With a hidden element, a hidden ::before lets the loop go on and a visible ::after
    // then gives true.
    if ((pseudo->visibility == style::VisibilityMode::Visible) != shown) return true;
  }
  return false;
}

namespace {

// The items of a displayed pseudo-element whose counters are applied.
LayoutItems items_of_pseudo(const style::ComputedStyle& pseudo, const CounterState& counters,
                            const WalkContext& context, std::string* text_out) {
  std::optional<std::string> text = generated_content_text(pseudo, counters);
  if (!text) return {};
  // Written before any test for white space or a box, so the caller gets the text even when no
  // item comes back.
  if (text_out != nullptr) *text_out = apply_text_transform(*text, pseudo.text_transform);
  // A block-level pseudo-element is a box of its own: its size, background and borders are drawn, also around
  // empty content (a rule drawn by ::after { content: ""; display: block; height: 1px; background: ... }).
  const bool own_box = !is_inline_level(pseudo.display) && !box_adds_nothing(pseudo);
  std::optional<flowable::Paragraph> paragraph;
  // White space alone collapses to nothing in a box of its own and holds no line there (a clearfix's
  // `content: ' '; display: table`); in a line it still parts its neighbours.
  const bool collapses_away = !is_inline_level(pseudo.display) && normalize_text(*text, pseudo.white_space).empty();
  if (!text->empty() && !collapses_away) {
    // Generated text is content of its element: tagged output gives it a paragraph's element, as a text node's
    // run gets, so no text is left outside the structure tree where it stands beside block children.
    if (is_inline_level(pseudo.display)) {
      paragraph = build_paragraph(std::move(*text), pseudo, "P", context);
    } else {
      // A block-level pseudo-element's text fills lines of its own, not its element's.
      WalkContext own_lines = context;
      own_lines.walk_line_block = nullptr;
      paragraph = build_paragraph(std::move(*text), pseudo, "P", own_lines);
    }
    // Content that was not empty can still give a paragraph without text. Dropping it leaves the
    // bare box, or no item where there is no box.
    if (paragraph->text.empty()) paragraph.reset();
  }
  if (own_box) {
    LayoutItems content;
    if (paragraph) content.push_back(paragraph_item(std::move(*paragraph)));
    return container_flowables_with_role(std::move(content), pseudo, std::nullopt, context.bundle.get());
  }
  if (!paragraph) return {};
  LayoutItem item = paragraph_item(std::move(*paragraph));
  // A block-level pseudo-element without a box of its own keeps the kind paragraph_item gave it
  // and is not aligned in a line.
  if (is_inline_level(pseudo.display)) {
    item.kind = ItemKind::Inline;
    align_in_line(item, pseudo.vertical_align);
  }
  // In a flex container the pseudo-elements are flex items themselves, so they carry their own
  // factors and basis.
  item.grow = pseudo.flex_grow;
  item.shrink = pseudo.flex_shrink;
  item.basis = given_length(pseudo.flex_basis);
  LayoutItems items;
  items.push_back(std::move(item));
  return items;
}

// Any part other than plain text counts as a counter. A style that has only its single content
// text has no parts and reads none.
bool reads_counters(const style::ComputedStyle& style) {
  if (!style.content) return false;
  return std::any_of(style.content->begin(), style.content->end(), [](const style::GeneratedContentPart& part) {
    return !std::holds_alternative<style::GeneratedContentPart::Text>(part.value);
  });
}

}  // namespace

// AfterPseudo runs these same two steps itself, because it has to keep the style for its second
// build.
LayoutItems pseudo_items_for(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                             style::PseudoElement kind, CounterState& counters, const WalkState& state,
                             const WalkContext& context, uint32_t level, std::string* text_out) {
  const std::optional<style::ComputedStyle> pseudo =
      displayed_pseudo_style(element, element_style, kind, counters, state, context, level);
  if (!pseudo) return {};
  return items_of_pseudo(*pseudo, counters, context, text_out);
}

// Only the addresses of the counters and the context are kept, so both must outlive this object;
// the element and the walk state are not used after construction.
AfterPseudo::AfterPseudo(const style::ElementInfo& element, const style::ComputedStyle& element_style,
                         CounterState& counters, const WalkState& state, const WalkContext& context, uint32_t level)
    : counters_(&counters), context_(&context), level_(level) {
  // Takes the counter changes back when the constructor ends, so the items are built while it is
  // held. An ::after that increments n from 2 shows 3 here, and n is 2 again afterwards.
  const CounterState::Trial trial(counters);
  std::optional<style::ComputedStyle> pseudo =
      displayed_pseudo_style(element, element_style, style::PseudoElement::After, counters, state, context, level);
  if (!pseudo) return;
  style_ = std::make_unique<style::ComputedStyle>(std::move(*pseudo));
  items_ = items_of_pseudo(*style_, counters, context, &text_);
}

void AfterPseudo::build_live() {
  // The flag keeps the counter changes from being applied twice when items and text are both asked
  // for. A default-made object has null pointers but no style either, so it stops here.
  if (live_ || !style_) return;
  live_ = true;
  // Applied before the early return below, because what follows the element reads these counters
  // even if the ::after prints none. If the children raised n from 2 to 5, an ::after that
  // increments it now shows 6.
  apply_counter_mutations(style_->counter_reset, *style_, *counters_, level_);
  // Text alone reads the same on any counters: the first build stands.
  if (!reads_counters(*style_)) return;
  // items_of_pseudo leaves the text untouched when there is no content, so the trial's text is
  // cleared first.
  text_.clear();
  items_ = items_of_pseudo(*style_, *counters_, *context_, &text_);
}

// The chain's length at the start is the base: between calls, frame i in frames_ and entry base_ +
// i in the ancestor chain are the same element. The style, state and context are held by reference
// and must outlive the gathering.
DescendantGeneratedText::DescendantGeneratedText(const style::ComputedStyle& style, WalkState& state,
                                                 const WalkContext& context, MarkedWords marked)
    : style_(style), state_(state), context_(context), base_(state.ancestors.size()), marked_(marked),
      base_anywhere_(context.inline_word_breaks && marks_on(style)) {}

// One test serves the whole gathering, for the starting node and for the elements below it, so
// marks on and off follow the same rule.
bool DescendantGeneratedText::marks_on(const style::ComputedStyle& style) const {
  return marked_ == MarkedWords::Cut ? style_breaks_anywhere(style) : style_narrows_words(style);
}

// Taking the smaller size means the chain can only shrink here, never gain empty entries.
DescendantGeneratedText::~DescendantGeneratedText() {
  // A gathering that stopped early (it never does) leaves the chain as it found it.
  state_.ancestors.resize(std::min(state_.ancestors.size(), base_));
}

// Asks for the parent's style first, which fills the gap up to the nearest styled frame: with
// frame 0 styled, a call for frame 2 computes 1 and then 2. The styles are on the heap, so a
// returned reference stays good while frames_ grows and ends with its frame.
const style::ComputedStyle& DescendantGeneratedText::style_at(size_t frame) {
  Frame& f = frames_[frame];
  if (!f.style) {
    const style::ComputedStyle& parent = frame == 0 ? style_ : style_at(frame - 1);
    // The element is styled against the chain above it only.
    std::vector<style::ElementInfo> above(state_.ancestors.begin(),
                                          state_.ancestors.begin() + static_cast<std::ptrdiff_t>(base_ + frame));
    const NodeId element = f.node;
    f.style = std::make_unique<style::ComputedStyle>(context_.resolver->compute_style(
        state_.ancestors[base_ + frame], parent, inline_style_of(*context_.tree, element), above));
  }
  return *f.style;
}

namespace {

// A style attribute naming a counter property (counter-reset, -increment, -set); a plain look at the text, in
// any letter case as property names are.
bool style_attribute_may_set_counters(const DomTree& tree, NodeId element) {
  // The word may also turn up in a value or another name. That only costs a style computation,
  // since the computed style decides what is applied.
  const std::optional<std::string_view> text = inline_style_of(tree, element);
  if (!text) return false;
  constexpr std::string_view kWord = "counter";
  // Only the attribute's character is lowered, as the search passes it first and the word is in
  // lower case already.
  const auto lower = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; };
  return std::search(text->begin(), text->end(), kWord.begin(), kWord.end(), lower) != text->end();
}

}  // namespace

// Leaves a frame and a chain entry behind on every return, also with an empty string, so each call
// needs its matching leave().
std::string DescendantGeneratedText::enter(NodeId element) {
  style::ElementInfo info = walk_element_info(context_, state_, element);
  Frame frame;
  frame.node = element;
  // An element whose own rules change counters is styled too: what follows it reads them.
  frame.generates = context_.resolver->may_generate_content_or_set_counters(info) ||
                    style_attribute_may_set_counters(*context_.tree, element);
  const bool outer_anywhere = frames_.empty() ? base_anywhere_ : frames_.back().anywhere;
  frame.anywhere = outer_anywhere;
  // Picks candidates only; whether breaking really changes is read from the computed style below.
  const bool may_break = context_.inline_word_breaks &&
                         (context_.resolver->may_set_word_break(info) ||
                          style_attribute_may_set_word_break(*context_.tree, element));
  // The frame and the chain entry must both be in place before style_at, which reads the two by
  // the same index.
  frames_.push_back(std::move(frame));
  state_.ancestors.push_back(std::move(info));
  const size_t index = frames_.size() - 1;
  std::string mark;
  if (may_break) {
    const bool anywhere = marks_on(style_at(index));
    // A mark is written only where the setting changes and there is text to apply it to. With
    // breaking off outside, an element that turns it on is marked, and one nested in it that also
    // has it on is not.
    if (anywhere != outer_anywhere && has_text_below(*context_.tree, element)) {
      frames_[index].anywhere = anywhere;
      frames_[index].marked = true;
      mark = anywhere ? kBreakAnywhereOnUtf8 : kBreakAnywhereOffUtf8;
    }
  }
  if (!frames_[index].generates) return mark;
  // Must be called while the element is still on the chain, where style_at finds its info.
  const style::ComputedStyle& style = style_at(index);
  if (style.display == style::DisplayMode::None) return mark;
  // With a base of 3, frame 1 is at depth 4 and its pseudo-elements at 5.
  const auto depth = static_cast<uint32_t>(base_ + index);
  // Styled against the chain without the element, as every ::before is.
  style::ElementInfo own = std::move(state_.ancestors.back());
  state_.ancestors.pop_back();
  // The element's own changes come first because its ::before reads them, as in a heading that
  // increments a counter and prints it in ::before.
  apply_counter_mutations(style.counter_reset, style, state_.counters, depth);
  std::string text =
      pseudo_text_for(own, style, style::PseudoElement::Before, state_.counters, state_, context_, depth + 1);
  state_.ancestors.push_back(std::move(own));
  // The mark leads, so the setting it switches holds for the ::before text too.
  return mark.empty() ? text : mark + text;
}

// Works on the last frame whatever node is passed, so calls must nest: children are left before
// their parent.
std::string DescendantGeneratedText::leave(NodeId) {
  const size_t index = frames_.size() - 1;
  std::string text;
  style::ElementInfo own = std::move(state_.ancestors.back());
  // Taken off for good: the ::after is styled without the element on the chain, and the element is
  // finished after it.
  state_.ancestors.pop_back();
  if (frames_[index].generates) {
    const style::ComputedStyle& style = *frames_[index].style;  // styled on entering
    if (style.display != style::DisplayMode::None) {
      const auto depth = static_cast<uint32_t>(base_ + index);
      text = pseudo_text_for(own, style, style::PseudoElement::After, state_.counters, state_, context_, depth + 1);
    }
  }
  // Runs after the ::after, which may still read these scopes, and for unstyled elements too. At
  // depth 4 it closes scopes from 5 down; one opened by the element itself stays for its following
  // siblings.
  state_.counters.close_scopes_deeper_than(static_cast<uint32_t>(base_ + index));
  // Restores the outer setting with the opposite mark, placed behind the ::after text so that the
  // text is still covered.
  if (frames_[index].marked) text += frames_[index].anywhere ? kBreakAnywhereOffUtf8 : kBreakAnywhereOnUtf8;
  frames_.pop_back();
  return text;
}

namespace {

// Fields are copied by name, so one added to LayoutItem must be added here too or generated items
// lose it.
LayoutItem copy_item(const LayoutItem& item) {
  LayoutItem copy;
  copy.kind = item.kind;
  copy.vertical_align = item.vertical_align;
  copy.at_line_top = item.at_line_top;
  copy.ends_line = item.ends_line;
  copy.bound_to_previous = item.bound_to_previous;
  copy.grow = item.grow;
  copy.shrink = item.shrink;
  copy.order = item.order;
  copy.basis = item.basis;
  copy.flowable = item.flowable ? item.flowable->clone_box() : nullptr;
  return copy;
}

}  // namespace

// The generated items are cloned because their owners keep them; the children are handed over and
// moved.
LayoutItems inject_pseudo_items(const LayoutItems& before, LayoutItems children, const LayoutItems& after) {
  if (before.empty()) {
    for (const LayoutItem& item : after) children.push_back(copy_item(item));
    return children;
  }
  LayoutItems out;
  out.reserve(before.size() + children.size() + after.size());
  for (const LayoutItem& item : before) out.push_back(copy_item(item));
  for (LayoutItem& item : children) out.push_back(std::move(item));
  for (const LayoutItem& item : after) out.push_back(copy_item(item));
  return out;
}

std::string join_pseudo_text(std::string text, const style::ComputedStyle& style, const PseudoParts& parts,
                             const WalkContext& context, bool outside_element) {
  // Parts without an info or a state mean no generated content is wanted, so the text goes back
  // unchanged.
  if (parts.info == nullptr || parts.state == nullptr || !context.resolver->has_pseudo_element_rules) return text;
  WalkState& state = *parts.state;
  std::optional<style::ElementInfo> own;
  // Expects the element's own info at the end of the chain and lifts it off while the
  // pseudo-elements are styled. The ::before is then worked out ahead of the ::after, since both
  // can change the live counters.
  if (outside_element && !state.ancestors.empty()) {
    own = std::move(state.ancestors.back());
    state.ancestors.pop_back();
  }
  // The ::before was built, its counters applied, ahead of the element's content; only its text is wanted here.
  const std::string before =
      parts.before_text != nullptr
          ? *parts.before_text
          : pseudo_text_for(*parts.info, style, style::PseudoElement::Before, state.counters, state, context,
                            parts.depth + 1);
  // The ::after ends the element: the caller has gathered the content (and its counters) by now.
  const std::string after =
      parts.after != nullptr
          ? parts.after->live_text()
          : pseudo_text_for(*parts.info, style, style::PseudoElement::After, state.counters, state, context,
                            parts.depth + 1);
  // Put back ahead of both returns, so the caller finds the chain as it was.
  if (own) state.ancestors.push_back(std::move(*own));
  if (before.empty() && after.empty()) return text;
  return before + text + after;
}

bool pseudo_item_shown(const LayoutItem& item) {
  if (const auto* paragraph = dynamic_cast<const flowable::Paragraph*>(item.flowable.get())) {
    return paragraph->style.visible;
  }
  // An item that is neither a paragraph nor a container, or has no flowable, counts as not shown.
  const auto* box = dynamic_cast<const flowable::ContainerFlowable*>(item.flowable.get());
  return box != nullptr && box->visible;
}

// Looks at the items as built so far, not the live ones: a live build at this point would apply
// the ::after's counters before the children are walked.
bool PseudoParts::hold_box() const {
  const auto apart = [&](const LayoutItems* items) {
    if (items == nullptr) return false;
    return std::any_of(items->begin(), items->end(),
                       [&](const LayoutItem& item) { return pseudo_item_shown(item) != element_shown; });
  };
  return boxed() || apart(before) || (after != nullptr && apart(&after->items()));
}

// Told by the type of the flowable: a paragraph gives false, a container true. Like hold_box(), it
// triggers no live build.
bool PseudoParts::boxed() const {
  const auto boxed = [](const LayoutItems* items) {
    if (items == nullptr) return false;
    return std::any_of(items->begin(), items->end(), [](const LayoutItem& item) {
      return dynamic_cast<const flowable::ContainerFlowable*>(item.flowable.get()) != nullptr;
    });
  };
  return boxed(before) || (after != nullptr && boxed(&after->items()));
}

LayoutItems inject_pseudo_parts(const PseudoParts& parts, LayoutItems children) {
  // Both must be set; with only one of them the children come back alone and no live build takes
  // place.
  if (parts.before == nullptr || parts.after == nullptr) return children;
  // The live build is needed even if the ::after shows nothing, as it applies the counter changes
  // that later elements read.
  return inject_pseudo_items(*parts.before, std::move(children), parts.after->live_items());
}

}  // namespace vellumdex::html

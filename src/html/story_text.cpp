#include "html/story_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "core/ascii_case.h"
#include "core/utf8.h"
#include "html/block_container.h"
#include "html/break_marks.h"
#include "layout/text/paragraph.h"
#include "style/builtin_display.h"

namespace vellumdex::html {

using style::DisplayMode;
using style::WhiteSpaceMode;

namespace {

bool has_text(std::string_view text) { return !utf8::trim_ascii_whitespace(text).empty(); }

bool is_hidden_input(const DomTree& tree, NodeId node) {
  if (!tree.is_element_named(node, "input")) return false;
  const std::string* type = tree.attribute(node, "type");
  return type && ascii_case::equal_ignoring_case(utf8::trim_ascii_whitespace(*type), "hidden");
}

// Gathered text passes over what the built-in sheet hides: an element the tests that gather text let stand in a
// line is one of these only while it is not displayed (see child_in_line).
bool hidden_by_builtin_sheet(const DomTree& tree, NodeId node) {
  static constexpr std::string_view kHidden[] = {"script", "style", "template", "head", "title", "meta", "link",
                                                 "base"};
  if (!tree.is_element(node)) return false;
  for (std::string_view tag : kHidden) {
    if (tree.is_element_named(node, tag)) return true;
  }
  if (tree.has_attribute(node, "hidden") || is_hidden_input(tree, node)) return true;
  // A dialog nobody opened, and a popover (an open dialog aside): only script shows them.
  const bool dialog = tree.is_element_named(node, "dialog");
  if (dialog && !tree.has_attribute(node, "open")) return true;
  return !dialog && tree.has_attribute(node, "popover");
}

}  // namespace

bool hidden_in_closed_details(const DomTree& tree, NodeId node) {
  const NodeId parent = tree.parent(node);
  if (parent == kNoNode || !tree.is_element_named(parent, "details") || tree.has_attribute(parent, "open")) {
    return false;
  }
  return !tree.is_element_named(node, "summary");
}

namespace {

// Where the gathered text stands: a block below the gathering node ends its line, and the next text then starts
// a new one (so no break is left at the very end).
struct TextGather {
  bool break_pending = false;
  GeneratedTextHook* generated = nullptr;
  const WalkState* walk = nullptr;  // what the walk knows of computed styles
};

bool undisplayed_in(const TextGather& gather, NodeId node) {
  return gather.walk != nullptr && gather.walk->undisplayed.contains(node);
}

// The built-in sheet makes the element block-level (its rules name HTML elements).
bool sheet_block_level(const DomTree& tree, NodeId node) {
  return tree.element_namespace(node) == ElementNamespace::Html && style::builtin_block_level(tree.tag(node));
}

// An element laid out as a block of its own below the gathering node: when the text below a node is gathered into
// one paragraph (an inline-block holding paragraphs, say), it keeps its own lines instead of running into its
// neighbours' words. Its computed display decides where the walk styled it, the built-in sheet's otherwise.
bool is_block_text_element(const DomTree& tree, NodeId node, const TextGather& gather) {
  const bool sheet = sheet_block_level(tree, node);
  return gather.walk != nullptr && gather.walk->display_unlike_sheet.contains(node) ? !sheet : sheet;
}

// Text added by the hook, as text nodes add theirs.
// Hook text that opens a line: a break mark alone shows nothing, so it opens none.
bool hook_text_shows(std::string_view text) { return has_text(text) && !only_break_marks(text); }

void add_generated(std::string&& text, std::string& out, TextGather& gather) {
  if (text.empty()) return;
  if (gather.break_pending && hook_text_shows(text)) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    gather.break_pending = false;
  }
  out += text;
}

void collect_text_into(const DomTree& tree, NodeId node, std::string& out, TextGather& gather, bool root) {
  if (!root && hidden_in_closed_details(tree, node)) return;
  switch (tree.kind(node)) {
    case NodeKind::Text:
      // White space between blocks waits: only text that shows opens the line after a block.
      if (gather.break_pending && has_text(tree.text(node))) {
        if (!out.empty() && out.back() != '\n') out += '\n';
        gather.break_pending = false;
      }
      out += tree.text(node);
      return;
    case NodeKind::Comment:
      return;
    case NodeKind::Element:
      if (!root && (hidden_by_builtin_sheet(tree, node) || undisplayed_in(gather, node))) return;
      if (tree.is_element_named(node, "br")) {
        out += '\n';
        gather.break_pending = false;
        return;
      }
      break;
    case NodeKind::Document:
      break;
  }
  const bool block = !root && tree.is_element(node) && is_block_text_element(tree, node, gather);
  if (block && !out.empty() && out.back() != '\n') out += '\n';
  // The node's own generated text belongs to whoever builds the node; below it, it is gathered here.
  const bool generated = gather.generated != nullptr && (!root || gather.generated->own) && tree.is_element(node);
  if (generated) add_generated(gather.generated->enter(node), out, gather);
  for (NodeId child : tree.children(node)) collect_text_into(tree, child, out, gather, false);
  if (generated) add_generated(gather.generated->leave(node), out, gather);
  if (block) gather.break_pending = true;
}

// The text below a node cut into lines at every br, and around every block below the node, as collect_text
// gathers it.
void collect_text_lines(const DomTree& tree, NodeId node, std::vector<std::string>& lines, TextGather& gather,
                        bool root) {
  if (!root && hidden_in_closed_details(tree, node)) return;
  if (tree.is_element(node)) {
    if (!root && (hidden_by_builtin_sheet(tree, node) || undisplayed_in(gather, node))) return;
    if (tree.is_element_named(node, "br")) {
      lines.emplace_back();
      gather.break_pending = false;
      return;
    }
  }
  if (tree.kind(node) == NodeKind::Text) {
    if (gather.break_pending && has_text(tree.text(node))) {
      if (has_text(lines.back())) lines.emplace_back();
      gather.break_pending = false;
    }
    lines.back() += tree.text(node);
    return;
  }
  if (tree.kind(node) == NodeKind::Comment) return;
  const bool block = !root && tree.is_element(node) && is_block_text_element(tree, node, gather);
  if (block && has_text(lines.back())) lines.emplace_back();
  const bool generated = gather.generated != nullptr && (!root || gather.generated->own) && tree.is_element(node);
  const auto add = [&](std::string text) {
    if (text.empty()) return;
    if (gather.break_pending && hook_text_shows(text)) {
      if (has_text(lines.back())) lines.emplace_back();
      gather.break_pending = false;
    }
    lines.back() += text;
  };
  if (generated) add(gather.generated->enter(node));
  for (NodeId child : tree.children(node)) collect_text_lines(tree, child, lines, gather, false);
  if (generated) add(gather.generated->leave(node));
  if (block) gather.break_pending = true;
}

}  // namespace

void collect_text(const DomTree& tree, NodeId node, std::string& out) {
  TextGather gather;
  collect_text_into(tree, node, out, gather, true);
}

namespace {

// The text of the nodes read as one; `siblings` (a run of a block's children) passes over those the built-in
// sheet hides, as the text below them does.
std::string gather_text(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode, bool siblings,
                        GeneratedTextHook* generated, const WalkState* walk) {
  const auto shown = [&](NodeId node) {
    return !siblings || (!hidden_by_builtin_sheet(tree, node) && !hidden_in_closed_details(tree, node) &&
                         (walk == nullptr || !walk->undisplayed.contains(node)));
  };
  // Siblings gathered as one text are built by nobody else: their own generated text comes in here.
  if (generated != nullptr) generated->own = siblings;
  if (mode != WhiteSpaceMode::Normal && mode != WhiteSpaceMode::NoWrap && mode != WhiteSpaceMode::PreserveSpaces) {
    std::string text;
    TextGather gather;
    gather.generated = generated;
    gather.walk = walk;
    for (NodeId node : nodes) {
      if (shown(node)) collect_text_into(tree, node, text, gather, true);
    }
    return normalize_text(text, mode);
  }
  // These modes turn a line feed into a space, so the line feed of a br is kept apart from the text's own:
  // each line between breaks is normalized alone, and a break that ends the text adds no empty line.
  std::vector<std::string> lines(1);
  TextGather gather;
  gather.generated = generated;
  gather.walk = walk;
  for (NodeId node : nodes) {
    if (shown(node)) collect_text_lines(tree, node, lines, gather, true);
  }
  if (lines.size() > 1) {
    // A break mark alone (an element's end after its last br) makes no line: its range runs to the end anyway.
    const std::string last = normalize_text(lines.back(), mode);
    if (last.empty() || only_break_marks(last)) lines.pop_back();
  }
  // One line (most text): its normalized form is the answer, without a copy into a joined string.
  if (lines.size() == 1) return normalize_text(lines[0], mode);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += normalize_text(lines[i], mode);
  }
  return text;
}

}  // namespace

std::string extract_text(const DomTree& tree, NodeId node, WhiteSpaceMode mode, GeneratedTextHook* generated,
                         const WalkState* walk) {
  return gather_text(tree, std::span<const NodeId>(&node, 1), mode, false, generated, walk);
}

std::string extract_text_of_nodes(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode,
                                  GeneratedTextHook* generated, const WalkState* walk) {
  return gather_text(tree, nodes, mode, true, generated, walk);
}

namespace {

std::string unify_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string collapse_white_space(std::string_view text, bool keep_line_feeds) {
  // Written through a pointer into a buffer sized to the input: this runs over every byte of every text node,
  // and appending a character at a time cost more than the collapsing itself. Only an invalid byte can make
  // the output longer than what it came from (one byte becomes a 3-byte U+FFFD), so the buffer grows there.
  std::string out(text.size(), '\0');
  char* p = out.data();
  size_t n = 0;
  bool last_space = false;
  const auto line_feed = [&] {
    if (n > 0 && p[n - 1] == ' ') --n;
    if (n == 0 || p[n - 1] != '\n') p[n++] = '\n';
    last_space = false;
  };
  const auto space = [&] {
    if (!last_space) {
      p[n++] = ' ';
      last_space = true;
    }
  };
  for (size_t i = 0; i < text.size();) {
    // ASCII is answered here, without decoding: nearly all text is ASCII.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && !keep_line_feeds) {
      // Without a branch on the kind of byte (a space every few letters would be mispredicted): the byte, or a
      // space for white space, is written in place, and kept unless it is white space after white space.
      const bool ws = (b == ' ') | (static_cast<unsigned char>(b - 0x09) <= 0x0D - 0x09);
      p[n] = ws ? ' ' : static_cast<char>(b);
      n += static_cast<size_t>(!(ws & last_space));
      last_space = ws;
      ++i;
      continue;
    }
    if (b < 0x80) {
      ++i;
      if (b == '\n' && keep_line_feeds) {
        line_feed();
      } else if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
        space();
      } else {
        p[n++] = static_cast<char>(b);
        last_space = false;
      }
      continue;
    }
    const size_t begin = i;
    size_t next = i;  // a copy, so that i itself stays out of memory in the ASCII path
    const char32_t c = utf8::decode_next_multibyte(text, next);
    i = next;
    // Outside ASCII nothing collapses: no-break and typographic spaces are kept with their widths.
    if (c != utf8::kReplacement) {
      // A well-formed sequence: its own bytes are its encoding.
      for (size_t k = begin; k < i; ++k) p[n++] = text[k];
      last_space = false;
    } else {
      const size_t need = n + 3 + (text.size() - i);
      if (need > out.size()) {
        out.resize(std::max(need, out.size() * 2));
        p = out.data();
      }
      p[n++] = '\xEF';
      p[n++] = '\xBF';
      p[n++] = '\xBD';
      last_space = false;
    }
  }
  const auto trimmed = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; };
  size_t first = 0;
  while (first < n && trimmed(p[first])) ++first;
  while (n > first && trimmed(p[n - 1])) --n;
  // Trimmed in place: a copy of the text would cost as much again.
  out.resize(n);
  out.erase(0, first);
  return out;
}

std::string to_utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string normalize_text(std::string_view text, WhiteSpaceMode mode) {
  switch (mode) {
    case WhiteSpaceMode::Pre:
    case WhiteSpaceMode::PreWrap:
    case WhiteSpaceMode::BreakSpaces:
      return unify_line_ends(text);
    case WhiteSpaceMode::PreserveSpaces: {
      std::string out = unify_line_ends(text);
      for (char& c : out) {
        if (c == '\t' || c == '\n') c = ' ';
      }
      return out;
    }
    case WhiteSpaceMode::PreLine:
      return collapse_white_space(text, true);
    case WhiteSpaceMode::Normal:
    case WhiteSpaceMode::NoWrap:
      break;
  }
  return collapse_white_space(text, false);
}

std::string apply_text_transform(std::string_view text, style::TextTransformMode mode) {
  using style::TextTransformMode;
  switch (mode) {
    case TextTransformMode::None:
      return std::string(text);
    case TextTransformMode::Uppercase:
      return to_utf8(icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()));
    case TextTransformMode::Lowercase:
      return to_utf8(icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()));
    case TextTransformMode::Capitalize:
      break;
  }
  std::string out;
  out.reserve(text.size());
  bool word_start = true;
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t c = utf8::decode_next(text, i);
    // A break mark is no letter: the word starts after it.
    if (utf8::is_white_space(c) || is_break_mark(c)) {
      out.append(text.substr(begin, i - begin));
      word_start = word_start || utf8::is_white_space(c);
      continue;
    }
    if (word_start) {
      icu::UnicodeString one = icu::UnicodeString(static_cast<UChar32>(c));
      out += to_utf8(one.toUpper(icu::Locale::getRoot()));
    } else {
      out.append(text.substr(begin, i - begin));
    }
    word_start = false;
  }
  return out;
}

void report_missing_glyphs(glyph_report::MissingGlyphReport* report, const font::FontRegistry* fonts,
                           const flowable::TextStyle& style, std::string_view text) {
  // Hidden text (visibility, opacity 0) draws no character: none is missing from the page.
  if (!report || !fonts || !style.visible) return;
  fonts->report_missing_glyphs(style.font_name, style.font_fallbacks, text, *report);
  if (style.text_overflow == flowable::TextOverflowMode::Ellipsis) {
    fonts->report_missing_glyphs(style.font_name, style.font_fallbacks, "\u2026", *report);
  }
}

namespace {

uint8_t start_code(style::DirectionMode d) {
  return d == style::DirectionMode::Rtl ? flowable::kAlignRight : flowable::kAlignLeft;
}
uint8_t end_code(style::DirectionMode d) {
  return d == style::DirectionMode::Rtl ? flowable::kAlignLeft : flowable::kAlignRight;
}

}  // namespace

std::optional<uint8_t> text_align_last_from_style(const style::ComputedStyle& style) {
  using style::TextAlignLastMode;
  switch (style.text_align_last) {
    case TextAlignLastMode::Start:
      return start_code(style.direction);
    case TextAlignLastMode::End:
      return end_code(style.direction);
    case TextAlignLastMode::Left:
      return flowable::kAlignLeft;
    case TextAlignLastMode::Center:
      return flowable::kAlignCenter;
    case TextAlignLastMode::Right:
      return flowable::kAlignRight;
    case TextAlignLastMode::Justify:
      return flowable::kAlignJustify;
    case TextAlignLastMode::Auto:
      break;
  }
  if (style.text_align == style::TextAlignMode::Justify) return start_code(style.direction);
  if (style.text_align == style::TextAlignMode::JustifyAll) return flowable::kAlignJustify;
  return std::nullopt;
}

uint8_t text_align_from_style(const style::ComputedStyle& style) {
  using style::TextAlignMode;
  switch (style.text_align) {
    case TextAlignMode::Start:
      return start_code(style.direction);
    case TextAlignMode::End:
      return end_code(style.direction);
    case TextAlignMode::Left:
      return flowable::kAlignLeft;
    case TextAlignMode::Center:
      return flowable::kAlignCenter;
    case TextAlignMode::Right:
      return flowable::kAlignRight;
    case TextAlignMode::Justify:
    case TextAlignMode::JustifyAll:
      return flowable::kAlignJustify;
  }
  return flowable::kAlignLeft;
}

bool node_has_renderable_content(const DomTree& tree, NodeId node) {
  const std::string text = tree.text_content(node);
  if (!utf8::trim_ascii_whitespace(text).empty()) return true;
  for (NodeId child : tree.children(node)) {
    if (tree.is_element(child)) return true;
  }
  return false;
}

namespace {

bool name_in(const DomTree& tree, NodeId node, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (tree.is_element_named(node, name)) return true;
  }
  return false;
}

// An img or svg below the node: the builder draws those as images, so text gathered across the node would lose
// them. Recursion is bounded by the DOM's depth cap.
bool holds_drawn_replaced_element(const DomTree& tree, NodeId node) {
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (name_in(tree, child, {"img", "svg", "iframe", "input", "select"}) && !is_hidden_input(tree, child)) {
      return true;
    }
    if (holds_drawn_replaced_element(tree, child)) return true;
  }
  return false;
}

// Replaced elements and embeds: drawn in place of their content, they end a run of gathered text. A hidden input
// is not shown at all.
bool drawn_in_place(const DomTree& tree, NodeId node) {
  return name_in(tree, node, {"hr", "img", "svg", "video", "audio", "embed", "input", "select", "canvas", "iframe",
                              "object"}) &&
         !is_hidden_input(tree, node);
}

// Text among the nodes (an element's own, not its children's) that shows. Boxes set in a line without such text
// are laid out as boxes: nothing of a line of words is lost by it.
bool nodes_have_text(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode) {
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return tree.kind(node) == NodeKind::Text && !normalize_text(tree.text(node), mode).empty();
  });
}

bool has_own_text(const DomTree& tree, NodeId node, WhiteSpaceMode mode) {
  return nodes_have_text(tree, tree.children(node), mode);
}

bool is_inline_level(DisplayMode d) {
  return d == DisplayMode::Inline || d == DisplayMode::InlineBlock || d == DisplayMode::InlineTable ||
         d == DisplayMode::InlineFlex || d == DisplayMode::InlineGrid || d == DisplayMode::Contents;
}

// An element child as the tests that gather text into one line see it.
struct ChildInLine {
  DisplayMode display = DisplayMode::Inline;
  // Not displayed, and passed over by the gathering: it adds nothing to the line.
  bool skipped = false;
  // Gathered into the line, something of it would be lost: a block-level box below an inline element (which
  // then splits around it), or content the built-in sheet hides that the author displays.
  bool breaks = false;
  // Inline but hidden (visibility), or shown inside a hidden parent: it keeps its place in the line and is drawn
  // where the text beside it is not (or the other way round), which one paragraph of one style cannot do, so it
  // stands as a piece of its own beside the text.
  bool hidden = false;
  // An inline-level box that draws or sizes something of its own (a background, a border, a width): gathered
  // into its parent's text, only its words would remain.
  bool drawn_box = false;
  // Positioned out of the line's flow (absolute, fixed): it takes no room among the line's pieces.
  bool out_of_flow = false;
  // An inline element with such a box below it (a skip link inside a span).
  bool holds_positioned = false;
};

ChildInLine child_in_line(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context);

// Whether the element is surely inline and shown, told without a cascade: no rule that may apply to it declares
// another display, it has no style attribute and the built-in sheet does not hide it. Most markup inside running
// text passes (a link, a code in it), and is then never styled for the line tests.
bool surely_inline(NodeId element, const style::ElementInfo& info, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  return !tree.has_attribute(element, "style") && !hidden_by_builtin_sheet(tree, element) &&
         !context.resolver->may_display_other_than_inline(info);
}

// Whether the style hides its element by visibility, which a descendant may set back (opacity 0 hides all below).
bool may_show_below_hidden(const style::ComputedStyle& style) {
  return style.visibility != style::VisibilityMode::Visible && !style.fully_transparent;
}

bool surely_inline_below(NodeId node, WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  for (NodeId id = node + 1; id < tree.subtree_end(node); ++id) {
    if (!tree.is_element(id) || tree.is_element_named(id, "br")) continue;
    if (!surely_inline(id, walk_element_info(context, state, id), context)) return false;
  }
  return true;
}

// Something below an inline element that a line of text cannot hold (Breaks), or hidden inline text below it,
// which makes the element a piece of its own (Hidden). Recursion is bounded by the DOM's depth cap.
enum class BelowInline : uint8_t { Fits, Hidden, Breaks };

BelowInline inline_element_breaks_line(NodeId element, const style::ElementInfo& info,
                                       const style::ComputedStyle& style, WalkState& state,
                                       const WalkContext& context, bool& holds_positioned) {
  const DomTree& tree = *context.tree;
  if (style.font_size > Pt{} && !may_show_below_hidden(style) && surely_inline_below(element, state, context)) {
    return BelowInline::Fits;
  }
  state.ancestors.push_back(info);
  BelowInline below = BelowInline::Fits;
  for (NodeId child : tree.children(element)) {
    if (!tree.is_element(child) || tree.is_element_named(child, "br")) continue;
    const ChildInLine look = child_in_line(child, style, state, context);
    if (look.breaks || (!look.skipped && !is_inline_level(look.display))) {
      below = BelowInline::Breaks;
      break;
    }
    if (look.hidden) below = BelowInline::Hidden;
    if (!look.skipped && (look.out_of_flow || look.holds_positioned)) holds_positioned = true;
  }
  state.ancestors.pop_back();
  return below;
}

// Whether nothing below a hidden element can show again: opacity 0 keeps all it holds hidden; visibility can be
// set back below, so only an element holding nothing but text, whose ::before and ::after stay hidden too, passes
// (a hidden word replaced by visible generated text shows that text).
bool stays_hidden_below(NodeId element, const style::ElementInfo& info, const style::ComputedStyle& style,
                        const WalkState& state, const WalkContext& context) {
  if (style.fully_transparent) return true;
  const DomTree& tree = *context.tree;
  for (NodeId below : tree.children(element)) {
    if (tree.is_element(below)) return false;
  }
  const style::StyleResolver& resolver = *context.resolver;
  if (!resolver.has_pseudo_element_rules || !resolver.may_generate_content(info)) return true;
  for (const style::PseudoElement kind : {style::PseudoElement::Before, style::PseudoElement::After}) {
    const std::optional<style::ComputedStyle> pseudo = resolver.compute_pseudo_style(info, style, state.ancestors, kind);
    if (pseudo && pseudo->display != DisplayMode::None && pseudo->visibility == style::VisibilityMode::Visible) {
      return false;
    }
  }
  return true;
}

// The first and last of the box's children that show (an element, or text that is not white space alone), found
// once per box: every hidden piece among its children asks.
const WalkState::ShownChildren& shown_children_of(NodeId parent, const style::ComputedStyle& parent_style,
                                                  WalkState& state, const WalkContext& context) {
  const auto [it, added] = state.shown_children.try_emplace(parent);
  WalkState::ShownChildren& shown = it->second;
  if (!added && shown.mode == parent_style.white_space) return shown;
  const DomTree& tree = *context.tree;
  shown = WalkState::ShownChildren{parent_style.white_space, kNoNode, kNoNode};
  const std::span<const NodeId> children = tree.children(parent);
  for (NodeId child : children) {
    if (tree.is_element(child) ||
        (tree.kind(child) == NodeKind::Text && !normalize_text(tree.text(child), shown.mode).empty())) {
      if (shown.first == kNoNode) shown.first = child;
      shown.last = child;
    }
  }
  state.line_pieces_seen += children.size();
  return shown;
}

// Whether a hidden inline element comes after shown text and before nothing else that shows, among the children
// of the box that holds the line.
bool hidden_piece_ends_line_content(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                                    const WalkContext& context) {
  // Last in an inline element, it may stand before more of the line's text.
  if (parent_style.display == DisplayMode::Inline || parent_style.display == DisplayMode::Contents) return false;
  const NodeId parent = context.tree->parent(child);
  if (parent == kNoNode) return false;
  // The element shows among its siblings itself: it is the last that does, after another.
  const WalkState::ShownChildren& shown = shown_children_of(parent, parent_style, state, context);
  return shown.last == child && shown.first != child;
}

ChildInLine child_in_line(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  ++state.line_pieces_seen;
  const style::ElementInfo info = walk_element_info(context, state, child);
  ChildInLine look;
  // In a line whose text has no size (font-size: 0 around boxes set side by side), what brings its own size
  // cannot be gathered into that text: its words would vanish.
  const bool sizeless_line = !(parent_style.font_size > Pt{});
  // Under a parent hidden by visibility, a rule the quick test does not look at (visibility: visible) may show
  // the child.
  if (!sizeless_line && !may_show_below_hidden(parent_style) &&
      surely_inline(child, info, context) && surely_inline_below(child, state, context)) {
    return look;
  }
  // Among siblings styled under one parent object, the test takes the style from their shared cache: the
  // dispatcher then finds it there rather than styling the child a second time.
  const std::optional<std::string_view> inline_style = inline_style_of(tree, child);
  const bool share = state.child_styles && state.child_styles->parent == &parent_style && !inline_style &&
                     !context.resolver->debug_logger;
  // On the heap: a style is large, and this frame repeats at every level of the nesting checked.
  const std::shared_ptr<const style::ComputedStyle> style =
      share ? context.resolver->compute_style_shared(state.child_styles->cache, info, parent_style, std::nullopt,
                                                     state.ancestors)
            : std::make_shared<const style::ComputedStyle>(
                  context.resolver->compute_style(info, parent_style, inline_style, state.ancestors));
  look.display = style->display;
  if (style->display != DisplayMode::None &&
      !is_inline_level(style->display) != sheet_block_level(tree, child)) {
    state.display_unlike_sheet.insert(child);
  }
  look.out_of_flow =
      style->position == style::PositionMode::Absolute || style->position == style::PositionMode::Fixed;
  const bool gathering_skips = hidden_by_builtin_sheet(tree, child);
  if (style->display == DisplayMode::None) {
    // Hidden by an author's rule (a utility class's display: none in running text): the gathering learns to pass
    // over it, and the line runs on as if it were not there.
    look.skipped = true;
    if (!gathering_skips) state.undisplayed.insert(child);
  } else if (gathering_skips) {
    look.breaks = true;
  }
  // An inline flex or grid container lays its children out as items (apart by its gap, its alignment, its
  // columns): only beside the parent's own text is it gathered into the line's words.
  if (style->display == DisplayMode::InlineBlock) {
    look.drawn_box = !box_adds_nothing(*style);
  } else if (style->display == DisplayMode::InlineFlex || style->display == DisplayMode::InlineGrid) {
    look.drawn_box = true;
  }
  if (look.breaks || look.skipped) {
    // Decided above.
  } else if (sizeless_line && style->font_size > Pt{}) {
    look.breaks = true;
  } else if (style->display == DisplayMode::Inline || style->display == DisplayMode::Contents) {
    const BelowInline below = inline_element_breaks_line(child, info, *style, state, context, look.holds_positioned);
    look.breaks = below == BelowInline::Breaks;
    look.hidden = below == BelowInline::Hidden;
  }
  const bool hidden_here = !look.skipped && !look.breaks && style->visibility != style::VisibilityMode::Visible &&
                           parent_style.visibility == style::VisibilityMode::Visible;
  if (hidden_here && !look.out_of_flow && hidden_piece_ends_line_content(child, parent_style, state, context) &&
      stays_hidden_below(child, info, *style, state, context)) {
    // A hidden piece after all the shown text (a heading's or a signature's permalink): passed over, the text
    // stays one paragraph that splits between its lines; only the room it would keep after the last word is lost.
    look.skipped = true;
    state.undisplayed.insert(child);
    return look;
  }
  // Shown inside a hidden parent (visibility set back): a piece of its own too, drawn where the rest is not.
  const bool shown_here = !look.skipped && !look.breaks && style->visibility == style::VisibilityMode::Visible &&
                          parent_style.visibility != style::VisibilityMode::Visible;
  look.hidden = look.hidden || hidden_here || shown_here;
  return look;
}

// What a node adds to its parent's line. An inline element without text that shows, a box that pads or paints,
// generated content or anything drawn in place adds nothing in flow (an empty icon element, a span wrapped around
// a skip link); it holds positioned boxes or nothing at all.
enum class LineShare : uint8_t { Adds, Nothing, PositionedOnly };

LineShare line_share(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                     const WalkContext& context) {
  const DomTree& tree = *context.tree;
  ++state.line_pieces_seen;
  if (tree.kind(node) == NodeKind::Text) {
    return normalize_text(tree.text(node), parent_style.white_space).empty() ? LineShare::Nothing : LineShare::Adds;
  }
  if (!tree.is_element(node) || hidden_by_builtin_sheet(tree, node) || state.undisplayed.contains(node)) {
    return LineShare::Nothing;
  }
  if (tree.is_element_named(node, "br") || drawn_in_place(tree, node)) return LineShare::Adds;
  const style::ElementInfo info = walk_element_info(context, state, node);
  // On the heap: a style is large, and this frame repeats at every level of the nesting checked.
  const auto style = std::make_unique<const style::ComputedStyle>(
      context.resolver->compute_style(info, parent_style, inline_style_of(tree, node), state.ancestors));
  if (style->display == DisplayMode::None) return LineShare::Nothing;
  if (style->position == style::PositionMode::Absolute || style->position == style::PositionMode::Fixed) {
    return LineShare::PositionedOnly;
  }
  if (style->display != DisplayMode::Inline && style->display != DisplayMode::Contents) return LineShare::Adds;
  const auto sideways = [&](const flowable::LengthSpec& l) { return !l.is_unset() && !length_is_zero_width(l); };
  if (style->display == DisplayMode::Inline &&
      (box_paints_or_pads(*style) || sideways(style->margin.left) || sideways(style->margin.right))) {
    return LineShare::Adds;
  }
  if (context.resolver->has_pseudo_element_rules && context.resolver->may_generate_content(info)) {
    return LineShare::Adds;
  }
  state.ancestors.push_back(info);
  LineShare share = LineShare::Nothing;
  for (NodeId child : tree.children(node)) {
    const LineShare below = line_share(child, *style, state, context);
    if (below == LineShare::Adds) {
      share = below;
      break;
    }
    if (below == LineShare::PositionedOnly) share = below;
  }
  state.ancestors.pop_back();
  return share;
}

// Boxes taken out of the flow are all the element holds (a skip link fixed at the page's top, alone in its
// block or inside an inline element that adds nothing else): built one by one, each is placed where its offsets
// put it and the element holds no line for them. `positioned`: such a box among the nodes or below one of them;
// `in_flow`: some node in the line's flow, which may still add nothing to it.
bool only_positioned_boxes(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style, bool positioned,
                           bool in_flow, WalkState& state, const WalkContext& context) {
  if (!positioned || nodes_have_text(*context.tree, nodes, parent_style.white_space)) return false;
  if (!in_flow) return true;
  return std::none_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return line_share(node, parent_style, state, context) == LineShare::Adds;
  });
}

}  // namespace

bool inline_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  bool in_flow = false;
  bool positioned = false;
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br") || drawn_in_place(tree, child)) return false;
    if (holds_drawn_replaced_element(tree, child)) return false;
    const ChildInLine look = child_in_line(child, parent_style, state, context);
    if (look.skipped) continue;
    if (look.breaks || look.hidden || (look.drawn_box && !has_own_text(tree, node, parent_style.white_space))) {
      return false;
    }
    switch (look.display) {
      case DisplayMode::Inline:
      case DisplayMode::InlineBlock:
      case DisplayMode::InlineFlex:
      case DisplayMode::InlineGrid:
      case DisplayMode::Contents:
        break;
      default:
        return false;
    }
    (look.out_of_flow ? positioned : in_flow) = true;
    positioned = positioned || look.holds_positioned;
  }
  return !only_positioned_boxes(tree.children(node), parent_style, positioned, in_flow, state, context);
}


bool is_inline_content_child(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context, bool parent_has_own_text) {
  const DomTree& tree = *context.tree;
  if (!tree.is_element(child)) return true;
  if (tree.is_element_named(child, "br")) return true;
  if (drawn_in_place(tree, child)) return false;
  if (holds_drawn_replaced_element(tree, child)) return false;
  const ChildInLine look = child_in_line(child, parent_style, state, context);
  if (look.skipped) return true;
  if (look.breaks || look.hidden) return false;
  switch (look.display) {
    case DisplayMode::Inline:
    case DisplayMode::Contents:
      return true;
    case DisplayMode::InlineBlock:
    case DisplayMode::InlineFlex:
    case DisplayMode::InlineGrid:
      return parent_has_own_text;
    default:
      return false;
  }
}

size_t inline_content_pieces(const DomTree& tree, NodeId node, WhiteSpaceMode mode,
                             const std::unordered_set<NodeId>* undisplayed) {
  const std::span<const NodeId> children = tree.children(node);
  if (undisplayed != nullptr && touches_undisplayed(tree, children, *undisplayed)) {
    return shown_pieces(tree, children, mode, *undisplayed);
  }
  size_t pieces = 0;
  for (NodeId child : children) {
    if (tree.is_element(child)) {
      if (!tree.is_element_named(child, "br")) ++pieces;
    } else if (tree.kind(child) == NodeKind::Text && !normalize_text(tree.text(child), mode).empty()) {
      ++pieces;
    }
  }
  return pieces;
}

namespace {

// node_has_renderable_content with what an author's rule hides passed over; an element drawn in place of its
// content shows too.
bool shows_content(const DomTree& tree, NodeId node, const std::unordered_set<NodeId>& undisplayed) {
  if (undisplayed.contains(node)) return false;
  if (drawn_in_place(tree, node)) return true;
  for (NodeId child : tree.children(node)) {
    if (tree.is_element(child) && !undisplayed.contains(child)) return true;
  }
  const NodeId end = tree.subtree_end(node);
  for (NodeId id = node + 1; id < end; ++id) {
    if (undisplayed.contains(id)) {
      id = tree.subtree_end(id) - 1;
    } else if (tree.kind(id) == NodeKind::Text && has_text(tree.text(id))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool touches_undisplayed(const DomTree& tree, std::span<const NodeId> nodes,
                         const std::unordered_set<NodeId>& undisplayed) {
  if (undisplayed.empty()) return false;
  for (NodeId node : nodes) {
    if (!tree.is_element(node)) continue;
    const NodeId end = tree.subtree_end(node);
    // Whichever is shorter: the set, or the ids below the node.
    if (undisplayed.size() < end - node) {
      for (NodeId id : undisplayed) {
        if (id >= node && id < end) return true;
      }
    } else {
      for (NodeId id = node; id < end; ++id) {
        if (undisplayed.contains(id)) return true;
      }
    }
  }
  return false;
}

size_t shown_pieces(const DomTree& tree, std::span<const NodeId> nodes, WhiteSpaceMode mode,
                    const std::unordered_set<NodeId>& undisplayed) {
  size_t pieces = 0;
  for (NodeId node : nodes) {
    if (tree.is_element(node)) {
      if (!tree.is_element_named(node, "br") && shows_content(tree, node, undisplayed)) ++pieces;
    } else if (tree.kind(node) == NodeKind::Text && !normalize_text(tree.text(node), mode).empty()) {
      ++pieces;
    }
  }
  return pieces;
}

bool lone_element_beside_undisplayed(const DomTree& tree, NodeId node, WhiteSpaceMode mode,
                                     const std::unordered_set<NodeId>& undisplayed) {
  const std::span<const NodeId> children = tree.children(node);
  if (!touches_undisplayed(tree, children, undisplayed) || has_own_text(tree, node, mode)) return false;
  return shown_pieces(tree, children, mode, undisplayed) == 1;
}

std::optional<std::string> inline_text_with_line_breaks(NodeId node, const style::ComputedStyle& style,
                                                        WalkState& state, const WalkContext& context,
                                                        GeneratedTextHook* generated) {
  const DomTree& tree = *context.tree;
  bool has_break = false;
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br")) {
      has_break = true;
      continue;
    }
    if (drawn_in_place(tree, child)) return std::nullopt;
    if (holds_drawn_replaced_element(tree, child)) return std::nullopt;
    const ChildInLine look = child_in_line(child, style, state, context);
    if (look.skipped) continue;
    if (look.breaks || look.hidden || (look.drawn_box && !has_own_text(tree, node, style.white_space))) {
      return std::nullopt;
    }
    switch (look.display) {
      case DisplayMode::Inline:
      case DisplayMode::InlineBlock:
      case DisplayMode::InlineFlex:
      case DisplayMode::InlineGrid:
      case DisplayMode::Contents:
        break;
      default:
        return std::nullopt;
    }
  }
  if (!has_break || inline_content_pieces(tree, node, style.white_space, &state.undisplayed) < 2) return std::nullopt;
  std::string text = extract_text(tree, node, style.white_space, generated, &state);
  if (text.find_first_not_of('\n') == std::string::npos) return std::nullopt;
  return text;
}

namespace {

bool inline_or_replaced_only(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                             WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  // Children alike (a row of hidden pieces) are styled once.
  const ChildStyleShareScope share(state, parent_style);
  bool has_content = false;
  bool drawn_box = false;
  bool hidden = false;
  bool positioned = false;
  bool in_flow = false;
  for (NodeId child : nodes) {
    if (tree.kind(child) == NodeKind::Text) {
      if (!has_content && !normalize_text(tree.text(child), parent_style.white_space).empty()) has_content = true;
      continue;
    }
    if (!tree.is_element(child)) continue;
    if (name_in(tree, child, {"br", "hr", "video", "audio", "embed", "canvas", "object"})) return false;
    const ChildInLine look = child_in_line(child, parent_style, state, context);
    if (look.skipped) continue;
    if (look.breaks) return false;
    const bool hidden_in_line = look.hidden && !look.out_of_flow;
    drawn_box = drawn_box || (look.drawn_box && !hidden_in_line);
    hidden = hidden || hidden_in_line;
    (look.out_of_flow ? positioned : in_flow) = true;
    positioned = positioned || look.holds_positioned;
    switch (look.display) {
      case DisplayMode::Inline:
      case DisplayMode::InlineBlock:
      case DisplayMode::InlineTable:
      case DisplayMode::InlineFlex:
      case DisplayMode::InlineGrid:
      case DisplayMode::Contents:
        has_content = true;
        break;
      default:
        return false;
    }
  }
  // Boxes that draw or size something, with no text of the parent's beside them, are laid out as boxes; beside
  // hidden pieces in the line's flow (a permalink kept hidden after a signature's boxes) they stand in the row
  // too, as the hidden pieces would otherwise each take a line of their own.
  if (drawn_box && !hidden && !nodes_have_text(tree, nodes, parent_style.white_space)) return false;
  if (only_positioned_boxes(nodes, parent_style, positioned, in_flow, state, context)) return false;
  return has_content;
}

}  // namespace

bool inline_or_replaced_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                                      const WalkContext& context) {
  return inline_or_replaced_only(context.tree->children(node), parent_style, state, context);
}

bool inline_row_nodes_content(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                              WalkState& state, const WalkContext& context) {
  const bool own_text = nodes_have_text(*context.tree, nodes, parent_style.white_space);
  const bool all_gathered = std::all_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return is_inline_content_child(node, parent_style, state, context, own_text);
  });
  return !all_gathered && inline_or_replaced_only(nodes, parent_style, state, context);
}

bool inline_row_content(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                        const WalkContext& context) {
  return !inline_children_only(node, parent_style, state, context) &&
         inline_or_replaced_children_only(node, parent_style, state, context);
}

}  // namespace vellumdex::html

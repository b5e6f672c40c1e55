#include "html/text_gathering.h"

#include <vector>

#include "html/break_marks.h"
#include "html/builtin_hidden_elements.h"
#include "html/own_text.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::WhiteSpaceMode;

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

}  // namespace vellumdex::html

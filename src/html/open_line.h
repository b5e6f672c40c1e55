#pragma once
// Whether the line a block's children are filling holds content yet, followed child by child: a br standing after
// content ends that line and makes none of its own ("<img>RIGHT<br>TEL" is two lines, "<img><br>" one); at a
// line's start (the block's first, after a block or after another br) it is an empty line.
#include "html/story_items.h"

namespace vellumdex::html {

class OpenLine {
 public:
  explicit OpenLine(const style::ComputedStyle& parent_style) : parent_style_(parent_style) {}

  // A br met among the children, `out` the items built before it: whether it only ends the line holding content
  // (its own empty line is left out; after pieces of a line of boxes, a break of no height parts them from the
  // next line's). Either way the next piece starts a new line.
  bool br_ends_line(LayoutItems& out, WalkState& state, const WalkContext& context);
  // A child other than a br, built into `items`.
  void note(NodeId child, const LayoutItems& items, const WalkContext& context);
  // A run of the children built as one line of inline content, `ended_by_break` when its last node is a br.
  void note_line(bool ended_by_break) { at_ = ended_by_break ? At::Start : At::Content; }

 private:
  // Where the line stands after the children so far: at its start, after content, or after an element whose
  // level the next br asks about (most blocks never meet a br, so they are never asked).
  enum class At : uint8_t { Start, Content, Element };
  const style::ComputedStyle& parent_style_;
  At at_ = At::Start;
  NodeId element_ = kNoNode;
};

}  // namespace vellumdex::html

#pragma once
// The line of inline-level content that stands between block siblings (what a browser sets in one anonymous block):
// where it ends, and whether it holds pieces a line of words cannot gather (an image, an inline-block beside no
// text of the line's own, a hidden piece). Such a line is one row of inline items, white space kept between them:
// built piece by piece, each would take a line of its own or touch its neighbour.
#include <cstddef>
#include <span>

#include "html/story_items.h"

namespace vellumdex::html {

struct LineAmongBlocks {
  size_t end = 0;          // one past its last child
  size_t pieces = 0;       // elements that show and text that does not normalize away
  bool holds_box = false;  // a piece the line's words cannot gather
};

// The line that starts at children[i]: text, comments, inline-level elements (images and inline-blocks among them)
// and what the line tests pass over, up to a block-level child, one that breaks a line, or a br (the text
// gathering sets the lines a br parts). `style` is the parent's; `own_text` whether text of its own stands among
// its children (beside it, inline-blocks are gathered as words: is_inline_content_child). Each child is looked at
// through the line tests' memo, so a walk over a block's children looks at each once.
LineAmongBlocks line_among_blocks(std::span<const NodeId> children, size_t i, const style::ComputedStyle& style,
                                  bool own_text, WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html

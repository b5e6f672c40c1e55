#pragma once
// The strut of the block a paragraph's lines stand in: an inline element alone in its block (a small span between
// paragraphs, a `small` alone in a cell) gives its text a paragraph of its own style, whose lines are still at
// least as tall as a line of the block's own text, the text on that line's baseline.
#include <optional>

#include "html/story_items.h"
#include "layout/text/text_style.h"

namespace vellumdex::html {

// While alive, the walk fills the lines of the block styled `style` (none: lines of the paragraphs' own).
class LineBlockScope {
 public:
  LineBlockScope(WalkState& state, const style::ComputedStyle* style) : state_(state), outer_(state.line_block) {
    state_.line_block = LineBlock{style};
  }
  ~LineBlockScope() { state_.line_block = outer_; }
  LineBlockScope(const LineBlockScope&) = delete;
  LineBlockScope& operator=(const LineBlockScope&) = delete;

 private:
  WalkState& state_;
  LineBlock outer_;
};

// The strut of the walk's block for a paragraph of text style `text`: none outside a block, for vertical text, and
// where the block's first font, size and line height are the text's own (the strut then adds nothing).
std::optional<flowable::LineStrut> line_strut_for(const flowable::TextStyle& text, const WalkContext& context);

}  // namespace vellumdex::html

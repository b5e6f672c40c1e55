#pragma once
// The anonymous cells of a table made by display values: what holds the content of a table, row group or row
// that is no table part (its text, inline elements, blocks), built as the element's own block would build it.
#include <span>

#include "html/percent_heights.h"
#include "html/story_items.h"

namespace vellumdex::html {

// Nodes an anonymous cell would hold something of: an element, or text of their own.
bool holds_content(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode);

// While it lives, what is built stands in an anonymous cell. Its height is auto, as a cell element's without a
// height of its own: percentages of it act as auto (the row's or table's height is a minimum of theirs, not the
// cell's), so that a theme's block of height 100% in a full-height row grows with its content and splits over
// pages.
class AnonymousCellScope {
 public:
  explicit AnonymousCellScope(WalkState& state);
  ~AnonymousCellScope() { state_.containing_height = around_; }
  AnonymousCellScope(const AnonymousCellScope&) = delete;
  AnonymousCellScope& operator=(const AnonymousCellScope&) = delete;

 private:
  WalkState& state_;
  ContainingHeight around_;
};

// What an anonymous cell holds of some of an element's children, as the element's own block would: its runs of
// text and inline elements as paragraphs, or, where pieces stand alone in the line (an image, a permalink kept
// hidden in its place), one row of inline items.
LayoutItems anonymous_cell_items(std::span<const NodeId> nodes, const style::ComputedStyle& style, WalkState& state,
                                 const WalkContext& context);

}  // namespace vellumdex::html

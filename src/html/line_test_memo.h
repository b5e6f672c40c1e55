#pragma once
// What the line tests found of each element during one walk. A box's children are tested again as the walk enters
// the box (and below hidden parents, where no quick test applies, a test reads the whole subtree): kept here, each
// element is tested once, so the tests stay linear in the depth of the nesting as in its breadth.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "html/child_in_line.h"

namespace vellumdex::html {

// What a node adds to its parent's line. An inline element without text that shows, a box that pads or paints,
// generated content or anything drawn in place adds nothing in flow (an empty icon element, a span wrapped around
// a skip link); it holds positioned boxes or nothing at all. An inline element moved by relative offsets counts as
// a positioned box whatever it holds: built on its own, it is moved.
enum class LineShare : uint8_t { Adds, Nothing, PositionedOnly };

// What of a parent's style the tests of its children read beyond the children's own styles: two parents with the
// same key give the same answers.
uint32_t line_parent_key(const style::ComputedStyle& parent_style);

struct LineTestMemo {
  template <typename T>
  struct Found {
    uint32_t parent_key = 0;
    T value{};
  };
  std::unordered_map<NodeId, Found<ChildInLine>> looks;
  std::unordered_map<NodeId, Found<LineShare>> shares;
  // For each id a scan has passed, the first element at or after it (br aside) that the quick test cannot call
  // inline: `at`, or, where the scan stopped at the end of a subtree without meeting one, none before `until`.
  struct NotSurelyInline {
    NodeId at = kNoNode;
    NodeId until = 0;
  };
  std::unordered_map<NodeId, NotSurelyInline> not_surely_inline;
  // For each id (filled once, on first use), the first element at or after it in document order that is drawn in
  // place of its content (img, svg, iframe, input, select), or the tree's size.
  std::vector<NodeId> next_drawn_replaced;
  const DomTree* drawn_replaced_of = nullptr;
};

// The walk's memo, made on first use.
LineTestMemo& line_test_memo(WalkState& state);

}  // namespace vellumdex::html

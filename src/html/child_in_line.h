#pragma once
// An element child as the tests that gather text into one line see it: styled once, told whether it is passed
// over, breaks the line, stands as a piece of its own, draws a box, or is positioned out of the flow.
#include "html/story_items.h"

namespace vellumdex::html {

bool is_inline_level(style::DisplayMode d);

// An element child as the tests that gather text into one line see it.
struct ChildInLine {
  style::DisplayMode display = style::DisplayMode::Inline;
  // Not displayed (display: none, by an author's rule or the built-in sheet): it adds nothing to the line.
  bool not_displayed = false;
  // Hidden by visibility after all the shown text of its line (a heading's permalink): passed over, the text stays
  // one paragraph; only the room it would keep after the last word is lost.
  bool trailing_hidden = false;
  // Positioned out of the flow and clipped to nothing by its `clip` rectangle or an inset `clip-path` (a
  // screen-reader label): it shows nothing wherever it stands, and its words are no part of the line.
  bool clipped_away = false;
  // Gathered into the line, something of it would be lost: a block-level box below an inline element (which
  // then splits around it), or content the built-in sheet hides that the author displays.
  bool breaks = false;
  // Its visibility, or that of something inline below it, differs from the text beside it (hidden in a shown
  // line, or shown inside a hidden parent): it keeps its place in the line and is drawn where the text beside it
  // is not (or the other way round), which one paragraph of one style cannot do, so it stands as a piece of its
  // own beside the text.
  bool visibility_apart = false;
  // An inline-level box that draws or sizes something of its own (a background, a border, a width): gathered
  // into its parent's text, only its words would remain. An inline element holding such a box in its flow
  // (through inline elements) with no text of its own beside it is one too: the wrapper of an icon.
  bool drawn_box = false;
  // Positioned out of the line's flow (absolute, fixed): it takes no room among the line's pieces.
  bool out_of_flow = false;
  // An inline element with such a box below it (a skip link inside a span).
  bool holds_positioned = false;
  // An inline element in the flow moved by relative offsets, or holding one (through inline elements): in a line
  // of nothing else beside positioned boxes it is built on its own, which moves it.
  bool relative = false;
  // Something drawn in place of its content (an image, an svg, a form control) stands displayed below it: gathered
  // into text, it would be lost. Below an inline element the test looks through its inline elements, so what a
  // rule does not display there counts for nothing; below any other box everything drawn in place counts.
  bool holds_drawn = false;

  // The gathering passes over it: the line runs on as if it were not there.
  bool passed_over() const { return not_displayed || trailing_hidden || clipped_away; }
};

// Each child is looked at once in a walk (line_test_memo.h): asked again under a parent of the same key, the first
// answer is given.
ChildInLine child_in_line(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context);

}  // namespace vellumdex::html

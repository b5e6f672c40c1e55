#pragma once
// Content drawn past the right edge of the page's content area (a box wider than the page, a long unbroken line,
// a row of boxes held at their least widths) keeps its layout, as CSS overflow does, but is never silent: the
// drawing of boxes and text notes how far it reaches, and the paginator writes one line per render on standard
// error naming the first such element, how far past the content width it reaches and on how many pages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/debug.h"
#include "core/rect.h"
#include "core/types.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// What one build found; kept with the pages' other side records (PageContinuations).
struct WideContent {
  std::string first_name;  // the first element found past the edge
  uint64_t first_page = 0;
  Pt reach;                // the farthest any content reaches past the content width
  uint64_t pages = 0;      // pages holding such content
  uint64_t last_page = 0;
  // The first element is wide only by what it holds (a table at its cells' least widths, text wrapped at a width
  // it was given): a box inside it that is too wide by itself (`own`) takes its place in the name.
  std::string holder_name;  // the first element, while a box inside it may still be named
  Pt holder_right;
  bool named_inside = false;
  // Text run out past the sheet's left edge (pulled there by a negative letter or word spacing), where no
  // page shows it: the first such line, how far the farthest reaches, on how many pages.
  std::string left_name;
  uint64_t left_first_page = 0;
  Pt left_reach;
  uint64_t left_pages = 0;
  uint64_t left_last_page = 0;
};

// The right edge on the page of what is drawn in `drawn` (the canvas's current user space): the transforms of the
// boxes around it move, scale and turn it, as the page area's clip takes them. Every edge below is such a one.
Pt right_on_page(const canvas::Canvas& canvas, const Rect& drawn);

// Notes content drawn up to `right` on the current page; `what` names it when no named element encloses it.
// `own`: the content is that wide by itself (an unbreakable line, a given width), not only by the width its
// container gave it. Does nothing outside a paginated build or when the content stays within the page's content
// width.
void note_drawn_right_edge(Pt right, std::string_view what, bool own = true);
// Whether content drawn up to `right` would be noted: lets a caller word `what` only when it is needed.
bool past_right_edge(Pt right);

// The left edge on the page of what is drawn in `drawn`, as right_on_page gives the right one.
Pt left_on_page(const canvas::Canvas& canvas, const Rect& drawn);
// Notes text that runs out of its box to the left, drawn from `left` (an edge on the page) on: when it reaches
// past the sheet's left edge (outside boxes that clip their content), `what` names it when no named element
// encloses it.
void note_drawn_left_edge(Pt left, std::string_view what);

// The element being drawn (its selector), when one is named.
const std::string* drawn_element_name();

// Names the element being drawn (its selector) for notes made while it lives; nests.
class ScopedDrawnElement {
 public:
  explicit ScopedDrawnElement(const std::string* selector);
  ~ScopedDrawnElement();
  ScopedDrawnElement(const ScopedDrawnElement&) = delete;
  ScopedDrawnElement& operator=(const ScopedDrawnElement&) = delete;

 private:
  const std::string* previous_;
  bool named_ = false;
};

// Marks the content drawn while it lives as clipped at `right` (a box with overflow other than visible clips its
// content to its padding box): what it draws past that edge is not shown, so only its part up to the edge is
// noted. Nests: the nearest edge holds.
class ScopedClipRight {
 public:
  explicit ScopedClipRight(Pt right);
  ~ScopedClipRight();
  ScopedClipRight(const ScopedClipRight&) = delete;
  ScopedClipRight& operator=(const ScopedClipRight&) = delete;

 private:
  std::optional<Pt> previous_;
};
// Whether a box that clips its overflow encloses what is drawn now.
bool inside_clipping_box();

// "[vellumdex][layout] doc 0: div.wide reaches 181.5pt past the page's content width (523.3pt) on 3 pages, from
// page 1: drawn past the right edge; ..."
std::string wide_content_line(const WideContent& w, std::optional<uint64_t> doc_index, Pt content_width);
// "[vellumdex][layout] doc 0: the text line "Some words" reaches 931.2pt past the sheet's left edge on 1 page, from
// page 1: drawn off the sheet; ..."
std::string off_left_content_line(const WideContent& w, std::optional<uint64_t> doc_index);
// Writes the lines to standard error and an event to the log (when there is one); nothing when nothing was found.
void report_wide_content(const WideContent& w, std::optional<uint64_t> doc_index, Pt content_width,
                         const debug::DebugLogger* logger);

}  // namespace vellumdex::flowable

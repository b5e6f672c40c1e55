#pragma once
// A paragraph is laid out in one text style, but a long URL in a link of `overflow-wrap: anywhere` must still be
// cut where the link's own style allows it. While the text of inline elements is gathered into one paragraph,
// each element whose style turns breaking anywhere on (or off again) leaves a mark in the text where it starts
// and where it ends; the paragraph builder takes the marks out and keeps the byte ranges between them, which
// line breaking reads. Marks are two noncharacters (U+FDD0, U+FDD1), and they are written only in documents
// where some rule or style attribute may set these properties (WalkContext::inline_word_breaks).
#include <memory>
#include <string>
#include <string_view>

#include "html/dom.h"
#include "layout/text/break_anywhere_ranges.h"
#include "style/computed_style.h"

namespace vellumdex::html {

inline constexpr char32_t kBreakAnywhereOn = 0xFDD0;
inline constexpr char32_t kBreakAnywhereOff = 0xFDD1;
inline constexpr std::string_view kBreakAnywhereOnUtf8 = "\xEF\xB7\x90";
inline constexpr std::string_view kBreakAnywhereOffUtf8 = "\xEF\xB7\x91";

inline bool is_break_mark(char32_t c) { return c == kBreakAnywhereOn || c == kBreakAnywhereOff; }

// Whether the style lets lines break between any two characters of a word.
bool style_breaks_anywhere(const style::ComputedStyle& style);
// Whether it lets a word count by its pieces in min-content widths too: all of the above but overflow-wrap:
// break-word, which cuts only a word too wide for its line.
bool style_narrows_words(const style::ComputedStyle& style);

// What the marks of one gathering of text hold: the words that may be cut where they overflow their line (a
// paragraph's line breaking), or the words that count by their pieces in min-content widths (a cell's column).
enum class MarkedWords : uint8_t { Cut, Narrowed };

// Whether the text is nothing but marks (it shows nothing of its own).
bool only_break_marks(std::string_view text);

// Whether the element's style attribute may declare word-break, overflow-wrap, word-wrap or line-break: a plain
// look at its text for "break" or "wrap" in any letter case.
bool style_attribute_may_set_word_break(const DomTree& tree, NodeId element);

// Whether some element of the tree has a style attribute that may (as above).
bool tree_may_set_word_break(const DomTree& tree);

// Whether any text shows below the element: marks around an element with none would only leave an empty line.
bool has_text_below(const DomTree& tree, NodeId element);

// Takes the marks out of `text` and gives the ranges where breaking anywhere holds, starting from `starts_on`
// (the paragraph's own style); null when the text held no mark. `collapsed`: white space was collapsed, so a
// space left doubled, leading or trailing (or before a line feed) by a mark's removal goes too.
std::shared_ptr<const flowable::BreakAnywhereRanges> take_break_marks(std::string& text, bool starts_on,
                                                                      bool collapsed);

}  // namespace vellumdex::html

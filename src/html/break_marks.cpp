/*
 * Answers whether styles or markup may let words be cut anywhere, and turns the marks left in
 * gathered text into byte ranges. The cheap scans of style attributes and of text below an element
 * need no cascade. take_break_marks then rewrites the text in one pass, tracking whether breaking
 * is on, and tidies the ranges at the end.
 */
#include "html/break_marks.h"

#include <algorithm>
#include <vector>

#include "core/utf8.h"
#include "html/story_items.h"

namespace vellumdex::html {

bool style_breaks_anywhere(const style::ComputedStyle& style) {
  return flowable::words_may_be_cut(style.word_break, style.overflow_wrap, style.line_break);
}

bool style_narrows_words(const style::ComputedStyle& style) {
  return style_breaks_anywhere(style) &&
         !flowable::only_overflowing_words_cut(style.word_break, style.overflow_wrap, style.line_break);
}

// Empty text passes too, as it holds no other character.
bool only_break_marks(std::string_view text) {
  bool only = true;
  for (size_t i = 0; i < text.size() && only;) only = is_break_mark(utf8::decode_next(text, i));
  return only;
}

namespace {

bool mentions_word_break(std::string_view text) {
  const auto same = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; };
  // Only the text's letters are lowered, so these words must stay in lower case. A match may be a
  // false alarm: flex-wrap or page-break-after passes as well.
  for (const std::string_view word : {std::string_view("break"), std::string_view("wrap")}) {
    if (std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end()) return true;
  }
  return false;
}

}  // namespace

bool style_attribute_may_set_word_break(const DomTree& tree, NodeId element) {
  const std::optional<std::string_view> text = inline_style_of(tree, element);
  return text && mentions_word_break(*text);
}

bool tree_may_set_word_break(const DomTree& tree) {
  for (NodeId id = 0; id < tree.size(); ++id) {
    if (!tree.is_element(id)) continue;
    for (const DomAttribute& a : tree.attributes(id)) {
      if (a.name == "style" && a.namespace_uri.empty() && mentions_word_break(a.value)) return true;
    }
  }
  return false;
}

bool has_text_below(const DomTree& tree, NodeId element) {
  // Descendants have consecutive ids right after the element, so a plain loop covers the subtree.
  // Text of white space alone does not count.
  for (NodeId id = element + 1; id < tree.subtree_end(element); ++id) {
    if (tree.kind(id) == NodeKind::Text && !utf8::trim_white_space(tree.text(id)).empty()) return true;
  }
  return false;
}

std::shared_ptr<const flowable::BreakAnywhereRanges> take_break_marks(std::string& text, bool starts_on,
                                                                      bool collapsed) {
  // Both marks share their first two bytes; text without them costs one search.
  if (text.find("\xEF\xB7") == std::string::npos) return nullptr;
  std::string out;
  out.reserve(text.size());
  std::vector<flowable::ByteRange> ranges;
  bool on = starts_on;
  size_t on_from = 0;
  bool any_mark = false;
  bool after_mark = false;  // only marks since the last character kept
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t c = utf8::decode_next(text, i);
    if (is_break_mark(c)) {
      any_mark = true;
      after_mark = true;
      const bool now = c == kBreakAnywhereOn;
      // Marks set a state and do not nest: a second "on" in a row opens nothing, and a single
      // "off" ends the range.
      if (now == on) continue;
      if (on) {
        // Offsets are counted in the output, where the marks are gone. For "a ", on, "b", off, "
        // c" the text becomes "a b c" with the range 2 to 3.
        ranges.push_back({on_from, out.size()});
      } else {
        on_from = out.size();
      }
      on = now;
      continue;
    }
    if (collapsed && after_mark) {
      // A mark stood between white space that collapsing would have joined, or at the start of a line.
      if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
      if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
    }
    after_mark = false;
    out.append(text, begin, i - begin);
  }
  // Null means no mark was met, even if starts_on is true; marks that leave no range give an empty
  // list instead.
  if (!any_mark) return nullptr;
  if (collapsed && after_mark) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  if (on) ranges.push_back({on_from, out.size()});
  // Ranges closed past a space taken away end at the text; empty ones go, touching ones join.
  std::vector<flowable::ByteRange> kept;
  for (flowable::ByteRange r : ranges) {
    // With "ab ", off at the end of collapsed text that starts on, the range closes at 3 but the
    // trailing space goes, so its end comes back to 2.
    r.end = std::min(r.end, out.size());
    if (r.begin >= r.end) continue;
    if (!kept.empty() && kept.back().end >= r.begin) {
      kept.back().end = std::max(kept.back().end, r.end);
    } else {
      kept.push_back(r);
    }
  }
  text = std::move(out);
  return std::make_shared<const flowable::BreakAnywhereRanges>(std::move(kept));
}

}  // namespace vellumdex::html

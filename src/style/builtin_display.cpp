/*
 * Holds the tag names in two constant tables, both handed out as spans and searched by the
 * block-level test, so one edit reaches both uses.
 */
#include "style/builtin_display.h"

#include "core/ascii_case.h"

namespace vellumdex::style {

namespace {

constexpr std::string_view kBlocks[] = {
    "div",     "p",      "section", "article", "header",     "footer", "aside",  "nav",    "main",  "blockquote",
    "h1",      "h2",     "h3",      "h4",      "h5",         "h6",     "ul",     "ol",     "menu",  "dl",
    "dt",      "dd",     "table",   "thead",   "tbody",      "tfoot",  "tr",     "td",     "th",    "pre",
    "hr",      "details", "summary", "fieldset", "legend",   "address", "figure", "figcaption", "form", "center",
    "hgroup",  "search", "dir",     "listing", "xmp",        "optgroup", "dialog"};

constexpr std::string_view kListItems[] = {"li"};

}  // namespace

// The span views static storage, so callers may keep it.
std::span<const std::string_view> builtin_block_tags() { return kBlocks; }

std::span<const std::string_view> builtin_list_item_tags() { return kListItems; }

bool builtin_block_level(std::string_view tag) {
  for (const std::string_view t : kBlocks) {
    if (ascii_case::equal_ignoring_case(tag, t)) return true;
  }
  // List items count as block-level too: "LI" misses kBlocks but matches here, while "span" or an
  // empty tag matches neither and gives false.
  for (const std::string_view t : kListItems) {
    if (ascii_case::equal_ignoring_case(tag, t)) return true;
  }
  return false;
}

}  // namespace vellumdex::style

#pragma once
// Gathering the text below a node into one text: text nodes as they are, br as a line feed, blocks on lines of
// their own, generated text where a hook gives it, and what the built-in sheet or an author's rule hides passed over.
#include <span>
#include <string>

#include "html/story_items.h"

namespace vellumdex::html {

// Appends the node's text: text nodes as they are, br as a line feed; below the node, what the built-in sheet
// hides (script, style, template, the head's elements, elements with the hidden attribute) adds nothing.
void collect_text(const DomTree& tree, NodeId node, std::string& out);
// The ::before and ::after text of the elements below a node whose text is gathered into one line, asked as the
// gathering enters and leaves each element (counters apply in that order). `own`: the gathered nodes' own too.
class GeneratedTextHook {
 public:
  virtual ~GeneratedTextHook() = default;
  virtual std::string enter(NodeId element) = 0;
  virtual std::string leave(NodeId element) = 0;
  bool own = false;
};

// collect_text into an empty buffer, then normalize_text; under the modes that turn line feeds into spaces
// (normal, nowrap, preserve-spaces) each br still breaks the line: the lines between breaks are normalized one
// by one and joined with line feeds, and a break at the very end is dropped. With the walk's state, what its tests
// learned of computed styles counts: the elements it found undisplayed add nothing, and an element stands on lines
// of its own as its computed display says (the built-in sheet's display where the walk styled none).
std::string extract_text(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                         GeneratedTextHook* generated = nullptr, const WalkState* walk = nullptr);
// extract_text over several sibling nodes read as one text; siblings the built-in sheet hides add nothing.
std::string extract_text_of_nodes(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode,
                                  GeneratedTextHook* generated = nullptr, const WalkState* walk = nullptr);

}  // namespace vellumdex::html

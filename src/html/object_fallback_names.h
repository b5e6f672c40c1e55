#pragma once
// The alternate text of an object that shows its picture: the fallback content it holds is then never drawn, and
// is what readers hear in the picture's place, as browsers expose it.
#include <cstdint>
#include <optional>
#include <string>

#include "html/dom.h"

namespace vellumdex::html {

// The text of the object's fallback content, white space collapsed: its words, an img's alternate text, and the
// name (aria-label or title) of an svg, frame, object or embed below it, an object without one giving its own
// fallback's text. Blocks and br part words. What the built-in sheet hides, the body of a closed details, pictures
// marked decorative and what is hidden from readers (aria-hidden) add nothing. None when that leaves no text.
// `nodes_read` counts the nodes looked at (each at most once).
std::optional<std::string> object_fallback_name(const DomTree& tree, NodeId object, uint64_t& nodes_read);

}  // namespace vellumdex::html

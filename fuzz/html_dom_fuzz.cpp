// Fuzz target for the HTML document tree: arbitrary bytes must parse, and the tree must keep its own promises
// (document order, contiguous subtrees, the depth cap). Built by `make fuzz`; its seeds and found inputs are
// replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/dom.h"

using namespace vellumdex::html;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DomTree t = DomTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (t.size() == 0 || t.subtree_end(t.document()) != t.size()) std::abort();
  for (NodeId id = 1; id < t.size(); ++id) {
    const NodeId parent = t.parent(id);
    if (parent >= id || t.subtree_end(id) > t.subtree_end(parent)) std::abort();
    size_t depth = 0;
    for (NodeId p = id; p != kNoNode && t.is_element(p); p = t.parent(p)) ++depth;
    if (depth > kMaxDomDepth) std::abort();
    (void)t.text_content(id);
  }
  return 0;
}

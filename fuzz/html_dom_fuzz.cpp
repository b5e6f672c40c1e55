// Fuzz target for the HTML document tree: arbitrary bytes must parse, and the tree must keep its own promises
// (document order, contiguous subtrees, the depth cap) and be the same whether text runs reach the parser as
// stand-ins or not. Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/dom.h"
#include "html/text_stand_ins.h"

using namespace vellumdex::html;

namespace {

bool same_node(const DomTree& a, const DomTree& b, NodeId id) {
  if (a.kind(id) != b.kind(id) || a.element_namespace(id) != b.element_namespace(id) || a.tag(id) != b.tag(id) ||
      a.parent(id) != b.parent(id) || a.subtree_end(id) != b.subtree_end(id) || a.text(id) != b.text(id)) {
    return false;
  }
  const auto ca = a.children(id), cb = b.children(id);
  const auto aa = a.attributes(id), ab = b.attributes(id);
  return std::equal(ca.begin(), ca.end(), cb.begin(), cb.end()) &&
         std::equal(aa.begin(), aa.end(), ab.begin(), ab.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const DomTree t = DomTree::parse(html);
  // Every run however short, so that small inputs exercise the stand-ins too.
  constexpr StandInLimits kEveryRun{1, PTRDIFF_MIN};
  DomParseStats stats;
  const DomTree with = DomTree::parse_with_stats(html, &kEveryRun, stats);
  const DomTree plain = DomTree::parse_with_stats(html, nullptr, stats);
  if (with.size() != plain.size() || with.flattened_elements() != plain.flattened_elements()) std::abort();
  for (NodeId id = 0; id < with.size(); ++id) {
    if (!same_node(with, plain, id)) std::abort();
  }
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

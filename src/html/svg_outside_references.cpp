#include "html/svg_outside_references.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "html/svg_serialize.h"

namespace vellumdex::html {

namespace {

void build_index(const DomTree& tree, SvgIdIndex& index) {
  index.built = true;
  for (NodeId id = 0; id < tree.size(); ++id) {
    if (!tree.is_element(id) || tree.element_namespace(id) != ElementNamespace::Svg) continue;
    if (const std::string* name = tree.attribute(id, "id"); name && !name->empty()) index.ids.try_emplace(*name, id);
  }
}

// The id a use element names ("href", else "xlink:href", beginning with "#"), or empty.
std::string_view use_target(const DomTree& tree, NodeId node) {
  std::string_view found;
  for (const DomAttribute& a : tree.attributes(node)) {
    if (a.name != "href") continue;
    if (a.namespace_uri.empty()) {
      found = a.value;
      break;
    }
    if (a.namespace_uri == kXlinkNamespace && found.empty()) found = a.value;
  }
  if (found.size() < 2 || found.front() != '#') return {};
  return found.substr(1);
}

bool inside(const DomTree& tree, NodeId node, NodeId root) { return node >= root && node < tree.subtree_end(root); }

}  // namespace

void append_outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index, std::string& markup) {
  // Subtrees to look through for use elements: the svg itself, then each element taken in.
  std::vector<NodeId> pending{svg};
  std::vector<NodeId> taken;
  std::unordered_set<NodeId> seen;
  while (!pending.empty() && taken.size() < kMaxSvgOutsideReferences) {
    const NodeId root = pending.back();
    pending.pop_back();
    for (NodeId n = root; n < tree.subtree_end(root) && taken.size() < kMaxSvgOutsideReferences; ++n) {
      if (!tree.is_element(n) || tree.tag(n) != "use") continue;
      const std::string_view id = use_target(tree, n);
      if (id.empty()) continue;
      if (!index.built) build_index(tree, index);
      const auto it = index.ids.find(std::string(id));
      if (it == index.ids.end()) continue;
      const NodeId target = it->second;
      // Found inside the svg or inside what it already takes: the compiler finds it there.
      if (inside(tree, target, svg)) continue;
      bool within_taken = false;
      for (NodeId t : taken) within_taken = within_taken || inside(tree, target, t);
      if (within_taken || !seen.insert(target).second) continue;
      taken.push_back(target);
      pending.push_back(target);
    }
  }
  if (taken.empty()) return;
  const std::string closing = "</" + tree.tag(svg) + ">";
  if (markup.size() < closing.size() || markup.compare(markup.size() - closing.size(), closing.size(), closing) != 0) {
    return;
  }
  std::string defs = "<defs>";
  for (NodeId t : taken) write_svg_xml(tree, t, defs);
  defs += "</defs>";
  markup.insert(markup.size() - closing.size(), defs);
}

}  // namespace vellumdex::html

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

namespace {

// The distinct outside elements `svg` takes in, in the order found.
std::vector<NodeId> taken_targets(const DomTree& tree, NodeId svg, SvgIdIndex& index) {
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
  return taken;
}

// The page's outermost svg elements written side by side in document order, parsed: the first element of an id
// there is the first of the document's, as the index has it.
std::shared_ptr<const svg::SvgOutsideDocument> outside_document(const DomTree& tree) {
  std::string markup;
  for (NodeId id = 0; id < tree.size();) {
    if (tree.is_element(id) && tree.element_namespace(id) == ElementNamespace::Svg) {
      write_svg_xml(tree, id, markup);
      id = tree.subtree_end(id);
      continue;
    }
    ++id;
  }
  return svg::parse_svg_outside_document(markup);
}

}  // namespace

void append_outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index, std::string& markup) {
  const std::vector<NodeId> taken = taken_targets(tree, svg, index);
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

svg::SvgOutsideTargets outside_references(const DomTree& tree, NodeId svg, SvgIdIndex& index) {
  svg::SvgOutsideTargets out;
  const std::vector<NodeId> taken = taken_targets(tree, svg, index);
  if (taken.empty()) return out;
  if (!index.outside) index.outside = outside_document(tree);
  out.document = index.outside;
  out.ids.reserve(taken.size());
  for (NodeId t : taken) {
    if (const std::string* id = tree.attribute(t, "id")) out.ids.push_back(*id);
  }
  return out;
}

}  // namespace vellumdex::html

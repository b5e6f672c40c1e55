#pragma once
// Describing a DOM element to the selector matcher (style::ElementInfo), and the selector fragment that names an
// element in owner metadata.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "html/dom.h"
#include "style/element_info.h"

namespace vellumdex::html {

// The plain descriptions of a parent's element children, built once per parent for previous-sibling lists.
class SiblingInfoCache {
 public:
  const std::shared_ptr<const std::vector<style::ElementInfo>>& element_children(const DomTree& tree,
                                                                                NodeId parent);

 private:
  std::unordered_map<NodeId, std::shared_ptr<const std::vector<style::ElementInfo>>> by_parent_;
};

// Tag, id, classes and attributes read from the element, the rest from the arguments. Only for elements.
style::ElementInfo element_info_basic(const DomTree& tree, NodeId element, size_t sibling_index, size_t sibling_count,
                                      bool is_root, style::SiblingList previous_siblings);

// The full description; previous siblings only when asked for (the stylesheets use sibling combinators). A
// cache, when given, keeps each parent's sibling descriptions for its later children.
style::ElementInfo element_info(const DomTree& tree, NodeId element, bool with_previous_siblings,
                                SiblingInfoCache* cache = nullptr);

// tag, "#id", ".class" for each of the first three classes, ":nth-child(n)" with the element's position among
// all its element siblings: section#intro.lead.card.wide:nth-child(2). (":nth-child" counts every sibling in a
// browser and here alike, so the selector pasted into a browser's inspector finds the element.)
std::string selector_fragment(const style::ElementInfo& info);

}  // namespace vellumdex::html

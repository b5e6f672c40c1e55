/*
 * Builds the description of an element that selectors are matched against, and a short selector
 * from such a description. element_info finds the element's place among its siblings, gathers the
 * earlier ones from the cache or by its own loop, and hands all of it to element_info_basic.
 * Sibling entries are built with an empty sibling list of their own, so descriptions do not nest.
 */
#include "html/element_info.h"

#include <utility>

#include "core/utf8.h"
#include "css/tokenizer.h"

namespace vellumdex::html {

namespace {

// The words of a class attribute: split at Unicode white space, lower-cased with ASCII rules, duplicates kept.
std::vector<std::string> class_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    // A run of spaces yields no empty words: "Lead  card" gives "lead" and "card".
    if (utf8::is_white_space(c)) {
      if (!word.empty()) words.push_back(css::ascii_lower(word));
      word.clear();
    } else {
      word.append(text.substr(start, i - start));
    }
  }
  if (!word.empty()) words.push_back(css::ascii_lower(word));
  return words;
}

// An html element nested in another element is not the root; ancestors that are not elements do
// not count against it.
bool is_root_element(const DomTree& tree, NodeId element) {
  if (!ascii_iequals(tree.tag(element), "html")) return false;
  for (NodeId p = tree.parent(element); p != kNoNode; p = tree.parent(p)) {
    if (tree.is_element(p)) return false;
  }
  return true;
}

}  // namespace

const std::shared_ptr<const std::vector<style::ElementInfo>>& SiblingInfoCache::element_children(const DomTree& tree,
                                                                                                NodeId parent) {
  // The key is the parent's id alone, so one cache must serve one unchanged tree. An entry is
  // filled on its first request, even when the list turns out empty.
  auto [it, inserted] = by_parent_.try_emplace(parent);
  if (inserted) {
    std::vector<style::ElementInfo> children;
    for (NodeId child : tree.children(parent)) {
      if (!tree.is_element(child)) continue;
      children.push_back(element_info_basic(tree, child, tree.element_sibling_index(child),
                                            tree.element_sibling_count(child), false, {}));
    }
    it->second = std::make_shared<const std::vector<style::ElementInfo>>(std::move(children));
  }
  return it->second;
}

style::ElementInfo element_info_basic(const DomTree& tree, NodeId element, size_t sibling_index, size_t sibling_count,
                                      bool is_root, style::SiblingList previous_siblings) {
  style::ElementInfo info;
  info.tag = css::ascii_lower(tree.tag(element));
  for (const DomAttribute& a : tree.attributes(element)) {
    if (!a.namespace_uri.empty()) continue;
    // Of two names that differ only in ASCII case, the later value stays.
    info.attributes.insert_or_assign(css::ascii_lower(a.name), a.value);
  }
  if (const std::string* id = tree.attribute(element, "id")) info.id = css::ascii_lower(*id);
  if (const std::string* cls = tree.attribute(element, "class")) info.classes = class_words(*cls);
  info.sibling_index = sibling_index;
  info.sibling_count = sibling_count;
  info.is_root = is_root;
  info.previous_siblings = std::move(previous_siblings);
  return info;
}

style::ElementInfo element_info(const DomTree& tree, NodeId element, bool with_previous_siblings,
                                SiblingInfoCache* cache) {
  const size_t index = tree.element_sibling_index(element);
  const size_t count = tree.element_sibling_count(element);
  style::SiblingList previous;
  const NodeId parent = tree.parent(element);
  // The index counts from 1, so a first child has nothing to gather; for a third child, index - 1
  // takes the first two entries of the shared list.
  if (with_previous_siblings && parent != kNoNode && index > 1) {
    if (cache != nullptr) {
      // A prefix of the parent's shared list: every entry already carries the parent's sibling count.
      previous = style::SiblingList(cache->element_children(tree, parent), index - 1);
    } else {
      // Without a cache each call describes the earlier siblings afresh: asking for all of 10
      // children builds 0 + 1 + ... + 9 = 45 sibling descriptions, against 10 with one.
      std::vector<style::ElementInfo> own;
      own.reserve(index - 1);
      for (NodeId child : tree.children(parent)) {
        if (child == element) break;
        if (!tree.is_element(child)) continue;
        own.push_back(element_info_basic(tree, child, tree.element_sibling_index(child), count, false, {}));
      }
      previous = style::SiblingList(std::move(own));
    }
  }
  return element_info_basic(tree, element, index, count, is_root_element(tree, element), std::move(previous));
}

std::string selector_fragment(const style::ElementInfo& info) {
  std::string out = info.tag;
  if (info.id) out += "#" + *info.id;
  // Repeated classes use up the limit too: "a a b c" gives ".a.a.b".
  for (size_t i = 0; i < info.classes.size() && i < 3; ++i) out += "." + info.classes[i];
  out += ":nth-child(" + std::to_string(info.sibling_index) + ")";
  return out;
}

}  // namespace vellumdex::html

#include "html/object_fallback_names.h"

#include <vector>

#include "core/ascii_case.h"
#include "core/utf8.h"
#include "html/builtin_hidden_elements.h"
#include "html/replaced_elements.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

namespace {

bool hidden_from_readers(const DomTree& tree, NodeId element) {
  const std::string* hidden = tree.attribute(element, "aria-hidden");
  return hidden && ascii_case::equal_ignoring_case(utf8::trim_ascii_whitespace(*hidden), "true");
}

// The first of the attributes the element has that is not blank.
const std::string* first_name(const DomTree& tree, NodeId element, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string* v = tree.attribute(element, name);
    if (v && !utf8::trim_white_space(*v).empty()) return v;
  }
  return nullptr;
}

void add_words(std::string& text, std::string_view words) {
  text += ' ';
  text += words;
  text += ' ';
}

}  // namespace

std::optional<std::string> object_fallback_name(const DomTree& tree, NodeId object, uint64_t& nodes_read) {
  std::string text;
  // Ends of the blocks open at the walk's place: words on either side of a block's edge stay apart. The walk goes
  // through the ids in document order, so deep nesting costs no recursion.
  std::vector<NodeId> block_ends;
  const NodeId end = tree.subtree_end(object);
  for (NodeId id = object + 1; id < end;) {
    while (!block_ends.empty() && id >= block_ends.back()) {
      text += ' ';
      block_ends.pop_back();
    }
    ++nodes_read;
    if (hidden_in_closed_details(tree, id)) {
      id = tree.subtree_end(id);
      continue;
    }
    if (tree.kind(id) == NodeKind::Text) {
      text += tree.text(id);
      ++id;
      continue;
    }
    if (!tree.is_element(id)) {
      ++id;
      continue;
    }
    const NodeId after = tree.subtree_end(id);
    if (hidden_by_builtin_sheet(tree, id) || hidden_from_readers(tree, id)) {
      id = after;
      continue;
    }
    // Pictures and frames give their name, never the text inside them; an object without a name its fallback's.
    const bool img = tree.is_element_named(id, "img");
    const bool object_here = tree.is_element_named(id, "object");
    if (img || object_here || tree.is_element_named(id, "svg") || tree.is_element_named(id, "iframe") ||
        tree.is_element_named(id, "embed")) {
      const std::string* name = img ? first_name(tree, id, {"alt", "aria-label", "title"})
                                    : first_name(tree, id, {"aria-label", "title"});
      if (name && !decorative_image(tree, id)) add_words(text, *name);
      if (name || !object_here || decorative_image(tree, id)) {
        id = after;
        continue;
      }
    }
    if (tree.is_element_named(id, "br")) text += ' ';
    if (sheet_block_level(tree, id)) {
      text += ' ';
      block_ends.push_back(after);
    }
    ++id;
  }
  std::string name = normalize_text(text, style::WhiteSpaceMode::Normal);
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace vellumdex::html

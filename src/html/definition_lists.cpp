/*
 * Builds the children of a dl in one pass, gathering terms and descriptions into a group that
 * becomes one list item once it closes. Children are built in document order with the dl's style
 * as parent and the same walk state. The role lookups stand apart from this pass and only map tag
 * names to structure roles.
 */
#include "html/definition_lists.h"

#include "layout/boxes/container_flowable.h"

namespace vellumdex::html {

namespace {

// Empty text counts as blank. A no-break space does not, so text holding one is content and closes
// a group.
bool is_blank_text(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
  }
  return true;
}

// Inter-element white space and comments: they neither close a group nor stand between groups.
bool is_separator_node(const DomTree& tree, NodeId node) {
  switch (tree.kind(node)) {
    case NodeKind::Comment: return true;
    case NodeKind::Text: return is_blank_text(tree.text(node));
    default: return false;
  }
}

}  // namespace

std::optional<std::string_view> definition_list_container_role(std::string_view tag) {
  if (tag == "dl") return "L";
  if (tag == "dt") return "Lbl";
  if (tag == "dd") return "LBody";
  return std::nullopt;
}

// A dl gets no role here, unlike in the container lookup.
std::optional<std::string_view> definition_list_inline_text_role(std::string_view tag) {
  if (tag == "dt") return "Lbl";
  if (tag == "dd") return "LBody";
  return std::nullopt;
}

LayoutItems wrap_definition_list_item(LayoutItems group, const style::ComputedStyle& dl_style) {
  if (group.empty()) return {};
  auto box = flowable::ContainerFlowable::new_pt(layout_children_to_flowables(std::move(group), std::nullopt),
                                                 dl_style.font_size, dl_style.root_font_size);
  box.visible = dl_style.visibility == style::VisibilityMode::Visible;
  LayoutItem item;
  item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(box).with_tag_role("LI"));
  LayoutItems items;
  items.push_back(std::move(item));
  return items;
}

LayoutItems definition_list_children_flowables(NodeId dl, const style::ComputedStyle& dl_style, WalkState& state,
                                               const WalkContext& context) {
  const DomTree& tree = *context.tree;
  LayoutItems out;
  LayoutItems group;
  bool has_description = false;
  // Moving the items out leaves the vector in an unspecified state, so it is cleared before the
  // next group fills it.
  auto close_group = [&] {
    if (group.empty()) return;
    for (LayoutItem& item : wrap_definition_list_item(std::move(group), dl_style)) out.push_back(std::move(item));
    group.clear();
    has_description = false;
  };
  auto append = [](LayoutItems& to, LayoutItems items) {
    for (LayoutItem& item : items) to.push_back(std::move(item));
  };
  for (NodeId child : tree.children(dl)) {
    if (tree.is_element_named(child, "dd")) {
      append(group, node_to_flowables(child, dl_style, state, context));
      has_description = true;
    } else if (tree.is_element_named(child, "dt")) {
      // Only a term after a description starts a new group: dt, dt, dd, dd, dt, dd gives two
      // items, the first of four children and the second of two.
      if (has_description) close_group();
      append(group, node_to_flowables(child, dl_style, state, context));
    } else if (is_separator_node(tree, child)) {
      continue;
    } else {
      // The open group goes out first, which keeps document order; terms still waiting for a
      // description become an item of their own.
      close_group();
      append(out, node_to_flowables(child, dl_style, state, context));
    }
  }
  // No later child closes the last group, so it would be lost without this call.
  close_group();
  return out;
}

}  // namespace vellumdex::html

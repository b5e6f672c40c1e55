/*
 * Computes the styles of a table's parts through one cache, reads the collapsed columns from them,
 * and builds generated content for rows and row groups. Sharing spreads downward from the table's
 * style: a style shared for one part is added to held_ and can then be the parent under which
 * further parts share. Callers keep the walk state's ancestors ending at the parent of the part
 * being styled.
 */
#include "html/css_table_styles.h"

#include <utility>

#include "html/css_table_parts.h"
#include "html/generated_content.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

std::shared_ptr<const ComputedStyle> PartStyles::of(NodeId child, const ComputedStyle& parent, WalkState& state,
                                                    const WalkContext& context, style::ElementInfo* info_out) {
  style::ElementInfo info = walk_element_info(context, state, child);
  const std::optional<std::string_view> inline_style = inline_style_of(*context.tree, child);
  std::shared_ptr<const ComputedStyle> style;
  // A style computed alone never enters held_, so parts below it are computed alone too. The set
  // compares addresses: an equal copy of a held style does not count.
  if (!inline_style && !context.resolver->debug_logger && held_.contains(&parent)) {
    style = context.resolver->compute_style_shared(share_.cache, info, parent, std::nullopt, state.ancestors);
    held_.insert(style.get());
  } else {
    style = std::make_shared<const ComputedStyle>(
        context.resolver->compute_style(info, parent, inline_style, state.ancestors));
  }
  // The container settings come from the computed style, so the info is complete only now, ready
  // to be pushed as an ancestor.
  if (info_out) {
    info.apply_computed_container_style(*style);
    *info_out = std::move(info);
  }
  return style;
}

ChildStyleShare* PartStyles::share_for(const ComputedStyle& parent) {
  if (!held_.contains(&parent)) return nullptr;
  // One share object serves every parent, so the returned pointer stands for the parent asked for
  // last.
  share_.parent = &parent;
  return &share_;
}

std::vector<bool> collapsed_column_flags(NodeId table, const ComputedStyle& table_style, PartStyles& styles,
                                         WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  std::vector<bool> flags;
  for (NodeId child : tree.children(table)) {
    if (!tree.is_element(child)) continue;
    style::ElementInfo info;
    const std::shared_ptr<const ComputedStyle> held = styles.of(child, table_style, state, context, &info);
    const ComputedStyle& style = *held;
    if (style.display == DisplayMode::TableColumn) {
      flags.push_back(is_collapsed(style));
    } else if (style.display == DisplayMode::TableColumnGroup) {
      state.ancestors.push_back(std::move(info));
      // A collapsed group with two columns gives true, true; a visible group whose second column
      // alone is collapsed gives false, true.
      bool any = false;
      for (NodeId col : tree.children(child)) {
        if (!tree.is_element(col)) continue;
        const std::shared_ptr<const ComputedStyle> col_style = styles.of(col, style, state, context);
        if (col_style->display != DisplayMode::TableColumn) continue;
        flags.push_back(is_collapsed(style) || is_collapsed(*col_style));
        any = true;
      }
      state.ancestors.pop_back();
      if (!any) flags.push_back(is_collapsed(style));
    }
  }
  return flags;
}

LayoutItems generated_items(const style::ElementInfo& info, const ComputedStyle& style, style::PseudoElement kind,
                            WalkState& state, const WalkContext& context) {
  if (!context.resolver->has_pseudo_element_rules || !context.resolver->may_generate_content(info)) return {};
  // The depth counts the element itself: three ancestors above it give 4.
  return pseudo_items_for(info, style, kind, state.counters, state, context,
                          static_cast<uint32_t>(state.ancestors.size() + 1));
}

}  // namespace vellumdex::html

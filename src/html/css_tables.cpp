#include "html/css_tables.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "html/block_container.h"
#include "html/generated_content.h"
#include "html/percent_heights.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "html/table_element.h"
#include "html/table_wrapper.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/flex/flex_flowable.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

namespace {

bool collapsed(const ComputedStyle& style) { return style.visibility == style::VisibilityMode::Collapse; }

bool out_of_flow(const ComputedStyle& style) {
  return style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed;
}

// Text among the nodes that does not collapse away (white space between table parts makes no cell).
bool has_own_text(const DomTree& tree, const std::vector<NodeId>& nodes, style::WhiteSpaceMode mode) {
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return tree.kind(node) == NodeKind::Text && !normalize_text(tree.text(node), mode).empty();
  });
}

// Nodes an anonymous cell would hold something of: an element, or text of their own.
bool holds_content(const DomTree& tree, const std::vector<NodeId>& nodes, style::WhiteSpaceMode mode) {
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) { return tree.is_element(node); }) ||
         has_own_text(tree, nodes, mode);
}

// What an anonymous cell holds of some of an element's children, as the element's own block would: its runs of
// text and inline elements as paragraphs, or, where pieces stand alone in the line (an image, a permalink kept
// hidden in its place), one row of inline items.
// While it lives, what is built stands in an anonymous cell. Its height is auto, as a cell element's without a
// height of its own: percentages of it act as auto (the row's or table's height is a minimum of theirs, not the
// cell's), so that a theme's block of height 100% in a full-height row grows with its content and splits over
// pages.
class AnonymousCellScope {
 public:
  explicit AnonymousCellScope(WalkState& state) : state_(state), around_(state.containing_height) {
    state.containing_height.definite = false;
    state.containing_height.content_height.reset();
    state.containing_height.known_height.reset();
  }
  ~AnonymousCellScope() { state_.containing_height = around_; }
  AnonymousCellScope(const AnonymousCellScope&) = delete;
  AnonymousCellScope& operator=(const AnonymousCellScope&) = delete;

 private:
  WalkState& state_;
  ContainingHeight around_;
};

LayoutItems anonymous_cell_items(std::span<const NodeId> nodes, const ComputedStyle& style, WalkState& state,
                                 const WalkContext& context) {
  const AnonymousCellScope cell(state);
  return inline_row_nodes_content(nodes, style, state, context) ? inline_row_nodes(nodes, style, state, context)
                                                                : collect_nodes_joining_inline_runs(nodes, style,
                                                                                                    state, context);
}

bool is_inline_level(DisplayMode d) {
  return d == DisplayMode::Inline || d == DisplayMode::InlineBlock || d == DisplayMode::InlineFlex ||
         d == DisplayMode::InlineGrid || d == DisplayMode::InlineTable || d == DisplayMode::Contents;
}

// The parts a table holds besides cells: what is none of these is content of an anonymous cell.
bool is_table_part(DisplayMode d) {
  return d == DisplayMode::TableRowGroup || d == DisplayMode::TableHeaderGroup ||
         d == DisplayMode::TableFooterGroup || d == DisplayMode::TableRow || d == DisplayMode::TableColumnGroup ||
         d == DisplayMode::TableColumn || d == DisplayMode::TableCaption;
}

LayoutItem block_item(flowable::FlowableBox flowable) {
  LayoutItem item;
  item.flowable = std::move(flowable);
  return item;
}

// One text per role for all the parts of every table: a table of many rows holds no copy per row or cell.
std::shared_ptr<const std::string> role_string(std::string_view role) {
  static const auto kRoles = [] {
    std::vector<std::shared_ptr<const std::string>> roles;
    for (const char* r : {"TD", "TH", "TR", "TBody", "THead", "TFoot", "Table"}) {
      roles.push_back(std::make_shared<const std::string>(r));
    }
    return roles;
  }();
  for (const auto& r : kRoles) {
    if (*r == role) return r;
  }
  return std::make_shared<const std::string>(role);
}

// The cell's own box with the tag and table part taken off: a box that adds nothing around its one child is a
// group of a few dozen bytes (a row of many cells holds one per cell), otherwise the box itself.
std::shared_ptr<const flowable::Flowable> light_box(flowable::ContainerFlowable box) {
  return std::shared_ptr<const flowable::Flowable>(flowable::group_if_plain(std::move(box)));
}

// A cell element's box inside the metadata that names its element: the same box, as light as it can be.
void lighten_named_box(flowable::FlowableBox& flowable) {
  auto* meta = dynamic_cast<flowable::MetaFlowable*>(flowable.get());
  if (meta == nullptr) return;
  auto* inner = dynamic_cast<flowable::ContainerFlowable*>(meta->inner.get());
  if (inner == nullptr || inner->tag_role) return;
  meta->inner = flowable::group_if_plain(std::move(*inner));
}

// `flowable` inside a structure element of `role` that adds nothing to its layout or drawing.
flowable::FlowableBox tagged(flowable::FlowableBox flowable, std::string_view role,
                             std::optional<uint32_t> table_id = std::nullopt) {
  const flowable::Pagination pagination = flowable->pagination();
  return std::make_unique<flowable::TaggedGroupFlowable>(std::shared_ptr<const flowable::Flowable>(std::move(flowable)),
                                                         role_string(role), pagination, false, table_id);
}

std::shared_ptr<const flowable::TablePartTag> table_part(uint32_t table_id) {
  return std::make_shared<const flowable::TablePartTag>(
      flowable::TablePartTag{table_id, std::nullopt, std::nullopt, nullptr, std::nullopt});
}

// A box placed by its offsets among a table's parts, in a cell of its own in the structure (a table holds rows
// and cells only): a box that takes no room, spanning every column of the table.
flowable::FlowableBox positioned_cell(flowable::FlowableBox f, const ComputedStyle& parent,
                                      std::optional<uint32_t> table_id, const std::shared_ptr<size_t>& table_width) {
  std::vector<flowable::FlowableBox> one;
  one.push_back(std::move(f));
  auto box = std::make_unique<flowable::ContainerFlowable>(
      flowable::ContainerFlowable::new_pt(std::move(one), parent.font_size, parent.root_font_size));
  box->tag_role = role_string("TD");
  if (table_id) {
    box->table_part = std::make_shared<const flowable::TablePartTag>(
        flowable::TablePartTag{*table_id, uint16_t{0}, std::nullopt, table_width, std::nullopt});
  }
  return tagged(std::move(box), "TR");
}

// A relatively positioned row or row group drawn shifted by its offsets, the boxes placed in it with it.
flowable::FlowableBox shifted_by_offsets(flowable::FlowableBox f, const ComputedStyle& style) {
  if (style.position != style::PositionMode::Relative) return f;
  const flowable::Pagination pagination = f->pagination();
  auto wrapper = std::make_unique<flowable::RelativePositionedFlowable>(std::move(f));
  wrapper->left = style.inset_left;
  wrapper->top = style.inset_top;
  wrapper->right = style.inset_right;
  wrapper->bottom = style.inset_bottom;
  wrapper->pagination_record = pagination;
  wrapper->font_size = style.font_size;
  wrapper->root_font_size = style.root_font_size;
  wrapper->z = style.z_index;
  return wrapper;
}

// The styles of one table's parts. Parts styled under one parent style with the same matched rules share one
// style, as the parts of an HTML table do (rows of one kind, and the cells under them, cascade once). Shared styles
// stay alive while the table is built, so they may key the sharing of their own children in turn; a part with a
// style attribute (or any, while a debug logger names each element) is styled alone.
class PartStyles {
 public:
  explicit PartStyles(const ComputedStyle& table_style) { held_.insert(&table_style); }

  // A child's style under `parent`, from the walk's info of it (handed out with that info when asked).
  std::shared_ptr<const ComputedStyle> of(NodeId child, const ComputedStyle& parent, WalkState& state,
                                          const WalkContext& context, style::ElementInfo* info_out = nullptr) {
    style::ElementInfo info = walk_element_info(context, state, child);
    const std::optional<std::string_view> inline_style = inline_style_of(*context.tree, child);
    std::shared_ptr<const ComputedStyle> style;
    if (!inline_style && !context.resolver->debug_logger && held_.contains(&parent)) {
      style = context.resolver->compute_style_shared(share_.cache, info, parent, std::nullopt, state.ancestors);
      held_.insert(style.get());
    } else {
      style = std::make_shared<const ComputedStyle>(
          context.resolver->compute_style(info, parent, inline_style, state.ancestors));
    }
    if (info_out) {
      info.apply_computed_container_style(*style);
      *info_out = std::move(info);
    }
    return style;
  }

  // What the dispatcher shares the children of `parent` through while it builds them: these styles, when
  // `parent` is one they hold.
  ChildStyleShare* share_for(const ComputedStyle& parent) {
    if (!held_.contains(&parent)) return nullptr;
    share_.parent = &parent;
    return &share_;
  }

 private:
  ChildStyleShare share_;  // its cache holds the shared styles
  std::unordered_set<const ComputedStyle*> held_;
};

// Cells built by the dispatcher under `parent` share the table's styles for as long as this lives.
class CellStyleScope {
 public:
  CellStyleScope(WalkState& state, PartStyles& styles, const ComputedStyle& parent)
      : state_(state), outer_(std::exchange(state.child_styles, styles.share_for(parent))) {}
  ~CellStyleScope() { state_.child_styles = outer_; }
  CellStyleScope(const CellStyleScope&) = delete;
  CellStyleScope& operator=(const CellStyleScope&) = delete;

 private:
  WalkState& state_;
  ChildStyleShare* outer_;
};

void apply_counters(const ComputedStyle& style, WalkState& state) {
  apply_counter_mutations(style.counter_reset, style, state.counters, static_cast<uint32_t>(state.ancestors.size()));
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
      flags.push_back(collapsed(style));
    } else if (style.display == DisplayMode::TableColumnGroup) {
      state.ancestors.push_back(std::move(info));
      bool any = false;
      for (NodeId col : tree.children(child)) {
        if (!tree.is_element(col)) continue;
        const std::shared_ptr<const ComputedStyle> col_style = styles.of(col, style, state, context);
        if (col_style->display != DisplayMode::TableColumn) continue;
        flags.push_back(collapsed(style) || collapsed(*col_style));
        any = true;
      }
      state.ancestors.pop_back();
      if (!any) flags.push_back(collapsed(style));
    }
  }
  return flags;
}

// The ::before or ::after of a row or row group, as the items of an anonymous cell or row; none when it shows
// nothing. The ancestors end above the element.
LayoutItems generated_items(const style::ElementInfo& info, const ComputedStyle& style, style::PseudoElement kind,
                            WalkState& state, const WalkContext& context) {
  if (!context.resolver->has_pseudo_element_rules || !context.resolver->may_generate_content(info)) return {};
  return pseudo_items_for(info, style, kind, state.counters, state, context,
                          static_cast<uint32_t>(state.ancestors.size() + 1));
}

std::optional<flowable::FlowableBox> row_from_node(NodeId row, const style::ElementInfo& row_info,
                                                   const ComputedStyle& row_style, PartStyles& styles,
                                                   WalkState& state, const WalkContext& context,
                                                   const std::vector<bool>& columns,
                                                   std::optional<uint32_t> table_id,
                                                   const std::shared_ptr<size_t>& table_width,
                                                   std::string_view cell_role, bool table_fits_content) {
  // The row's generated content: anonymous cells before and after its own.
  LayoutItems before = generated_items(row_info, row_style, style::PseudoElement::Before, state, context);
  LayoutItems after = generated_items(row_info, row_style, style::PseudoElement::After, state, context);
  const DomTree& tree = *context.tree;
  std::vector<CssRowCell> cells;
  // Children that are no cells stand in one anonymous cell when the row holds text of its own beside them
  // ("<span>Label:</span> value" is one cell) or when several stand together and one is a block (paragraphs
  // directly in the row are set one under the other in one cell); otherwise each element is a cell, whatever its
  // display. An absolute or fixed child is no cell and in none: it stands where it is between the cells, before
  // the anonymous cell of the run it stands in.
  std::vector<NodeId> loose;
  std::vector<CssRowCell> loose_cells;  // the run's elements, its positioned children among them
  size_t loose_in_flow = 0;             // loose_cells that are cells
  bool loose_block = false;
  const auto flush_loose = [&] {
    if (has_own_text(tree, loose, row_style.white_space) || (loose_block && loose_in_flow > 1)) {
      for (CssRowCell& cell : loose_cells) {
        if (cell.positioned) cells.push_back(std::move(cell));
      }
      cells.push_back(CssRowCell::of_nodes(std::exchange(loose, {})));
    } else {
      for (CssRowCell& cell : loose_cells) cells.push_back(std::move(cell));
    }
    loose.clear();
    loose_cells.clear();
    loose_in_flow = 0;
    loose_block = false;
  };
  // The cells see the row as their parent.
  state.ancestors.push_back(row_info);
  for (NodeId child : tree.children(row)) {
    if (!tree.is_element(child)) {
      if (tree.kind(child) == NodeKind::Text) loose.push_back(child);
      continue;
    }
    const std::shared_ptr<const ComputedStyle> style = styles.of(child, row_style, state, context);
    if (style->display == DisplayMode::None) continue;
    if (style->display == DisplayMode::TableCell && !out_of_flow(*style)) {
      flush_loose();
      cells.push_back(CssRowCell::element(child, *style));
      continue;
    }
    if (out_of_flow(*style)) {
      loose_cells.push_back(CssRowCell::positioned_element(child, *style));
      continue;
    }
    loose.push_back(child);
    loose_cells.push_back(CssRowCell::element(child, *style));
    ++loose_in_flow;
    loose_block = loose_block || !is_inline_level(style->display);
  }
  flush_loose();
  const CellStyleScope cell_styles(state, styles, row_style);
  std::optional<flowable::FlowableBox> out = table_row_flowable_from_cells(
      std::move(cells), row_style, state, context, columns, cell_role, table_id, std::move(before), std::move(after),
      table_width, /*anonymous_row=*/false, table_fits_content);
  state.ancestors.pop_back();
  return out;
}

}  // namespace

CssCellStyle CssCellStyle::of(const ComputedStyle& style) {
  CssCellStyle out;
  out.font_size = style.font_size;
  out.root_font_size = style.root_font_size;
  out.containing_block = style.position != style::PositionMode::Static || !style.transform.empty();
  out.visible = style.visibility == style::VisibilityMode::Visible;
  out.width = style.width;
  return out;
}

CssRowCell CssRowCell::element(NodeId node, const ComputedStyle& style) {
  CssRowCell out;
  out.node = node;
  out.style = CssCellStyle::of(style);
  out.anonymous = style.display != DisplayMode::TableCell;
  return out;
}

CssRowCell CssRowCell::of_nodes(std::vector<NodeId> nodes) {
  CssRowCell out;
  out.content = std::move(nodes);
  return out;
}

CssRowCell CssRowCell::of_items(LayoutItems items) {
  CssRowCell out;
  out.items = std::move(items);
  return out;
}

CssRowCell CssRowCell::positioned_element(NodeId node, const ComputedStyle& style) {
  CssRowCell out = element(node, style);
  out.positioned = true;
  return out;
}

namespace {

// A positioned child of a row with cells: an item of no width where it stands, its boxes placed from there (the end
// of the cells before it, the row's top) and drawn above the cells. Its content is read in the row's last cell: a
// row's structure holds its cells alone, as many as the table's other rows.
flowable::FlexItem positioned_item(std::vector<flowable::FlowableBox> flowables, const ComputedStyle& parent,
                                   std::string_view cell_role) {
  auto box = std::make_shared<const flowable::ContainerFlowable>(
      flowable::ContainerFlowable::new_pt(std::move(flowables), parent.font_size, parent.root_font_size));
  flowable::FlexItem item;
  item.flowable = std::make_shared<const flowable::TaggedGroupFlowable>(std::move(box), role_string(cell_role),
                                                                         flowable::Pagination{}, /*continues=*/true);
  item.basis = flowable::LengthSpec::Points(Pt{});
  item.grow = 0.0f;
  item.shrink = 0.0f;
  item.main_sizes.min = flowable::LengthSpec::Points(Pt{});
  item.drawn_last = true;
  return item;
}

}  // namespace

std::optional<flowable::FlowableBox> table_row_flowable_from_cells(std::vector<CssRowCell> cells,
                                                                   const ComputedStyle& parent_style, WalkState& state,
                                                                   const WalkContext& context,
                                                                   const std::vector<bool>& collapsed_columns,
                                                                   std::string_view cell_role,
                                                                   std::optional<uint32_t> table_id,
                                                                   LayoutItems before, LayoutItems after,
                                                                   std::shared_ptr<size_t> table_width,
                                                                   bool anonymous_row, bool table_fits_content) {
  // Generated content stands in anonymous cells before and after the row's own.
  if (!before.empty()) cells.insert(cells.begin(), CssRowCell::of_items(std::move(before)));
  if (!after.empty()) cells.push_back(CssRowCell::of_items(std::move(after)));
  // The row's columns: its cells, without the positioned children among them.
  const size_t n = static_cast<size_t>(
      std::count_if(cells.begin(), cells.end(), [](const CssRowCell& cell) { return !cell.positioned; }));
  bool any_collapsed = false;
  for (size_t i = 0; i < n && i < collapsed_columns.size(); ++i) any_collapsed = any_collapsed || collapsed_columns[i];
  size_t last_kept = n;  // the last cell drawn: its structure element spans the columns the row lacks
  for (size_t i = n; i > 0 && last_kept == n; --i) {
    if (i - 1 >= collapsed_columns.size() || !collapsed_columns[i - 1]) last_kept = i - 1;
  }
  if (n > 0 && table_width) *table_width = std::max(*table_width, n);

  // A positioned child's boxes, built in its turn: counters run in document order.
  const auto positioned_flowables = [&](const CssRowCell& cell) {
    return layout_children_to_flowables(node_to_flowables(cell.node, parent_style, state, context), std::nullopt);
  };
  // A row without a cell drawn keeps its positioned children, each in a row and cell of the structure of its own
  // that takes no room.
  if (last_kept == n) {
    std::vector<flowable::FlowableBox> boxes;
    for (const CssRowCell& cell : cells) {
      if (!cell.positioned) continue;
      for (auto& f : positioned_flowables(cell)) {
        boxes.push_back(positioned_cell(std::move(f), parent_style, table_id, table_width));
      }
    }
    if (boxes.empty()) return std::nullopt;
    if (boxes.size() == 1) return std::move(boxes.front());
    return std::make_unique<flowable::ContainerFlowable>(
        flowable::ContainerFlowable::new_pt(std::move(boxes), parent_style.font_size, parent_style.root_font_size));
  }

  // The row's number in its table names its structure element and its cells' on every page a break cuts it over.
  std::optional<uint32_t> row_index;
  if (table_id) row_index = state.css_table_rows[*table_id]++;

  std::vector<flowable::FlexItem> items;
  items.reserve(cells.size());
  size_t column = 0;
  for (CssRowCell& cell : cells) {
    if (cell.positioned) {
      std::vector<flowable::FlowableBox> flowables = positioned_flowables(cell);
      if (!flowables.empty()) items.push_back(positioned_item(std::move(flowables), parent_style, cell_role));
      continue;
    }
    const size_t i = column++;
    if (i < collapsed_columns.size() && collapsed_columns[i]) continue;
    // An anonymous cell takes the row's style; a cell element is built again by the dispatcher, which applies
    // its counters once. Cells are built in document order, so counters run as they stand.
    const bool generated = cell.node == kNoNode;
    const CssCellStyle cell_style = generated ? CssCellStyle::of(parent_style) : cell.style;
    std::optional<AnonymousCellScope> anonymous;
    if (cell.anonymous) anonymous.emplace(state);
    std::vector<flowable::FlowableBox> flowables = layout_children_to_flowables(
        !generated             ? node_to_flowables(cell.node, parent_style, state, context)
        : cell.content.empty() ? std::move(cell.items)
                               : anonymous_cell_items(cell.content, parent_style, state, context),
        std::nullopt);
    anonymous.reset();
    // The cell's own box takes the cell's tag; content without a box of its own to tag gets one.
    auto* own_box = flowables.size() == 1 && !generated
                        ? dynamic_cast<flowable::ContainerFlowable*>(flowables.front().get())
                        : nullptr;
    if (own_box && own_box->tag_role) own_box = nullptr;
    if (!own_box && !generated && flowables.size() == 1) lighten_named_box(flowables.front());
    std::shared_ptr<const flowable::TablePartTag> part;
    if (table_id && i <= UINT16_MAX) {
      part = std::make_shared<const flowable::TablePartTag>(flowable::TablePartTag{
          *table_id, static_cast<uint16_t>(i), cell_role == "TH" ? std::optional<std::string>("col") : std::nullopt,
          i == last_kept ? table_width : nullptr, row_index});
    }
    const bool containing_block = !generated && cell_style.containing_block;
    flowable::FlexItem item;
    if (!own_box && flowables.size() == 1 && !flowables.front()->out_of_flow() && !containing_block) {
      // A box made only to carry the tag around one child adds nothing else: the group is that box, without
      // building it first.
      item.flowable = std::make_shared<const flowable::TaggedGroupFlowable>(
          std::shared_ptr<const flowable::Flowable>(std::move(flowables.front())), role_string(cell_role),
          flowable::Pagination{}, false, std::nullopt, std::move(part));
    } else {
      flowable::ContainerFlowable box =
          own_box ? std::move(*own_box)
                  : flowable::ContainerFlowable::new_pt(std::move(flowables), cell_style.font_size,
                                                        cell_style.root_font_size);
      if (!own_box) {
        box.containing_block = containing_block;
        box.visible = cell_style.visible;
      }
      box.tag_role = role_string(cell_role);
      box.table_part = std::move(part);
      item.flowable = light_box(std::move(box));
    }
    if (!generated && cell_style.width.kind() != flowable::LengthKind::Auto) {
      item.basis = cell_style.width;
      item.grow = 0.0f;
    } else {
      item.basis = flowable::LengthSpec::Percent(1.0f / static_cast<float>(n));
      item.grow = any_collapsed ? 0.0f : 1.0f;
    }
    // A cell keeps its share of the row: it neither shrinks nor widens for its content.
    item.shrink = 0.0f;
    item.main_sizes.min = flowable::LengthSpec::Points(Pt{});
    items.push_back(std::move(item));
  }

  // Positioned children after the row's last cell stand at the row's end. In a table fitted to its content, whose
  // cells here share the whole line, a browser's narrower table ends where the last cell's content ends: they stand
  // there, rather than at the line's end, where a box would run off the sheet.
  if (table_fits_content) {
    const auto cells_share_row = std::any_of(items.begin(), items.end(), [](const auto& item) {
      return !item.drawn_last && item.grow > 0.0f;
    });
    for (auto it = items.rbegin(); cells_share_row && it != items.rend() && it->drawn_last; ++it) {
      it->after_last_content = true;
    }
  }

  auto flex = std::make_unique<flowable::FlexFlowable>();
  flex->items = flowable::FlexItemList(std::move(items));
  flex->direction = flowable::FlexDirectionMode::Row;
  flex->wrap_mode = flowable::FlexWrapMode::NoWrap;
  flex->align_items = flowable::AlignItems::Stretch;
  flex->justify_content = flowable::AlignContentMode::FlexStart;
  flex->align_content = flowable::AlignContentMode::FlexStart;
  flex->gap = parent_style.gap;
  flex->font_size = parent_style.font_size;
  flex->root_font_size = parent_style.root_font_size;

  LayoutItems row_items;
  row_items.push_back(block_item(std::move(flex)));
  std::optional<style::ComputedStyle> own_style;
  if (anonymous_row) {
    own_style = style::ComputedStyle::inherit_from(parent_style);
    own_style->display = DisplayMode::TableRow;
  } else if (!parent_style.height.is_unset()) {
    // A row's height is a minimum; a percentage is one of the table's height, auto when that is not known.
    own_style = parent_style;
    resolve_percent_heights(*own_style, state.containing_height);
    if (own_style->height.depends_on_reference()) own_style->height = flowable::LengthSpec::Auto();
    height_as_minimum(*own_style);
  }
  std::optional<flowable::ContainerFlowable> box = container_flowable_with_role(
      std::move(row_items), own_style ? *own_style : parent_style, "TR", context.bundle.get());
  if (!box) return std::nullopt;
  if (table_id) {
    box->table_part = std::make_shared<const flowable::TablePartTag>(
        flowable::TablePartTag{*table_id, std::nullopt, std::nullopt, nullptr, row_index});
  }
  flowable::FlowableBox row = flowable::group_if_plain(std::move(*box));
  return anonymous_row ? std::move(row) : shifted_by_offsets(std::move(row), parent_style);
}

LayoutItems table_container_flowables(NodeId element, const ComputedStyle& style, WalkState& state,
                                      const WalkContext& context) {
  const DomTree& tree = *context.tree;
  PartStyles styles(style);
  const std::vector<bool> columns = collapsed_column_flags(element, style, styles, state, context);
  // The id by which data cells name the header cells of their column.
  const uint32_t table_id = state.table_ids ? state.table_ids->next() : flowable::process_table_id_counter().next();
  // The widest row's cell count, which every row's last cell spans up to in the structure.
  const auto table_width = std::make_shared<size_t>(0);
  // A table without a width is as wide as the line here, where a browser fits it to its content.
  const bool fits_content = style.width.kind() == flowable::LengthKind::Auto;

  // What stands in the body outside a row group (a row, an anonymous row, other content) is tagged into the
  // table's body element: a table's structure holds row groups only.
  const auto in_body = [table_id](flowable::FlowableBox flowable) {
    return tagged(std::move(flowable), "TBody", table_id);
  };

  std::vector<flowable::FlowableBox> top, headers, body, footers, bottom;
  std::vector<CssRowCell> pending;
  auto flush_pending = [&] {
    if (pending.empty()) return;
    const CellStyleScope cell_styles(state, styles, style);
    if (auto row = table_row_flowable_from_cells(std::move(pending), style, state, context, columns, "TD", table_id,
                                                 {}, {}, table_width, /*anonymous_row=*/true, fits_content)) {
      body.push_back(in_body(std::move(*row)));
    }
    pending.clear();
  };

  // Content that is no table part (text, inline elements, blocks) stands in an anonymous cell, each run of text
  // and inline elements in it one paragraph as in any block: "<dt style='display:table'><span>f</span>(<em>a</em>,
  // <em>b</em>)</dt>" is one line "f(a, b)". Beside cells, the anonymous cell joins their row; alone, each of its
  // boxes stands in a row and cell of its own, as each child of a one-column table would.
  std::vector<NodeId> loose;
  // Absolute or fixed children standing in a run of such content: placed before its anonymous cell.
  std::vector<std::pair<NodeId, std::shared_ptr<const ComputedStyle>>> loose_positioned;
  // Where a positioned child stands outside any cell: among the cells of an anonymous row, or between rows.
  const auto place_positioned = [&](NodeId child, const ComputedStyle& child_style) {
    if (!pending.empty()) {
      pending.push_back(CssRowCell::positioned_element(child, child_style));
      return;
    }
    for (auto& f : layout_children_to_flowables(node_to_flowables(child, style, state, context), std::nullopt)) {
      body.push_back(in_body(positioned_cell(std::move(f), style, table_id, table_width)));
    }
  };
  auto flush_loose = [&](bool beside_cells) {
    if (!holds_content(tree, loose, style.white_space)) {
      for (const auto& [node, node_style] : loose_positioned) place_positioned(node, *node_style);
      loose_positioned.clear();
      loose.clear();
      return;
    }
    if (beside_cells || !pending.empty()) {
      for (const auto& [node, node_style] : loose_positioned) {
        pending.push_back(CssRowCell::positioned_element(node, *node_style));
      }
      loose_positioned.clear();
      pending.push_back(CssRowCell::of_nodes(std::exchange(loose, {})));
      return;
    }
    for (const auto& [node, node_style] : loose_positioned) place_positioned(node, *node_style);
    loose_positioned.clear();
    LayoutItems items = anonymous_cell_items(loose, style, state, context);
    loose.clear();
    for (auto& f : layout_children_to_flowables(std::move(items), std::nullopt)) {
      // The cell spans every column in the structure, as a short row's last cell does: a reader walking the
      // grid finds every row as wide as the others.
      const flowable::Pagination pagination = f->pagination();
      auto cell = std::make_unique<flowable::TaggedGroupFlowable>(
          std::shared_ptr<const flowable::Flowable>(std::move(f)), role_string("TD"), pagination, false,
          std::nullopt, std::make_shared<const flowable::TablePartTag>(
                            flowable::TablePartTag{table_id, uint16_t{0}, std::nullopt, table_width, std::nullopt}));
      body.push_back(in_body(tagged(std::move(cell), "TR")));
    }
  };

  for (NodeId child : tree.children(element)) {
    if (!tree.is_element(child)) {
      if (tree.kind(child) == NodeKind::Text) loose.push_back(child);
      continue;
    }
    style::ElementInfo child_info;
    const std::shared_ptr<const ComputedStyle> child_held = styles.of(child, style, state, context, &child_info);
    const ComputedStyle& child_style = *child_held;
    const DisplayMode display = child_style.display;
    if (display == DisplayMode::None) continue;
    if (out_of_flow(child_style)) {
      // Placed by its offsets from where it stands, it takes no cell and parts no run of content (a chart's axis
      // labels beside its bars leave the bars their whole row).
      if (holds_content(tree, loose, style.white_space)) {
        loose_positioned.emplace_back(child, child_held);
      } else {
        place_positioned(child, child_style);
      }
      continue;
    }
    if (display == DisplayMode::TableCell) {
      flush_loose(true);
      // Its counters are applied when the dispatcher builds it.
      pending.push_back(CssRowCell::element(child, child_style));
      continue;
    }
    if (!is_table_part(display)) {
      // Its counters are applied when the dispatcher builds it.
      loose.push_back(child);
      continue;
    }
    flush_loose(false);
    apply_counters(child_style, state);
    flush_pending();
    switch (display) {
      case DisplayMode::TableColumnGroup:
      case DisplayMode::TableColumn:
        break;
      case DisplayMode::TableRowGroup:
      case DisplayMode::TableHeaderGroup:
      case DisplayMode::TableFooterGroup: {
        LayoutItems rows;
        const std::string_view cell_role = display == DisplayMode::TableHeaderGroup ? "TH" : "TD";
        // The group's generated content: anonymous rows before its first row and after its last.
        const auto generated_row = [&](style::PseudoElement kind) {
          if (collapsed(child_style)) return;
          LayoutItems items = generated_items(child_info, child_style, kind, state, context);
          if (items.empty()) return;
          if (auto f = table_row_flowable_from_cells({}, child_style, state, context, columns, cell_role, table_id,
                                                     std::move(items), {}, table_width, /*anonymous_row=*/true)) {
            rows.push_back(block_item(std::move(*f)));
          }
        };
        generated_row(style::PseudoElement::Before);
        // The rows see the group as their parent.
        state.ancestors.push_back(child_info);
        // Cells standing in the group itself, between its rows, and other elements there (each in a cell of its
        // own, as in a row): one anonymous row holds each run of them.
        std::vector<CssRowCell> group_cells;
        const auto flush_group_cells = [&] {
          if (group_cells.empty() || collapsed(child_style)) {
            group_cells.clear();
            return;
          }
          const CellStyleScope cell_styles(state, styles, child_style);
          if (auto f = table_row_flowable_from_cells(std::move(group_cells), child_style, state, context, columns,
                                                     cell_role, table_id, {}, {}, table_width,
                                                     /*anonymous_row=*/true, fits_content)) {
            rows.push_back(block_item(std::move(*f)));
          }
          group_cells.clear();
        };
        for (NodeId row : tree.children(child)) {
          if (!tree.is_element(row)) continue;
          style::ElementInfo row_info;
          const std::shared_ptr<const ComputedStyle> row_held = styles.of(row, child_style, state, context, &row_info);
          const ComputedStyle& row_style = *row_held;
          if (row_style.display == DisplayMode::None) continue;
          if (out_of_flow(row_style)) {
            // Among cells, it stands between them; between rows, in a row of the structure of its own.
            if (!group_cells.empty()) {
              group_cells.push_back(CssRowCell::positioned_element(row, row_style));
            } else if (!collapsed(child_style)) {
              for (auto& f : layout_children_to_flowables(node_to_flowables(row, child_style, state, context),
                                                          std::nullopt)) {
                rows.push_back(block_item(positioned_cell(std::move(f), child_style, table_id, table_width)));
              }
            }
            continue;
          }
          if (row_style.display == DisplayMode::TableCell || !is_table_part(row_style.display)) {
            group_cells.push_back(CssRowCell::element(row, row_style));
            continue;
          }
          if (row_style.display != DisplayMode::TableRow) continue;
          flush_group_cells();
          apply_counters(row_style, state);
          if (collapsed(child_style) || collapsed(row_style)) continue;
          if (auto f = row_from_node(row, row_info, row_style, styles, state, context, columns, table_id, table_width,
                                     cell_role, fits_content)) {
            rows.push_back(block_item(std::move(*f)));
          }
        }
        flush_group_cells();
        state.ancestors.pop_back();
        generated_row(style::PseudoElement::After);
        if (rows.empty()) break;
        const std::string_view role = display == DisplayMode::TableHeaderGroup   ? "THead"
                                      : display == DisplayMode::TableFooterGroup ? "TFoot"
                                                                                 : "TBody";
        std::optional<style::ComputedStyle> grown;
        if (!child_style.height.is_unset()) {
          grown = child_style;
          height_as_minimum(*grown);
        }
        std::optional<flowable::ContainerFlowable> box =
            container_flowable_with_role(std::move(rows), grown ? *grown : child_style, role, context.bundle.get());
        if (!box) break;
        box->table_part = table_part(table_id);
        (display == DisplayMode::TableHeaderGroup   ? headers
         : display == DisplayMode::TableFooterGroup ? footers
                                                    : body)
            .push_back(shifted_by_offsets(std::make_unique<flowable::ContainerFlowable>(std::move(*box)), child_style));
        break;
      }
      case DisplayMode::TableRow:
        if (collapsed(child_style)) break;
        if (auto f = row_from_node(child, child_info, child_style, styles, state, context, columns, table_id,
                                   table_width, "TD", fits_content)) {
          body.push_back(in_body(std::move(*f)));
        }
        break;
      case DisplayMode::TableCaption:
        if (auto f = caption_box(child, child_style, state, context)) {
          tag_caption_of_table(**f, table_id);
          (child_style.caption_side == style::CaptionSideMode::Bottom ? bottom : top).push_back(std::move(*f));
        }
        break;
      default:
        break;
    }
  }
  flush_loose(false);
  flush_pending();

  LayoutItems top_items, table_items, bottom_items;
  for (auto& f : top) top_items.push_back(block_item(std::move(f)));
  for (auto* list : {&headers, &body, &footers}) {
    for (auto& f : *list) table_items.push_back(block_item(std::move(f)));
  }
  for (auto& f : bottom) bottom_items.push_back(block_item(std::move(f)));
  LayoutItems out;
  if (std::optional<flowable::ContainerFlowable> box =
          table_box_with_captions(std::move(top_items), std::move(table_items), std::move(bottom_items), style,
                                  "Table", context.bundle.get())) {
    LayoutItem item;
    item.grow = style.flex_grow;
    item.shrink = style.flex_shrink;
    item.basis = given_length(style.flex_basis);
    box->table_part = table_part(table_id);
    item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
    out.push_back(std::move(item));
  }
  if (style.display == DisplayMode::InlineTable) {
    for (LayoutItem& item : out) {
      item.kind = ItemKind::Inline;
      item.vertical_align = vertical_align_from_style(style.vertical_align);
    }
  }
  return out;
}

}  // namespace vellumdex::html

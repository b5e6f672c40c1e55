/*
 * Sorts a table's children by style and builds the boxes that carry their structure roles. The row
 * builder uses the style tests to decide whether a child becomes a cell, joins an anonymous one or
 * is placed by its offsets. It then tags what it built through the role, light box and part tag
 * helpers. The boxes change owner at each step, moved in and handed back wrapped, while role texts
 * and the table's column count are shared by pointer.
 */
#include "html/css_table_parts.h"

#include <utility>
#include <vector>

#include "html/child_in_line.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

bool is_collapsed(const ComputedStyle& style) { return style.visibility == style::VisibilityMode::Collapse; }

bool is_out_of_flow(const ComputedStyle& style) {
  return style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed;
}

bool stands_apart_from_content(const ComputedStyle& style) {
  // Only the kind is tested, so an offset of zero counts as given.
  const auto set = [](const flowable::LengthSpec& l) { return l.kind() != flowable::LengthKind::Auto; };
  return style.position == style::PositionMode::Fixed ||
         (is_inline_level(style.display) &&
          (set(style.inset_left) || set(style.inset_right) || set(style.inset_top) || set(style.inset_bottom)));
}

bool is_table_part(DisplayMode d) {
  return d == DisplayMode::TableRowGroup || d == DisplayMode::TableHeaderGroup ||
         d == DisplayMode::TableFooterGroup || d == DisplayMode::TableRow || d == DisplayMode::TableColumnGroup ||
         d == DisplayMode::TableColumn || d == DisplayMode::TableCaption;
}

LayoutItem block_item_of(flowable::FlowableBox flowable) {
  LayoutItem item;
  item.flowable = std::move(flowable);
  return item;
}

std::shared_ptr<const std::string> role_string(std::string_view role) {
  // Built once, on the first call, and only read afterwards, so later calls share these strings
  // without a lock.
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
  // A role outside the list gets a new string on each call, so it works but is not shared.
  return std::make_shared<const std::string>(role);
}

std::shared_ptr<const flowable::Flowable> light_box(flowable::ContainerFlowable box) {
  return std::shared_ptr<const flowable::Flowable>(flowable::group_if_plain(std::move(box)));
}

void lighten_named_box(flowable::FlowableBox& flowable) {
  auto* meta = dynamic_cast<flowable::MetaFlowable*>(flowable.get());
  if (meta == nullptr) return;
  auto* inner = dynamic_cast<flowable::ContainerFlowable*>(meta->inner.get());
  // A box that already has a role keeps its form, so its tag stays on it.
  if (inner == nullptr || inner->tag_role) return;
  // The new box is complete before the assignment destroys the old one, which `inner` points into;
  // `inner` must not be used after this.
  meta->inner = flowable::group_if_plain(std::move(*inner));
}

flowable::FlowableBox tagged(flowable::FlowableBox flowable, std::string_view role,
                             std::optional<uint32_t> table_id) {
  // Read before the move below: arguments have no fixed evaluation order, and the pointer may
  // already be empty by then.
  const flowable::Pagination pagination = flowable->pagination();
  return std::make_unique<flowable::TaggedGroupFlowable>(std::shared_ptr<const flowable::Flowable>(std::move(flowable)),
                                                         role_string(role), pagination, false, table_id);
}

std::shared_ptr<const flowable::TablePartTag> table_part(uint32_t table_id) {
  return std::make_shared<const flowable::TablePartTag>(
      flowable::TablePartTag{table_id, std::nullopt, std::nullopt, nullptr, std::nullopt});
}

flowable::FlowableBox positioned_cell(flowable::FlowableBox f, const ComputedStyle& parent,
                                      std::optional<uint32_t> table_id, const std::shared_ptr<size_t>& table_width) {
  std::vector<flowable::FlowableBox> one;
  one.push_back(std::move(f));
  auto box = std::make_unique<flowable::ContainerFlowable>(
      flowable::ContainerFlowable::new_pt(std::move(one), parent.font_size, parent.root_font_size));
  box->tag_role = role_string("TD");
  if (table_id) {
    // Column 0 with the shared count, not a copy: rows of 2 and then 4 cells raise it to 4, and
    // this tag sees that even if built between them.
    box->table_part = std::make_shared<const flowable::TablePartTag>(
        flowable::TablePartTag{*table_id, uint16_t{0}, std::nullopt, table_width, std::nullopt});
  }
  return tagged(std::move(box), "TR");
}

}  // namespace vellumdex::html

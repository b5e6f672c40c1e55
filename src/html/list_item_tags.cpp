/*
 * Wraps content in two nested groups, a body inside an item, so that what stands in a list is
 * tagged as list items. Block items are wrapped one by one, while inline items are first gathered
 * into lines and each line is wrapped. The same wrapping makes either a continuation of the item
 * before or an item of its own, as one flag tells.
 */
#include "html/list_item_tags.h"

#include <algorithm>
#include <string>

#include "html/generated_content.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"

namespace vellumdex::html {

namespace {

const std::shared_ptr<const std::string>& item_role() {
  static const std::shared_ptr<const std::string> role = std::make_shared<const std::string>("LI");
  return role;
}

const std::shared_ptr<const std::string>& body_role() {
  static const std::shared_ptr<const std::string> role = std::make_shared<const std::string>("LBody");
  return role;
}

std::unique_ptr<flowable::TaggedGroupFlowable> item_around(std::shared_ptr<const flowable::Flowable> content,
                                                           bool continues) {
  // Copied out before the content is moved away; both groups carry it, so the wrapping keeps the
  // content's page break settings.
  const flowable::Pagination pagination = content->pagination();
  auto body = std::make_shared<const flowable::TaggedGroupFlowable>(std::move(content), body_role(), pagination,
                                                                    continues);
  return std::make_unique<flowable::TaggedGroupFlowable>(std::move(body), item_role(), pagination, continues);
}

// An li may arrive as a light group or as a full container, so both are looked at. The role is
// compared by its text, as boxes built elsewhere hold their own string.
bool is_list_item_box(const flowable::Flowable& flowable) {
  if (const auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&flowable)) {
    return group->tag_role() && *group->tag_role() == "LI";
  }
  if (const auto* box = dynamic_cast<const flowable::ContainerFlowable*>(&flowable)) {
    return box->tag_role && *box->tag_role == "LI";
  }
  return false;
}

}  // namespace

LayoutItem tagged_into_item_before(LayoutItem item) {
  if (item.kind != ItemKind::Block || !item.flowable || item.flowable->out_of_flow()) return item;
  item.flowable = item_around(std::shared_ptr<const flowable::Flowable>(std::move(item.flowable)), true);
  return item;
}

LayoutItems tagged_into_items_before(LayoutItems items, const style::ComputedStyle& list_style) {
  LayoutItems out;
  out.reserve(items.size());
  LayoutItems run;
  // Turns the gathered inline items into lines and appends them. It must run before a block item
  // is appended, or the order would change: image, image, paragraph gives the images' lines, then
  // the paragraph.
  const auto flush_run = [&] {
    if (run.empty()) return;
    for (flowable::FlowableBox& line :
         layout_children_to_flowables(std::move(run), std::nullopt, line_align_share(list_style))) {
      LayoutItem item;
      item.flowable = std::move(line);
      out.push_back(tagged_into_item_before(std::move(item)));
    }
    // The items were moved out above; clearing leaves the run empty for the next inline items.
    run.clear();
  };
  for (LayoutItem& item : items) {
    if (item.kind == ItemKind::Inline) {
      run.push_back(std::move(item));
      continue;
    }
    flush_run();
    out.push_back(tagged_into_item_before(std::move(item)));
  }
  // Inline items at the end have no block item after them to flush them.
  flush_run();
  return out;
}

LayoutItems list_pseudo_items(const LayoutItems& pseudo, const style::ComputedStyle& list_style) {
  if (pseudo.empty()) return {};
  return tagged_into_items_before(inject_pseudo_items(pseudo, {}, {}), list_style);
}

bool holds_list_item(const LayoutItems& items) {
  return std::any_of(items.begin(), items.end(),
                     [](const LayoutItem& item) { return item.flowable && is_list_item_box(*item.flowable); });
}

// Null and out-of-flow flowables come back unwrapped.
std::shared_ptr<const flowable::Flowable> as_list_item(std::shared_ptr<const flowable::Flowable> flowable) {
  if (!flowable || flowable->out_of_flow()) return flowable;
  return item_around(std::move(flowable), false);
}

}  // namespace vellumdex::html

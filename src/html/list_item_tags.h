#pragma once
// The structure a list holds is list items only: content that stands in a list beside its items (text between
// them, the list's own ::before and ::after, flex or grid items that are not list items) is tagged into items.
#include <memory>

#include "html/story_items.h"
#include "layout/flowable.h"
#include "style/computed_style.h"

namespace vellumdex::html {

// The item tagged into the body of the list item closed just before it (a new item where there is none). The
// groups add nothing to the layout, so the content stays where it is on the page. Inline and out-of-flow items
// are returned as they are.
LayoutItem tagged_into_item_before(LayoutItem item);

// Items standing in a list beside its items, each tagged into the item before it; a run of inline items (an
// image between items, say) first becomes the lines the list's box would make of it.
LayoutItems tagged_into_items_before(LayoutItems items, const style::ComputedStyle& list_style);

// The list's ::before or ::after items (copied), tagged so.
LayoutItems list_pseudo_items(const LayoutItems& pseudo, const style::ComputedStyle& list_style);

// Whether the items hold a list item's box (an li built as one, inline or block).
bool holds_list_item(const LayoutItems& items);

// The flowable as a list item of its own: an item holding it as its body.
std::shared_ptr<const flowable::Flowable> as_list_item(std::shared_ptr<const flowable::Flowable> flowable);

}  // namespace vellumdex::html

#pragma once
// Lists: the items of a ul, ol or menu (marker and body side by side, tagged Lbl / LBody inside an LI box) and the
// list-item assembly of an element of display list-item met anywhere else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/generated_content.h"
#include "html/story_items.h"

namespace vellumdex::html {

// What a list item shows before its body.
struct ListMarker {
  enum class Kind : uint8_t { None, Text, Image };
  Kind kind = Kind::None;
  std::string text;
  flowable::FlowableBox image;
};

// The first number of an ol: its start attribute ("+7", " 12 "), 1 when absent, unreadable, negative, too large
// or 0.
uint64_t list_start_ordinal(std::optional<std::string_view> start_attribute);

// The ::marker content when some rule targets the item's ::marker: its text (none when it gives no content,
// which removes the marker). Nullopt (outer) when no rule makes a ::marker style.
std::optional<std::optional<std::string>> marker_prefix_from_pseudo(const style::ElementInfo& item,
                                                                    const style::ComputedStyle& item_style,
                                                                    const std::vector<style::ElementInfo>& ancestors,
                                                                    const CounterState& counters,
                                                                    const WalkContext& context);

// The list-style-image marker: a square of the font size (at least 1 pt), role Lbl; null without an image.
flowable::FlowableBox list_marker_image_flowable(const style::ComputedStyle& style, const WalkContext& context);

// The children of a ul, ol or menu: one LI box per list item, also for the li inside wrapper elements (whose own
// boxes are left out); the other children in order, as anonymous blocks between the items.
LayoutItems list_flowables(NodeId list, const style::ComputedStyle& list_style, WalkState& state,
                           const WalkContext& context);

// An element of display list-item or inline-list-item outside ul and ol, after the dispatcher has applied its
// counters and pushed its info: the marker numbered by the list-item counter, the body of its children (and
// pseudo-element items), wrapped in an LI box.
LayoutItems list_item_element_items(NodeId element, const style::ElementInfo& info,
                                    const style::ComputedStyle& style, const PseudoParts& pseudo, WalkState& state,
                                    const WalkContext& context);

}  // namespace vellumdex::html

#pragma once
// Block boxes: an element's layout items and computed style become one ContainerFlowable carrying the whole box
// model and paint of the element, or nothing when the element is empty and paints nothing.
#include <optional>
#include <string_view>

#include "html/story_items.h"
#include "layout/boxes/container_flowable.h"

namespace vellumdex::html {

// The box, or none for an empty element that neither paints, sizes, takes height nor breaks (margins and
// horizontal padding alone do not make a box). Background image sources are resolved against the bundle as image sources are, so that
// painting reads only data URIs and paths.
std::optional<flowable::ContainerFlowable> container_flowable_with_role(LayoutItems children,
                                                                        const style::ComputedStyle& style,
                                                                        std::optional<std::string_view> role,
                                                                        const assets::AssetBundle* bundle = nullptr);

// The same as a list of zero or one block item carrying the style's provisional flex values.
LayoutItems container_flowables_with_role(LayoutItems children, const style::ComputedStyle& style,
                                          std::optional<std::string_view> role,
                                          const assets::AssetBundle* bundle = nullptr);

// The box neither filters, clips, paints, draws a border or outline nor has a width or height of its own (its
// width aside when `besides_width`): empty, it would show nothing.
bool paints_or_sizes_nothing(const style::ComputedStyle& style, bool besides_width = false);

// The box neither paints, sizes, spaces, moves, clips nor breaks anything: its content laid out without it looks
// the same, bar where lines may wrap.
bool box_adds_nothing(const style::ComputedStyle& style);

// The box paints a background, border or shadow, or has padding: what an inline or replaced element shows of
// its own box.
bool box_paints_or_pads(const style::ComputedStyle& style);

// A border width that draws nothing: unset, or a length that is not above zero.
bool length_is_zero_width(const flowable::LengthSpec& length);

}  // namespace vellumdex::html

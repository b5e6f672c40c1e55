#pragma once
// Replaced elements of the story: an inline svg element, an img element, an iframe, and an object or embed showing
// a picture, each one block item holding a vector SVG flowable or an image flowable (a PNG data URI when an SVG
// must be rasterized), role "Figure".
#include "html/story_items.h"

namespace vellumdex::html {

// `containing_height`: the definite height that percentages of the element's heights refer to, when there is one.
// `icon_name`: the name of the link the picture draws (icon_link_names.h), which a picture without a name of its
// own takes as its alternate text, a decorative one included.
LayoutItems inline_svg_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                             std::optional<Pt> containing_height, std::optional<std::string> icon_name = std::nullopt);

LayoutItems image_element_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                                std::optional<Pt> containing_height,
                                std::optional<std::string> icon_name = std::nullopt);

// An iframe: never its content (HTML reads it as raw text, the fallback of browsers without frames). It keeps the
// room its width and height give (300 x 150 CSS pixels when neither its attributes nor its style say), and where
// its source names a picture an img would draw (SVG, PNG, JPEG), that picture is drawn in it at its own size from
// its top left, as a browser shows the file on its own. A picture that cannot be drawn (a missing file, markup that
// does not parse) is noted as an img's is, in a frame's words.
LayoutItems iframe_element_items(NodeId element, const style::ComputedStyle& style, const WalkContext& context,
                                 std::optional<Pt> containing_height);

// An object (its data) or embed (its src) naming a picture an img would draw (SVG, PNG, JPEG): drawn as an img of
// that source, sized as one; an object's fallback content, then never drawn, names it where no aria-label or title
// does. None when it names nothing an img would draw: an object then shows its fallback content (its children); a
// source that names a picture the engine cannot draw is said as an img's is. `icon_name` (the name of the link the
// picture draws) is taken only when a picture is drawn, so that a picture in the fallback content can take it.
std::optional<LayoutItems> embedded_picture_items(NodeId element, const style::ComputedStyle& style,
                                                  const WalkContext& context, std::optional<Pt> containing_height,
                                                  std::optional<std::string>& icon_name);
// Whether an object or embed shows a picture (embedded_picture_items gives one); its source is read once per render.
bool embeds_picture(const WalkContext& context, NodeId element);

// An image that carries no meaning: alt="" (or blank), a first role token of presentation or none, or
// aria-hidden="true". It is drawn as decoration, not as a Figure.
bool decorative_image(const DomTree& tree, NodeId node);

// An object position of the style as the image flowable reads it.
flowable::BackgroundPositionSpec object_position_spec(const style::ObjectPosition& position);

}  // namespace vellumdex::html

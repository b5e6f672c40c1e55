#pragma once
// What an SVG document says about its own size: the width, height and viewBox attributes of its root element, as
// written. An image that draws the document takes its size from them.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::svg {

struct SvgRootSize {
  std::optional<std::string> width;
  std::optional<std::string> height;
  std::optional<std::string> view_box;
  bool operator==(const SvgRootSize&) const = default;
};

// The attributes of the first svg element; none when the markup does not parse or holds no svg element.
std::optional<SvgRootSize> svg_root_size(std::string_view svg);

// The markup with a viewBox of 0 0 width height (user units) added to the first svg element, so that a drawing
// sized only by its width and height scales to whatever box shows it; none when the markup does not parse or
// holds no svg element.
std::optional<std::string> with_root_view_box(std::string_view svg, float width, float height);

}  // namespace vellumdex::svg

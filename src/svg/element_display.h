#pragma once
// Which elements of an SVG document are shown (internal to the SVG area's .cpp files): an element whose display
// is none is left out with everything below it, as the compiler leaves it out, so content only the raster fallback
// draws counts only where the drawing shows it.
#include <pugixml.hpp>

#include <cstdint>
#include <vector>

#include "svg/style_rules.h"

namespace vellumdex::svg {

// Reads an element's own display as the compiler's cascade does: its display attribute, the matching rules
// (normal, then important), then its style attribute. Only rules whose text names display are kept.
class DisplayReader {
 public:
  explicit DisplayReader(const std::vector<SvgCssRule>& rules);
  bool none(const pugi::xml_node& element) const;

 private:
  std::vector<SvgCssRule> display_rules_;
};

// The raster-only kinds (raster_only_content.h) of the elements under `top` (itself included) that the drawing
// shows. An element inside one whose display is none counts only where a use element names it or an element
// around it (a use draws its target wherever the target stands); masks, filters, markers and patterns count
// wherever they are defined, as they are drawn where they are referenced.
uint32_t shown_raster_only_content(const pugi::xml_node& top, const DisplayReader& display);

}  // namespace vellumdex::svg

#pragma once
// Gradient definitions collected from a whole SVG document, with stops inherited through href references.
#include <vector>

#include "svg/compiled_item.h"
#include "svg/style_rules.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

// Every linearGradient and radialGradient with an id, wherever it stands (the last of one id wins); then a
// gradient without stops takes the stops of the gradient its href names, as they stand at that point.
GradientTable collect_gradients(const XmlNode& document, const std::vector<SvgCssRule>& rules);

}  // namespace vellumdex::svg

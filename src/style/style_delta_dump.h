#pragma once
// A canonical text form of a StyleDelta for tests and debugging: one line per present member ("name: value",
// names from style_delta_field_name, side groups one line per side as "margin.top: 1.500pt"), then the raised
// revert-layer requests, then one line per custom property ("custom --x: " its raw text and its typed reading).
// Points print with three decimals, other numbers in the shortest round-trip form.
#include <string>

#include "style/style_delta.h"

namespace vellumdex::style {

std::string dump_style_delta(const StyleDelta& delta);

}  // namespace vellumdex::style

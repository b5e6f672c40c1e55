#pragma once
// Debug records of the CSS items that error recovery dropped: one "css.rule_dropped" line and one count of
// "css.rules_dropped" per item, so that a sheet that styles less than written says where and why.
#include <string_view>
#include <vector>

#include "core/debug.h"
#include "css/rejection.h"

namespace vellumdex::style {

// `in` names the text the items came from ("stylesheet", "style_attribute"); `element` is the path of the element
// whose style attribute it is (empty for a sheet).
void log_dropped_items(const debug::DebugLogger& log, const std::vector<css::Rejection>& dropped, std::string_view in,
                       std::string_view element = {});

}  // namespace vellumdex::style

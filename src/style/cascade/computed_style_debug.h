#pragma once
// The "style" object of the "css.computed" debug record: one key per debug field of a computed style, in a fixed
// order, every value in its documented text form.
#include <string>
#include <vector>

#include "style/computed_style.h"

namespace vellumdex::style {

std::string debug_style_json(const ComputedStyle& style);

// The whole record: {"type":"css.computed","node":...,"style":...,"vars_unresolved":[...]}.
std::string css_computed_record(std::string_view node, const ComputedStyle& style,
                                const std::vector<std::string>& vars_unresolved);

}  // namespace vellumdex::style

#pragma once
// Lists of plain numbers (transform arguments, polygon points): split at white space and commas, each piece a
// whole decimal float with no unit. Pieces that do not read are dropped and the list goes on.
#include <string_view>
#include <vector>

namespace vellumdex::svg {

std::vector<float> parse_number_list(std::string_view text);

}  // namespace vellumdex::svg

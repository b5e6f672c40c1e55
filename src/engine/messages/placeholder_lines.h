#pragma once
// Running headers, footers and watermarks print a brace text that is no placeholder as written ("Page 3 of
// {total}"): said once when the engine is built, in the option's name, with the placeholders there are.
#include <string>
#include <vector>

namespace vellumdex::engine {

struct VellumDexBuilder;

// One "[vellumdex][options] footer_each: {total} is not a placeholder ..." line per option holding such texts.
std::vector<std::string> unknown_placeholder_lines(const VellumDexBuilder& b);

}  // namespace vellumdex::engine

#pragma once
// Why SVG markup gives no drawing at all: the words that finish "its SVG markup ...", for the line that names a
// picture left out, as a broken PNG's header is named.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::svg {

// None when the compiler can read the markup: well-formed XML, no document type declaration with an internal
// subset, an svg element. Otherwise the fault, e.g. "does not parse: error parsing start element tag at byte 57".
std::optional<std::string> svg_markup_fault(std::string_view svg);

}  // namespace vellumdex::svg

#pragma once
// White space by the CSS white-space mode, text-transform, and the tests of whether text shows once normalized.
#include <string>
#include <string_view>

#include "style/computed_style.h"

namespace vellumdex::html {

// White space by the CSS white-space mode: CR LF and CR become LF in the preserving modes, tabs and line feeds
// become spaces under preserve-spaces, and the collapsing modes collapse runs of Unicode white space and trim the
// spaces at the ends (under pre-line every line feed stays, without the spaces around it).
std::string normalize_text(std::string_view text, style::WhiteSpaceMode mode);
// Whether the mode keeps spaces as written (pre, pre-wrap, break-spaces, preserve-spaces), and whether it keeps
// line feeds, each one ending its line (pre, pre-wrap, break-spaces, pre-line).
bool white_space_preserves_spaces(style::WhiteSpaceMode mode);
bool white_space_keeps_line_feeds(style::WhiteSpaceMode mode);
// Full Unicode case mappings (root locale); capitalize upper-cases the first character after white space.
std::string apply_text_transform(std::string_view text, style::TextTransformMode mode);

}  // namespace vellumdex::html

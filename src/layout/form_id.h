#pragma once
// Identifiers of the forms a box is drawn into. An identifier is derived from what the form holds, so equal
// identifiers always mean equal forms: the same id can be met on another page, inside another form or in
// separately drawn overlay content merged into the same pages, and a writer that writes each id once still
// draws the right content. The same content gives the same id in every run.
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/types.h"

namespace vellumdex::flowable {

// "{kind}:{16 lowercase hex digits}": SipHash-1-3 (keys zero) over the kind, the form's width and height in
// milli-points and the text form of each of its commands.
std::string content_form_id(std::string_view kind, Size size, const std::vector<canvas::Command>& commands);

}  // namespace vellumdex::flowable

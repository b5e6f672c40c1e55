#pragma once
// The check that refuses, before any page of a document is written, text in fonts that a profile requiring
// embedded fonts cannot embed.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

// Adds to names the font names that the commands draw text with: the current name starts as "Helvetica" and
// follows SetFontName; each DrawString adds it. A form's commands are collected on their own, again from
// "Helvetica". Transformed strings and glyph runs are not counted.
void collect_used_font_names_in_commands(const std::vector<Command>& commands, std::set<std::string>& names);

// Whether a registered font answers to a name. An empty function stands for "no font registry".
using FontNameResolver = std::function<bool(std::string_view)>;

// Profiles "none" and "tagged" pass at once; the others need every font drawn with to resolve. Reports the
// first unresolved name in byte order, as an I/O error of kind invalid input naming the profile and where the
// font was chosen: the running header, footer or watermark (by its option) or the element whose text first
// uses it (its selector, when the element has one), with what to set.
Result<void> validate_profile_font_embedding(const std::vector<Page>& pages, const FontNameResolver& resolves,
                                             PdfProfile profile);

}  // namespace vellumdex::pdf

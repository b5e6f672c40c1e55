#pragma once
// The 14 standard PDF fonts: which names are standard, and the bold/italic faces of the three standard
// families that have them.
#include <string>
#include <string_view>

namespace vellumdex::flowable {

// The lookup form of a font name: Unicode white space trimmed at both ends, then every leading and trailing
// double quote, then every leading and trailing single quote, then ASCII letters lower-cased. Nothing is
// trimmed again after the quotes, so blanks inside quotes stay.
std::string normalize_font_name(std::string_view name);

// Whether the name is one of the 14 standard PDF fonts (compared in normalized form).
bool is_base14_name(std::string_view name);

// For the normalized families "helvetica", "times-roman" and "courier": the face name for the bold/italic
// combination ("Helvetica-BoldOblique", "Times-Italic", ...). Null for other families, and for the regular
// face (neither bold nor italic).
const char* standard_variant_name(std::string_view normalized_family, bool bold, bool italic);

}  // namespace vellumdex::flowable

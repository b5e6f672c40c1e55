#pragma once
// The 14 standard PDF fonts: which names are standard, and the bold/italic faces of the three standard
// families that have them.
#include <string>
#include <string_view>

namespace vellumdex::flowable {

// Whether the name is one of the 14 standard PDF fonts (compared in the lookup form of font::normalize_name).
bool is_base14_name(std::string_view name);

// For the families (in lookup form) "helvetica", "times-roman" and "courier": the face name for the bold/italic
// combination ("Helvetica-BoldOblique", "Times-Italic", ...). Null for other families, and for the regular
// face (neither bold nor italic).
const char* standard_variant_name(std::string_view normalized_family, bool bold, bool italic);

}  // namespace vellumdex::flowable

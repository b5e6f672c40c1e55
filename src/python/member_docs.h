#pragma once
// The help text of every class, method, property and function of the module: what it does, its arguments with
// their types, units and allowed values, what it returns and what it raises. Looked up by the member's name
// ("render_pdf", "PdfEngine" for the class, "PdfEngine.__init__"); the text signature stays in front of it.
#include <string>
#include <string_view>

namespace vellumdex::python {

// The help text under the signature; empty for a name that has none.
std::string_view member_doc(std::string_view name);

// The module's own docstring.
std::string_view module_doc();

// A hand-written text signature ("name($self)\n--\n\n") followed by the member's help text.
std::string with_member_doc(std::string_view signature_doc, std::string_view name);

}  // namespace vellumdex::python

#pragma once
// What an HTML document says about itself that a PDF's document properties can carry: the text of its title
// element and the language of its root element.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::html {

struct DocumentDeclarations {
  // The first HTML title element's text, ASCII white space stripped and collapsed to single spaces (as browsers
  // make the document's title); absent without such an element or when that leaves nothing.
  std::optional<std::string> title;
  // The html element's lang attribute with ASCII white space trimmed; absent when missing or blank.
  std::optional<std::string> lang;
  bool operator==(const DocumentDeclarations&) const = default;
};

// Parses the text; a document without head or root still gets the ones the parser creates (and so no title).
DocumentDeclarations read_document_declarations(std::string_view html);

}  // namespace vellumdex::html

#include "html/document_declarations.h"

#include "core/utf8.h"
#include "html/dom.h"

namespace vellumdex::html {

namespace {

bool ascii_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string strip_and_collapse(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (const char c : text) {
    if (ascii_white_space(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out += c;
  }
  return out;
}

bool html_element_named(const DomTree& tree, NodeId id, std::string_view name) {
  return tree.is_element(id) && tree.element_namespace(id) == ElementNamespace::Html && tree.tag(id) == name;
}

DocumentDeclarations declarations_of(const DomTree& tree) {
  DocumentDeclarations out;
  bool root_seen = false;
  for (NodeId id = 0; id < tree.size(); ++id) {
    if (!root_seen && html_element_named(tree, id, "html")) {
      root_seen = true;
      if (const std::string* lang = tree.attribute(id, "lang")) {
        const std::string_view trimmed = utf8::trim_ascii_whitespace(*lang);
        if (!trimmed.empty()) out.lang = std::string(trimmed);
      }
    }
    // An SVG title names its drawing, not the document.
    if (html_element_named(tree, id, "title")) {
      std::string title = strip_and_collapse(tree.text_content(id));
      if (!title.empty()) out.title = std::move(title);
      break;
    }
  }
  return out;
}

// Just past the first end tag of a title element: "</title" in any letter case, then white space, "/" or ">",
// and the rest of that tag. A title element's text runs to exactly such a tag, so when a parse of the text up
// to here holds a title element, that is the document's first title and its text is whole. npos without one.
size_t past_first_title_end_tag(std::string_view html) {
  static constexpr std::string_view kEndTag = "</title";
  for (size_t at = html.find("</"); at != std::string_view::npos; at = html.find("</", at + 2)) {
    const size_t name_end = at + kEndTag.size();
    if (name_end >= html.size() || !ascii_iequals(html.substr(at, kEndTag.size()), kEndTag)) continue;
    const char next = html[name_end];
    if (!ascii_white_space(next) && next != '/' && next != '>') continue;
    const size_t close = html.find('>', name_end);
    return close == std::string_view::npos ? html.size() : close + 1;
  }
  return std::string_view::npos;
}

}  // namespace

DocumentDeclarations read_document_declarations(std::string_view html) {
  // A parse of the beginning settles both in the usual document (a lang on <html>, a title in the head) for a
  // fraction of a whole parse. The whole text is parsed when the beginning holds no title, and when it leaves
  // the root without a language (a later <html lang> start tag may still give it one).
  if (const size_t cut = past_first_title_end_tag(html); cut != std::string_view::npos && cut < html.size()) {
    DocumentDeclarations head = declarations_of(DomTree::parse(html.substr(0, cut)));
    if (head.title && head.lang) return head;
  }
  return declarations_of(DomTree::parse(html));
}

}  // namespace vellumdex::html

/*
 * Small readers over the DOM tree and its attribute strings, built on one trimming rule so that
 * blankness, tokens and roles agree about what white space is. Functions taking a string pointer
 * accept null for an absent attribute and treat it like a blank one. Trimmed text and tokens are
 * views into the caller's string, which must outlive them.
 */
#include "audit/a11y/a11y_dom_reading.h"

#include "core/ascii_case.h"
#include "core/utf8.h"

namespace vellumdex::audit::a11y_dom {

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

bool is_blank(std::string_view s) { return trim(s).empty(); }

bool non_blank(const std::string* value) { return value != nullptr && !is_blank(*value); }

std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  size_t start = std::string_view::npos;
  while (i < s.size()) {
    // Decoding moves i past the character, so its first byte is kept here as the token's start or
    // end.
    const size_t at = i;
    const char32_t c = utf8::decode_next(s, i);
    if (utf8::is_white_space(c)) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  // A token that runs to the end of the string has no white space after it to close it.
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

bool has_tokens(const std::string* value) { return non_blank(value); }

bool is_affirmative(const std::string* value) {
  if (value == nullptr) return false;
  const std::string v = ascii_case::lower(trim(*value));
  return v == "1" || v == "on" || v == "yes" || v == "true";
}

std::string role_value(const DomTree& tree, NodeId id) {
  const std::string* role = tree.attribute(id, "role");
  return role == nullptr ? std::string() : ascii_case::lower(trim(*role));
}

bool text_content_blank(const DomTree& tree, NodeId id) {
  // A subtree is one run of consecutive ids beginning with the node itself, so a plain loop covers
  // it without recursion.
  for (NodeId i = id; i < tree.subtree_end(id); ++i) {
    if (tree.kind(i) == html::NodeKind::Text && !is_blank(tree.text(i))) return false;
  }
  return true;
}

bool is_non_hidden_input(const DomTree& tree, NodeId id) {
  if (!tree.is_element_named(id, "input")) return false;
  const std::string* type = tree.attribute(id, "type");
  return type == nullptr || !html::ascii_iequals(trim(*type), "hidden");
}

}  // namespace vellumdex::audit::a11y_dom

#pragma once
// How the accessibility facts passes read elements and attribute values: trimming and blankness by White_Space,
// token lists, affirmative ARIA values and text content tests.
#include <string>
#include <string_view>
#include <vector>

#include "html/dom.h"

namespace vellumdex::audit::a11y_dom {

using html::DomTree;
using html::NodeId;

std::string_view trim(std::string_view s);
bool is_blank(std::string_view s);
// A present attribute that is not blank.
bool non_blank(const std::string* value);
// The value split at runs of White_Space, empty pieces dropped.
std::vector<std::string_view> tokens(std::string_view s);
bool has_tokens(const std::string* value);
// Trimmed and ASCII-lower-cased, one of "1", "on", "yes", "true".
bool is_affirmative(const std::string* value);
// The trimmed, ASCII-lower-cased role attribute; empty when absent.
std::string role_value(const DomTree& tree, NodeId id);
// Whether every text node below the node is blank, without building the text.
bool text_content_blank(const DomTree& tree, NodeId id);
// An input whose type is absent or, trimmed, is not "hidden" (ASCII case ignored).
bool is_non_hidden_input(const DomTree& tree, NodeId id);

}  // namespace vellumdex::audit::a11y_dom

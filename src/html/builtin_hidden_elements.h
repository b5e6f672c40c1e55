#pragma once
// What the built-in sheet hides or makes block-level, told from the markup alone: the tests that gather text and
// classify a line's pieces pass over these without styling them.
#include "html/dom.h"

namespace vellumdex::html {

// An input of type hidden: not shown at all.
bool is_hidden_input(const DomTree& tree, NodeId node);
// Gathered text passes over what the built-in sheet hides: an element the tests that gather text let stand in a
// line is one of these only while it is not displayed (see child_in_line).
bool hidden_by_builtin_sheet(const DomTree& tree, NodeId node);
// A child of a closed details other than its summary: not shown.
bool hidden_in_closed_details(const DomTree& tree, NodeId node);
// The built-in sheet makes the element block-level (its rules name HTML elements).
bool sheet_block_level(const DomTree& tree, NodeId node);

}  // namespace vellumdex::html

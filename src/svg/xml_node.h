#pragma once
// How the SVG area reads the parsed XML tree: local names without a namespace prefix, and attributes looked up
// by their plain names ("href", "xlink:href") as written. The tree itself is pugixml's; only this forward
// declaration reaches the area's headers.
#include <optional>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace vellumdex::svg {

using XmlNode = pugi::xml_node;

// The element's name after its namespace prefix ("svg:rect" gives "rect"); empty for a node that is no element.
std::string_view local_name(const XmlNode& node);
bool is_element(const XmlNode& node);

// The attribute's text, or none when the element has no attribute of that name (an empty attribute is text).
std::optional<std::string_view> attribute(const XmlNode& node, const char* name);

// "href", or "xlink:href" when "href" is absent.
std::optional<std::string_view> href_attribute(const XmlNode& node);

}  // namespace vellumdex::svg

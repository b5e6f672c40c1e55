#pragma once
// The HTML document tree that the story builder, the asset scans and the verifiers read. Gumbo parses the text;
// the tree is then copied into a flat node table owned here and gumbo's output is released in one sweep, so no
// step (copying, walking, freeing) recurses on the input's nesting.
//
// Node ids count from 0 (the document node) in document order, and every subtree occupies one contiguous id
// range, so "all elements in document order" and "the text of a subtree" are plain scans.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::html {

// Elements nested deeper than this are flattened: they follow the deepest element kept as its siblings, so their
// text and boxes stay, in order, while no element sits deeper than the cap. The story builder and
// the verifiers walk the tree recursively, and each level holds computed styles of several kilobytes on the
// stack; 128 levels keep that walk inside a worker thread's stack with room to spare, while real documents stay
// far shallower.
inline constexpr size_t kMaxDomDepth = 128;

enum class NodeKind : uint8_t { Document, Element, Text, Comment };
enum class ElementNamespace : uint8_t { Html, Svg, MathMl };

using NodeId = uint32_t;
inline constexpr NodeId kNoNode = UINT32_MAX;

inline constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

struct DomAttribute {
  std::string_view namespace_uri;  // empty for a plain attribute; otherwise one of the three URIs above
  std::string name;                // local name, without prefix (SVG names in their camelCase form)
  std::string value;
  bool operator==(const DomAttribute&) const = default;
};

struct StandInLimits;

// How a parse went: long runs of text are handed to gumbo as short stand-ins (see text_stand_ins.h).
struct DomParseStats {
  size_t stand_in_runs = 0;   // runs replaced by stand-ins, 0 when the text was parsed as it is
  bool parsed_again = false;  // the stand-ins failed their check and the text was parsed a second time as it is
};

class DomTree {
 public:
  // Parses any text into a document; missing html, head and body elements are created as browsers do, and a
  // leading byte-order mark is read as the encoding mark it is, not as text. With a logger, flattening past the
  // depth cap is reported as one "html.depth_cap" event.
  static DomTree parse(std::string_view html, const debug::DebugLogger* logger = nullptr);
  // The same parse with the limits of its stand-ins given (none: the text is parsed as it is) and its course
  // reported: for tests and measurements.
  static DomTree parse_with_stats(std::string_view html, const StandInLimits* stand_in_limits, DomParseStats& stats,
                                  const debug::DebugLogger* logger = nullptr);

  NodeId document() const { return 0; }
  size_t size() const { return nodes_.size(); }

  NodeKind kind(NodeId id) const { return nodes_[id].kind; }
  bool is_element(NodeId id) const { return nodes_[id].kind == NodeKind::Element; }
  // The element's local name: lower case for HTML and unknown elements, the SVG spelling for SVG elements
  // ("linearGradient", "foreignObject"). Empty for other nodes.
  const std::string& tag(NodeId id) const;
  ElementNamespace element_namespace(NodeId id) const { return nodes_[id].ns; }
  // Whether the node is an element whose name equals `name` after ASCII lower-casing of both.
  bool is_element_named(NodeId id, std::string_view name) const;
  // The data of a text or comment node; empty for elements and the document.
  const std::string& text(NodeId id) const;

  NodeId parent(NodeId id) const { return nodes_[id].parent; }
  std::span<const NodeId> children(NodeId id) const { return nodes_[id].children; }
  // One past the last id of the node's subtree.
  NodeId subtree_end(NodeId id) const { return nodes_[id].subtree_end; }
  // An element's 1-based position among the element children of its parent, and their number (both 1 without
  // a parent). Worked out once for the whole tree, so wide parents cost no repeated sibling walks.
  uint32_t element_sibling_index(NodeId id) const { return nodes_[id].sibling_index; }
  uint32_t element_sibling_count(NodeId id) const;

  // Ordered by namespace URI, then local name, compared byte-wise.
  std::span<const DomAttribute> attributes(NodeId id) const { return nodes_[id].attributes; }
  // The value of the attribute without namespace whose name equals `name` after ASCII lower-casing; a
  // namespaced attribute (xlink:href, xml:lang) is never found by its plain name.
  const std::string* attribute(NodeId id, std::string_view name) const;
  bool has_attribute(NodeId id, std::string_view name) const { return attribute(id, name) != nullptr; }

  // The text of every text node in the subtree, in document order (script and style text included).
  std::string text_content(NodeId id) const;
  // The elements named `name` (ASCII case-insensitive), in document order.
  std::vector<NodeId> elements_named(std::string_view name) const;
  // The first such element, or kNoNode.
  NodeId first_element_named(std::string_view name) const;

  // How many elements sat deeper than the depth cap (moved up to it, or left out of the parse when nested far
  // deeper still, their text kept).
  size_t flattened_elements() const { return flattened_elements_; }
  // How many of those were left out of the parse (nested past kMaxParsedNesting): their text is kept, but not the
  // elements, so their classes and styles do not apply (a `visibility: visible` inside hidden ancestors stays hidden).
  size_t unparsed_elements() const { return unparsed_elements_; }

 private:
  struct Node {
    NodeKind kind = NodeKind::Document;
    ElementNamespace ns = ElementNamespace::Html;
    NodeId parent = kNoNode;
    NodeId subtree_end = 0;
    uint32_t sibling_index = 1;          // among the parent's element children
    uint32_t element_child_count = 0;    // element children of this node
    std::string data;  // element name, or text / comment data
    std::vector<NodeId> children;
    std::vector<DomAttribute> attributes;
  };
  friend struct DomBuilder;

  std::vector<Node> nodes_;
  size_t flattened_elements_ = 0;
  size_t unparsed_elements_ = 0;
};

// Equality after ASCII lower-casing, the comparison of tag, attribute, id and class names.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace vellumdex::html

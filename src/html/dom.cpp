#include "html/dom.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "core/debug.h"
#include "html/flush_marks.h"
#include "html/nesting_cut.h"
#include "html/text_stand_ins.h"

namespace vellumdex::html {

namespace {

// Where gumbo's blocks come from. Gumbo's own teardown recurses once per nesting level, which a deep enough
// document turns into a stack overflow, so its output is never torn down by gumbo: everything is released in one
// sweep when the arena goes. Small blocks (most of them: tokens, nodes, short buffers) are cut from 64 KiB slabs
// and recycled through a free list per size class, as gumbo frees and regrows its buffers all the time; larger
// blocks are allocated one by one and linked into a list.
class GumboArena {
 public:
  GumboArena() = default;
  GumboArena(const GumboArena&) = delete;
  GumboArena& operator=(const GumboArena&) = delete;
  ~GumboArena() {
    for (char* slab = slabs_; slab != nullptr;) {
      char* prev;
      std::memcpy(&prev, slab, sizeof prev);
      std::free(slab);
      slab = prev;
    }
    for (Large* l = large_.next; l != &large_;) {
      Large* next = l->next;
      std::free(l);
      l = next;
    }
  }

  static void* allocate(void* self, size_t size) { return static_cast<GumboArena*>(self)->take(size); }
  static void deallocate(void* self, void* ptr) { static_cast<GumboArena*>(self)->give_back(ptr); }

 private:
  // Every block starts with a header of one grain holding its size class (0 for a large block), so blocks stay
  // aligned for any type.
  static constexpr size_t kGrain = alignof(std::max_align_t);
  static constexpr size_t kClasses = 64;  // small blocks are 1 to 63 grains, header included
  static constexpr size_t kSlabBytes = 64 * 1024;
  struct alignas(std::max_align_t) Large {
    Large* prev;
    Large* next;
  };
  struct FreeBlock {
    FreeBlock* next;
  };

  static void set_class(char* block, size_t cls) { std::memcpy(block, &cls, sizeof cls); }

  void* take(size_t size) {
    if (size <= (kClasses - 2) * kGrain) {
      const size_t cls = (size + 2 * kGrain - 1) / kGrain;
      char* block;
      if (free_[cls] != nullptr) {
        block = reinterpret_cast<char*>(free_[cls]);
        free_[cls] = free_[cls]->next;
      } else {
        const size_t bytes = cls * kGrain;
        if (static_cast<size_t>(slab_end_ - slab_next_) < bytes) new_slab();
        block = slab_next_;
        slab_next_ += bytes;
      }
      set_class(block, cls);
      return block + kGrain;
    }
    // Gumbo cannot report a failed allocation and no exception may cross its C frames.
    if (size > SIZE_MAX - sizeof(Large) - kGrain) std::abort();
    auto* l = static_cast<Large*>(std::malloc(sizeof(Large) + kGrain + size));
    if (l == nullptr) std::abort();
    l->prev = &large_;
    l->next = large_.next;
    large_.next->prev = l;
    large_.next = l;
    char* block = reinterpret_cast<char*>(l + 1);
    set_class(block, 0);
    return block + kGrain;
  }

  void give_back(void* ptr) {
    if (ptr == nullptr) return;
    char* block = static_cast<char*>(ptr) - kGrain;
    size_t cls;
    std::memcpy(&cls, block, sizeof cls);
    if (cls != 0) {
      auto* f = reinterpret_cast<FreeBlock*>(block);
      f->next = free_[cls];
      free_[cls] = f;
      return;
    }
    Large* l = reinterpret_cast<Large*>(block) - 1;
    l->prev->next = l->next;
    l->next->prev = l->prev;
    std::free(l);
  }

  void new_slab() {
    // The first grain of a slab links it to the one before.
    char* slab = static_cast<char*>(std::malloc(kSlabBytes));
    if (slab == nullptr) std::abort();
    std::memcpy(slab, &slabs_, sizeof slabs_);
    slabs_ = slab;
    slab_next_ = slab + kGrain;
    slab_end_ = slab + kSlabBytes;
  }

  char* slabs_ = nullptr;  // the newest slab
  char* slab_next_ = nullptr;
  char* slab_end_ = nullptr;
  FreeBlock* free_[kClasses] = {};
  Large large_{&large_, &large_};
};

bool is_table_part(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
      return true;
    default:
      return false;
  }
}

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view namespace_uri(GumboAttributeNamespaceEnum ns) {
  switch (ns) {
    case GUMBO_ATTR_NAMESPACE_XLINK: return kXlinkNamespace;
    case GUMBO_ATTR_NAMESPACE_XML: return kXmlNamespace;
    case GUMBO_ATTR_NAMESPACE_XMLNS: return kXmlnsNamespace;
    default: return {};
  }
}

ElementNamespace element_namespace_of(GumboNamespaceEnum ns) {
  switch (ns) {
    case GUMBO_NAMESPACE_SVG: return ElementNamespace::Svg;
    case GUMBO_NAMESPACE_MATHML: return ElementNamespace::MathMl;
    default: return ElementNamespace::Html;
  }
}

// The element's local name. Gumbo knows HTML's own tags by number; unknown and SVG names come from the source
// text, SVG names in their case-sensitive spelling.
std::string element_name(const GumboElement& e) {
  GumboStringPiece original = e.original_tag;
  if (original.data != nullptr && original.length > 0) gumbo_tag_from_original_text(&original);
  const bool has_original = original.data != nullptr && original.length > 0;
  if (e.tag_namespace == GUMBO_NAMESPACE_SVG && has_original) {
    if (const char* svg = gumbo_normalize_svg_tagname(&original)) return svg;
  }
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  if (!has_original) return {};
  std::string name(original.data, original.length);
  for (char& c : name) c = lower_ascii(c);
  return name;
}

}  // namespace

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

struct DomBuilder {
  DomTree& tree;
  // Set when gumbo was handed text runs as stand-ins: they are put back, and checked.
  StandInRestorer* stand_ins = nullptr;
  bool stand_in_fault = false;
  // Set when gumbo was handed flush markers: marker comments are left out, the marker stripped elsewhere.
  const FlushMarks* flush_marks = nullptr;

  NodeId add(DomTree::Node node, NodeId parent) {
    const auto id = static_cast<NodeId>(tree.nodes_.size());
    node.parent = parent;
    tree.nodes_.push_back(std::move(node));
    if (parent != kNoNode) tree.nodes_[parent].children.push_back(id);
    return id;
  }

  // Whitespace, CDATA and text all become text; a text directly after another text of the same parent joins it.
  void add_text(const GumboText& text, NodeId parent) {
    auto& siblings = tree.nodes_[parent].children;
    if (!siblings.empty() && tree.nodes_[siblings.back()].kind == NodeKind::Text) {
      append_text(text.text, tree.nodes_[siblings.back()].data);
      return;
    }
    DomTree::Node node;
    node.kind = NodeKind::Text;
    append_text(text.text, node.data);
    add(std::move(node), parent);
  }

  // `s` without the flush marker; `scratch` holds the copy when there was one to strip.
  std::string_view without_marker(std::string_view s, std::string& scratch) const {
    if (flush_marks == nullptr || s.find(flush_marks->marker) == std::string_view::npos) return s;
    scratch.assign(s);
    strip_flush_marker(scratch, flush_marks->marker);
    return scratch;
  }

  std::string without_marker(std::string_view s) const {
    std::string scratch;
    return std::string(without_marker(s, scratch));
  }

  void append_text(std::string_view text, std::string& out) {
    std::string unmarked;
    text = without_marker(text, unmarked);
    if (stand_ins == nullptr || !holds_stand_in_byte(text)) {
      out.append(text);
    } else if (!stand_ins->append_restored(text, out)) {
      stand_in_fault = true;
    }
  }

  // A stand-in anywhere but in text means the parse left the plain one's track.
  void check_no_stand_in(std::string_view s) {
    if (stand_ins != nullptr && holds_stand_in_byte(s)) stand_in_fault = true;
  }

  // Template contents are not copied, but their stand-ins must still be met, in text only.
  void check_hidden(const GumboNode* node, std::vector<const GumboNode*>& pending, std::string& scratch) {
    switch (node->type) {
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboElement& e = node->v.element;
        check_element(e, element_name(e));
        for (unsigned i = 0; i < e.children.length; ++i) {
          pending.push_back(static_cast<const GumboNode*>(e.children.data[i]));
        }
        break;
      }
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        scratch.clear();
        append_text(node->v.text.text, scratch);
        break;
      case GUMBO_NODE_COMMENT:
        check_no_stand_in(node->v.text.text);
        break;
      case GUMBO_NODE_DOCUMENT:
        break;
    }
  }

  void check_template_contents(const GumboNode* tmpl) {
    std::vector<const GumboNode*> pending;
    std::string scratch;
    const GumboVector& children = tmpl->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      pending.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    while (!pending.empty() && !stand_in_fault) {
      const GumboNode* node = pending.back();
      pending.pop_back();
      check_hidden(node, pending, scratch);
    }
  }

  void check_element(const GumboElement& e, std::string_view name) {
    if (stand_ins == nullptr) return;
    check_no_stand_in(name);
    for (unsigned i = 0; i < e.attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      check_no_stand_in(a->name);
      check_no_stand_in(a->value);
    }
  }

  NodeId add_element(const GumboElement& e, NodeId parent) {
    DomTree::Node node;
    node.kind = NodeKind::Element;
    node.ns = element_namespace_of(e.tag_namespace);
    node.data = element_name(e);
    check_element(e, node.data);
    node.attributes.reserve(e.attributes.length);
    for (unsigned i = 0; i < e.attributes.length; ++i) {
      const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
      node.attributes.push_back({namespace_uri(a->attr_namespace), without_marker(a->name), without_marker(a->value)});
    }
    std::stable_sort(node.attributes.begin(), node.attributes.end(), [](const auto& x, const auto& y) {
      if (x.namespace_uri != y.namespace_uri) return x.namespace_uri < y.namespace_uri;
      return x.name < y.name;
    });
    return add(std::move(node), parent);
  }

  bool is_html_named(NodeId id, std::initializer_list<std::string_view> names) const {
    if (id == kNoNode || tree.nodes_[id].kind != NodeKind::Element || tree.nodes_[id].ns != ElementNamespace::Html) {
      return false;
    }
    return std::find(names.begin(), names.end(), std::string_view(tree.nodes_[id].data)) != names.end();
  }

  // Where content past the depth cap goes: the element's parent, or the element above the table when the parent
  // is a table, row group or row, which read only rows and cells.
  NodeId spill_parent(NodeId parent) const {
    while (is_html_named(parent, {"table", "tbody", "thead", "tfoot", "tr"})) parent = tree.nodes_[parent].parent;
    return parent;
  }

  // Content spilled past the depth cap out of a table goes to the element above the table while the table's later
  // rows and cells are still to come, so it is numbered before them though it follows the table. Ids then no
  // longer run in tree order and a subtree is no range of ids: number the nodes again, each before its children
  // and after its earlier siblings' subtrees. Ordinary documents are numbered in order already and keep their ids.
  void number_in_document_order() {
    auto& nodes = tree.nodes_;
    std::vector<NodeId> order;
    order.reserve(nodes.size());
    std::vector<NodeId> pending{0};
    bool in_order = true;
    while (!pending.empty()) {
      const NodeId id = pending.back();
      pending.pop_back();
      in_order = in_order && id == order.size();
      order.push_back(id);
      const auto& children = nodes[id].children;
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    if (in_order) return;
    std::vector<NodeId> new_id(nodes.size(), kNoNode);
    for (NodeId i = 0; i < order.size(); ++i) new_id[order[i]] = i;
    std::vector<DomTree::Node> renumbered;
    renumbered.reserve(order.size());
    for (const NodeId old : order) {
      DomTree::Node& n = renumbered.emplace_back(std::move(nodes[old]));
      if (n.parent != kNoNode) n.parent = new_id[n.parent];
      for (NodeId& child : n.children) child = new_id[child];
    }
    nodes = std::move(renumbered);
  }

  // False when a stand-in turned up where the check refuses it (the tree is then incomplete).
  bool copy(const GumboNode* root) {
    tree.nodes_.clear();
    add(DomTree::Node{}, kNoNode);
    struct Pending {
      const GumboNode* node;
      NodeId parent;
      size_t depth;  // element depth the node would have: 1 for the root element
      bool unwrap = false;  // a table part past the cap: its content goes on without it
    };
    std::vector<Pending> stack;
    // Children of an element at the depth cap do not nest further: from its first element child on, they
    // follow it as siblings, so deeper content keeps its order and its boxes at the cap's depth.
    const auto push_children = [&](const GumboVector& children, NodeId parent, NodeId outer, size_t depth) {
      unsigned first_element = children.length;
      if (depth > kMaxDomDepth) {
        for (unsigned i = 0; i < children.length; ++i) {
          const auto type = static_cast<const GumboNode*>(children.data[i])->type;
          if (type == GUMBO_NODE_ELEMENT || type == GUMBO_NODE_TEMPLATE) {
            first_element = i;
            break;
          }
        }
      }
      for (unsigned i = children.length; i-- > 0;) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (i >= first_element) {
          bool unwrap = false;
          if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
            ++tree.flattened_elements_;
            unwrap = child->type == GUMBO_NODE_ELEMENT && child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                     is_table_part(child->v.element.tag);
          }
          stack.push_back({child, outer, depth - 1, unwrap});
        } else {
          stack.push_back({child, parent, depth});
        }
      }
    };
    push_children(root->v.document.children, 0, kNoNode, 1);
    while (!stack.empty() && !stand_in_fault) {
      const Pending p = stack.back();
      stack.pop_back();
      switch (p.node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
          if (p.unwrap) {
            // Rows and cells outside their table would be dropped whole: their content takes their place.
            push_children(p.node->v.element.children, p.parent, p.parent, kMaxDomDepth + 1);
            break;
          }
          const NodeId id = add_element(p.node->v.element, p.parent);
          // An iframe's content is raw text that only browsers without frames ever showed: it is left out, so
          // that nothing reads it as text of the page.
          const bool frame = p.node->type == GUMBO_NODE_ELEMENT && p.node->v.element.tag == GUMBO_TAG_IFRAME &&
                             p.node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
          // A template's contents belong to a separate fragment that is never rendered.
          if (frame) {
            // Nothing of its content is kept.
          } else if (p.node->type == GUMBO_NODE_ELEMENT) {
            const GumboVector& children = p.node->v.element.children;
            // Where deeper content would go matters only past the cap.
            const bool past_cap = p.depth + 1 > kMaxDomDepth;
            if (!past_cap) tree.nodes_[id].children.reserve(children.length);
            push_children(children, id, past_cap ? spill_parent(p.parent) : kNoNode, p.depth + 1);
          } else if (stand_ins != nullptr) {
            check_template_contents(p.node);
          }
          break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
          add_text(p.node->v.text, p.parent);
          break;
        case GUMBO_NODE_COMMENT: {
          if (flush_marks != nullptr && flush_marks->comment == p.node->v.text.text) break;
          DomTree::Node node;
          node.kind = NodeKind::Comment;
          node.data = without_marker(p.node->v.text.text);
          check_no_stand_in(node.data);
          add(std::move(node), p.parent);
          break;
        }
        case GUMBO_NODE_DOCUMENT:
          break;
      }
    }
    if (stand_in_fault) return false;
    number_in_document_order();
    for (NodeId id = static_cast<NodeId>(tree.nodes_.size()); id-- > 0;) {
      auto& n = tree.nodes_[id];
      n.subtree_end = n.children.empty() ? id + 1 : tree.nodes_[n.children.back()].subtree_end;
      for (NodeId child : n.children) {
        if (tree.nodes_[child].kind == NodeKind::Element) tree.nodes_[child].sibling_index = ++n.element_child_count;
      }
    }
    return true;
  }
};

namespace {

bool doctype_holds_stand_in(const GumboDocument& doc) {
  for (const char* s : {doc.name, doc.public_identifier, doc.system_identifier}) {
    if (s != nullptr && holds_stand_in_byte(s)) return true;
  }
  return false;
}

}  // namespace

DomTree DomTree::parse(std::string_view html, const debug::DebugLogger* logger) {
  static constexpr StandInLimits kLimits;
  DomParseStats stats;
  return parse_with_stats(html, &kLimits, stats, logger);
}

DomTree DomTree::parse_with_stats(std::string_view html, const StandInLimits* stand_in_limits, DomParseStats& stats,
                                  const debug::DebugLogger* logger) {
  stats = {};
  // A leading byte-order mark marks the encoding and is not text: the decoder consumes it before the tokenizer
  // sees the document, which would otherwise read it as body text and take the head's content into the body.
  if (html.starts_with("\xEF\xBB\xBF")) html.remove_prefix(3);
  DomTree tree;
  const NestingScan scan = scan_nesting(html);
  std::string cut_text;
  if (!scan.cuts.empty()) {
    cut_text = apply_nesting_cuts(html, scan);
    html = cut_text;
  }
  // Kept alive for the copy, which strips the markers again.
  const std::optional<FlushMarks> flush_marks = mark_flush_points(html);
  if (flush_marks) html = flush_marks->text;
  // One gumbo parse of `text`, copied into `tree`; false when the stand-ins' check fails.
  const auto parse_and_copy = [&](std::string_view text, StandInRestorer* stand_ins) {
    // The arena frees gumbo's whole output when it goes out of scope.
    GumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboArena::allocate;
    options.deallocator = &GumboArena::deallocate;
    options.userdata = &arena;
    options.max_errors = 0;  // parse errors are not reported: recording them only costs memory
    GumboOutput* output = gumbo_parse_with_options(&options, text.data(), text.size());
    tree.flattened_elements_ = 0;
    DomBuilder builder{tree, stand_ins, false, flush_marks ? &*flush_marks : nullptr};
    if (!builder.copy(output->document)) return false;
    return stand_ins == nullptr || (stand_ins->all_met() && !doctype_holds_stand_in(output->document->v.document));
  };
  bool parsed = false;
  if (stand_in_limits != nullptr) {
    if (std::optional<StandInText> replaced = replace_text_runs(html, *stand_in_limits)) {
      stats.stand_in_runs = replaced->runs.size();
      StandInRestorer restorer(html, replaced->runs);
      parsed = parse_and_copy(replaced->text, &restorer);
      stats.parsed_again = !parsed;
    }
  }
  if (!parsed) parse_and_copy(html, nullptr);
  tree.flattened_elements_ += scan.cut_elements;
  tree.unparsed_elements_ = scan.cut_elements;
  if (logger != nullptr && tree.flattened_elements_ > 0) {
    logger->log_json(R"({"type":"html.depth_cap","max_depth":)" + std::to_string(kMaxDomDepth) +
                     R"(,"flattened_elements":)" + std::to_string(tree.flattened_elements_) +
                     R"(,"unparsed_elements":)" + std::to_string(tree.unparsed_elements_) + "}");
  }
  return tree;
}

const std::string& DomTree::tag(NodeId id) const {
  static const std::string kEmpty;
  return nodes_[id].kind == NodeKind::Element ? nodes_[id].data : kEmpty;
}

const std::string& DomTree::text(NodeId id) const {
  static const std::string kEmpty;
  const NodeKind k = nodes_[id].kind;
  return (k == NodeKind::Text || k == NodeKind::Comment) ? nodes_[id].data : kEmpty;
}

uint32_t DomTree::element_sibling_count(NodeId id) const {
  const NodeId p = nodes_[id].parent;
  return p == kNoNode ? 1 : std::max<uint32_t>(nodes_[p].element_child_count, 1);
}

bool DomTree::is_element_named(NodeId id, std::string_view name) const {
  return nodes_[id].kind == NodeKind::Element && ascii_iequals(nodes_[id].data, name);
}

const std::string* DomTree::attribute(NodeId id, std::string_view name) const {
  for (const DomAttribute& a : nodes_[id].attributes) {
    if (a.namespace_uri.empty() && ascii_iequals(a.name, name)) return &a.value;
  }
  return nullptr;
}

std::string DomTree::text_content(NodeId id) const {
  std::string out;
  for (NodeId i = id; i < nodes_[id].subtree_end; ++i) {
    if (nodes_[i].kind == NodeKind::Text) out += nodes_[i].data;
  }
  return out;
}

std::vector<NodeId> DomTree::elements_named(std::string_view name) const {
  std::vector<NodeId> out;
  for (NodeId i = 0; i < nodes_.size(); ++i) {
    if (is_element_named(i, name)) out.push_back(i);
  }
  return out;
}

NodeId DomTree::first_element_named(std::string_view name) const {
  for (NodeId i = 0; i < nodes_.size(); ++i) {
    if (is_element_named(i, name)) return i;
  }
  return kNoNode;
}

}  // namespace vellumdex::html

#include "pdf/pdf_structure.h"

#include <map>
#include <unordered_map>

#include "pdf/parent_tree.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_string_limit.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

// A parent-tree entry is an array indexed by MCID. The recorder numbers MCIDs from 0 on each page, so real
// pages stay far below this; a larger MCID gets no slot rather than an array of billions of entries.
constexpr uint32_t kMaxParentTreeMcid = uint32_t{1} << 20;

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void append_ref(std::string& out, uint64_t id) {
  out += std::to_string(id);
  out += " 0 R";
}

struct HeaderKey {
  size_t document_ordinal;
  uint32_t table_id;
  uint16_t col_index;
  bool operator==(const HeaderKey&) const = default;
};

struct HeaderKeyHash {
  size_t operator()(const HeaderKey& k) const {
    const uint64_t cell = (uint64_t{k.table_id} << 16) | k.col_index;
    return std::hash<uint64_t>()(cell ^ (k.document_ordinal * 0x9E3779B97F4A7C15ull));
  }
};

HeaderKey header_key(const TagRecord& r) { return {r.document_ordinal, *r.table_id, *r.col_index}; }

}  // namespace

std::optional<std::string_view> table_scope_name(std::string_view scope) {
  for (std::string_view s : {"col", "column", "colgroup", "columngroup"}) {
    if (ascii_iequals(scope, s)) return "Column";
  }
  for (std::string_view s : {"row", "rowgroup"}) {
    if (ascii_iequals(scope, s)) return "Row";
  }
  if (ascii_iequals(scope, "both")) return "Both";
  return std::nullopt;
}

std::string header_cell_id(uint64_t object_id) { return "TH" + std::to_string(object_id); }

StructureTreeObjects build_structure_tree(const std::vector<TagRecord>& records, uint64_t base,
                                          const std::vector<uint64_t>& page_ids, bool namespaced) {
  const size_t n = records.size();
  const uint64_t parent_tree_id = base + n;
  const uint64_t root_id = base + n + 1;
  const uint64_t document_id = base + n + 2;
  const uint64_t namespace_id = base + n + 3;

  std::vector<std::vector<size_t>> children(n);
  for (size_t i = 0; i < n; ++i) {
    if (records[i].parent && *records[i].parent < n) children[*records[i].parent].push_back(i);
  }
  // The first header cell of each (table, column) heads that column's data cells, wherever they stand.
  std::unordered_map<HeaderKey, uint64_t, HeaderKeyHash> headers;
  for (size_t i = 0; i < n; ++i) {
    const TagRecord& r = records[i];
    if (r.role == "TH" && r.table_id && r.col_index) headers.emplace(header_key(r), base + i);
  }

  StructureTreeObjects tree;
  tree.objects.reserve(n + 4);
  tree.root_id = root_id;
  std::vector<std::vector<uint64_t>> slots(page_ids.size());  // 0 marks an empty slot
  std::map<std::string, uint64_t> ids;                          // the /IDTree, in key order
  std::string top_level;

  for (size_t i = 0; i < n; ++i) {
    const TagRecord& r = records[i];
    const uint64_t id = base + i;
    std::string body = "<< /Type /StructElem /S /";
    body += escape_pdf_name(r.role);
    body += " /P ";
    append_ref(body, r.parent ? base + *r.parent : namespaced ? document_id : root_id);
    if (r.page_index < page_ids.size()) {
      body += " /Pg ";
      append_ref(body, page_ids[r.page_index]);
    }
    // Kids: the element's own marked content first, then its children; a single kid stands alone.
    const size_t kid_count = (r.mcid ? 1 : 0) + children[i].size();
    body += kid_count == 1 ? " /K " : " /K [";
    if (r.mcid) body += std::to_string(*r.mcid);
    for (size_t k = 0; k < children[i].size(); ++k) {
      if (k || r.mcid) body += ' ';
      append_ref(body, base + children[i][k]);
    }
    if (kid_count != 1) body += ']';
    if (r.alt) {
      body += " /Alt ";
      body += pdf_text_string(*r.alt);
    }
    if (r.role == "TH") {
      std::string key = header_cell_id(id);
      body += " /ID (" + key + ")";
      ids.emplace(std::move(key), id);
    }
    // Table attributes live in an attribute dictionary owned by the Table layout: the header scope as a
    // PDF name, and a data cell's header as the /ID of the header cell's element.
    std::string attributes;
    if (r.scope) {
      if (std::optional<std::string_view> scope = table_scope_name(*r.scope)) {
        attributes += " /Scope /";
        attributes += *scope;
      }
    }
    if (r.role == "TD" && r.table_id && r.col_index) {
      if (auto it = headers.find(header_key(r)); it != headers.end()) {
        attributes += " /Headers [(" + header_cell_id(it->second) + ")]";
      }
    }
    if (r.row_span > 1) attributes += " /RowSpan " + std::to_string(r.row_span);
    if (r.col_span > 1) attributes += " /ColSpan " + std::to_string(r.col_span);
    if (!attributes.empty()) body += " /A << /O /Table" + attributes + " >>";
    body += " >>";
    tree.objects.emplace_back(id, std::move(body));

    if (!r.parent) {
      if (!top_level.empty()) top_level += ' ';
      append_ref(top_level, id);
    }
    if (r.mcid && *r.mcid < kMaxParentTreeMcid && r.page_index < slots.size()) {
      std::vector<uint64_t>& page = slots[r.page_index];
      if (page.size() <= *r.mcid) page.resize(size_t{*r.mcid} + 1, 0);
      page[*r.mcid] = id;
    }
  }

  // Its leaves, when it needs them, take the numbers after the tree's own.
  const uint64_t first_leaf_id = base + structure_tree_object_count(n, namespaced, 0);
  for (auto& object : parent_tree_objects(slots, parent_tree_id, first_leaf_id)) {
    tree.objects.push_back(std::move(object));
  }

  std::string root_kids;
  if (namespaced) {
    tree.objects.emplace_back(namespace_id,
                              "<< /Type /Namespace /NS (" + std::string(kPdf2StructureNamespace) + ") >>");
    std::string document = "<< /Type /StructElem /S /Document /P ";
    append_ref(document, root_id);
    document += " /NS ";
    append_ref(document, namespace_id);
    document += " /K [" + top_level + "] >>";
    tree.objects.emplace_back(document_id, std::move(document));
    root_kids = "[" + std::to_string(document_id) + " 0 R]";
  } else {
    root_kids = "[" + top_level + "]";
  }
  std::string root = "<< /Type /StructTreeRoot /K " + root_kids + " /ParentTree ";
  append_ref(root, parent_tree_id);
  if (!ids.empty()) {
    // Element identifiers must be findable from the root: a one-node name tree, keys in byte order.
    root += " /IDTree << /Names [";
    bool first = true;
    for (const auto& [key, id] : ids) {
      if (!first) root += ' ';
      first = false;
      root += '(' + key + ") ";
      append_ref(root, id);
    }
    root += "] >>";
  }
  root += " >>";
  tree.objects.emplace_back(root_id, std::move(root));
  return tree;
}

// ---- the tag rows of the command translation and the finish step ----

void PdfStreamWriter::write_begin_tag(RenderState& st, const canvas::cmd::BeginTag& c, std::string& out) {
  TagRecord record;
  if (c.group_only) {
    out += '/';
    out += escape_pdf_name(c.role);
    out += " BMC\n";
    record.opened_sequence = true;
  } else if (c.mcid) {
    out += '/';
    out += escape_pdf_name(c.role);
    out += " <</MCID ";
    out += std::to_string(*c.mcid);
    out += ">> BDC\n";
    record.opened_sequence = true;
  }
  if (!st.open_tags.empty()) record.parent = st.open_tags.back();
  record.role = c.role;
  record.alt = c.alt;
  record.scope = c.scope;
  record.mcid = c.group_only ? std::nullopt : c.mcid;
  record.table_id = c.table_id;
  record.page_index = st.page.value_or(0);
  record.col_index = c.col_index;
  record.col_span = c.col_span;
  record.row_span = c.row_span;
  record.document_ordinal = documents_added_;
  st.open_tags.push_back(tag_records_.size());
  tag_records_.push_back(std::move(record));
}

void PdfStreamWriter::write_end_tag(RenderState& st, std::string& out) {
  if (st.open_tags.empty()) {
    out += "EMC\n";
    return;
  }
  if (tag_records_[st.open_tags.back()].opened_sequence) out += "EMC\n";
  st.open_tags.pop_back();
}

Result<void> PdfStreamWriter::write_structure_tree(FinishedObjects& done) {
  std::vector<TagRecord> records = std::move(tag_records_);
  tag_records_.clear();
  for (TagRecord& r : records) {
    if (r.alt) limit_pdf_string(*r.alt, "the alt text of a " + r.role + " element", options_.pdf_profile);
  }
  const bool namespaced = profile_requirements(options_.pdf_profile).structure_namespace;
  const uint64_t count = structure_tree_object_count(records.size(), namespaced, page_ids_.size());
  const uint64_t base = allocate_object_id();
  for (uint64_t k = 1; k < count; ++k) allocate_object_id();
  const StructureTreeObjects tree = build_structure_tree(records, base, page_ids_, namespaced);
  for (const auto& [id, body] : tree.objects) {
    if (Result<void> r = out_.write_pdf_object(id, body); !r) return r;
  }
  done.struct_tree_root = tree.root_id;
  return {};
}

}  // namespace vellumdex::pdf

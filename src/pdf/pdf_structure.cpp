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
  std::map<uint32_t, std::vector<uint64_t>> form_slots;        // by the form's parent-tree key
  std::map<std::string, uint64_t> ids;                          // the /IDTree, in key order
  std::string top_level;

  const auto fill_slot = [&](std::vector<uint64_t>& entry, uint32_t mcid, uint64_t id) {
    if (mcid >= kMaxParentTreeMcid) return;
    if (entry.size() <= mcid) entry.resize(size_t{mcid} + 1, 0);
    entry[mcid] = id;
  };
  const auto claim = [&](uint32_t mcid, size_t page_index, const std::optional<FormStream>& form, uint64_t id) {
    if (form) {
      fill_slot(form_slots[form->struct_parents], mcid, id);
    } else if (page_index < slots.size()) {
      fill_slot(slots[page_index], mcid, id);
    }
  };
  // Marked content on the element's own page is named by its MCID alone; anywhere else (a later page, a form)
  // by a marked-content reference naming the page and stream.
  const auto append_content_kid = [&](std::string& body, const TagRecord& r, uint32_t mcid, size_t page_index,
                                      const std::optional<FormStream>& form) {
    if (!form && page_index == r.page_index) {
      body += std::to_string(mcid);
      return;
    }
    body += "<< /Type /MCR";
    if (page_index < page_ids.size()) {
      body += " /Pg ";
      append_ref(body, page_ids[page_index]);
    }
    if (form) {
      body += " /Stm ";
      append_ref(body, form->object);
    }
    body += " /MCID " + std::to_string(mcid) + " >>";
  };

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
    // Kids in drawing order: the element's own first marked content, then its children and its later marked
    // content as they were met; a single kid stands alone.
    const std::vector<size_t>& kids = children[i];
    const size_t kid_count = (r.mcid ? 1 : 0) + kids.size() + r.more_content.size();
    body += kid_count == 1 ? " /K " : " /K [";
    bool first_kid = true;
    const auto separate = [&] {
      if (!first_kid) body += ' ';
      first_kid = false;
    };
    if (r.mcid) {
      separate();
      append_content_kid(body, r, *r.mcid, r.page_index, r.form);
    }
    size_t c = 0;
    for (const MarkedContentRef& more : r.more_content) {
      for (; c < kids.size() && kids[c] < more.position; ++c) {
        separate();
        append_ref(body, base + kids[c]);
      }
      separate();
      append_content_kid(body, r, more.mcid, more.page_index, more.form);
    }
    for (; c < kids.size(); ++c) {
      separate();
      append_ref(body, base + kids[c]);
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
    if (r.mcid) claim(*r.mcid, r.page_index, r.form, id);
    for (const MarkedContentRef& more : r.more_content) claim(more.mcid, more.page_index, more.form, id);
  }

  // Its leaves, when it needs them, take the numbers after the tree's own.
  const uint64_t first_leaf_id = base + structure_tree_object_count(n, namespaced, 0);
  const std::vector<std::pair<uint64_t, std::vector<uint64_t>>> forms(form_slots.begin(), form_slots.end());
  for (auto& object : parent_tree_objects(slots, forms, parent_tree_id, first_leaf_id)) {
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

size_t TablePartKeyHash::operator()(const TablePartKey& k) const {
  uint64_t h = k.document_ordinal * 0x9E3779B97F4A7C15ull;
  h ^= (uint64_t{k.table_id} << 32 | k.row) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= uint64_t{k.col} + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= std::hash<std::string>()(k.role) + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

namespace {

// The identity of a table part (the table, a section, a row, a cell) over every page its pieces are drawn on.
TablePartKey table_part_key(const canvas::cmd::BeginTag& c, size_t document_ordinal) {
  return {document_ordinal, *c.table_id, c.row_index ? uint64_t{*c.row_index} : UINT64_MAX,
          c.col_index ? uint32_t{*c.col_index} : UINT32_MAX, c.role};
}

// The parts a table names over its pages: the table and its row groups by the table id alone, its rows and
// cells by their row as well. A row or cell without a row index is an element of its own wherever it stands.
bool names_table_part(const canvas::cmd::BeginTag& c) {
  return c.table_id && (c.row_index || (!c.col_index && c.role != "TR"));
}

bool is_open(const RenderState& st, size_t record) {
  for (const OpenTag& open : st.open_tags) {
    if (open.record && *open.record == record) return true;
  }
  return false;
}

}  // namespace

std::optional<size_t> PdfStreamWriter::continued_element(const RenderState& st, const canvas::cmd::BeginTag& c,
                                                         std::optional<size_t> parent) const {
  if (c.continues) {
    const std::optional<size_t> last = parent ? tag_records_[*parent].last_child : st.last_top_level;
    if (last && tag_records_[*last].role == c.role && tag_records_[*last].document_ordinal == documents_added_ &&
        !is_open(st, *last)) {
      return last;
    }
  }
  if (names_table_part(c)) {
    const auto it = table_parts_.find(table_part_key(c, documents_added_));
    if (it != table_parts_.end() && !is_open(st, it->second)) return it->second;
  }
  return std::nullopt;
}

std::optional<size_t> open_structure_parent(const RenderState& st) {
  for (auto it = st.open_tags.rbegin(); it != st.open_tags.rend(); ++it) {
    if (it->record) return it->record;
  }
  return st.tag_base_parent;
}

bool inside_structure_content(const RenderState& st) {
  for (const OpenTag& tag : st.open_tags) {
    if (tag.content) return true;
  }
  return false;
}

void PdfStreamWriter::write_begin_tag(RenderState& st, const canvas::cmd::BeginTag& c, std::string& out) {
  // Artifacts are page furniture (running elements, a table's repeated header): what they hold is no content
  // of the structure tree, so a tag inside one marks and records nothing.
  if (st.open_artifacts > 0) {
    st.open_tags.push_back({std::nullopt, false});
    return;
  }
  bool opened = false;
  if (c.group_only) {
    out += '/';
    out += escape_pdf_name(c.role);
    out += " BMC\n";
    opened = true;
  } else if (c.mcid) {
    out += '/';
    out += escape_pdf_name(c.role);
    out += " <</MCID ";
    out += std::to_string(*c.mcid);
    out += ">> BDC\n";
    opened = true;
  }
  const std::optional<uint32_t> mcid = c.group_only ? std::nullopt : c.mcid;
  const std::optional<size_t> parent = open_structure_parent(st);

  // A piece of an element met before (a table part on a later page, content continuing a list item) adds its
  // marked content and children to that element instead of making another.
  if (const std::optional<size_t> same = continued_element(st, c, parent)) {
    TagRecord& element = tag_records_[*same];
    if (mcid) {
      if (st.in_form) pending_form_content_.push_back({*same, element.more_content.size()});
      element.more_content.push_back({*mcid, st.tag_page, std::nullopt, tag_records_.size()});
    }
    st.open_tags.push_back({*same, opened, mcid.has_value()});
    return;
  }

  TagRecord record;
  record.parent = parent;
  record.role = c.role;
  record.alt = c.alt;
  record.scope = c.scope;
  record.mcid = mcid;
  record.table_id = c.table_id;
  record.page_index = st.tag_page;
  record.col_index = c.col_index;
  record.col_span = c.col_span;
  record.row_span = c.row_span;
  record.document_ordinal = documents_added_;
  const size_t index = tag_records_.size();
  if (parent) {
    tag_records_[*parent].last_child = index;
  } else {
    st.last_top_level = index;
  }
  if (mcid && st.in_form) pending_form_content_.push_back({index, kPrimaryContent});
  if (names_table_part(c)) table_parts_.emplace(table_part_key(c, documents_added_), index);
  st.open_tags.push_back({index, opened, mcid.has_value()});
  tag_records_.push_back(std::move(record));
}

void PdfStreamWriter::write_end_tag(RenderState& st, std::string& out) {
  if (st.open_tags.empty()) {
    out += "EMC\n";
    return;
  }
  if (st.open_tags.back().opened) out += "EMC\n";
  st.open_tags.pop_back();
}

void PdfStreamWriter::settle_form_content(size_t from, std::optional<FormStream> form) {
  // Newest first: a dropped later reference is always the last one its element holds.
  for (size_t k = pending_form_content_.size(); k > from; --k) {
    const PendingFormContent& p = pending_form_content_[k - 1];
    TagRecord& element = tag_records_[p.record];
    if (p.slot == kPrimaryContent) {
      if (form) {
        element.form = form;
      } else {
        element.mcid.reset();
      }
    } else if (form) {
      element.more_content[p.slot].form = form;
    } else if (p.slot + 1 == element.more_content.size()) {
      element.more_content.pop_back();
    }
  }
  pending_form_content_.resize(from);
}

Result<void> PdfStreamWriter::write_structure_tree(FinishedObjects& done) {
  std::vector<TagRecord> records = std::move(tag_records_);
  tag_records_.clear();
  for (TagRecord& r : records) {
    if (r.alt) limit_pdf_string(*r.alt, "the alt text of a " + r.role + " element", options_.pdf_profile);
  }
  table_parts_.clear();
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

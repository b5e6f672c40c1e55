#include "pdf/pdf_structure.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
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

// One entry of an element's /K: its marked content, a child element, or a group made to keep the array short.
struct Kid {
  enum Kind : uint8_t { Content, Child, Group } kind = Content;
  uint64_t index = 0;  // a child's record position, a group's object number
  uint32_t mcid = 0;
  size_t page_index = 0;
  std::optional<FormStream> form;
};

// A Div standing between an element and a run of its kids (or an L around list items standing outside a list).
// It holds its element's page, for the bare MCIDs.
struct KidGroup {
  uint64_t id = 0;
  uint64_t parent = 0;
  std::optional<size_t> page_index;
  std::vector<Kid> kids;
  std::string_view role = "Div";
};

// List items stand in a list: each run of LI kids of an element that is no list goes into an L of its own (of at
// most max_kids items each, 0: no limit), numbered from next_id on. Returns the element's kids with the runs
// replaced by their lists.
std::vector<Kid> list_loose_items(std::vector<Kid> kids, uint64_t parent, const std::vector<TagRecord>& records,
                                  size_t max_kids, uint64_t& next_id, std::vector<KidGroup>& groups) {
  const auto is_item = [&](const Kid& k) { return k.kind == Kid::Child && records[k.index].role == "LI"; };
  if (std::none_of(kids.begin(), kids.end(), is_item)) return kids;
  std::vector<Kid> out;
  out.reserve(kids.size());
  std::optional<size_t> open;  // the slot of the L taking the run's items
  for (Kid& kid : kids) {
    if (!is_item(kid)) {
      open.reset();
      out.push_back(std::move(kid));
      continue;
    }
    if (!open || (max_kids >= 2 && groups[*open].kids.size() >= max_kids)) {
      open = groups.size();
      groups.push_back({next_id++, parent, records[kid.index].page_index, {}, "L"});
      out.push_back({Kid::Group, groups.back().id, 0, 0, {}});
    }
    groups[*open].kids.push_back(std::move(kid));
  }
  return out;
}

// A table's header and footer groups go with a body: a table holding no TBody writes them as its body.
bool table_without_body(const TagRecord& table, const std::vector<size_t>& kids,
                        const std::vector<TagRecord>& records) {
  if (table.role != "Table") return false;
  return std::none_of(kids.begin(), kids.end(), [&](size_t k) { return records[k].role == "TBody"; });
}

// Kids past max_kids (0: no limit) go into Div groups of at most max_kids each, in reading order, numbered from
// next_id on; groups of groups when even the groups are too many. Returns what the parent's /K holds.
std::vector<Kid> group_kids(std::vector<Kid> kids, uint64_t parent, std::optional<size_t> page_index,
                            size_t max_kids, uint64_t& next_id, std::vector<KidGroup>& groups) {
  if (max_kids < 2 || kids.size() <= max_kids) return kids;
  size_t chunk = max_kids;
  while ((kids.size() + chunk - 1) / chunk > max_kids) chunk *= max_kids;
  std::vector<Kid> top;
  for (size_t at = 0; at < kids.size(); at += chunk) {
    const uint64_t id = next_id++;
    const size_t slot = groups.size();
    groups.push_back({id, parent, page_index, {}});
    const auto first = kids.begin() + static_cast<ptrdiff_t>(at);
    const auto last = kids.begin() + static_cast<ptrdiff_t>(std::min(kids.size(), at + chunk));
    std::vector<Kid> part(std::make_move_iterator(first), std::make_move_iterator(last));
    groups[slot].kids = group_kids(std::move(part), id, page_index, max_kids, next_id, groups);
    top.push_back({Kid::Group, id, 0, 0, {}});
  }
  return top;
}

// A page's parent-tree entry is one array indexed by its marked-content numbers, which no grouping can split: a
// page with more tagged sequences than the profile's arrays hold makes a file that fails it, and that is said.
void say_pages_past_the_array_limit(const std::vector<TagRecord>& records, PdfProfile profile) {
  const size_t limit = max_array_entries(profile);
  if (limit == 0) return;
  std::map<size_t, uint64_t> entries;  // page -> largest MCID + 1
  const auto note = [&](uint32_t mcid, size_t page, const std::optional<FormStream>& form) {
    if (form) return;
    uint64_t& n = entries[page];
    n = std::max<uint64_t>(n, uint64_t{mcid} + 1);
  };
  for (const TagRecord& r : records) {
    if (r.mcid) note(*r.mcid, r.page_index, r.form);
    for (const MarkedContentRef& more : r.more_content) note(more.mcid, more.page_index, more.form);
  }
  for (const auto& [page, n] : entries) {
    if (n <= limit) continue;
    const std::string line = "[vellumdex][pdf] page " + std::to_string(page + 1) + " holds " + std::to_string(n) +
                             " tagged sequences, more than a " + as_str(profile) + " array holds (" +
                             std::to_string(limit) + "): the file will not pass " + as_str(profile) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return;  // once: the first such page names the fault
  }
}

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
                                          const std::vector<uint64_t>& page_ids, bool namespaced, size_t max_kids) {
  const size_t n = records.size();
  const uint64_t parent_tree_id = base + n;
  const uint64_t root_id = base + n + 1;
  const uint64_t document_id = base + n + 2;
  const uint64_t namespace_id = base + n + 3;
  const uint64_t top_parent = namespaced ? document_id : root_id;

  // Children in reading order: the order they were met in, where slots put the ones drawn apart.
  std::vector<std::vector<size_t>> children(n);
  std::vector<size_t> top_records;
  for (size_t i = 0; i < n; ++i) {
    if (records[i].parent && *records[i].parent < n) children[*records[i].parent].push_back(i);
    else if (!records[i].parent) top_records.push_back(i);
  }
  const auto order_of = [&](size_t i) { return records[i].order.value_or(i); };
  const auto by_order = [&](size_t a, size_t b) {
    if (order_of(a) != order_of(b)) return order_of(a) < order_of(b);
    const std::vector<uint64_t>& x = records[a].order_within;
    const std::vector<uint64_t>& y = records[b].order_within;
    if (x != y) return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    return a < b;
  };
  for (std::vector<size_t>& kids : children) {
    if (!std::is_sorted(kids.begin(), kids.end(), by_order)) std::sort(kids.begin(), kids.end(), by_order);
  }
  if (!std::is_sorted(top_records.begin(), top_records.end(), by_order)) {
    std::sort(top_records.begin(), top_records.end(), by_order);
  }
  // The first header cell of each (table, column) heads that column's data cells, wherever they stand.
  std::unordered_map<HeaderKey, uint64_t, HeaderKeyHash> headers;
  for (size_t i = 0; i < n; ++i) {
    const TagRecord& r = records[i];
    if (r.role == "TH" && r.table_id && r.col_index) headers.emplace(header_key(r), base + i);
  }

  // Kids in drawing order: the element's own first marked content, then its children and its later marked
  // content as they were met. Lists longer than max_kids are grouped, which moves children under their group.
  std::vector<std::vector<Kid>> kid_lists(n);
  std::vector<Kid> top_kids;
  std::vector<uint64_t> parent_ids(n, top_parent);
  for (const size_t i : top_records) top_kids.push_back({Kid::Child, i, 0, 0, {}});
  for (size_t i = 0; i < n; ++i) {
    const TagRecord& r = records[i];
    if (r.parent) parent_ids[i] = base + *r.parent;
    const std::vector<size_t>& kids = children[i];
    std::vector<Kid>& list = kid_lists[i];
    list.reserve((r.mcid ? 1 : 0) + kids.size() + r.more_content.size());
    if (r.mcid) list.push_back({Kid::Content, 0, *r.mcid, r.page_index, r.form});
    size_t c = 0;
    for (const MarkedContentRef& more : r.more_content) {
      for (; c < kids.size() && order_of(kids[c]) < more.position; ++c) {
        list.push_back({Kid::Child, kids[c], 0, 0, {}});
      }
      list.push_back({Kid::Content, 0, more.mcid, more.page_index, more.form});
    }
    for (; c < kids.size(); ++c) list.push_back({Kid::Child, kids[c], 0, 0, {}});
  }
  std::vector<KidGroup> groups;
  const uint64_t first_group_id = base + structure_tree_object_count(n, namespaced, page_ids.size());
  uint64_t next_group_id = first_group_id;
  for (size_t i = 0; i < n; ++i) {
    if (records[i].role != "L") {
      kid_lists[i] = list_loose_items(std::move(kid_lists[i]), base + i, records, max_kids, next_group_id, groups);
    }
  }
  top_kids = list_loose_items(std::move(top_kids), top_parent, records, max_kids, next_group_id, groups);
  std::vector<bool> written_as_body(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (!table_without_body(records[i], children[i], records)) continue;
    for (size_t k : children[i]) {
      if (records[k].role == "THead" || records[k].role == "TFoot") written_as_body[k] = true;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    kid_lists[i] = group_kids(std::move(kid_lists[i]), base + i, records[i].page_index, max_kids, next_group_id,
                              groups);
  }
  top_kids = group_kids(std::move(top_kids), top_parent, std::nullopt, max_kids, next_group_id, groups);
  for (const KidGroup& g : groups) {
    for (const Kid& k : g.kids) {
      if (k.kind == Kid::Child) parent_ids[k.index] = g.id;
      // A list made for loose items may have gone into a Div since (groups are numbered in order).
      if (k.kind == Kid::Group) groups[k.index - first_group_id].parent = g.id;
    }
  }

  StructureTreeObjects tree;
  tree.objects.reserve(n + groups.size() + 4);
  tree.root_id = root_id;
  tree.extra_objects = groups.size();
  std::vector<std::vector<uint64_t>> slots(page_ids.size());  // 0 marks an empty slot
  std::map<uint32_t, std::vector<uint64_t>> form_slots;        // by the form's parent-tree key
  std::map<std::string, uint64_t> ids;                          // the /IDTree, in key order

  const auto fill_slot = [&](std::vector<uint64_t>& entry, uint32_t mcid, uint64_t id) {
    if (mcid >= kMaxParentTreeMcid) return;
    if (entry.size() <= mcid) entry.resize(size_t{mcid} + 1, 0);
    entry[mcid] = id;
  };
  const auto claim = [&](const Kid& content, uint64_t id) {
    if (content.form) {
      fill_slot(form_slots[content.form->struct_parents], content.mcid, id);
    } else if (content.page_index < slots.size()) {
      fill_slot(slots[content.page_index], content.mcid, id);
    }
  };
  // Marked content on its element's own page is named by its MCID alone; anywhere else (a later page, a form)
  // by a marked-content reference naming the page and stream. The element (or group) it is a kid of owns it.
  const auto append_kid = [&](std::string& body, const Kid& kid, uint64_t owner, std::optional<size_t> own_page) {
    if (kid.kind == Kid::Child) return append_ref(body, base + kid.index);
    if (kid.kind == Kid::Group) return append_ref(body, kid.index);
    claim(kid, owner);
    if (!kid.form && own_page && kid.page_index == *own_page) {
      body += std::to_string(kid.mcid);
      return;
    }
    body += "<< /Type /MCR";
    if (kid.page_index < page_ids.size()) {
      body += " /Pg ";
      append_ref(body, page_ids[kid.page_index]);
    }
    if (kid.form) {
      body += " /Stm ";
      append_ref(body, kid.form->object);
    }
    body += " /MCID " + std::to_string(kid.mcid) + " >>";
  };
  // A single kid stands alone.
  const auto append_kids = [&](std::string& body, const std::vector<Kid>& kids, uint64_t owner,
                               std::optional<size_t> own_page) {
    const bool array = kids.size() != 1;
    body += array ? " /K [" : " /K ";
    for (size_t k = 0; k < kids.size(); ++k) {
      if (k) body += ' ';
      append_kid(body, kids[k], owner, own_page);
    }
    if (array) body += ']';
  };

  for (size_t i = 0; i < n; ++i) {
    const TagRecord& r = records[i];
    const uint64_t id = base + i;
    std::string body = "<< /Type /StructElem /S /";
    body += escape_pdf_name(written_as_body[i] ? std::string("TBody") : r.role);
    body += " /P ";
    append_ref(body, parent_ids[i]);
    if (r.page_index < page_ids.size()) {
      body += " /Pg ";
      append_ref(body, page_ids[r.page_index]);
    }
    append_kids(body, kid_lists[i], id, r.page_index);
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
  }
  for (const KidGroup& g : groups) {
    std::string body = "<< /Type /StructElem /S /";
    body += g.role;
    body += " /P ";
    append_ref(body, g.parent);
    if (g.page_index && *g.page_index < page_ids.size()) {
      body += " /Pg ";
      append_ref(body, page_ids[*g.page_index]);
    }
    append_kids(body, g.kids, g.id, g.page_index);
    body += " >>";
    tree.objects.emplace_back(g.id, std::move(body));
  }
  std::string top_level;
  for (const Kid& kid : top_kids) {
    if (!top_level.empty()) top_level += ' ';
    append_kid(top_level, kid, top_parent, std::nullopt);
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
    // Element identifiers must be findable from the root: a name tree, keys in byte order. One node while its
    // /Names fits the array limit; leaves of at most that many entries below it otherwise.
    const auto append_names = [](std::string& out, auto first, auto last) {
      for (auto it = first; it != last; ++it) {
        if (it != first) out += ' ';
        out += '(' + it->first + ") ";
        append_ref(out, it->second);
      }
    };
    const size_t per_leaf = max_kids / 2;
    if (per_leaf == 0 || ids.size() <= per_leaf) {
      root += " /IDTree << /Names [";
      append_names(root, ids.begin(), ids.end());
      root += "] >>";
    } else {
      root += " /IDTree << /Kids [";
      for (auto first = ids.begin(); first != ids.end();) {
        auto last = first;
        for (size_t k = 0; k < per_leaf && last != ids.end(); ++k) ++last;
        const uint64_t leaf_id = next_group_id++;
        std::string leaf = "<< /Limits [(" + first->first + ") (" + std::prev(last)->first + ")] /Names [";
        append_names(leaf, first, last);
        leaf += "] >>";
        tree.objects.emplace_back(leaf_id, std::move(leaf));
        if (root.back() != '[') root += ' ';
        append_ref(root, leaf_id);
        ++tree.extra_objects;
        first = last;
      }
      root += "] >>";
    }
  }
  root += " >>";
  tree.objects.emplace_back(root_id, std::move(root));
  return tree;
}

// ---- the tag rows of the command translation and the finish step ----

namespace {

// A 64-bit finalizer: every input bit reaches every output bit, so keys that differ in one field alone still
// spread over the buckets.
uint64_t mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

}  // namespace

// Each field is mixed in on its own: a part without a row (row UINT64_MAX) must still hash by its table, or every
// table's parts fall into one bucket and tagging n tables costs n squared.
size_t TablePartKeyHash::operator()(const TablePartKey& k) const {
  uint64_t h = mix64(k.document_ordinal + 0x9E3779B97F4A7C15ull);
  h = mix64(h ^ k.table_id);
  h = mix64(h ^ k.row);
  h = mix64(h ^ k.col);
  h = mix64(h ^ std::hash<std::string>()(k.role));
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
  std::optional<size_t> parent = open_structure_parent(st);
  // An element drawn apart from its place stands in its slot: there when the slot was met, or put there when it is.
  TagSlot* slot = nullptr;
  if (c.slot) {
    slot = &tag_slot(st, *c.slot);
    if (slot->placed) parent = slot->parent;
  }

  // A piece of an element met before (a table part on a later page, content continuing a list item) adds its
  // marked content and children to that element instead of making another.
  if (const std::optional<size_t> same = continued_element(st, c, parent)) {
    TagRecord& element = tag_records_[*same];
    element.clipped_away = element.clipped_away && c.clipped_away;
    if (mcid) {
      if (st.in_form) pending_form_content_.push_back({*same, element.more_content.size()});
      element.more_content.push_back({*mcid, st.tag_page, std::nullopt, next_tag_order_});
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
  record.clipped_away = c.clipped_away;
  const size_t index = tag_records_.size();
  record.order = next_tag_order_++;
  if (slot && slot->placed) {
    place_in_slot(record, *slot);
  } else if (slot) {
    slot->waiting.push_back(index);
  }
  // One standing apart from the drawing order is no element that content drawn next continues.
  if (!slot) {
    if (parent) {
      tag_records_[*parent].last_child = index;
    } else {
      st.last_top_level = index;
    }
  }
  if (mcid && st.in_form) pending_form_content_.push_back({index, kPrimaryContent});
  if (names_table_part(c)) table_parts_.emplace(table_part_key(c, documents_added_), index);
  st.open_tags.push_back({index, opened, mcid.has_value()});
  tag_records_.push_back(std::move(record));
}

TagSlot& PdfStreamWriter::tag_slot(RenderState& st, uint32_t number) {
  // A form's canvas numbers its own slots; the places of the document's boxes are the document's, drawn in a form
  // or on a page.
  return (st.in_form && number < canvas::cmd::kSourcePlaceBase ? st.form_tag_slots : page_tag_slots_)[number];
}

void PdfStreamWriter::place_in_slot(TagRecord& record, const TagSlot& slot) {
  // The slot's key, then the order the element was met in: elements of one slot keep their drawing order, and
  // places noted among them stand where they were noted.
  const uint64_t met = record.order.value_or(0);
  record.order = slot.key.empty() ? met : slot.key.front();
  record.order_within.assign(slot.key.begin() + (slot.key.empty() ? 0 : 1), slot.key.end());
  record.order_within.push_back(met);
}

void PdfStreamWriter::place_slot(RenderState& st, uint32_t id, std::optional<size_t> parent,
                                 std::vector<uint64_t> key) {
  // Slots placed in turn (a place noted inside a box drawn apart before that box's own place was met), without
  // recursion: the nesting follows the document's boxes.
  std::vector<std::pair<uint32_t, std::vector<uint64_t>>> todo;
  todo.emplace_back(id, std::move(key));
  while (!todo.empty()) {
    auto [number, slot_key] = std::move(todo.back());
    todo.pop_back();
    TagSlot& slot = tag_slot(st, number);
    if (slot.placed) continue;
    slot.placed = true;
    slot.parent = parent;
    slot.key = std::move(slot_key);
    for (const size_t waiting : slot.waiting) {
      // Never below itself: the slot's element would become its own ancestor.
      bool own = false;
      for (std::optional<size_t> up = slot.parent; up && !own; up = tag_records_[*up].parent) own = *up == waiting;
      if (own) continue;
      tag_records_[waiting].parent = slot.parent;
      place_in_slot(tag_records_[waiting], slot);
    }
    slot.waiting.clear();
    for (const uint32_t inner : slot.waiting_slots) {
      std::vector<uint64_t> inner_key = slot.key;
      inner_key.push_back(tag_slot(st, inner).note_order);
      todo.emplace_back(inner, std::move(inner_key));
    }
    slot.waiting_slots.clear();
  }
}

void PdfStreamWriter::note_tag_slot(RenderState& st, std::string_view value) {
  // Inside an artifact no element stands.
  if (st.open_artifacts > 0) return;
  // "number", or "number/outer" for a place noted while the box drawn apart in slot `outer` was drawn.
  const auto read = [](std::string_view text, uint32_t& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
  };
  const size_t cut = value.find('/');
  uint32_t id = 0;
  if (!read(value.substr(0, cut), id)) return;
  std::optional<uint32_t> outer;
  if (cut != std::string_view::npos) {
    uint32_t o = 0;
    if (!read(value.substr(cut + 1), o) || o == id) return;
    outer = o;
  }
  TagSlot& slot = tag_slot(st, id);
  if (slot.noted) return;
  slot.noted = true;
  const uint64_t order = next_tag_order_++;
  if (!outer) {
    place_slot(st, id, open_structure_parent(st), {order});
    return;
  }
  TagSlot& around = tag_slot(st, *outer);
  if (around.placed) {
    std::vector<uint64_t> key = around.key;
    key.push_back(order);
    place_slot(st, id, around.parent, std::move(key));
    return;
  }
  slot.note_order = order;
  around.waiting_slots.push_back(id);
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

std::vector<TagRecord> without_tables_clipped_away(std::vector<TagRecord> records) {
  const size_t n = records.size();
  if (std::none_of(records.begin(), records.end(), [](const TagRecord& r) { return r.clipped_away; })) {
    return records;
  }
  // What holds marked content, itself or below it. (A slot may give an element a parent recorded after it.)
  std::vector<char> shows(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!records[i].mcid && records[i].more_content.empty()) continue;
    for (std::optional<size_t> at = i; at && *at < n && !shows[*at]; at = records[*at].parent) shows[*at] = 1;
  }
  // Left out: such a table and everything below it. 0 unknown, 1 kept, 2 left out.
  std::vector<char> out(n, 0);
  std::vector<size_t> chain;
  for (size_t i = 0; i < n; ++i) {
    std::optional<size_t> at = i;
    while (at && *at < n && out[*at] == 0 && chain.size() <= n) {
      chain.push_back(*at);
      at = records[*at].parent;
    }
    char above = at && *at < n ? out[*at] : 1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const TagRecord& r = records[*it];
      if (above != 2 && r.clipped_away && r.role == "Table" && !shows[*it]) above = 2;
      out[*it] = above == 0 ? 1 : above;
      above = out[*it];
    }
    chain.clear();
  }
  std::vector<size_t> new_index(n, SIZE_MAX);
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (out[i] != 2) new_index[i] = kept++;
  }
  std::vector<TagRecord> result;
  result.reserve(kept);
  for (size_t i = 0; i < n; ++i) {
    if (out[i] == 2) continue;
    TagRecord r = std::move(records[i]);
    if (r.parent) r.parent = *r.parent < n ? std::optional<size_t>(new_index[*r.parent]) : std::nullopt;
    if (r.parent && *r.parent == SIZE_MAX) r.parent.reset();
    r.last_child.reset();
    result.push_back(std::move(r));
  }
  return result;
}

Result<void> PdfStreamWriter::write_structure_tree(FinishedObjects& done) {
  std::vector<TagRecord> records = without_tables_clipped_away(std::move(tag_records_));
  tag_records_.clear();
  for (TagRecord& r : records) {
    if (r.alt) limit_pdf_string(*r.alt, "the alt text of a " + r.role + " element", options_.pdf_profile);
  }
  if (perf_logger_) {
    perf_logger_->log_counts("pdf.structure", std::nullopt,
                             {{"elements", records.size()}, {"table_part_compares", table_parts_.key_eq().calls}});
  }
  table_parts_.clear();
  say_pages_past_the_array_limit(records, options_.pdf_profile);
  const bool namespaced = profile_requirements(options_.pdf_profile).structure_namespace;
  const uint64_t count = structure_tree_object_count(records.size(), namespaced, page_ids_.size());
  const uint64_t base = allocate_object_id();
  for (uint64_t k = 1; k < count; ++k) allocate_object_id();
  const StructureTreeObjects tree =
      build_structure_tree(records, base, page_ids_, namespaced, max_array_entries(options_.pdf_profile));
  // Groups and name-tree leaves take the numbers after the tree's own.
  for (uint64_t k = 0; k < tree.extra_objects; ++k) allocate_object_id();
  for (const auto& [id, body] : tree.objects) {
    if (Result<void> r = out_.write_pdf_object(id, body); !r) return r;
  }
  done.struct_tree_root = tree.root_id;
  return {};
}

}  // namespace vellumdex::pdf

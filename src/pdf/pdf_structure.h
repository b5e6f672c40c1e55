#pragma once
// The tagged structure tree: one record per structure element met while a page (or a form drawn on it) is
// translated, a table part or a continuing tag met again adding to its element, and the objects the records
// become when the writer finishes (elements, parent tree, root, and the PDF 2.0 Document wrapper with its
// namespace under the profiles that ask for it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/parent_tree.h"

namespace vellumdex::pdf {

// A form XObject whose content stream holds marked content of the structure tree: its object and the key of
// its entry in the parent tree (its /StructParents).
struct FormStream {
  uint64_t object = 0;
  uint32_t struct_parents = 0;
};

// Forms number their parent-tree entries from here, far above any page index, so that page entries keep their
// page's index as key.
inline constexpr uint32_t kFormStructParentsBase = uint32_t{1} << 30;

// Marked content of an element beyond its first: the same element drawn again on a later page (a table cut over
// pages) or continued later on its page. `position` is the reading order the next element would have taken when
// it was met, so the element's kids keep their order with its children.
struct MarkedContentRef {
  uint32_t mcid = 0;
  size_t page_index = 0;
  std::optional<FormStream> form;
  size_t position = 0;
};

// One structure element, recorded for each BeginTag of a page. Indices refer to the whole output: parents to
// positions in the writer's record list, page_index to the page's position among all pages written.
struct TagRecord {
  std::optional<size_t> parent;
  std::string role;  // unescaped
  std::optional<std::string> alt;
  std::optional<std::string> scope;  // as the layout gives it
  std::optional<uint32_t> mcid;
  std::optional<uint32_t> table_id;
  size_t page_index = 0;
  std::optional<uint16_t> col_index;
  uint32_t col_span = 1;  // a table cell's spans, written as ColSpan / RowSpan when above 1
  uint32_t row_span = 1;
  // Which add_document call recorded the tag. Table ids are numbered per document, so header links never cross
  // from one document of a batch into another.
  size_t document_ordinal = 0;
  // The stream of the first marked content when it lies in a form rather than on the page.
  std::optional<FormStream> form;
  std::vector<MarkedContentRef> more_content;
  // The last element recorded with this one as parent: what a continuing tag goes on.
  std::optional<size_t> last_child;
  // Its place among its parent's kids: the order it was met in, or that of the slot it was put in (none: its
  // position in the record list, for records made without a writer); in a slot, the rest of the slot's key and the
  // order it was met in there, compared item by item after `order`.
  std::optional<uint64_t> order;
  std::vector<uint64_t> order_within;
  // Every piece of it met so far was clipped away (BeginTag::clipped_away): a table showing nothing anywhere is
  // left out of the tree whole.
  bool clipped_away = false;
};

// The records less every table whose pieces were all clipped away and that holds no marked content, with the
// elements below it; parents renumbered.
std::vector<TagRecord> without_tables_clipped_away(std::vector<TagRecord> records);

// A table part's identity within one document: its table, row (UINT64_MAX for none), column (UINT32_MAX for
// none) and role.
struct TablePartKey {
  size_t document_ordinal = 0;
  uint32_t table_id = 0;
  uint64_t row = 0;
  uint32_t col = 0;
  std::string role;
  bool operator==(const TablePartKey&) const = default;
};
struct TablePartKeyHash {
  size_t operator()(const TablePartKey& k) const;
};
// Key equality that counts its calls: the work of the writer's table-part lookups, which the perf log reports
// ("pdf.structure" counts, "table_part_compares"). While keys hash apart it grows with the parts, not with their
// square. A tagging writer is used from one thread at a time (tagged pages are never translated side by side).
struct TablePartKeyEqual {
  mutable uint64_t calls = 0;
  bool operator()(const TablePartKey& a, const TablePartKey& b) const {
    ++calls;
    return a == b;
  }
};

// Marked content met while a form is translated, whose form object is known only once the form is written:
// the element and which of its content references (kPrimaryContent: its first).
inline constexpr size_t kPrimaryContent = SIZE_MAX;
struct PendingFormContent {
  size_t record = 0;
  size_t slot = 0;
};

// The URI of the PDF 2.0 standard structure namespace.
inline constexpr std::string_view kPdf2StructureNamespace = "http://iso.org/pdf2/ssn";

// The PDF table attribute name of a header scope from the layout ("col", "Column", "ColGroup", "row",
// "RowGroup", "both", in any letter case): "Column", "Row" or "Both"; none for anything else.
std::optional<std::string_view> table_scope_name(std::string_view scope);

// The /ID byte string of a header cell, derived from its object number so that it is unique in the output.
std::string header_cell_id(uint64_t object_id);

// The objects of a structure tree, in the order they are to be written.
struct StructureTreeObjects {
  std::vector<std::pair<uint64_t, std::string>> objects;  // (object number, body)
  uint64_t root_id = 0;
  // Div groups and /IDTree leaves made to keep arrays short, numbered after the tree's own objects.
  uint64_t extra_objects = 0;
};

// Builds the tree of `records` over the block of object numbers that starts at `base`: elements base + i,
// then the parent tree and the root; under a namespaced profile also the Document element and the namespace
// object; last the parent tree's leaves when it has any. `page_ids` are the page objects in output order; every
// one of them gets a parent-tree entry. An element (or the root) with more than max_kids kids (0: no limit) holds
// them in Div groups, in reading order, and an /IDTree past max_kids entries is split into leaves; both take the
// numbers after the tree's own and its parent tree's leaves.
StructureTreeObjects build_structure_tree(const std::vector<TagRecord>& records, uint64_t base,
                                          const std::vector<uint64_t>& page_ids, bool namespaced,
                                          size_t max_kids = 0);

// How many object numbers the tree of n records over that many pages takes (the parent tree's leaves last).
inline uint64_t structure_tree_object_count(size_t n, bool namespaced, size_t pages) {
  return n + (namespaced ? 4 : 2) + parent_tree_leaf_count(pages);
}

}  // namespace vellumdex::pdf

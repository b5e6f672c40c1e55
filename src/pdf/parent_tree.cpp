/*
 * Builds the PDF number tree that leads from a page's or form's key to its structure elements, as
 * object ids paired with their text. The leaf count decides the shape: at zero the root holds the
 * entries itself, otherwise it lists leaves that each take a consecutive run of pages. Leaf ids
 * run on from the first one without gaps, so the caller has to keep that many ids free.
 */
#include "pdf/parent_tree.h"

#include <algorithm>

namespace vellumdex::pdf {
namespace {

// "key [e0 0 R null ...]".
void append_entry(std::string& out, uint64_t key, const std::vector<uint64_t>& entry) {
  out += std::to_string(key);
  out += " [";
  for (size_t s = 0; s < entry.size(); ++s) {
    if (s) out += ' ';
    if (entry[s] == 0) {
      out += "null";
    } else {
      out += std::to_string(entry[s]);
      out += " 0 R";
    }
  }
  out += ']';
}

// The entries of the pages first..end, separated by blanks.
void append_entries(std::string& out, const std::vector<std::vector<uint64_t>>& slots, size_t first, size_t end) {
  for (size_t k = first; k < end; ++k) {
    if (k != first) out += ' ';
    append_entry(out, k, slots[k]);
  }
}

// The blank depends on the last character written, so the first form after a bare "[" (no pages)
// gets none. The text must not be empty here.
void append_form_entries(std::string& out, const std::vector<std::pair<uint64_t, std::vector<uint64_t>>>& forms) {
  for (const auto& [key, entry] : forms) {
    if (out.back() != '[') out += ' ';
    append_entry(out, key, entry);
  }
}

}  // namespace

size_t parent_tree_leaf_count(size_t pages) {
  if (pages <= kParentTreeLeafPages) return 0;
  // Rounds up: 2049 pages give (2049 + 2047) / 2048 = 2 leaves, the second with a single page.
  return (pages + kParentTreeLeafPages - 1) / kParentTreeLeafPages;
}

std::vector<std::pair<uint64_t, std::string>> parent_tree_objects(
    const std::vector<std::vector<uint64_t>>& slots,
    const std::vector<std::pair<uint64_t, std::vector<uint64_t>>>& form_slots, uint64_t root_id,
    uint64_t first_leaf_id) {
  std::vector<std::pair<uint64_t, std::string>> out;
  const size_t leaves = parent_tree_leaf_count(slots.size());
  if (leaves == 0) {
    std::string nums = "<< /Nums [";
    append_entries(nums, slots, 0, slots.size());
    append_form_entries(nums, form_slots);
    nums += "] >>";
    out.emplace_back(root_id, std::move(nums));
    return out;
  }
  std::string root = "<< /Kids [";
  for (size_t i = 0; i < leaves; ++i) {
    if (i) root += ' ';
    root += std::to_string(first_leaf_id + i) + " 0 R";
  }
  root += "] >>";
  out.emplace_back(root_id, std::move(root));
  for (size_t i = 0; i < leaves; ++i) {
    const size_t first = i * kParentTreeLeafPages;
    const size_t end = std::min(slots.size(), first + kParentTreeLeafPages);
    const bool last = i + 1 == leaves;
    // The limits must name the leaf's lowest and highest key, so the form keys have to be in
    // ascending order. With 5000 pages and forms at 5000 and 5001, the third leaf gets [4096
    // 5001]; without forms, [4096 4999].
    const uint64_t upper = last && !form_slots.empty() ? form_slots.back().first : end - 1;
    std::string leaf = "<< /Limits [" + std::to_string(first) + ' ' + std::to_string(upper) + "] /Nums [";
    append_entries(leaf, slots, first, end);
    if (last) append_form_entries(leaf, form_slots);
    leaf += "] >>";
    out.emplace_back(first_leaf_id + i, std::move(leaf));
  }
  return out;
}

}  // namespace vellumdex::pdf

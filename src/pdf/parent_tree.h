#pragma once
// The structure tree's parent tree: a number tree from each page's /StructParents key to the array of the
// elements its marked-content sequences belong to, indexed by MCID.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vellumdex::pdf {

// Pages per leaf of a parent tree split into kids. A flat tree's /Nums array holds two entries per page, and
// PDF/A-1 caps arrays at 8191 entries (4095 pages): longer outputs get leaves of this many pages instead.
inline constexpr size_t kParentTreeLeafPages = 2048;

// How many leaf objects the parent tree of that many pages takes besides its root: 0 while it fits flat.
size_t parent_tree_leaf_count(size_t pages);

// The parent tree's objects: the root at root_id, then its leaves at first_leaf_id on. slots[k] holds page k's
// elements by MCID (0 for an MCID without one, written null); form_slots the same for forms that hold marked
// content, by their /StructParents keys, which come after every page's (they go last, in the last leaf).
std::vector<std::pair<uint64_t, std::string>> parent_tree_objects(
    const std::vector<std::vector<uint64_t>>& slots,
    const std::vector<std::pair<uint64_t, std::vector<uint64_t>>>& form_slots, uint64_t root_id,
    uint64_t first_leaf_id);

}  // namespace vellumdex::pdf

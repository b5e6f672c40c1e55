#pragma once
// Optional-content groups (layers) named by the drawing commands, and the PDF/VT document part that spans the
// whole output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::pdf {

// The body of one optional-content group object, visible on screen and in print.
std::string optional_content_group_object(std::string_view name);

// The catalog's /OCProperties value for the group objects in group order; empty when there are none. Under
// a profile that claims a standard the default configuration is named and has no /AS list: PDF/A-2 and later
// and PDF/UA require the one and forbid the other (with every group always on, /AS changes nothing).
std::string ocproperties_dict(const std::vector<uint64_t>& group_ids, bool claims_conformance = false);

// The document part (/Start on the first page, /End on the last one when it differs) and the part root.
std::string document_part_object(uint64_t part_root_id, uint64_t first_page_id, uint64_t last_page_id);
std::string document_part_root_object(uint64_t part_id);

}  // namespace vellumdex::pdf

#pragma once
// Stamping: each chosen overlay page is drawn, as a form XObject, on top of a template page; the template's pages,
// order and sizes stay as they were.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vellumdex::finalize {

// (template page index, overlay page index), both from 0.
using StampPageMap = std::vector<std::pair<uint64_t, uint64_t>>;

// Stamps the overlay onto the template and writes the result to `output_path`; returns the number of stamps.
// Without a page map both files must have the same number of pages and page i goes onto page i. The n-th stamp
// draws the form "VD_OVL_n" (the next free number on that page when the name is taken), shifted by (dx, dy).
// Offsets that are NaN or infinite are refused before anything is read. Nothing is written unless every step
// succeeds.
Result<uint64_t> stamp_overlay_on_template_pdf(const std::string& template_path, const std::string& overlay_path,
                                               const std::string& output_path,
                                               const std::optional<StampPageMap>& page_map, float dx, float dy);

}  // namespace vellumdex::finalize

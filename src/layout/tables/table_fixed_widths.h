#pragma once
// Column widths of a table of fixed layout (see compute_column_widths).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

struct TableFlowableData;

// One width per column (n entries) for the width left for the columns, `a` being that width in milli-points (at
// least 1): the widths the column elements and the first row give, the room left to the columns without one.
std::vector<Pt> fixed_column_widths(const TableFlowableData& data, Pt avail_width, size_t n, int64_t a, bool debug);

// The intrinsic widths of a table of fixed layout: the widths given to its columns (lengths; a percentage has
// nothing to refer to), both its least and its widest, since its content never widens a column.
IntrinsicWidths fixed_intrinsic_widths(const TableFlowableData& data, size_t n);

}  // namespace vellumdex::flowable

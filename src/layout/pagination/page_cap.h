#pragma once
// The page cap of one build, and the guard every road that cuts a given height (a block's, a table row's or
// cell's) asks before cutting: a height that alone needs more pages than the cap is refused at once instead of
// being laid out page by page until the cap stops it (minutes of work and memory for one CSS value).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::doc_template {

// The most pages one build may produce. A split that makes no progress would otherwise add pages forever; no
// real document comes near this (it is far beyond the longest reports rendered in one pass), while a runaway
// stops within seconds and a bounded amount of memory. Past it the build is refused (page_cap_error).
inline constexpr uint64_t kMaxPagesPerRender = 100'000;

// The error of a build stopped by the cap: "{what} reached the limit of 100000 pages per render: split the
// document into several renders".
VellumDexError page_cap_error(std::string_view what);

// Whether `height` still to be cut (a given height below the cut) fits within the page cap at the asking frame's
// height. When it does not, the breach is recorded for the paginator, which ends the build with the cap's error
// after the current placement, and the caller should cut no further. Always true outside a frame's request.
// The error names `box` by its element (flowable::element_of_box), `unnamed` ("a box") outside a named one.
bool given_height_within_page_cap(Pt height, const flowable::Flowable* box, std::string_view unnamed);

// Whether a box its offset carries `below` past the bottom edge of a page whose content area is `room` tall lands
// within the page cap. When it does not, the breach is recorded as above, naming the box (`name`) and its offset:
// more pages would not hold it, a smaller offset would. The caller should not carry it.
bool carried_offset_within_page_cap(Pt below, Pt room, std::string_view name, Pt offset);

// The recorded breach's error, cleared; none when there was none.
std::optional<VellumDexError> take_page_cap_breach();

}  // namespace vellumdex::doc_template

#pragma once
// Caps that keep a document from making the rasterizer exhaust memory or the stack.
#include <cstddef>
#include <cstdint>

#include "core/form_nesting.h"
#include "core/xobject_draws.h"

namespace vellumdex::raster {

// The most pixels one pixmap (a page, or a scratch layer of page size) may hold: 2^26 pixels are 256 MiB at four
// bytes each, an A4 page at 600 dpi (35 M pixels) with room to spare, while a dpi or page size asking for more is
// refused instead of allocating gigabytes per layer.
inline constexpr uint64_t kMaxRasterPixels = uint64_t{1} << 26;

// The rasterizer's own limit on a pixmap side (its fixed-point coordinates and strides fail past it).
inline constexpr uint32_t kMaxRasterSide = 32767;

// How deeply forms may draw forms. Beyond it a form draws nothing (and the skip is counted), so a form that draws
// itself cannot overflow the stack. As deep as the PDF writer draws them: its written forms, then those it draws
// flat.
inline constexpr size_t kMaxFormDepth = kMaxFormNestingDepth + kMaxDrawnFormNesting;

// Form drawings per page, and commands interpreted inside forms per page. The depth cap alone does not bound the
// work: a form drawing another form twice, 64 levels deep, would run 2^64 times. Past either budget further
// form drawings on the page draw nothing (counted). The budgets are the PDF readers' own, so a page the engine
// writes is drawn whole either way: a row of 100,000 cells each drawing its inset shadow through a form of a few
// dozen commands stays within them.
inline constexpr uint64_t kMaxFormDrawsPerPage = kMaxXObjectDrawsPerPage;
inline constexpr uint64_t kMaxFormCommandsPerPage = uint64_t{1} << 22;

// How many page-sized scratch layers (isolated forms, filtered forms, PlusDarker compositing) may be alive at
// once. Each is a full page of pixels; nested groups past this are drawn flat onto the layer below, object by
// object (counted), so nesting cannot multiply the page's memory by the form depth.
inline constexpr size_t kMaxLiveLayers = 8;

// The most image pixels kept decoded for one document call (2^27 pixels = 512 MiB). Every image is decoded once and
// kept while they fit; an image past the budget is decoded for each drawing and dropped after it, so a document
// naming many large images costs time, not unbounded memory.
inline constexpr uint64_t kMaxCachedImagePixels = uint64_t{1} << 27;

// A dashed stroke is drawn solid when its dashes would number more than this: a tiny pattern along a long path
// would otherwise make millions of pieces (time and memory) to draw what looks like a thin solid line anyway.
inline constexpr double kMaxDashSegments = 1e6;

}  // namespace vellumdex::raster

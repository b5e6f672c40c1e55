#pragma once
// Caps on what one SVG document may make the compiler and the rasterizer do. SVG arrives from outside; `use`
// references can fan out exponentially (a use of a group of ten uses of a group of ten uses ...), so the work
// and the output are bounded no matter what the markup says. Past a cap the compiler stops adding and records
// which cap it met (SvgCompileNotes).
#include <cstddef>
#include <cstdint>

namespace vellumdex::svg {

// Nesting of compiled elements (groups, use expansions included). Real drawings nest a few dozen levels; the cap
// keeps the recursive walk far from the thread's stack limit.
inline constexpr size_t kMaxSvgDepth = 256;
// use elements expanded inside one another on one path. Hand-written and exported drawings rarely chain more
// than a handful; 16 keeps even a fan-out of 2 per level below the work cap.
inline constexpr size_t kMaxUseDepth = 16;
// Element visits of one compilation (drawn elements and clip outlines together), and element renders of one
// rasterization (each reference counted every time it is drawn). Bounds the compile time of fan-out through use
// references (a million visits take well under a second) and the rasterizer's (about a second).
inline constexpr size_t kMaxSvgVisits = 1'000'000;
// Items of one compiled list: large maps and charts stay below a few tens of thousands of shapes.
inline constexpr size_t kMaxSvgItems = 200'000;
// Path and clip segments of one compiled list (28 bytes each: about 110 MB at the cap).
inline constexpr size_t kMaxSvgSegments = 4'000'000;

// Pixels of one rasterized SVG: 16 M pixels (64 MB of RGBA) covers a poster-sized box at one pixel per point;
// larger boxes are rendered scaled down to fit.
inline constexpr uint64_t kMaxRasterPixels = 16'000'000;
// A transform (with those of its ancestors) whose smaller singular value is below this fraction of its larger
// one is near-singular: it flattens the drawing to a line while stretching it along the other axis, and the 2D
// rasterizer then strokes curves with gigabytes of intermediate data (skewX(90) in a 4 x 1 pt box). Such
// markup, and markup whose compilation met a cap, is not rasterized.
inline constexpr double kMinTransformConditioning = 1e-6;
// The 2D rasterizer cannot make image buffers wider or taller than this.
inline constexpr uint32_t kMaxRasterSide = 32'767;

// Font sizes the rasterizer may lay text out at, in px of the drawing's user space. Its text layout counts in
// 1/1024 px in 32-bit integers, and a line box past 2^31 units (a size near 2,000,000 px, less for fonts with tall
// lines) aborts the process. 100,000 px leaves room for lines twenty times their size; drawings stay far below it,
// even maps whose user units are metres.
inline constexpr double kMaxRasterFontSize = 100'000;
// Octaves of a turbulence: each adds noise at half the amplitude of the one before, so past 24 what is added stays
// below 2^-24 of the whole, far below one step of 8-bit colour, while every octave costs as much as the first at
// every pixel (a million octaves took minutes).
inline constexpr int kMaxRasterOctaves = 24;
// Numbers of a convolution kernel: the rasterizer aborts on more than 400 (a 20 x 20 kernel).
inline constexpr size_t kMaxRasterKernelNumbers = 400;

// Which caps a compilation met; all false for ordinary drawings.
struct SvgCompileNotes {
  bool depth_capped = false;
  bool use_cycle_cut = false;
  bool use_depth_capped = false;
  bool visits_capped = false;
  bool items_capped = false;
  bool segments_capped = false;
  // The raster fallback only: a transform that is degenerate or near-singular (see kMinTransformConditioning), a
  // text whose font size may pass kMaxRasterFontSize, a kernel past kMaxRasterKernelNumbers.
  bool degenerate_transform = false;
  bool font_size_capped = false;
  bool filter_kernel_capped = false;
  // Not a cap: the kinds of content the markup holds that the compiler leaves out (raster_only_content.h), for the
  // story builder to report when the raster fallback is off.
  uint32_t left_out = 0;
  // Whether a cap was met (left_out plays no part).
  bool any() const {
    return depth_capped || use_cycle_cut || use_depth_capped || visits_capped || items_capped || segments_capped ||
           degenerate_transform || font_size_capped || filter_kernel_capped;
  }
};

}  // namespace vellumdex::svg

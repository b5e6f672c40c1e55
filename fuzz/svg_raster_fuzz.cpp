// Fuzz target for the SVG raster fallback: arbitrary markup rendered into a small box, after the fallback test.
// Markup past the compiler's caps or with near-singular transforms must come back at once. Built by `make fuzz`;
// its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "toolkit_leak_suppressions.h"
#include "svg/svg_raster.h"

using namespace vellumdex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const types::Pt width = types::Pt::new_pt(1 + in.byte() % 64);
  const types::Pt height = types::Pt::new_pt(1 + in.byte() % 64);
  const std::string_view svg = in.rest();
  (void)svg::svg_needs_raster_fallback(svg);
  svg::SvgCompileNotes notes;
  (void)svg::rasterize_svg_to_data_uri(svg, width, height, notes);
  return 0;
}

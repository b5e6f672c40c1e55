// Fuzz target for the SVG raster fallback: arbitrary markup rendered into a small box, after the fallback test.
// Markup past the compiler's caps or with near-singular transforms must come back at once. Built by `make fuzz`;
// its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "svg/svg_raster.h"

using namespace vellumdex;

// Text in the markup makes the rasterizer load fonts through fontconfig and pango, whose process-wide caches stay
// allocated on purpose: not leaks of ours. The leak checker reads this hook when it runs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libglib\nleak:libgobject\nleak:librsvg\n"
         "leak:libharfbuzz\nleak:libcairo\n";
}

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

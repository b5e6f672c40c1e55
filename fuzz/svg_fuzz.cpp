// Fuzz target for the SVG compiler and the rendering of its items onto a canvas: arbitrary markup in a box whose
// size the first two bytes pick. Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/canvas.h"
#include "fuzz_input.h"
#include "svg/svg_compiler.h"
#include "svg/svg_render.h"

using namespace vellumdex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const types::Pt width = types::Pt::new_pt(in.byte() * 4);
  const types::Pt height = types::Pt::new_pt(in.byte() * 4);
  const std::string_view svg = in.rest();
  svg::SvgCompileNotes notes;
  const svg::CompiledItems items = svg::compile_svg(svg, width, height, notes);
  Canvas canvas(types::Size{types::Pt::new_pt(600), types::Pt::new_pt(800)});
  svg::render_compiled_items(items, canvas, types::Pt::new_pt(10), types::Pt::new_pt(10));
  (void)canvas.finish();
  return 0;
}

// Fuzz target for the whole render of a document: HTML and CSS through the story builder, layout and both
// outputs, PDF and PNG pages. The input is the CSS, one NUL byte, then the HTML; without a NUL it is all HTML.
// Every input must render or fail with an error, never crash, and finish quickly. Built by `make fuzz` and
// `make fuzz-gcc`; its seeds (the examples) and found inputs (fuzz/found/render_fuzz, made by make_cases.py
// there) are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "engine/engine_builder.h"
#include "engine/render_calls.h"
#include "engine/vellum_dex.h"
#include "toolkit_leak_suppressions.h"

using namespace vellumdex;

namespace {

const engine::VellumDex& fuzz_engine() {
  static const engine::VellumDex engine = [] {
    engine::VellumDexBuilder b;
    std::error_code ec;
    if (std::filesystem::is_directory("/usr/share/fonts/truetype/dejavu", ec)) {
      b.font_dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    }
    auto built = std::move(b).build();
    if (!built) std::abort();
    return std::move(*built);
  }();
  return engine;
}

// Low enough that a page rasterizes in milliseconds; the glyph and image roads are the same at any resolution.
constexpr uint32_t kPngDpi = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view css, html = input;
  if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
    css = input.substr(0, nul);
    html = input.substr(nul + 1);
  }
  const engine::VellumDex& engine = fuzz_engine();
  auto pdf = engine::render_to_buffer(engine, html, css);
  if (pdf && pdf->rfind("%PDF-", 0) != 0) std::abort();
  auto pages = engine::render_image_pages(engine, html, css, kPngDpi);
  if (pages) {
    for (const std::string& png : *pages) {
      if (png.rfind("\x89PNG", 0) != 0) std::abort();
    }
  }
  return 0;
}

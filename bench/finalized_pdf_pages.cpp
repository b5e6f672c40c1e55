// Finished PDFs drawn back as pages: a 100-page composed file (a letterhead template with text in an embedded
// font and a photo, under 100 pages of running text) read into drawing commands, and rendered to PNG at 150 dpi,
// also with the overlay shifted so that its form box clips it.
// Every page draws the same template, fonts and photo, so reading them once per object is what keeps this fast.
// Reported as milliseconds per page.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base64.h"
#include "engine/engine_builder.h"
#include "engine/pdf_png_pages.h"
#include "engine/render_calls.h"
#include "finalize/compose.h"
#include "finalize/pdf_page_commands.h"

using namespace vellumdex;

namespace {

// Three benchmarks share one fixture, built on first use: it renders a one-page template and an
// overlay with the engine, then composes them twice, straight and shifted. A failure in that setup
// is kept as text, and each benchmark checks it before touching the files. The timed loops read
// the clock right around the call under test, so checking the result stays out of the per-page
// figure. kPages ties the parts together: sections written, plan items, page count expected back
// and the divisor.
constexpr int kPages = 100;

// A 640 x 400 photo-like JPEG: smooth gradients with a little texture.
std::string photo_jpeg() {
  constexpr int w = 640, h = 400;
  std::vector<unsigned char> rgb(size_t{w} * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are packed at three bytes a pixel, so x = 2, y = 1 starts at byte (640 + 2) * 3 =
      // 1926.
      unsigned char* p = &rgb[(size_t{static_cast<size_t>(y)} * w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h);
      // The mask wraps the sum into one byte, which makes the texture: x = 10, y = 7 gives 10 + 13
      // = 23.
      p[2] = static_cast<unsigned char>((x * y / 7 + (x ^ y)) & 0xff);
    }
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error handler must be set before jpeg_create_compress, which can already report through
  // it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Null and zero make jpeg_mem_dest allocate the buffer itself and grow it as needed; freeing it
  // is left to the caller.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults are chosen from in_color_space, so that is set before; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[size_t{c.next_scanline} * w * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Flushes the last bytes; out and size are final only from here on.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  // Destroying the compressor does not release the output buffer, so it is freed here, once the
  // bytes are copied.
  free(out);
  return bytes;
}

std::string template_html() {
  return "<div style='font-family:DejaVu Serif;font-size:20pt;color:#17456b'>Salt Marsh Survey Office</div>"
         "<div style='font-family:DejaVu Sans;font-size:8pt'>12 Harbour Road &middot; North Channel &middot; "
         "survey@example.org</div><img style='width:160pt;height:100pt;float:right' src='data:image/jpeg;base64," +
         base64::encode_standard(photo_jpeg()) +
         "'><div style='position:absolute;bottom:20pt;font-family:DejaVu Sans;font-size:7pt'>Registered in the "
         "marsh district. Field notes are provisional until the season report.</div>";
}

// The page break gives each section its own page, and the 140 pt on top keep the running text
// below the letterhead.
constexpr const char* kOverlayCss =
    "p{font-family:'DejaVu Sans';font-size:10pt;margin:0 0 6pt 0}section{break-after:page;padding-top:140pt}";

std::string overlay_html() {
  std::string html;
  for (int page = 0; page < kPages; ++page) {
    html += "<section><h2 style='font-family:DejaVu Serif'>Field note " + std::to_string(page + 1) + "</h2>";
    for (int para = 0; para < 6; ++para)
      html += "<p>The tide came in over the north channel at the usual hour; the survey counted birds along the "
              "line, measured the mud at each post and noted the grass along the bank for the season report.</p>";
    html += "</section>";
  }
  return html;
}

// The composed file in a private temporary directory, removed at exit.
struct ComposedFile {
  std::filesystem::path dir, path, shifted_path;
  std::optional<engine::VellumDex> engine;
  // Empty means the files are ready; otherwise the benchmarks skip with this text.
  std::string error;

  ComposedFile() {
    engine::VellumDexBuilder builder;
    builder.register_font_dir("/usr/share/fonts/truetype/dejavu");
    auto built = std::move(builder).build();
    if (!built) {
      error = built.error().display();
      return;
    }
    engine.emplace(std::move(*built));
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vd_bench_composed_XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "mkdtemp failed";
      return;
    }
    // Set only once the directory exists, so after an earlier failure the destructor has nothing
    // to remove.
    dir = pattern;
    const auto tpl = dir / "template.pdf", ovl = dir / "overlay.pdf";
    path = dir / "composed.pdf";
    auto a = engine::render_to_file(*engine, template_html(), "", tpl);
    auto b = engine::render_to_file(*engine, overlay_html(), kOverlayCss, ovl);
    if (!a || !b) {
      error = !a ? a.error().display() : b.error().display();
      return;
    }
    finalize::TemplateCatalog catalog;
    (void)catalog.insert({"letterhead", tpl.string(), std::nullopt});
    // Once as laid out, once with the overlay moved 6 pt right and down, so that its box clips it.
    shifted_path = dir / "composed_shifted.pdf";
    for (const auto& [out, shift] : {std::pair{path, 0.0f}, std::pair{shifted_path, 6.0f}}) {
      std::vector<finalize::ComposePlanItem> plan;
      // Each item pairs page 0 of the template with overlay page i. PDF's y axis points up, so the
      // negative second offset moves the overlay down.
      for (int i = 0; i < kPages; ++i) plan.push_back({"letterhead", 0, static_cast<uint64_t>(i), shift, -shift});
      auto n = finalize::compose_overlay_with_template_catalog_with_annotation_mode(
          catalog, ovl.string(), out.string(), plan, finalize::AnnotationMode::None);
      if (!n) error = n.error().display();
    }
  }
  ~ComposedFile() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  // A copy would delete the same directory a second time.
  ComposedFile(const ComposedFile&) = delete;
  ComposedFile& operator=(const ComposedFile&) = delete;
};

ComposedFile& composed() {
  // Built by the first benchmark that asks, before its timed loop, and destroyed at normal program
  // exit, which removes the files.
  static ComposedFile file;
  return file;
}

void report_ms_per_page(benchmark::State& state, std::chrono::steady_clock::duration total) {
  const double ms = std::chrono::duration<double, std::milli>(total).count();
  // Two iterations taking 600 ms in total give 600 / (100 * 2) = 3 ms per page.
  state.counters["ms/page"] = ms / static_cast<double>(kPages * state.iterations());
}

// Reading only: pages, resources, fonts, forms and images into drawing commands.
void BM_ComposedPdfToCommands(benchmark::State& state) {
  ComposedFile& f = composed();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  std::ifstream in(f.path, std::ios::binary);
  // The file is read into memory once, so disk access is not timed here.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto pages = finalize::pdf_bytes_to_command_pages(bytes);
    total += std::chrono::steady_clock::now() - start;
    // Without the page count check, a partial read would show up as a fast result.
    if (!pages || pages->pages.size() != kPages) return state.SkipWithError("composed file did not read back");
    benchmark::DoNotOptimize(pages);
  }
  report_ms_per_page(state, total);
}
BENCHMARK(BM_ComposedPdfToCommands)->Unit(benchmark::kMillisecond);

// The whole road: the file to 100 PNG pages at 150 dpi.
void png_pages(benchmark::State& state, bool shifted) {
  ComposedFile& f = composed();
  if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
  const std::string path = (shifted ? f.shifted_path : f.path).string();
  std::chrono::steady_clock::duration total{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Takes the path, so unlike the commands benchmark this includes reading the file. The
    // registry is only lent; the static fixture keeps its engine alive.
    auto pngs = engine::pdf_path_to_png_pages(path, 150, f.engine->font_registry.get(), true);
    total += std::chrono::steady_clock::now() - start;
    if (!pngs || pngs->size() != kPages) return state.SkipWithError("composed file did not render");
    benchmark::DoNotOptimize(pngs);
  }
  report_ms_per_page(state, total);
}
void BM_ComposedPdfToPng150(benchmark::State& state) { png_pages(state, false); }
void BM_ShiftedOverlayComposedPdfToPng150(benchmark::State& state) { png_pages(state, true); }
// Each iteration draws 100 pages, so the count is fixed at two instead of being left to the
// library.
BENCHMARK(BM_ComposedPdfToPng150)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ShiftedOverlayComposedPdfToPng150)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

/*
 * Compares a source preview of a page with its render to find a header that the render lost. Both
 * files are loaded as grey images and brought to one preview size, so ink shares and grid cells
 * refer to the same areas on each side. The comparison measures ink over the page and the header
 * band, counts the header cells occupied in the source but not in the render, and picks a verdict
 * from an ordered chain of tests. The file entry point adds the paths to the result, and a last
 * step turns it into a value tree.
 */
#include "audit/images/sparse_page_pair.h"

#include <algorithm>
#include <string>

#include "audit/images/image_file_load.h"

namespace vellumdex::audit {

namespace {

constexpr uint8_t kInkBelow = 245;              // grey levels below this are ink
constexpr double kOccupiedCellRatio = 0.01;     // share of ink pixels that makes a grid cell occupied
constexpr uint32_t kHeaderBandRows = 58;        // pixel rows of the header band on the preview
// Three rows of 12 cells, which relies on the occupancy array running row by row. At 320 / 16 = 20
// pixels per grid row they reach down to pixel row 60, two further than the header band.
constexpr std::size_t kHeaderCells = 36;        // the top three grid rows
constexpr double kSparseSourceInkRatio = 0.12;  // a source page with more ink than this is not sparse

// Ink pixels among rows [0, rows) of `image`, over all its columns.
uint64_t ink_in_rows(const LumaImage& image, uint32_t rows) {
  // Clipped to the image height, so the range ends within the pixels; this needs `pixels` to hold
  // width * height entries.
  const std::size_t end = static_cast<std::size_t>(std::min(rows, image.height)) * image.width;
  return static_cast<uint64_t>(
      std::count_if(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(end),
                    [](uint8_t v) { return v < kInkBelow; }));
}

double ratio_of(uint64_t part, uint64_t whole) {
  // A zero whole gives 0.0 instead of NaN, so a source without occupied header cells has an
  // omission ratio of 0.
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// Cell edges along one axis: cell i spans [floor(n * i / cells), max(floor(n * (i + 1) / cells), start + 1)),
// clipped to n, so every cell has at least one pixel when the image has any.
std::pair<uint32_t, uint32_t> cell_span(uint32_t n, uint32_t i, uint32_t cells) {
  // The product is taken in 64 bits so that a large n cannot overflow. For n = 320 and 16 cells,
  // cell 3 spans 60 to 80. For n = 5 and 12 cells, cells 0 and 1 both span pixel 0 to 1: small
  // images make cells share pixels. For n = 0 the span is empty.
  const uint32_t start = static_cast<uint32_t>(uint64_t{n} * i / cells);
  const uint32_t end = std::min<uint32_t>(n, std::max<uint32_t>(static_cast<uint32_t>(uint64_t{n} * (i + 1) / cells),
                                                                start + 1));
  return {start, end};
}

LumaImage at_preview_size(const LumaImage& image) {
  // An image already at the preview size skips the filter, so its grey levels stay exactly as
  // loaded.
  if (image.width == kSparsePreviewWidth && image.height == kSparsePreviewHeight) return image;
  return resize_luma_triangle(image, kSparsePreviewWidth, kSparsePreviewHeight);
}

std::string cells_message(const char* lead, uint32_t missing, uint32_t source_cells) {
  return std::string(lead) + std::to_string(missing) + " of " + std::to_string(source_cells) +
         " source header cells are missing in the render.";
}

}  // namespace

std::variant<LumaImage, std::string> load_preview_luma_image(std::string_view path) {
  auto image = load_image_file_rgba(path, {"failed to open preview PNG: ", "failed to detect preview image format: ",
                                           "failed to decode preview image: "});
  // The loader's text already carries its stage prefix and is passed on unchanged.
  if (auto* error = std::get_if<std::string>(&image)) return std::move(*error);
  return luma_of_rgba(std::get<image_rgba::RgbaImage>(image));
}

std::array<bool, kSparseGridCells> sparse_grid_occupancy(const LumaImage& image) {
  std::array<bool, kSparseGridCells> occupied{};
  for (uint32_t r = 0; r < kSparseGridRows; ++r) {
    const auto [y0, y1] = cell_span(image.height, r, kSparseGridRows);
    for (uint32_t k = 0; k < kSparseGridColumns; ++k) {
      const auto [x0, x1] = cell_span(image.width, k, kSparseGridColumns);
      uint64_t ink = 0;
      for (uint32_t y = y0; y < y1; ++y) {
        // Each comparison adds 0 or 1. At the preview size a cell has 20 x 20 = 400 pixels, so 4
        // ink pixels make it occupied.
        for (uint32_t x = x0; x < x1; ++x) ink += image.at(x, y) < kInkBelow;
      }
      const uint64_t pixels = uint64_t{y1 - y0} * (x1 - x0);
      // The pixel test matters for an image with no width or height, whose cells all stay
      // unoccupied.
      occupied[r * kSparseGridColumns + k] = pixels > 0 && ratio_of(ink, pixels) >= kOccupiedCellRatio;
    }
  }
  return occupied;
}

SparsePageVisualPairAnalysis compare_sparse_page_previews(const LumaImage& source_image,
                                                          const LumaImage& render_image) {
  const LumaImage source = at_preview_size(source_image);
  const LumaImage render = at_preview_size(render_image);
  // Source and render have the same size from here on, so these totals, taken from the source,
  // serve as the whole for both.
  const uint64_t all = uint64_t{source.width} * source.height;
  const uint32_t band_rows = std::min(source.height, kHeaderBandRows);
  const uint64_t band = uint64_t{band_rows} * source.width;

  SparsePageVisualPairAnalysis a;
  a.source_ink_ratio = ratio_of(ink_in_rows(source, source.height), all);
  a.render_ink_ratio = ratio_of(ink_in_rows(render, render.height), all);
  a.source_header_ink_ratio = ratio_of(ink_in_rows(source, band_rows), band);
  a.render_header_ink_ratio = ratio_of(ink_in_rows(render, band_rows), band);
  a.sparse_source_page = a.source_ink_ratio <= kSparseSourceInkRatio;

  const auto source_cells = sparse_grid_occupancy(source);
  const auto render_cells = sparse_grid_occupancy(render);
  for (std::size_t i = 0; i < kHeaderCells; ++i) {
    a.source_header_occupied_cells += source_cells[i];
    a.render_header_occupied_cells += render_cells[i];
    // One-directional: a cell inked only in the render is not counted, so added content does not
    // raise the omission ratio.
    a.missing_header_cell_count += source_cells[i] && !render_cells[i];
  }
  // Missing cells are a subset of the occupied source cells, so this stays within 0 to 1; 5
  // missing of 8 gives 0.625.
  a.header_omission_ratio = ratio_of(a.missing_header_cell_count, a.source_header_occupied_cells);

  // Either spread or amount is enough: four occupied cells, or 1 % ink in the band, which is 140
  // of its 240 * 58 = 13,920 pixels.
  const bool header_cluster = a.source_header_occupied_cells >= 4 || a.source_header_ink_ratio >= 0.01;
  a.confidence = "medium";
  // The order matters: a page that is not sparse gets no header verdict however much is missing,
  // and failure is tested before the weaker warning, whose ratio limit it also meets.
  if (!a.sparse_source_page) {
    a.verdict = "not_applicable";
    a.message = "Source page is not sparse enough for sparse-page header omission diagnostics.";
  } else if (a.missing_header_cell_count >= 4 && header_cluster && a.header_omission_ratio >= 0.5 &&
             a.render_header_ink_ratio <= std::max(0.65 * a.source_header_ink_ratio, 0.0025)) {
    // Missing cells alone do not fail, as a shifted header also empties cells; the band's ink must
    // have dropped as well. A source share of 0.02 allows the render up to 0.013, while for 0.003
    // the floor of 0.0025 applies instead of 0.00195.
    a.verdict = "fail";
    a.confidence = "high";
    a.header_omission_detected = true;
    a.message = cells_message("Sparse-page header omission detected: ", a.missing_header_cell_count,
                              a.source_header_occupied_cells);
  } else if (!header_cluster) {
    a.verdict = "not_applicable";
    a.message = "Sparse-page source does not contain a prominent header cluster to compare.";
  } else if (a.header_omission_ratio >= 0.3) {
    // Catches losses that miss one of the failure conditions: 3 of 6 cells missing is a ratio of
    // 0.5, but fewer than four cells.
    a.verdict = "warn";
    a.message = cells_message("Sparse-page header drift detected: ", a.missing_header_cell_count,
                              a.source_header_occupied_cells);
  } else {
    // Reached with an omission ratio below 0.3, such as 1 of 4 cells missing.
    a.verdict = "pass";
    a.message = "Sparse-page header cluster is materially preserved in the render preview.";
  }
  return a;
}

std::variant<SparsePageVisualPairAnalysis, std::string> analyze_sparse_page_visual_pair(
    std::string_view source_png_path, std::string_view render_png_path) {
  auto source = load_preview_luma_image(source_png_path);
  if (auto* error = std::get_if<std::string>(&source)) return std::move(*error);
  auto render = load_preview_luma_image(render_png_path);
  if (auto* error = std::get_if<std::string>(&render)) return std::move(*error);
  auto analysis = compare_sparse_page_previews(std::get<LumaImage>(source), std::get<LumaImage>(render));
  // The comparison sees only pixels, so the paths are filled in here, as the caller gave them.
  analysis.source_preview_png_path = std::string(source_png_path);
  analysis.render_preview_png_path = std::string(render_png_path);
  return analysis;
}

Value sparse_page_visual_pair_value(const SparsePageVisualPairAnalysis& a) {
  Value out = Value::object();
  out.set("schema", Value::text("vellumdex.visual.sparse_page_pair.v1"));
  out.set("source_preview_png_path", Value::text(a.source_preview_png_path));
  out.set("render_preview_png_path", Value::text(a.render_preview_png_path));
  // These are the preview dimensions from the struct's defaults, not the sizes of the two input
  // images.
  out.set("width", Value::unsigned_integer(a.width));
  out.set("height", Value::unsigned_integer(a.height));
  out.set("sparse_source_page", Value::boolean(a.sparse_source_page));
  out.set("header_omission_detected", Value::boolean(a.header_omission_detected));
  out.set("source_ink_ratio", Value::real(a.source_ink_ratio));
  out.set("render_ink_ratio", Value::real(a.render_ink_ratio));
  out.set("source_header_ink_ratio", Value::real(a.source_header_ink_ratio));
  out.set("render_header_ink_ratio", Value::real(a.render_header_ink_ratio));
  out.set("source_header_occupied_cells", Value::unsigned_integer(a.source_header_occupied_cells));
  out.set("render_header_occupied_cells", Value::unsigned_integer(a.render_header_occupied_cells));
  out.set("missing_header_cell_count", Value::unsigned_integer(a.missing_header_cell_count));
  out.set("header_omission_ratio", Value::real(a.header_omission_ratio));
  out.set("verdict", Value::text(a.verdict));
  out.set("confidence", Value::text(a.confidence));
  out.set("message", Value::text(a.message));
  return out;
}

}  // namespace vellumdex::audit

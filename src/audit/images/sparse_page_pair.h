#pragma once
// The sparse page visual pair: a source preview of a page (how it should look) and a render preview (what the
// engine drew) are reduced to small grey previews of one size, and the ink of the whole page, of a header band and
// of a coarse grid of cells is compared, to catch a header block present in the source and lost in the render.
// It matters most on sparse pages, where such a header is much of the page's content.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "audit/images/luma_image.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

inline constexpr uint32_t kSparsePreviewWidth = 240;
inline constexpr uint32_t kSparsePreviewHeight = 320;
inline constexpr uint32_t kSparseGridRows = 16;
inline constexpr uint32_t kSparseGridColumns = 12;
inline constexpr std::size_t kSparseGridCells = kSparseGridRows * kSparseGridColumns;

struct SparsePageVisualPairAnalysis {
  std::string source_preview_png_path;
  std::string render_preview_png_path;
  uint32_t width = kSparsePreviewWidth;
  uint32_t height = kSparsePreviewHeight;
  bool sparse_source_page = false;
  bool header_omission_detected = false;
  double source_ink_ratio = 0.0;
  double render_ink_ratio = 0.0;
  double source_header_ink_ratio = 0.0;
  double render_header_ink_ratio = 0.0;
  uint32_t source_header_occupied_cells = 0;
  uint32_t render_header_occupied_cells = 0;
  uint32_t missing_header_cell_count = 0;
  double header_omission_ratio = 0.0;
  std::string verdict;
  std::string confidence;
  std::string message;

  bool operator==(const SparsePageVisualPairAnalysis&) const = default;
};

// The grey image of the file at `path` (PNG or JPEG, told by its content), or one of the error texts
// "failed to open preview PNG: ...", "failed to detect preview image format: ...",
// "failed to decode preview image: ..." (also for files or images past the engine's input caps).
std::variant<LumaImage, std::string> load_preview_luma_image(std::string_view path);

// Occupancy of the 16 x 12 grid over `image`, row by row: a cell is occupied when at least 1 % of its pixels are
// ink (grey below 245).
std::array<bool, kSparseGridCells> sparse_grid_occupancy(const LumaImage& image);

// Compares two grey images of any size (each is resized to the preview size unless it has it already). The two
// path fields are left empty.
SparsePageVisualPairAnalysis compare_sparse_page_previews(const LumaImage& source, const LumaImage& render);

// Loads both files (the source first; the render is not read when the source fails) and compares them; the
// loader's error text on failure.
std::variant<SparsePageVisualPairAnalysis, std::string> analyze_sparse_page_visual_pair(
    std::string_view source_png_path, std::string_view render_png_path);

// The dictionary form, "schema" first, then the fields in order.
Value sparse_page_visual_pair_value(const SparsePageVisualPairAnalysis& analysis);

}  // namespace vellumdex::audit

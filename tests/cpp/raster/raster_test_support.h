/*
 * Turns a list of drawing commands into a one-page document, renders it to PNG in memory and
 * decodes the result into RGBA pixels a test can probe by coordinate. A second route writes the
 * same document as a PDF, has pdftoppm paint its first page and sends that PNG through the same
 * decoder, so images from both routes can be compared pixel by pixel. Failures on the way are
 * recorded with EXPECT, which does not stop the test, so the helpers go on to return an empty
 * image or a shorter list.
 */
#pragma once
// Helpers of the rasterizer tests: building documents, rendering pages to decoded pixels, and the same document
// through the PDF writer and pdftoppm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/image_rgba.h"
#include "pdf/pdf_entry_points.h"
#include "raster/page_driver.h"
#include "../common/temp_dir.h"

namespace vellumdex::raster::test {

using namespace canvas::cmd;
using canvas::Command;
using canvas::Document;
using canvas::Page;

inline Pt pt(double v) { return Pt::from_f64(v); }

inline Document one_page(double w, double h, std::vector<Command> commands) {
  Document d;
  d.page_size = Size{pt(w), pt(h)};
  d.pages.push_back(Page{std::move(commands)});
  return d;
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

struct Image {
  int width = 0, height = 0;
  std::string px;  // RGBA
  Rgba at(int x, int y) const {
    // Rows follow each other without padding, four bytes a pixel: (2, 1) in an image 10 wide
    // starts at byte (1 * 10 + 2) * 4 = 48. Nothing is range-checked, so the caller keeps x and y
    // inside the image. Reading as uint8_t keeps 255 from becoming -1 where char is signed.
    const auto* p = reinterpret_cast<const uint8_t*>(px.data()) + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Whether the pixel is darker than mid grey in its red channel.
  bool dark(int x, int y) const { return at(x, y).r < 128; }
};

inline Image decode(const std::string& png) {
  auto img = image_rgba::decode_rgba(png);
  EXPECT_TRUE(img.has_value());
  // EXPECT_TRUE lets execution continue, so an empty optional has to be caught before it is
  // dereferenced below.
  if (!img) return {};
  return Image{static_cast<int>(img->width), static_cast<int>(img->height), std::move(img->pixels)};
}

inline std::vector<Image> render_all(const Document& doc, uint32_t dpi = 72, RasterDiagnostics* diag = nullptr) {
  auto r = document_to_png_pages(doc, dpi, nullptr, false, diag);
  EXPECT_TRUE(r) << (r ? "" : r.error().display());
  std::vector<Image> out;
  if (r)
    for (const auto& png : *r) out.push_back(decode(png));
  return out;
}

inline Image render(const Document& doc, uint32_t dpi = 72) {
  auto pages = render_all(doc, dpi);
  return pages.empty() ? Image{} : pages.front();
}

inline int run_quiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The first page through the PDF writer and pdftoppm at `dpi` (PNG output, decoded).
inline Image render_through_pdf(const Document& doc, uint32_t dpi,
                                 std::shared_ptr<const font::FontRegistry> fonts = nullptr) {
  auto pdf = pdf::document_to_pdf_with_metrics_and_registry_with_logs(doc, nullptr, std::move(fonts),
                                                                       pdf::PdfOptions{}, std::nullopt, std::nullopt);
  EXPECT_TRUE(pdf) << (pdf ? "" : pdf.error().display());
  if (!pdf) return {};
  testing_support::TempDir dir;
  const std::string in = (dir / "in.pdf").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before pdftoppm opens it.
  std::ofstream(in, std::ios::binary) << *pdf;
  const std::string prefix = (dir / "out").string();
  // With -singlefile the output is named out.png, without a page number, which is the name opened
  // below.
  EXPECT_EQ(run_quiet("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + in + "' '" +
                      prefix + "'"),
            0);
  std::ifstream f(prefix + ".png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

// The share of pixels in which some channel differs by more than `tolerance`.
inline double share_differing(const Image& a, const Image& b, int tolerance) {
  // Two failed renders, both 0 x 0, count as wholly different instead of equal, and the division
  // below never sees a zero width.
  if (a.width != b.width || a.height != b.height || a.width == 0) return 1.0;
  size_t off = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Rgba p = a.at(x, y), q = b.at(x, y);
      // The limit is exclusive: at tolerance 16 a difference of 16 passes and 17 counts. A pixel
      // counts once however many channels differ, and alpha is not compared.
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
        ++off;
    }
  return static_cast<double>(off) / (static_cast<double>(a.width) * a.height);
}

}  // namespace vellumdex::raster::test

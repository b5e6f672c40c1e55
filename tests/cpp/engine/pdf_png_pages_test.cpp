/*
 * Rasterizing a PDF file to one PNG per page is checked against small PDFs written here and
 * against the engine's own output. The written pages hold a known red square, so image size and
 * single pixels can be worked out by hand from the page box. Resolution is 72 dpi throughout,
 * which makes one point one pixel. Failure cases cover a missing file, a file that is no PDF and a
 * pipe.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/image_rgba.h"
#include "engine/engine_builder.h"
#include "engine/finalized_pdf_pages.h"
#include "engine/pdf_png_pages.h"
#include "engine/render_calls.h"

namespace vellumdex::engine {
namespace {

using Handle = QPDFObjectHandle;

// Writes one page per box, each with the same red square from (10, 10) to (60, 60) in PDF space.
// Only the MediaBox varies, so any difference between the images comes from the box. The caller
// has to remove the file.
std::filesystem::path write_pdf(const std::string& file, const std::vector<std::string>& boxes) {
  QPDF pdf;
  pdf.emptyPDF();
  Handle pages = pdf.getRoot().getKey("/Pages");
  std::vector<Handle> kids;
  for (const auto& box : boxes) {
    Handle page = pdf.makeIndirectObject(Handle::parse(&pdf, "<< /Type /Page /MediaBox " + box + " >>"));
    page.replaceKey("/Contents", Handle::newStream(&pdf, "1 0 0 rg 10 10 50 50 re f"));
    // The page tree has to agree both ways: each page names its parent, and the parent lists the
    // pages and their number.
    page.replaceKey("/Parent", pages);
    kids.push_back(page);
  }
  pages.replaceKey("/Kids", Handle::newArray(kids));
  pages.replaceKey("/Count", Handle::newInteger(static_cast<long long>(boxes.size())));
  auto path = std::filesystem::temp_directory_path() / file;
  const std::string name = path.string();  // the writer keeps the pointer until write()
  QPDFWriter w(pdf, name.c_str());
  w.write();
  return path;
}

// A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type, so
// the width is at byte 16 and the height at byte 20, both big-endian. The data must hold at least
// 24 bytes; this is not checked.
std::pair<uint32_t, uint32_t> png_size(const std::string& png) {
  auto be32 = [&](size_t at) {
    // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
    // otherwise be sign-extended and fill the higher bits.
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

TEST(PdfPngPages, OnePngPerPageAtItsBoxSize) {
  auto path = write_pdf("vd_pdf_png_pages_test.pdf", {"[0 0 200 100]", "[50 50 150 350]"});
  auto r = pdf_path_to_png_pages(path.string(), 72, nullptr, false);
  // Removed before the first assertion, which may leave the test early.
  std::filesystem::remove(path);
  ASSERT_TRUE(r) << r.error().display();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ(png_size((*r)[0]), (std::pair<uint32_t, uint32_t>{200, 100}));
  // The size is the box's extent, not its far corner: 150 - 50 = 100 wide and 350 - 50 = 300 high.
  EXPECT_EQ(png_size((*r)[1]), (std::pair<uint32_t, uint32_t>{100, 300}));
  // The square (10..60 pt) is red on the first page; the second page's box starts at (50, 50), so only the
  // square's last 10 pt show, in the image's lower-left corner.
  auto first = image_rgba::decode_rgba((*r)[0]);
  auto second = image_rgba::decode_rgba((*r)[1]);
  ASSERT_TRUE(first && second);
  auto pixel = [](const image_rgba::RgbaImage& im, uint32_t x, uint32_t y) {
    // Rows run from the top and each pixel takes four bytes (RGBA); the alpha byte is left out of
    // the result.
    const size_t i = (size_t{y} * im.width + x) * 4;
    return std::array<int, 3>{uint8_t(im.pixels[i]), uint8_t(im.pixels[i + 1]), uint8_t(im.pixels[i + 2])};
  };
  // PDF y grows upwards and image y downwards: row 60 of 100 lies at about 40 pt, inside the
  // square's 10 to 60.
  EXPECT_EQ(pixel(*first, 30, 60), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(*first, 100, 20), (std::array<int, 3>{255, 255, 255}));
  // Column 5 is x = 50 + 5 = 55 and row 295 is y = 350 - 295 = 55, inside the square. The next two
  // probes move to x = 65 and then to y = 65, each just past its edge.
  EXPECT_EQ(pixel(*second, 5, 295), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(*second, 15, 295), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(pixel(*second, 5, 285), (std::array<int, 3>{255, 255, 255}));
}

TEST(PdfPngPages, MissingAndForeignFilesFail) {
  auto missing = pdf_path_to_png_pages("/nonexistent/dir/file.pdf", 72, nullptr, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), error::ErrorKind::IoError);
  // The block that follows closes the stream at its end, so the text is on disk before the
  // rasterizer opens the file.
  auto text = std::filesystem::temp_directory_path() / "vd_pdf_png_pages_not_pdf.pdf";
  { std::ofstream(text) << "plain text"; }
  auto foreign = pdf_path_to_png_pages(text.string(), 72, nullptr, false);
  std::filesystem::remove(text);
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().payload().rfind("pdf raster error: ", 0), 0u);
  // A pipe is refused at once instead of waiting for a writer.
  char dir[] = "/tmp/vd_pdf_png_fifo_XXXXXX";
  // mkdtemp writes the chosen name into its argument, so the template has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/in.pdf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto piped = pdf_path_to_png_pages(fifo, 72, nullptr, false);
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(piped);
  EXPECT_EQ(piped.error().kind(), error::ErrorKind::IoError);
  EXPECT_NE(piped.error().display().find("not a regular file"), std::string::npos);
}

TEST(PdfPngPages, EngineRendersItsOwnPdfAtThePageSizeOfItsPngs) {
  auto built = VellumDexBuilder{}.build();
  ASSERT_TRUE(built) << built.error().display();
  const VellumDex& e = *built;
  // The forced break gives two pages, so page count as well as page size is compared between the
  // two routes.
  const std::string html = "<p>One</p><div style='page-break-before: always'>Two</div>";
  auto pdf = render_to_buffer(e, html, "");
  ASSERT_TRUE(pdf) << pdf.error().display();
  auto path = std::filesystem::temp_directory_path() / "vd_finalized_round_trip.pdf";
  { std::ofstream(path, std::ios::binary) << *pdf; }
  auto from_pdf = render_finalized_pdf_image_pages(e, path.string(), 72);
  std::filesystem::remove(path);
  auto direct = render_image_pages(e, html, "", 72);
  ASSERT_TRUE(from_pdf) << from_pdf.error().display();
  ASSERT_TRUE(direct) << direct.error().display();
  // Must stop the test on a mismatch, because the loop indexes both lists by the length of one.
  ASSERT_EQ(from_pdf->size(), direct->size());
  // Only the sizes are compared; the pixels of the two routes are not.
  for (size_t i = 0; i < direct->size(); ++i) EXPECT_EQ(png_size((*from_pdf)[i]), png_size((*direct)[i]));
}

}  // namespace
}  // namespace vellumdex::engine

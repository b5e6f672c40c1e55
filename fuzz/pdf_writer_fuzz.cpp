// Fuzz target for the PDF writer fed drawing commands directly: the bytes are read as a page size, a profile and a
// program of commands (paths, text, images from data URIs, forms nested a few deep, tags, artifacts and optional
// content, balanced or not). Whatever the writer accepts must come out as a file that ends as a PDF does. Built by
// `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/command.h"
#include "fuzz_input.h"
#include "pdf/pdf_entry_points.h"

using namespace vellumdex;
using namespace vellumdex::canvas::cmd;
using types::Pt;

namespace {

// A PNG of one red pixel: what an image command draws when it does not take its bytes from the input.
constexpr const char* kPixelPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

Pt pt(fuzz::FuzzInput& in) { return Pt::from_f64(in.number()); }

std::vector<Command> commands(fuzz::FuzzInput& in, int depth) {
  std::vector<Command> out;
  for (int n = 0; n < 400 && !in.done(); ++n) {
    const std::uint8_t op = in.byte();
    switch (op % 30) {
      case 0: out.push_back(SaveState{}); break;
      case 1: out.push_back(RestoreState{}); break;
      case 2: out.push_back(Translate{pt(in), pt(in)}); break;
      case 3: out.push_back(Scale{static_cast<float>(in.number()), static_cast<float>(in.number())}); break;
      case 4: out.push_back(Rotate{static_cast<float>(in.number())}); break;
      case 5: out.push_back(SetFillColor{types::Color{in.byte() / 255.0f, in.byte() / 255.0f, in.byte() / 255.0f}}); break;
      case 6: out.push_back(SetLineWidth{pt(in)}); break;
      case 7: out.push_back(SetOpacity{static_cast<float>(in.number()), static_cast<float>(in.number())}); break;
      case 8: out.push_back(SetFontName{op & 32 ? in.text(16) : std::string("Helvetica")}); break;
      case 9: out.push_back(SetFontSize{pt(in)}); break;
      case 10: out.push_back(ClipRect{pt(in), pt(in), pt(in), pt(in)}); break;
      case 11: out.push_back(MoveTo{pt(in), pt(in)}); break;
      case 12: out.push_back(LineTo{pt(in), pt(in)}); break;
      case 13: out.push_back(CurveTo{pt(in), pt(in), pt(in), pt(in), pt(in), pt(in)}); break;
      case 14: out.push_back(ClosePath{}); break;
      case 15: out.push_back(Fill{}); break;
      case 16: out.push_back(Stroke{}); break;
      case 17: out.push_back(DrawString{pt(in), pt(in), in.text(40)}); break;
      case 18: out.push_back(DrawRect{pt(in), pt(in), pt(in), pt(in)}); break;
      case 19: {
        // Images come from data URIs only, so no input names a file.
        std::string source = kPixelPng;
        if (op & 32) source = "data:image/png;base64," + base64::encode_standard(in.text(200));
        out.push_back(DrawImage{pt(in), pt(in), pt(in), pt(in), source});
        break;
      }
      case 20:
        if (depth < 3) out.push_back(DefineForm{"f" + std::to_string(in.byte() % 4), pt(in), pt(in), commands(in, depth + 1)});
        break;
      case 21:
        if (depth < 3)
          out.push_back(DefineIsolatedForm{"f" + std::to_string(in.byte() % 4), pt(in), pt(in), commands(in, depth + 1)});
        break;
      case 22: out.push_back(DrawForm{pt(in), pt(in), pt(in), pt(in), "f" + std::to_string(in.byte() % 5)}); break;
      case 23: {
        BeginTag t;
        t.role = in.text(8);
        if (op & 32) t.mcid = in.byte();
        t.group_only = !t.mcid && (op & 64);
        out.push_back(std::move(t));
        break;
      }
      case 24: out.push_back(EndTag{}); break;
      case 25: out.push_back(BeginArtifact{op & 32 ? std::optional<std::string>(in.text(8)) : std::nullopt}); break;
      case 26: out.push_back(BeginOptionalContent{in.text(8)}); break;
      case 27: out.push_back(EndMarkedContent{}); break;
      case 28: out.push_back(SetDash{{pt(in), pt(in)}, pt(in)}); break;
      case 29: out.push_back(ConcatMatrix{static_cast<float>(in.number()), static_cast<float>(in.number()),
                                          static_cast<float>(in.number()), static_cast<float>(in.number()), pt(in),
                                          pt(in)});
        break;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  Document doc;
  doc.page_size = types::Size{Pt::from_f64(in.number()), Pt::from_f64(in.number())};
  pdf::PdfOptions options;
  const pdf::PdfProfile profiles[] = {pdf::PdfProfile::None, pdf::PdfProfile::Tagged, pdf::PdfProfile::Pdfua1,
                                      pdf::PdfProfile::Pdfa1b};
  options.pdf_profile = profiles[in.byte() % 4];
  options.compress_content_streams = in.byte() & 1;
  for (int pages = 1 + in.byte() % 3; pages > 0 && !in.done(); --pages) doc.pages.push_back(Page{commands(in, 0)});
  const Result<std::string> pdf =
      pdf::document_to_pdf_with_metrics_and_registry_with_logs(doc, nullptr, nullptr, options, {}, {});
  if (pdf && (pdf->size() < 20 || pdf->compare(pdf->size() - 5, 5, "%%EOF") != 0)) std::abort();
  return 0;
}

// Fuzz target for the PDF page renderer. The first byte picks the surface:
//   0: the content lexer alone;
//   1: content run through the interpreter on a page of a small document whose resources hold fonts, images
//      (raw, Indexed, JPEG behind Flate, soft-masked), colour spaces, an ExtGState and forms; the text after the
//      first "%%FORM\n" is the content of the form /Fm1, which /Fm2 draws twice (and itself). The commands are
//      then painted at a small resolution;
//   2: the rest as a whole PDF file, read page by page into commands.
// What comes out must be well formed: a failure is a "pdf raster error: ...", and a form's commands stay inside
// the bracket drawn around it.
// Under clang the library leaves out the qpdf-based sources, so `make fuzz` skips this target; it is built in the
// ordinary build (ctest replays its seeds and found inputs) and by `make fuzz-gcc` for blind mutation under
// AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/command.h"
#include "finalize/pdf_content_lexer.h"
#include "finalize/pdf_page_commands.h"
#include "finalize/pdf_xobjects.h"
#include "raster/page_driver.h"

using namespace vellumdex;
using namespace vellumdex::finalize;

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

template <typename T>
void require_raster_error(const Result<T>& r) {
  if (!r) require(r.error().payload().rfind("pdf raster error: ", 0) == 0);
}

// A form's commands sit inside one SaveState/RestoreState bracket that nothing in the form can close early.
void require_one_bracket(const std::vector<canvas::Command>& commands) {
  if (commands.empty()) return;
  long depth = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].get_if<canvas::cmd::SaveState>()) ++depth;
    if (commands[i].get_if<canvas::cmd::RestoreState>()) --depth;
    require(depth > 0 || i + 1 == commands.size());
  }
  require(depth == 0);
}

QPDFObjectHandle stream(QPDF& pdf, const std::string& data, const std::string& dict) {
  QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf, data);
  QPDFObjectHandle d = QPDFObjectHandle::parse(&pdf, dict);
  for (const auto& key : d.getKeys()) s.getDict().replaceKey(key, d.getKey(key));
  return pdf.makeIndirectObject(s);
}

// The bytes of a literal, NULs included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string ref(QPDFObjectHandle h) { return std::to_string(h.getObjectID()) + " 0 R"; }

void run_page(std::string_view input) {
  const size_t cut = input.find("%%FORM\n");
  const std::string page_content(input.substr(0, cut));
  const std::string form_content(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7));

  QPDF pdf;
  pdf.emptyPDF();
  pdf.setSuppressWarnings(true);
  auto im1 = stream(pdf, bytes("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"),
                    "<< /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
  auto im2 = stream(pdf, bytes("\x01\x20"),
                    "<< /Subtype /Image /Width 3 /Height 1 /BitsPerComponent 4 "
                    "/ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF000000FF>] >>");
  auto im3 = stream(pdf, bytes("\xff\xd8\xff\xe0 not really a jpeg"),
                    "<< /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                    "/Filter /DCTDecode >>");
  auto mask = stream(pdf, bytes("\x00\x80\xff\x40"),
                     "<< /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
  auto im4 = stream(pdf, bytes("\x10\x20\x30\x40\x50\x60\x70\x80\x90"),
                    "<< /Subtype /Image /Width 3 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " +
                        ref(mask) + " >>");
  auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      &pdf, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Sample /FirstChar 32 /LastChar 40 "
            "/Widths [250 300 350 400 450 500 550 600 650] /Encoding /WinAnsiEncoding >>"));
  auto fm1 = stream(pdf, form_content,
                    "<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Matrix [1 0 0 1 20 30] "
                    "/Resources << /Font << /F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >> >>");
  auto fm2 = stream(pdf, "q /Fm1 Do Q 0.5 0 0 0.5 10 10 cm /Fm1 Do /Fm2 Do",
                    "<< /Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >> "
                    "/Resources << /XObject << /Fm1 " + ref(fm1) + " >> >> >>");
  fm2.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Fm2", fm2);
  QPDFObjectHandle resources = QPDFObjectHandle::parse(
      &pdf, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /F2 " + ref(font) +
                " >> /XObject << /Im1 " + ref(im1) + " /Im2 " + ref(im2) + " /Im3 " + ref(im3) + " /Im4 " +
                ref(im4) + " /Fm1 " + ref(fm1) + " /Fm2 " + ref(fm2) +
                " >> /ExtGState << /GS1 << /ca 0.5 /CA 0.25 >> >> /ColorSpace << /CS1 [/Indexed /DeviceRGB 1 "
                "<00FF00FF0000>] /CS2 [/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                "/C1 [0 1 0 0] /N 1 >>] >> >>");

  EmbeddedFontMap fonts;
  auto read = resources_from_object(&pdf, resources, fonts);
  require_raster_error(read);
  if (!read) return;
  std::vector<canvas::Command> out;
  ImageCache images;
  XObjectContext ctx{&pdf, 792, &out, &images, &fonts, {}, 0, 0};
  ParseState state;
  const PdfResourceScope scope{read->get()};
  auto drawn = interpret_content(ctx, page_content, scope, state);
  require_raster_error(drawn);
  if (!drawn) return;

  // The forms alone, each drawn as a page's only operator.
  for (const char* form : {"/Fm1 Do", "/Fm2 Do"}) {
    std::vector<canvas::Command> alone;
    XObjectContext form_ctx{&pdf, 792, &alone, &images, &fonts, {}, 0, 0};
    ParseState fresh;
    if (interpret_content(form_ctx, form, scope, fresh)) require_one_bracket(alone);
  }

  canvas::Document doc;
  doc.page_size = Size{Pt::new_pt(612), Pt::new_pt(792)};
  doc.pages.push_back(canvas::Page{std::move(out)});
  (void)raster::document_to_png_pages(doc, 9, nullptr, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0: {
        auto ops = decode_content(rest);
        require_raster_error(ops);
        if (ops)
          for (const auto& op : *ops) require(!op.op.empty() && op.operands.size() <= kMaxOperandsPerOperation);
        break;
      }
      case 1:
        run_page(rest);
        break;
      default: {
        auto pages = pdf_bytes_to_command_pages(std::string(rest));
        require_raster_error(pages);
        break;
      }
    }
  } catch (const std::exception&) {
    std::abort();  // nothing may throw out of the renderer
  }
  return 0;
}

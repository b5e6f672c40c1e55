// Fuzz target for the PDF object readers of the page renderer: ToUnicode CMaps, glyph names, CMap tokens and
// destinations, and (on objects parsed from the bytes) /W arrays, colour spaces and whole font dictionaries. The
// first byte picks the reader. Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/utf8.h"
#include "finalize/pdf_color_spaces.h"
#include "finalize/pdf_font_resource.h"
#include "finalize/pdf_glyph_names.h"
#include "finalize/pdf_text_decode.h"

using namespace vellumdex::finalize;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      const CodeTextMap map = parse_to_unicode_cmap(text);
      for (const auto& [code, s] : map)
        if (!vellumdex::utf8::is_valid(s)) std::abort();
      break;
    }
    case 1:
      if (auto g = glyph_name_to_unicode(text); g && !vellumdex::utf8::is_valid(*g)) std::abort();
      break;
    case 2:
      for (const std::string& token : extract_hex_tokens(text))
        if (!vellumdex::utf8::is_valid(hex_bytes_to_unicode(token))) std::abort();
      break;
    default: {
      QPDF pdf;
      pdf.emptyPDF();
      pdf.setSuppressWarnings(true);
      QPDFObjectHandle object;
      try {
        object = QPDFObjectHandle::parse(&pdf, std::string(text));
      } catch (const std::exception&) {
        return 0;
      }
      if (data[0] % 5 == 3) {
        (void)parse_cid_widths(&pdf, object);
        (void)parse_raster_color_space(&pdf, object);
      } else {
        auto font = resolve_font_resource(&pdf, object);
        if (font) (void)decode_text_operand(QPDFObjectHandle::newString(std::string(text)), &*font);
      }
      break;
    }
  }
  return 0;
}

/*
 * Loads a PDF held in memory, interprets each page's content into a list of drawing commands and
 * hands the lists out in page order through a callback. The image, object and form caches live as
 * long as the document, so later pages can reuse what earlier ones read, while the content budget
 * starts again for each page. Fonts and skipped images gather in the caller's reading, which must
 * therefore outlive the loop. The collecting variant is a thin wrapper whose callback keeps each
 * page it is given.
 */
#include "finalize/pdf_page_commands.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <qpdf/QPDF.hh>

#include "finalize/pdf_objects.h"
#include "finalize/pdf_page_list.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::finalize {
namespace {

VellumDexError raster_error(const std::string& what) {
  return VellumDexError::invalid_configuration("pdf raster error: " + what);
}

// The page content reader is shared with stamping and composing and words its errors for them.
std::string without_compose_prefix(const std::string& text) {
  constexpr std::string_view prefix = "pdf compose error: ";
  if (text.compare(0, prefix.size(), prefix) == 0) return text.substr(prefix.size());
  return text;
}

// The nearest valid box under `key` on the page or its ancestors: four finite numbers; an invalid one is passed
// over, as if absent. A /Parent chain that loops stops where it repeats.
std::optional<std::array<float, 4>> inherited_box(QPDFObjectHandle page, const char* key) {
  std::set<QPDFObjGen> seen;
  QPDFObjectHandle node = page;
  // The depth limit also ends chains of direct dictionaries, which have no object number for the
  // set to recognise.
  for (int depth = 0; depth <= kMaxPageTreeDepth && node.isDictionary(); ++depth) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (auto v = parse_f32_array(node.getKey(key)); v && v->size() >= 4 &&
        std::all_of(v->begin(), v->begin() + 4, [](float x) { return std::isfinite(x); }))
      return std::array<float, 4>{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    node = node.getKey("/Parent");
  }
  return std::nullopt;
}

}  // namespace

Result<void> for_each_pdf_command_page(const std::string& bytes, PdfPageReading& reading,
                                       const std::function<Result<void>(PdfCommandPage&&)>& take) {
  QPDF pdf;
  try {
    pdf.setSuppressWarnings(true);
    // The library reads from this buffer without copying it, so the bytes must stay in place while
    // the document is in use.
    pdf.processMemoryFile("input.pdf", bytes.data(), bytes.size());
  } catch (const std::exception& e) {
    return raster_error(e.what());
  }
  // The callback runs inside this block too, so a standard exception it throws comes back as a
  // raster error.
  try {
    std::vector<QPDFObjectHandle> pages = list_pdf_pages(pdf);
    if (pages.empty()) return raster_error("no pages");
    ImageCache images;
    PdfObjectCache objects;
    FormCache forms;
    for (size_t index = 0; index < pages.size(); ++index) {
      QPDFObjectHandle& page = pages[index];
      float x0 = 0, y0 = 0, x1 = 612, y1 = 792;
      // Corners may come in either order: [600 800 0 0] gives the same bounds as [0 0 600 800].
      if (auto media = inherited_box(page, "/MediaBox"))
        x0 = std::min((*media)[0], (*media)[2]), x1 = std::max((*media)[0], (*media)[2]),
        y0 = std::min((*media)[1], (*media)[3]), y1 = std::max((*media)[1], (*media)[3]);
      // The visible page is the crop box within the media box; a crop box outside it is ignored.
      if (auto crop = inherited_box(page, "/CropBox")) {
        // With a media box of 0 0 600 800, a crop box of 500 700 900 900 is cut to 500 700 600
        // 800; one starting at x = 700 gives cx0 = 700 and cx1 = 600, and is dropped.
        const float cx0 = std::max(x0, std::min((*crop)[0], (*crop)[2])), cx1 = std::min(x1, std::max((*crop)[0], (*crop)[2]));
        const float cy0 = std::max(y0, std::min((*crop)[1], (*crop)[3])), cy1 = std::min(y1, std::max((*crop)[1], (*crop)[3]));
        if (cx1 > cx0 && cy1 > cy0) x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
      }
      // An empty or very thin box still gives a page at least one unit each way.
      const float width = std::max(x1 - x0, 1.0f), height = std::max(y1 - y0, 1.0f);

      auto resources = resources_from_object(&pdf, page_resources_object(page), reading.fonts, &objects);
      if (!resources) return resources.error();
      size_t content_left = kMaxPageContentBytes;
      auto content = page_content_bytes(page, content_left);
      if (!content) return raster_error(without_compose_prefix(content.error().payload()));

      PdfCommandPage parsed;
      parsed.width = Pt::from_f32(width);
      parsed.height = Pt::from_f32(height);
      // The context points into parsed.commands, so parsed may be moved only after the interpreter
      // has returned.
      XObjectContext ctx{&pdf, height, &parsed.commands, &images, &reading.fonts, {}, 0, 0, &objects, &forms, width};
      ctx.content_left = content_left;
      ctx.skipped_images = &reading.skipped_images;
      ctx.page_index = index;
      ParseState state;
      // For a box starting at (500, 700), the point (520, 730) lands at (20, 30).
      state.text.ctm = Matrix{1, 0, 0, 1, -x0, -y0};  // the box's lower-left corner is the origin
      auto read = interpret_content(ctx, *content, PdfResourceScope{resources->get()}, state);
      // Copied before the error check, so a page whose content fails is counted too.
      reading.counts = objects.counts;
      if (!read) return read.error();
      if (auto r = take(std::move(parsed)); !r) return r;
    }
    return {};
  } catch (const std::exception& e) {
    return raster_error(e.what());
  }
}

Result<PdfCommandPages> pdf_bytes_to_command_pages(const std::string& bytes) {
  PdfCommandPages out;
  PdfPageReading reading;
  Result<void> read = for_each_pdf_command_page(bytes, reading, [&](PdfCommandPage&& page) -> Result<void> {
    out.pages.push_back(std::move(page));
    return {};
  });
  if (!read) return std::move(read).error();
  // Taken only after the last page, since every page reads its resources against this same font
  // map.
  out.fonts = std::move(reading.fonts);
  out.skipped_images = std::move(reading.skipped_images);
  return out;
}

}  // namespace vellumdex::finalize

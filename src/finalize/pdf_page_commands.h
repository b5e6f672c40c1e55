#pragma once
// The pages of an existing PDF turned into the engine's drawing commands, one command list per page, ready for
// the rasterizer. Pages are drawn in their box (crop box, else media box, inherited): the box's lower-left
// corner is the image's origin.
#include <functional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "core/types.h"
#include "finalize/pdf_resources.h"
#include "finalize/pdf_xobjects.h"

namespace vellumdex::finalize {

struct PdfCommandPage {
  std::vector<canvas::Command> commands;
  Pt width, height;
};

struct PdfCommandPages {
  std::vector<PdfCommandPage> pages;
  EmbeddedFontMap fonts;  // embedded programs in the order found, to register under their names
  std::vector<SkippedImage> skipped_images;  // images drawn as nothing, in the order met
};

// Errors: "pdf raster error: ..." for a file that does not load, has no pages, or whose content, resources or
// XObjects fail. An image that cannot be decoded is not an error: it is drawn as nothing and listed.
Result<PdfCommandPages> pdf_bytes_to_command_pages(const std::string& bytes);

// What reading pages one at a time gathers beside them: fonts and skipped images met so far.
struct PdfPageReading {
  EmbeddedFontMap fonts;
  std::vector<SkippedImage> skipped_images;
  PdfReadCounts counts;  // the reading done up to and with the last page drawn
};
// The same pages handed to `take` one by one as each is read, so that a caller drawing them holds one page's
// commands at a time (a page of many glyphs holds megabytes); `reading` holds the fonts found up to and with
// that page. Stops at the first error, of the file or of `take`.
Result<void> for_each_pdf_command_page(const std::string& bytes, PdfPageReading& reading,
                                       const std::function<Result<void>(PdfCommandPage&&)>& take);

}  // namespace vellumdex::finalize

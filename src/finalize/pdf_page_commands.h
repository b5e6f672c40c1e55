#pragma once
// The pages of an existing PDF turned into the engine's drawing commands, one command list per page, ready for
// the rasterizer. Pages are drawn in their box (crop box, else media box, inherited): the box's lower-left
// corner is the image's origin.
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

}  // namespace vellumdex::finalize

// Fuzz target for image bytes: the header-only size reader, the PNG decoder and the JPEG check that the PDF writer
// uses. A decoded picture must agree with the size its header announced. Built by `make fuzz`; its seeds and found
// inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/image_pixel_size.h"
#include "pdf/pdf_images.h"

using namespace vellumdex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto header = image_pixels::decodable_image_pixel_size(bytes);
  const pdf::ImageLoad load = pdf::decode_image_bytes(bytes);
  if (load.image) {
    if (!header || header->width != load.image->width || header->height != load.image->height) std::abort();
  }
  return 0;
}

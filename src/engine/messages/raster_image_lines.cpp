#include "engine/messages/raster_image_lines.h"

#include "core/json_text.h"
#include "engine/messages/message_area.h"

namespace vellumdex::engine {

std::string skipped_image_stderr_line(const finalize::SkippedImage& image) {
  return area_line(MessageArea::Raster, "page " + std::to_string(image.page_index + 1) + ": image " +
                                            json_text::json_escape(image.object) + " (" +
                                            json_text::json_escape(image.encoding) +
                                            ") cannot be decoded; drawn as nothing");
}

std::string skipped_image_debug_record(const finalize::SkippedImage& image) {
  return R"({"type":"raster.image_skipped","page":)" + std::to_string(image.page_index + 1) + R"(,"object":")" +
         json_text::json_escape(image.object) + R"(","encoding":")" + json_text::json_escape(image.encoding) + "\"}";
}

}  // namespace vellumdex::engine

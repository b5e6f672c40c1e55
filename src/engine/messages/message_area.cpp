#include "engine/messages/message_area.h"

#include "core/json_text.h"

namespace vellumdex::engine {

std::string_view area_name(MessageArea area) {
  switch (area) {
    case MessageArea::Assets:
      return "assets";
    case MessageArea::Fonts:
      return "fonts";
    case MessageArea::Svg:
      return "svg";
    case MessageArea::Pdf:
      return "pdf";
    case MessageArea::Pdfua:
      return "pdfua";
    case MessageArea::Raster:
      return "raster";
    case MessageArea::Options:
      return "options";
  }
  return "engine";
}

std::string area_line(MessageArea area, std::string_view text) {
  std::string line = "[vellumdex][";
  line += area_name(area);
  line += "] ";
  line += text;
  return line;
}

std::string debug_record_head(std::string_view type, size_t doc_index) {
  std::string record = R"({"type":)";
  json_text::append_json_string(record, type);
  record += R"(,"doc_id":)" + std::to_string(doc_index);
  return record;
}

}  // namespace vellumdex::engine

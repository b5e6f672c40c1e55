#pragma once
// What part of the engine a standard-error line speaks for: every line of this folder starts
// "[vellumdex][{area}] ", so that a user can find one kind of line (grep '\[fonts\]').
#include <cstddef>
#include <string>
#include <string_view>

namespace vellumdex::engine {

enum class MessageArea { Assets, Fonts, Svg, Pdf, Pdfua, Raster, Options };

// "assets", "fonts", "svg", "pdf", "pdfua", "raster", "options".
std::string_view area_name(MessageArea area);

// "[vellumdex][{area}] {text}": a line about the engine or one of its options rather than one document.
std::string area_line(MessageArea area, std::string_view text);

// "{"type":"{type}","doc_id":{index}": the start of a document's debug-log record, to which the writer adds its
// own fields and the closing brace.
std::string debug_record_head(std::string_view type, size_t doc_index);

}  // namespace vellumdex::engine

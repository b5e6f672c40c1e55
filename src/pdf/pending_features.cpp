// Writer features that are not built yet: tagging, optional content, document parts, metadata, output intents,
// the Info object and the file identifier. Each function here is the place that feature plugs into the command
// translation or into finish; until it is built it writes nothing, so a page that uses it simply lacks that
// content. Each feature replaces its functions with its own file.
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::pdf {

// --- tagging, optional content, document parts ---

void PdfStreamWriter::write_begin_tag(RenderState&, const canvas::cmd::BeginTag&, std::string&) {}

void PdfStreamWriter::write_end_tag(RenderState&, std::string&) {}

bool PdfStreamWriter::write_begin_optional_content(RenderState&, const std::string&, std::string&) { return false; }

Result<void> PdfStreamWriter::write_optional_content_groups(FinishedObjects&) { return {}; }

Result<void> PdfStreamWriter::write_structure_tree(FinishedObjects&) { return {}; }

Result<void> PdfStreamWriter::write_document_parts(FinishedObjects&) { return {}; }

// --- metadata, output intents, Info, file identifier ---

Result<void> PdfStreamWriter::write_metadata_objects(FinishedObjects&) { return {}; }

Result<void> PdfStreamWriter::write_info_object(FinishedObjects&) { return {}; }

std::optional<std::string> PdfStreamWriter::file_identifier(uint64_t, uint64_t) { return std::nullopt; }

}  // namespace vellumdex::pdf

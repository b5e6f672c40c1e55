#pragma once
// The XMP metadata packet that identifies a file's conformance profile, and its metadata stream object.
#include <optional>
#include <string>
#include <string_view>

#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

// The text made XML-safe (xml_safe_text), then "&", the double and single quotation marks, "<" and ">" as XML
// entities and the carriage return as "&#13;"; everything else unchanged.
std::string escape_xml_text(std::string_view text);

// The packet: fixed 1970 dates, the producer, the PDF version, the profile's identification block, and the
// language and title when they are set. The print profiles (pdfx4, pdfvt1) add pdf:Trapped False and the
// document's identity: document_id, version 1, the default rendition.
std::string build_xmp_metadata(PdfProfile profile, PdfVersion version, const std::optional<std::string>& lang,
                               const std::optional<std::string>& title, std::string_view document_id = {});

// The uncompressed metadata stream object holding the packet.
std::string metadata_stream_object(std::string_view packet);

}  // namespace vellumdex::pdf

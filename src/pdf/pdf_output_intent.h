#pragma once
// The output intent dictionary: which printing condition the colours of the file are meant for.
#include <cstdint>
#include <string>

#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

// The registry of standard printing conditions that output condition identifiers refer to.
inline constexpr const char* kIccRegistryName = "http://www.color.org";

// The dictionary pointing at the ICC profile stream: subtype GTS_PDFX under the print profiles, GTS_PDFA1 under
// the others; its texts as PDF text strings.
std::string output_intent_object(const OutputIntent& intent, uint64_t icc_stream_id, PdfProfile profile);

}  // namespace vellumdex::pdf

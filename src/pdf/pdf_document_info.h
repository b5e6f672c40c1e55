#pragma once
// Document-level objects besides pages and metadata: the information dictionary, the deterministic file
// identifier of the trailer, and the associated seed file of PDF/A-4f.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

inline constexpr std::string_view kSeedFileName = "vellumdex-pdfa4f-seed.txt";
inline constexpr std::string_view kSeedFileContent = "VellumDex deterministic PDF/A-4f associated file seed.";

// "<< /Title ... >>" with the print profiles' PDF/X (and PDF/VT) version keys; no dates, no producer.
std::string info_object(const std::optional<std::string>& title, PdfProfile profile);

// 32 upper-case hex digits: a hash of the document's own data, so the same input always gets the same /ID and
// a change of title, language, profile, version, page count or size gives another.
std::string deterministic_file_id(PdfProfile profile, PdfVersion version, const std::optional<std::string>& lang,
                                  const std::optional<std::string>& title, uint64_t page_count,
                                  uint64_t max_object_id, uint64_t startxref);

std::string pdfa4f_seed_embedded_file_stream_object();
std::string pdfa4f_seed_file_spec_object(uint64_t embedded_file_id);
std::string pdfa4f_seed_names_object(uint64_t file_spec_id);

}  // namespace vellumdex::pdf

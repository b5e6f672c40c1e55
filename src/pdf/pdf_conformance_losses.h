#pragma once
// Features a profile forbids and the writer leaves out rather than write a file that claims a conformance it
// breaks. Each omission is reported once per item as a known loss in the debug log.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "pdf/pdf_options.h"

namespace vellumdex::pdf {

// PDF/A-1 knows neither transparency (opacity, blend modes, soft masks, transparency groups) nor optional
// content.
bool forbids_transparency_and_optional_content(PdfProfile profile);

// Whether the profile claims conformance to a standard (every profile but "none" and "tagged").
bool claims_conformance(PdfProfile profile);

// PDF/A takes device CMYK only under a CMYK output intent: under an RGB one, CMYK pictures are converted to RGB.
bool converts_cmyk_images(const PdfOptions& options);

inline constexpr std::string_view kTransparencyRemovedCode = "PDFA1_TRANSPARENCY_REMOVED";
inline constexpr std::string_view kCmykImageConvertedCode = "PDFA_CMYK_IMAGE_CONVERTED";
inline constexpr std::string_view kOptionalContentRemovedCode = "PDFA1_OPTIONAL_CONTENT_REMOVED";

// What has been reported so far, so that a feature used on every page is reported once.
struct ConformanceLossState {
  std::unordered_set<uint32_t> opacity_pairs;  // quantised (fill << 16 | stroke)
  std::unordered_set<uint8_t> blend_modes;
  std::set<std::string> optional_content_names;
};

}  // namespace vellumdex::pdf

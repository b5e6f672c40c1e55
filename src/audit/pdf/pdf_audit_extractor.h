#pragma once
// The one name under which the audits of finished PDF files report the component that read them ("extractor"):
// the same text in every such audit, so that results from different audits of one file can be matched up.
#include <string_view>

namespace vellumdex::audit {

inline constexpr std::string_view kPdfAuditExtractor = "qpdf";

}  // namespace vellumdex::audit

/*
 * Composes the body of an output intent dictionary as one string, leaving the object number and
 * its wrapper to the caller.
 */
#include "pdf/pdf_output_intent.h"

#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

std::string output_intent_object(const OutputIntent& intent, uint64_t icc_stream_id, PdfProfile profile) {
  const bool print = profile == PdfProfile::Pdfx4 || profile == PdfProfile::Pdfvt1;
  const std::string identifier = pdf_text_string(intent.identifier);
  std::string body = "<< /Type /OutputIntent /S /";
  body += print ? "GTS_PDFX" : "GTS_PDFA1";
  body += " /DestOutputProfile " + std::to_string(icc_stream_id) + " 0 R /OutputConditionIdentifier " + identifier +
          " /OutputCondition " + identifier + " /RegistryName (" + kIccRegistryName + ") /Info ";
  // Without an info text the identifier, already encoded, fills /Info too, so the entry is present
  // either way.
  body += intent.info ? pdf_text_string(*intent.info) : identifier;
  body += " >>";
  return body;
}

}  // namespace vellumdex::pdf

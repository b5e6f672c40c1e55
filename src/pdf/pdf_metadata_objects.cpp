// The finish steps that write the profile's document-level objects: XMP metadata, the output intent with its
// ICC profile, the PDF/A-4f seed file, the information dictionary, and the trailer's file identifier.
#include "pdf/pdf_document_info.h"
#include "pdf/pdf_output_intent.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_xmp.h"

namespace vellumdex::pdf {

Result<void> PdfStreamWriter::write_metadata_objects(FinishedObjects& done) {
  const PdfProfile profile = options_.pdf_profile;
  if (profile == PdfProfile::None) return {};

  const uint64_t metadata_id = allocate_object_id();
  // The identity of a print file: a hash of everything written before the metadata (pages, images, fonts) as a
  // UUID URN, so the same input gets the same id and other content another.
  std::string document_id;
  if (const std::string hash = out_.content_hash_hex(); !hash.empty()) {
    document_id = "uuid:" + hash.substr(0, 8) + '-' + hash.substr(8, 4) + '-' + hash.substr(12, 4) + '-' +
                  hash.substr(16, 4) + '-' + hash.substr(20, 12);
  }
  const std::string packet =
      build_xmp_metadata(profile, options_.pdf_version, options_.document_lang, options_.document_title,
                         document_id);
  if (Result<void> r = out_.write_pdf_object(metadata_id, metadata_stream_object(packet)); !r) return r;
  done.metadata = metadata_id;

  if (const std::optional<OutputIntent>& intent = options_.output_intent) {
    const uint64_t icc_id = allocate_object_id();
    const std::string_view icc(reinterpret_cast<const char*>(intent->icc_profile.data()), intent->icc_profile.size());
    if (Result<void> r = write_icc_profile_stream_object(icc_id, icc, intent->n_components); !r) return r;
    const uint64_t intent_id = allocate_object_id();
    if (Result<void> r = out_.write_pdf_object(intent_id, output_intent_object(*intent, icc_id, profile)); !r) {
      return r;
    }
    done.output_intent = intent_id;
  }

  if (profile_requirements(profile).seed_file) {
    const uint64_t file_id = allocate_object_id();
    if (Result<void> r = out_.write_pdf_object(file_id, pdfa4f_seed_embedded_file_stream_object()); !r) return r;
    const uint64_t spec_id = allocate_object_id();
    if (Result<void> r = out_.write_pdf_object(spec_id, pdfa4f_seed_file_spec_object(file_id)); !r) return r;
    const uint64_t names_id = allocate_object_id();
    if (Result<void> r = out_.write_pdf_object(names_id, pdfa4f_seed_names_object(spec_id)); !r) return r;
    done.seed_file_spec = spec_id;
    done.embedded_files_names = names_id;
  }
  return {};
}

Result<void> PdfStreamWriter::write_info_object(FinishedObjects& done) {
  const PdfProfile profile = options_.pdf_profile;
  const bool pdfa4 = profile == PdfProfile::Pdfa4 || profile == PdfProfile::Pdfa4e || profile == PdfProfile::Pdfa4f;
  const bool due = (options_.document_title && !pdfa4) || profile_requirements(profile).info_without_title;
  if (!due) return {};
  const uint64_t id = allocate_object_id();
  if (Result<void> r = out_.write_pdf_object(id, info_object(options_.document_title, profile)); !r) return r;
  done.info = id;
  return {};
}

std::optional<std::string> PdfStreamWriter::file_identifier(uint64_t max_object_id, uint64_t startxref) {
  if (options_.pdf_profile == PdfProfile::None) return std::nullopt;
  return deterministic_file_id(options_.pdf_profile, options_.pdf_version, options_.document_lang,
                               options_.document_title, page_ids_.size(), max_object_id, startxref);
}

}  // namespace vellumdex::pdf

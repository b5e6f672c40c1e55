// The records a writer leaves in the logs once its trailer is written: "jit.link" (what went into the file)
// and "jit.pdf_profile" (what the profile asked for and got) in the debug log, the "pdf.link" span and counts
// in the perf log.
#include "core/json_text.h"
#include "core/script_runs.h"
#include "pdf/pdf_stream_writer.h"

namespace vellumdex::pdf {
namespace {

// Encoded bytes per million raw bytes, truncated; a writer with no content reports 1,000,000.
uint64_t content_ratio_ppm(uint64_t raw, uint64_t encoded) {
  if (raw == 0) return 1000000;
  const unsigned __int128 ppm = static_cast<unsigned __int128>(encoded) * 1000000u / raw;
  return ppm > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ppm);
}

const char* json_bool(bool v) { return v ? "true" : "false"; }

}  // namespace

void PdfStreamWriter::log_writer_records(const FinishedObjects& done, double ms) {
  if (!debug_logger_ && !perf_logger_) return;
  const PdfProfileRequirements& req = profile_requirements(options_.pdf_profile);
  const uint64_t ratio = content_ratio_ppm(content_raw_bytes_, content_encoded_bytes());
  const perf::CountEntry link_counts[] = {
      {"bytes", out_.position()},
      {"pages", page_ids_.size()},
      {"fonts", done.fonts.size()},
      {"images", images_.size()},
      {"forms", forms_.size()},
      {"shadings", shadings_.size()},
      {"extgstates", ext_gstates_.size()},
      {"image_bytes", image_state_.bytes},
      {"content_stream_raw_bytes", content_raw_bytes_},
      {"content_stream_encoded_bytes", content_encoded_bytes()},
      {"content_stream_compressed", compressed_streams_},
      {"content_stream_ratio_ppm", ratio},
  };

  if (debug_logger_) {
    std::string link = "{\"type\":\"jit.link\",\"ms\":";
    json_text::append_json_fixed(link, ms, 3);
    for (const auto& [key, value] : link_counts) {
      link += ",\"";
      link += key;
      link += "\":";
      link += std::to_string(value);
    }
    link += '}';
    debug_logger_->log_json(link);

    std::string profile = "{\"type\":\"jit.pdf_profile\",\"pdf_version\":\"";
    profile += pdf_version_text(options_.pdf_version);
    profile += "\",\"pdf_profile\":\"";
    profile += as_str(options_.pdf_profile);
    profile += '"';
    const std::pair<const char*, bool> flags[] = {
        {"metadata", done.metadata.has_value()},
        {"output_intent", done.output_intent.has_value()},
        {"tagged_structure", req.tagged},
        {"struct_tree_root", done.struct_tree_root.has_value()},
        {"page_boxes", req.page_boxes},
        {"pdfvt_dpart_root", done.document_part_root.has_value()},
        {"embedded_files", done.seed_file_spec.has_value()},
        {"pdf_declaration", req.pdf_declaration},
        {"requires_output_intent", req.requires_output_intent},
        {"requires_embedded_fonts", req.requires_embedded_fonts},
    };
    for (const auto& [key, value] : flags) {
      profile += ",\"";
      profile += key;
      profile += "\":";
      profile += json_bool(value);
    }
    profile += '}';
    debug_logger_->log_json(profile);
  }

  if (perf_logger_) {
    perf_logger_->log_span_ms("pdf.link", std::nullopt, ms);
    std::vector<perf::CountEntry> counts(std::begin(link_counts), std::end(link_counts));
    counts.emplace_back("profile_metadata", done.metadata ? 1 : 0);
    counts.emplace_back("profile_output_intent", done.output_intent ? 1 : 0);
    counts.emplace_back("profile_tagged_structure", done.struct_tree_root ? 1 : 0);
    counts.emplace_back("profile_pdfvt_dpart_root", done.document_part_root ? 1 : 0);
    counts.emplace_back("profile_embedded_files", done.seed_file_spec ? 1 : 0);
    perf_logger_->log_counts("pdf.link", std::nullopt, counts);
    // Only once the process has shaped a row of marks past the bound, which ordinary text never holds.
    if (const uint64_t marks_placed = script::marks_placed_among_marks(); marks_placed != 0) {
      perf_logger_->log_counts("text.shaping", std::nullopt, {{"marks_placed_among_marks", marks_placed}});
    }
  }
}

}  // namespace vellumdex::pdf

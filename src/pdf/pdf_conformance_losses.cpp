/*
 * Answers what a PDF profile rules out and logs what the writer drops because of it. Each note
 * method first enters its item in the writer's loss state and goes on only if the item is new; the
 * shared report then writes one JSON record and raises one counter. The profile questions read
 * nothing but their arguments.
 */
#include "pdf/pdf_conformance_losses.h"

#include "core/json_text.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

bool forbids_transparency_and_optional_content(PdfProfile profile) {
  return profile == PdfProfile::Pdfa1a || profile == PdfProfile::Pdfa1b;
}

bool converts_cmyk_images(const PdfOptions& options) {
  switch (options.pdf_profile) {
    case PdfProfile::Pdfa1a: case PdfProfile::Pdfa1b: case PdfProfile::Pdfa2a: case PdfProfile::Pdfa2b:
    case PdfProfile::Pdfa2u: case PdfProfile::Pdfa3a: case PdfProfile::Pdfa3b: case PdfProfile::Pdfa3u:
    case PdfProfile::Pdfa4: case PdfProfile::Pdfa4e: case PdfProfile::Pdfa4f:
      // Without an output intent, or with one of four components, pictures stay as they are.
      return options.output_intent && options.output_intent->n_components == 3;
    default:
      return false;
  }
}

bool claims_conformance(PdfProfile profile) { return profile != PdfProfile::None && profile != PdfProfile::Tagged; }

void PdfStreamWriter::report_conformance_loss(std::string_view code, std::string_view feature,
                                              std::string_view detail_key, std::string_view detail) {
  // The note methods have already entered their item by now, so one met without a logger is not
  // reported later either.
  if (!debug_logger_) return;
  std::string line = "{\"type\":\"jit.known_loss\",\"code\":\"";
  json_text::append_json_escaped(line, code);
  line += "\",\"profile\":\"";
  line += as_str(options_.pdf_profile);
  line += "\",\"feature\":\"";
  json_text::append_json_escaped(line, feature);
  line += "\",\"";
  json_text::append_json_escaped(line, detail_key);
  line += "\":\"";
  // Image sources can be whole data URIs: a preview names them well enough.
  json_text::append_json_escaped(line, truncate_preview(detail));
  line += "\"}";
  debug_logger_->log_json(line);
  std::string counter = "jit.known_loss.";
  // Lowers ASCII letters only, whatever the locale: PDFA1_TRANSPARENCY_REMOVED counts under
  // jit.known_loss.pdfa1_transparency_removed.
  for (char c : code) counter += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  debug_logger_->increment(counter, 1);
}

void PdfStreamWriter::note_removed_opacity(uint16_t fill, uint16_t stroke) {
  // Fully opaque is what the file shows anyway: nothing is lost.
  if (fill == 1000 && stroke == 1000) return;
  // Opacities are in thousandths, and fill and stroke share one key: 500 and 1000 give 500 * 65536
  // + 1000 = 32769000. Widening fill first keeps the shift unsigned, and the pair with its values
  // swapped is a separate item.
  if (!conformance_losses_.opacity_pairs.insert((uint32_t{fill} << 16) | stroke).second) return;
  report_conformance_loss(kTransparencyRemovedCode, "opacity", "opacity",
                          fmt(fill / 1000.0f) + " " + fmt(stroke / 1000.0f));
}

void PdfStreamWriter::note_removed_blend_mode(MixBlendMode mode) {
  if (!conformance_losses_.blend_modes.insert(static_cast<uint8_t>(mode)).second) return;
  report_conformance_loss(kTransparencyRemovedCode, "blend_mode", "mode", types::mix_blend_mode_name(mode));
}

}  // namespace vellumdex::pdf

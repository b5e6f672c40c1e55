#include "pdf/pdf_forms.h"

#include "core/json_text.h"
#include "core/siphash.h"
#include "pdf/pdf_limits.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

uint64_t hash_bytes(std::string_view bytes) { return siphash::siphash13_prefixed(bytes); }

uint64_t hash_form_content(std::string_view content, bool isolated) {
  siphash::SipHasher13 h;
  h.write_u64_le(content.size() + 1);
  h.write_u8(isolated ? 1 : 0);
  h.write(content);
  return h.finish();
}

std::string form_dictionary(Pt width, Pt height, bool isolated) {
  std::string d = "/Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 ";
  append_pt(d, width);
  d += ' ';
  append_pt(d, height);
  d += "] /Resources ";
  d += std::to_string(kResourcesId);
  d += " 0 R";
  if (isolated) d += " /Group << /S /Transparency /I true /K false >>";
  return d;
}

Result<std::string> PdfStreamWriter::ensure_form(const std::string& resource_id, const std::vector<Command>& commands,
                                                 Pt width, Pt height, bool isolated) {
  if (auto it = form_state_.by_id.find(resource_id); it != form_state_.by_id.end()) return it->second.name;
  if (form_state_.depth >= kMaxFormNestingDepth) {
    if (debug_logger_) {
      std::string line = "{\"type\":\"pdf.form.too_deep\",\"resource_id\":\"";
      json_text::append_json_escaped(line, resource_id);
      line += "\",\"max_depth\":" + std::to_string(kMaxFormNestingDepth) + "}";
      debug_logger_->log_json(line);
    }
    return VellumDexError::io_error_invalid_input("forms nested more than " + std::to_string(kMaxFormNestingDepth) +
                                                  " deep: " + resource_id);
  }
  ++form_state_.depth;
  Result<std::string> content = render_commands(commands, height, std::nullopt);
  --form_state_.depth;
  if (!content) return std::move(content).error();

  const uint64_t key = hash_form_content(*content, isolated);
  const bool reuse = options_.reuse_xobjects;
  if (reuse) {
    if (auto it = form_state_.by_content.find(key); it != form_state_.by_content.end()) {
      form_state_.by_id.emplace(resource_id, DefinedForm{it->second.name, width, height});
      return it->second.name;
    }
  }
  const uint64_t id = out_.allocate_object_id();
  std::string name = "Fm" + std::to_string(form_state_.next_number++);
  const bool group = isolated && !forbids_transparency_and_optional_content(options_.pdf_profile);
  // PDF/A-1 has no transparency groups: the form is written as a plain form.
  if (isolated && !group) {
    report_conformance_loss(kTransparencyRemovedCode, "transparency_group", "resource_id", resource_id);
  }
  if (Result<void> r = write_content_stream_object(id, form_dictionary(width, height, group), *content); !r) {
    return std::move(r).error();
  }
  forms_.push_back({name, id});
  form_state_.by_id.emplace(resource_id, DefinedForm{name, width, height});
  if (reuse) form_state_.by_content.emplace(key, WrittenXObject{name, id});
  return name;
}

void PdfStreamWriter::write_draw_form(RenderState& st, const std::string& resource_id, Pt x, Pt y, Pt width, Pt height,
                                      std::string& out) {
  const auto it = form_state_.by_id.find(resource_id);
  if (it == form_state_.by_id.end()) return;
  const DefinedForm& form = it->second;
  float sx = 1, sy = 1;
  if (const float w = form.width.to_f32(); w > 0) sx = width.to_f32() / w;
  if (const float h = form.height.to_f32(); h > 0) sy = height.to_f32() / h;
  out += "q\n";
  append_fmt(out, sx);
  out += " 0 0 ";
  append_fmt(out, sy);
  out += ' ';
  append_pt(out, x);
  out += ' ';
  append_milli(out, bottom_edge_millis(st.height, y, height));
  out += " cm\n/";
  out += form.name;
  out += " Do\nQ\n";
}

}  // namespace vellumdex::pdf

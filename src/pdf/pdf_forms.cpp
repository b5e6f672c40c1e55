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

Result<std::string> PdfStreamWriter::ensure_form(const RenderState& outer, const std::string& resource_id,
                                                 const std::vector<Command>& commands, Pt width, Pt height,
                                                 bool isolated) {
  if (auto it = form_state_.by_id.find(resource_id); it != form_state_.by_id.end()) {
    // Marked content belongs to one place in the structure: a form holding some, defined again on a tagged
    // page, is made anew for the draws that follow, its tags becoming elements of their own.
    const bool remade = it->second.placed_as && outer.tagging_active && outer.open_artifacts == 0;
    if (!remade) return it->second.name;
  }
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
  const size_t pending_from = pending_form_content_.size();
  const size_t records_from = tag_records_.size();
  ++form_state_.depth;
  Result<std::string> content = render_form_commands(outer, commands, height);
  --form_state_.depth;
  if (!content) {
    settle_form_content(pending_from, std::nullopt);
    return std::move(content).error();
  }

  const uint64_t key = hash_form_content(*content, isolated);
  // A form holding marked content of the structure tree, itself or in the forms it draws, is its own: its
  // parent-tree entry and elements name it alone.
  const bool tagged_content = pending_form_content_.size() > pending_from;
  const bool holds_structure = tagged_content || tag_records_.size() > records_from;
  const bool reuse = options_.reuse_xobjects && !holds_structure;
  if (reuse) {
    if (auto it = form_state_.by_content.find(key); it != form_state_.by_content.end()) {
      form_state_.by_id.emplace(resource_id, DefinedForm{it->second.name, width, height, std::nullopt});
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
  std::string dictionary = form_dictionary(width, height, group);
  std::optional<std::string> placed_as;
  if (holds_structure) {
    placed_as = tag_records_.size() > records_from ? tag_records_[records_from].role : std::string("Span");
  }
  if (tagged_content) {
    const FormStream stream{id, next_form_struct_parents_};
    if (next_form_struct_parents_ != UINT32_MAX) ++next_form_struct_parents_;
    dictionary += " /StructParents " + std::to_string(stream.struct_parents);
    settle_form_content(pending_from, stream);
  }
  if (Result<void> r = write_content_stream_object(id, dictionary, *content); !r) {
    return std::move(r).error();
  }
  forms_.push_back({name, id});
  form_state_.by_id.insert_or_assign(resource_id, DefinedForm{name, width, height, std::move(placed_as)});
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
  // A form without structure content (only decorations, or nothing) drawn outside all marked content is page
  // furniture: tagged output leaves no painting outside both the structure and artifacts.
  const bool artifact = !form.placed_as && st.tagging_active && st.open_artifacts == 0 &&
                        !st.in_structure_content && !inside_structure_content(st);
  if (form.placed_as && st.tagging_active) {
    out += '/';
    out += escape_pdf_name(*form.placed_as);
    out += " BMC\n";
  } else if (artifact) {
    out += "/Artifact BMC\n";
  }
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
  if ((form.placed_as && st.tagging_active) || artifact) out += "EMC\n";
}

}  // namespace vellumdex::pdf

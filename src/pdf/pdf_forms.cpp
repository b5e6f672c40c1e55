#include "pdf/pdf_forms.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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
    // page, is made anew for the draws that follow, its tags becoming elements of their own; defined again inside
    // an artifact (a fixed box repeated on a later page), it is made anew there, holding no structure.
    const bool remade = it->second.placed_as && outer.tagging_active;
    const bool fits = it->second.flat || form_state_.depth + it->second.levels <= kMaxFormNestingDepth;
    if (!remade && fits) return it->second.name;
  }
  if (resource_id.starts_with(canvas::cmd::kInPlaceFormPrefix)) {
    form_state_.by_id.insert_or_assign(
        resource_id, DefinedForm{std::string(), width, height, std::nullopt, 0,
                                 std::make_shared<const std::vector<Command>>(commands), true});
    return std::string();
  }
  if (form_state_.depth >= kMaxFormNestingDepth) {
    // Too deep for a form of its own: its content is drawn in place wherever it is drawn, without a group
    // (translucent content then composes object by object), so no word is lost to the cap.
    if (debug_logger_) {
      std::string line = "{\"type\":\"pdf.form.drawn_flat\",\"resource_id\":\"";
      json_text::append_json_escaped(line, resource_id);
      line += "\",\"max_depth\":" + std::to_string(kMaxFormNestingDepth) + "}";
      debug_logger_->log_json(line);
    }
    if (!form_state_.flat_reported) {
      form_state_.flat_reported = true;
      const std::string line = "[vellumdex][pdf] forms nested more than " + std::to_string(kMaxFormNestingDepth) +
                               " deep are drawn flat, without their own transparency group\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
    form_state_.by_id.insert_or_assign(
        resource_id, DefinedForm{std::string(), width, height, std::nullopt, 0,
                                 std::make_shared<const std::vector<Command>>(commands), false});
    return std::string();
  }
  const size_t pending_from = pending_form_content_.size();
  const size_t records_from = tag_records_.size();
  const size_t outer_deepest = form_state_.deepest;
  ++form_state_.depth;
  form_state_.deepest = form_state_.depth;
  Result<std::string> content = render_form_commands(outer, commands, height);
  --form_state_.depth;
  const size_t levels = form_state_.deepest - form_state_.depth;
  form_state_.deepest = std::max(outer_deepest, form_state_.deepest);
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
      form_state_.by_id.insert_or_assign(
          resource_id, DefinedForm{it->second.name, width, height, std::nullopt, levels, nullptr, false});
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
  form_state_.by_id.insert_or_assign(
      resource_id, DefinedForm{name, width, height, std::move(placed_as), levels, nullptr, false});
  if (reuse) form_state_.by_content.emplace(key, WrittenXObject{name, id});
  return name;
}

Result<void> PdfStreamWriter::write_draw_form(RenderState& st, const std::string& resource_id, Pt x, Pt y, Pt width,
                                              Pt height, std::string& out) {
  const auto it = form_state_.by_id.find(resource_id);
  if (it == form_state_.by_id.end()) return {};
  const DefinedForm& form = it->second;
  float sx = 1, sy = 1;
  if (const float w = form.width.to_f32(); w > 0) sx = width.to_f32() / w;
  if (const float h = form.height.to_f32(); h > 0) sy = height.to_f32() / h;
  std::string placement;
  append_fmt(placement, sx);
  placement += " 0 0 ";
  append_fmt(placement, sy);
  placement += ' ';
  append_pt(placement, x);
  placement += ' ';
  append_milli(placement, bottom_edge_millis(st.height, y, height));
  placement += " cm\n";
  // Drawn in place where it covers the stream as recorded: its commands are written as if recorded here.
  const bool as_recorded = form.in_place && x == Pt{} && y == Pt{} && width == form.width &&
                           height == form.height && form.height == st.height;
  if (as_recorded) return write_in_place_form(st, resource_id, form.flat, out);
  if (form.flat) return write_flat_form(st, resource_id, form.flat, form.height, placement, out);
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
  out += placement;
  out += '/';
  out += form.name;
  out += " Do\nQ\n";
  if ((form.placed_as && st.tagging_active) || artifact) out += "EMC\n";
  return {};
}

Result<void> PdfStreamWriter::write_in_place_form(RenderState& st, const std::string& resource_id,
                                                 std::shared_ptr<const std::vector<Command>> commands,
                                                 std::string& out) {
  if (form_state_.flat_active.count(resource_id) || form_state_.flat_depth >= kMaxDrawnFormNesting) return {};
  form_state_.flat_active.insert(resource_id);
  ++form_state_.flat_depth;
  Result<void> drawn = translate_into(st, *commands, out);
  --form_state_.flat_depth;
  form_state_.flat_active.erase(resource_id);
  return drawn;
}

Result<void> PdfStreamWriter::write_flat_form(RenderState& st, const std::string& resource_id,
                                              std::shared_ptr<const std::vector<Command>> commands, Pt form_height,
                                              std::string_view placement, std::string& out) {
  // A form drawing itself would draw forever; the drawing's own nesting is capped apart from the written forms'.
  if (form_state_.flat_active.count(resource_id)) return {};
  if (form_state_.flat_depth >= kMaxDrawnFormNesting) {
    std::string line = "[vellumdex][pdf] a form nested more than " +
                       std::to_string(kMaxFormNestingDepth + kMaxDrawnFormNesting) + " deep is not drawn: ";
    line += resource_id;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    return {};
  }
  // The content runs as a form's would, from the drawing defaults in the form's own frame (the defaults a paint
  // owes written at the content's start, its saves its own), then the stream's state comes back.
  if (Result<void> r = render_command(st, Command(canvas::cmd::SaveState{}), out); !r) return r;
  out += placement;
  if (st.nesting_cap != 0 && st.written_depth == st.nesting_cap) st.replay += placement;
  const Pt outer_height = st.height;
  const size_t outer_defaults_end = st.defaults_end;
  std::vector<SavedRenderValues> outer_saves = std::move(st.saved_states);
  st.saved_states.clear();
  st.height = form_height;
  st.defaults_end = out.size();
  st.current_font_name = "Helvetica";
  st.current_font_synthesis = {};
  st.current_font_size = Pt::new_pt(12);
  st.current_fill_color = Color::black();
  st.unset = kUnsetFormState;
  form_state_.flat_active.insert(resource_id);
  ++form_state_.flat_depth;
  Result<void> drawn = translate_into(st, *commands, out);
  --form_state_.flat_depth;
  form_state_.flat_active.erase(resource_id);
  // Saves the content leaves open are closed with it.
  while (drawn && !st.saved_states.empty()) drawn = render_command(st, Command(canvas::cmd::RestoreState{}), out);
  st.saved_states = std::move(outer_saves);
  st.height = outer_height;
  st.defaults_end = outer_defaults_end;
  if (!drawn) return drawn;
  return render_command(st, Command(canvas::cmd::RestoreState{}), out);
}

}  // namespace vellumdex::pdf

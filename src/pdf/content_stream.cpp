// The translation of drawing commands into PDF content-stream operators.
#include <cmath>
#include <limits>

#include "core/font.h"
#include "core/saturate.h"
#include "pdf/pdf_limits.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_string_limit.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

using namespace canvas::cmd;

// A milli-point count brought back into the Pt range (differences of two lengths can leave it).
int64_t clamp_to_pt_range(__int128 millis) {
  const __int128 lo = Pt::min().to_millis();
  const __int128 hi = Pt::max().to_millis();
  return static_cast<int64_t>(millis < lo ? lo : millis > hi ? hi : millis);
}

// y measured from the bottom of the stream: height - y, in whole milli-points.
int64_t flipped_y(const RenderState& st, Pt y) {
  return clamp_to_pt_range(__int128{st.height.to_millis()} - y.to_millis());
}

// round(factor * millis), half away from zero. A factor that is not finite counts as 0, as fmt writes it in
// the matrix; huge products saturate.
int64_t scaled_millis(float factor, int64_t millis) {
  if (!std::isfinite(factor)) return 0;
  return saturating_cast<int64_t>(std::round(static_cast<double>(factor) * static_cast<double>(millis)));
}

void append_xy(std::string& out, const RenderState& st, Pt x, Pt y) {
  append_pt(out, x);
  out += ' ';
  append_milli(out, flipped_y(st, y));
}

// A rectangle by its lower-left corner, then its width and height.
void append_rect(std::string& out, const RenderState& st, Pt x, Pt y, Pt width, Pt height) {
  append_pt(out, x);
  out += ' ';
  append_milli(out, clamp_to_pt_range(__int128{flipped_y(st, y)} - height.to_millis()));
  out += ' ';
  append_pt(out, width);
  out += ' ';
  append_pt(out, height);
}

// A layout transform [a b c d e f] (y down, composed by the inside rule) written as the "cm" operator of the
// flipped frame: the matrix conjugated by (x, y) -> (x, h - y), [a, -b, -c, d, e + c*h, h - f - d*h]. Drawing
// coordinates are flipped the same way, so a point drawn inside the transform lands where the layout put it.
void append_conjugated_cm(std::string& out, const RenderState& st, float a, float b, float c, float d,
                          int64_t e_millis, int64_t f_millis) {
  const int64_t h = st.height.to_millis();
  const int64_t e2 = clamp_to_pt_range(__int128{e_millis} + scaled_millis(c, h));
  const int64_t f2 = clamp_to_pt_range(__int128{h} - f_millis - scaled_millis(d, h));
  append_fmt(out, a);
  out += ' ';
  append_fmt(out, -b);
  out += ' ';
  append_fmt(out, -c);
  out += ' ';
  append_fmt(out, d);
  out += ' ';
  append_milli(out, e2);
  out += ' ';
  append_milli(out, f2);
  out += " cm\n";
}

const char* pdf_blend_mode_name(MixBlendMode m) {
  switch (m) {
    case MixBlendMode::Normal: return "Normal";
    case MixBlendMode::Multiply: return "Multiply";
    case MixBlendMode::Screen: return "Screen";
    case MixBlendMode::Overlay: return "Overlay";
    case MixBlendMode::Darken: return "Darken";
    case MixBlendMode::Lighten: return "Lighten";
    case MixBlendMode::ColorDodge: return "ColorDodge";
    case MixBlendMode::ColorBurn: return "ColorBurn";
    case MixBlendMode::HardLight: return "HardLight";
    case MixBlendMode::SoftLight: return "SoftLight";
    case MixBlendMode::Difference: return "Difference";
    case MixBlendMode::Exclusion: return "Exclusion";
    case MixBlendMode::Hue: return "Hue";
    case MixBlendMode::Saturation: return "Saturation";
    case MixBlendMode::Color: return "Color";
    case MixBlendMode::Luminosity: return "Luminosity";
    // PDF has no plus-lighter or plus-darker; the nearest separable modes stand in.
    case MixBlendMode::PlusLighter: return "Lighten";
    case MixBlendMode::PlusDarker: return "Darken";
  }
  return "Normal";
}

// Opens the saved state a string in a face with a made-up weight is drawn in: its outlines stroked in the fill
// colour as well as filled (text rendering mode 2), with a plain stroke whatever lines before set. (A made-up
// slant is the text matrix's, set where the string is placed.)
void open_synthetic_bold(const RenderState& st, bool cmyk, std::string& out) {
  out += "q\n";
  append_color_operator(out, st.current_fill_color, cmyk, true);
  append_fmt(out, font::synthetic_bold_stroke_width(st.current_font_size.to_f32()));
  out += " w\n0 J\n0 j\n4 M\n[] 0 d\n2 Tr\n";
}

// An opacity in thousandths: rounded half away from zero, saturating, NaN as 0, clamped to 0..1000.
uint16_t quantise_opacity(float v) {
  const int32_t q = saturating_cast<int32_t>(std::round(v * 1000.0f));
  return static_cast<uint16_t>(q < 0 ? 0 : q > 1000 ? 1000 : q);
}

// Before a paint that reads the values in `needed`: the default of each one that no level of the stream has set
// goes to the start of the stream, where it holds for every level after it (each level that sets the value
// later still overrides it). So a form writes each default it needs once.
void write_unset_defaults(RenderState& st, uint8_t needed, bool cmyk, std::string& out) {
  const uint8_t owed = st.unset & needed;
  if (owed == 0) return;
  const auto still_unset = static_cast<uint8_t>(~owed);
  st.unset &= still_unset;
  for (SavedRenderValues& saved : st.saved_states) saved.unset &= still_unset;
  std::string ops;
  if (owed & kUnsetFillColor) append_color_operator(ops, Color::black(), cmyk, false);
  if (owed & kUnsetStrokeColor) append_color_operator(ops, Color::black(), cmyk, true);
  if (owed & kUnsetLineWidth) ops += "1 w\n";
  if (owed & kUnsetLineCap) ops += "0 J\n";
  if (owed & kUnsetLineJoin) ops += "0 j\n";
  if (owed & kUnsetMiterLimit) ops += "10 M\n";
  if (owed & kUnsetDash) ops += "[] 0 d\n";
  out.insert(st.defaults_end, ops);  // after the defaults written before, in the order they were needed
  st.defaults_end += ops.size();
}

// A value set by the stream at the current level: no default is owed for it at this level or the ones it saves.
void note_set(RenderState& st, UnsetState value) { st.unset &= static_cast<uint8_t>(~value); }

// While saves are flattened (the stream is at its deepest written level), what a command wrote that a restore
// must write again: graphics-state operators, and clips with the path they clip to.
void keep_for_replay(RenderState& st, CommandKind kind, std::string_view written) {
  switch (kind) {
    case CommandKind::Translate: case CommandKind::Scale: case CommandKind::Rotate: case CommandKind::ConcatMatrix:
    case CommandKind::SetFillColor: case CommandKind::SetStrokeColor: case CommandKind::SetLineWidth:
    case CommandKind::SetLineCap: case CommandKind::SetLineJoin: case CommandKind::SetMiterLimit:
    case CommandKind::SetDash: case CommandKind::SetOpacity: case CommandKind::SetBlendMode:
    case CommandKind::ClipRect:
      st.replay += written;
      return;
    case CommandKind::MoveTo: case CommandKind::LineTo: case CommandKind::CurveTo: case CommandKind::ClosePath:
      st.pending_path += written;
      return;
    case CommandKind::ClipPath:
      st.replay += st.pending_path;
      st.replay += written;
      st.pending_path.clear();
      return;
    case CommandKind::Fill: case CommandKind::FillEvenOdd: case CommandKind::Stroke: case CommandKind::FillStroke:
    case CommandKind::FillStrokeEvenOdd:
      st.pending_path.clear();
      return;
    default:
      return;
  }
}

// The most "q" levels a stream's own saves may open under the profile.
size_t own_save_cap(PdfProfile profile) {
  return caps_implementation_limits(profile) ? kMaxOwnGraphicsStateNesting : kMaxOwnSavedGraphicsStates;
}

}  // namespace

Result<std::string> PdfStreamWriter::render_commands(const std::vector<Command>& commands, Pt height,
                                                     std::optional<size_t> page) {
  return render_commands(commands, height, page, nullptr);
}

Result<std::string> PdfStreamWriter::render_commands(const std::vector<Command>& commands, Pt height,
                                                     std::optional<size_t> page, PageTextContext* text) {
  RenderState st;
  st.text = text;
  st.height = height;
  st.page = page;
  st.tagging_active = page.has_value() && profile_requirements(options_.pdf_profile).tagged;
  st.tag_page = page.value_or(0);
  if (!page) st.unset = kUnsetFormState;
  st.nesting_cap = own_save_cap(options_.pdf_profile);
  return translate_commands(st, commands);
}

Result<std::string> PdfStreamWriter::render_form_commands(const RenderState& outer, const std::vector<Command>& commands,
                                                          Pt height) {
  RenderState st;
  st.height = height;
  st.unset = kUnsetFormState;
  // A form made inside an artifact is drawn as page furniture: its tags make no structure.
  st.tagging_active = outer.tagging_active && outer.open_artifacts == 0;
  st.tag_page = outer.tag_page;
  st.in_form = true;
  st.in_structure_content = outer.in_structure_content || inside_structure_content(outer);
  st.tag_base_parent = open_structure_parent(outer);
  st.nesting_cap = own_save_cap(options_.pdf_profile);
  return translate_commands(st, commands);
}

Result<void> PdfStreamWriter::translate_into(RenderState& st, const std::vector<Command>& commands, std::string& out) {
  for (const Command& command : commands) {
    const size_t before = out.size();
    if (Result<void> r = render_command(st, command, out); !r) return r;
    if (st.nesting_cap != 0 && st.written_depth == st.nesting_cap) {
      keep_for_replay(st, command.kind(), std::string_view(out).substr(before));
    }
  }
  return {};
}

Result<std::string> PdfStreamWriter::translate_commands(RenderState& st, const std::vector<Command>& commands) {
  std::string out;
  out.reserve(commands.size() * 24);
  if (Result<void> r = translate_into(st, commands, out); !r) return std::move(r).error();
  // Marked content that the commands leave open is closed here: a stream must balance its BDC/BMC and EMC.
  for (const uint8_t opened : st.open_marked_content)
    for (uint8_t k = 0; k < (opened & RenderState::kOperatorCount); ++k) out += "EMC\n";
  for (const OpenTag& tag : st.open_tags)
    if (tag.opened) out += "EMC\n";
  return out;
}

Result<void> PdfStreamWriter::render_command(RenderState& st, const Command& command, std::string& out) {
  const bool cmyk = options_.color_space == PdfColorSpace::Cmyk;
  // A form that cannot be made stays undefined and the stream goes on without it; but once the sink has failed
  // the output is broken, and that must reach the caller rather than be dropped with the form.
  auto define_form = [&](const auto& c, bool isolated) -> Result<void> {
    Result<std::string> made = ensure_form(st, c.resource_id, c.commands, c.width, c.height, isolated);
    if (!made && out_.sink().failed()) return *out_.sink().error();
    return {};
  };
  // A path paint: in a form, the defaults of what it reads that the form has not set; then its operator.
  auto paint = [&](uint8_t reads, const char* op) -> Result<void> {
    write_unset_defaults(st, reads, cmyk, out);
    out += op;
    return {};
  };
  switch (command.kind()) {
    case CommandKind::SaveState: {
      const bool write = st.nesting_cap == 0 || st.written_depth < st.nesting_cap;
      if (write) {
        out += "q\n";
        ++st.written_depth;
      }
      st.saved_states.push_back(
          {st.current_font_name, st.current_font_synthesis, st.current_font_size, st.current_fill_color, st.unset,
           write, st.replay.size()});
      return {};
    }
    case CommandKind::RestoreState:
      if (st.saved_states.empty()) {
        out += "Q\n";
        return {};
      }
      if (SavedRenderValues& s = st.saved_states.back(); s.written) {
        out += "Q\n";
        if (st.written_depth > 0) --st.written_depth;
        if (st.written_depth < st.nesting_cap) {
          st.replay.clear();
          st.pending_path.clear();
        }
      } else {
        // Back to the deepest written level, then on to the state this save stood at.
        out += "Q\nq\n";
        st.replay.resize(s.replay_mark);
        out += st.replay;
        st.pending_path.clear();
      }
      {
        SavedRenderValues& s = st.saved_states.back();
        st.current_font_name = std::move(s.font_name);
        st.current_font_synthesis = s.font_synthesis;
        st.current_font_size = s.font_size;
        st.current_fill_color = s.fill_color;
        st.unset = s.unset;
        st.saved_states.pop_back();
      }
      return {};
    case CommandKind::Translate: {
      const auto& c = command.get<Translate>();
      append_conjugated_cm(out, st, 1, 0, 0, 1, c.dx.to_millis(), c.dy.to_millis());
      return {};
    }
    case CommandKind::Scale: {
      const auto& c = command.get<Scale>();
      append_conjugated_cm(out, st, c.sx, 0, 0, c.sy, 0, 0);
      return {};
    }
    case CommandKind::Rotate: {
      const float angle = command.get<Rotate>().radians;
      const float cos_a = std::cos(angle);
      const float sin_a = std::sin(angle);
      append_conjugated_cm(out, st, cos_a, sin_a, -sin_a, cos_a, 0, 0);
      return {};
    }
    case CommandKind::ConcatMatrix: {
      const auto& c = command.get<ConcatMatrix>();
      append_conjugated_cm(out, st, c.a, c.b, c.c, c.d, c.e.to_millis(), c.f.to_millis());
      return {};
    }
    case CommandKind::Meta: {
      const auto& meta = command.get<Meta>();
      if (st.tagging_active && meta.key == canvas::cmd::kTagSlotMetaKey) note_tag_slot(st, meta.value);
      return {};
    }
    case CommandKind::SetFillColor: {
      const Color& color = command.get<SetFillColor>().color;
      append_color_operator(out, color, cmyk, false);
      st.current_fill_color = color;
      note_set(st, kUnsetFillColor);
      return {};
    }
    case CommandKind::SetStrokeColor:
      append_color_operator(out, command.get<SetStrokeColor>().color, cmyk, true);
      note_set(st, kUnsetStrokeColor);
      return {};
    case CommandKind::SetLineWidth:
      append_pt(out, command.get<SetLineWidth>().width);
      out += " w\n";
      note_set(st, kUnsetLineWidth);
      return {};
    case CommandKind::SetLineCap:
      out += std::to_string(command.get<SetLineCap>().cap);
      out += " J\n";
      note_set(st, kUnsetLineCap);
      return {};
    case CommandKind::SetLineJoin:
      out += std::to_string(command.get<SetLineJoin>().join);
      out += " j\n";
      note_set(st, kUnsetLineJoin);
      return {};
    case CommandKind::SetMiterLimit:
      append_pt(out, command.get<SetMiterLimit>().limit);
      out += " M\n";
      note_set(st, kUnsetMiterLimit);
      return {};
    case CommandKind::SetDash: {
      const auto& c = command.get<SetDash>();
      out += '[';
      for (size_t i = 0; i < c.pattern.size(); ++i) {
        if (i) out += ' ';
        append_pt(out, c.pattern[i]);
      }
      out += "] ";
      append_pt(out, c.phase);
      out += " d\n";
      note_set(st, kUnsetDash);
      return {};
    }
    case CommandKind::SetOpacity: {
      const auto& c = command.get<SetOpacity>();
      if (forbids_transparency_and_optional_content(options_.pdf_profile)) {
        note_removed_opacity(quantise_opacity(c.fill), quantise_opacity(c.stroke));
        return {};
      }
      Result<std::string> name = opacity_state_name(c.fill, c.stroke);
      if (!name) return std::move(name).error();
      out += '/';
      out += *name;
      out += " gs\n";
      return {};
    }
    case CommandKind::SetBlendMode: {
      const MixBlendMode mode = command.get<SetBlendMode>().mode;
      if (mode == MixBlendMode::Normal) return {};
      if (forbids_transparency_and_optional_content(options_.pdf_profile)) {
        note_removed_blend_mode(mode);
        return {};
      }
      Result<std::string> name = blend_state_name(mode);
      if (!name) return std::move(name).error();
      out += '/';
      out += *name;
      out += " gs\n";
      return {};
    }
    case CommandKind::ApplyBackdropFilter:
      return {};
    case CommandKind::SetFontName:
      st.current_font_name = command.get<SetFontName>().name;
      st.current_font_synthesis =
          font_registry_ ? font_registry_->synthesis_of(st.current_font_name) : font::FontSynthesis{};
      if (st.text) return {};  // made before the page was translated
      return ensure_font(st.current_font_name);
    case CommandKind::SetFontSize:
      st.current_font_size = command.get<SetFontSize>().size;
      return {};
    case CommandKind::ClipRect: {
      const auto& c = command.get<ClipRect>();
      append_rect(out, st, c.x, c.y, c.width, c.height);
      out += " re\nW\nn\n";
      return {};
    }
    case CommandKind::ClipPath:
      out += command.get<ClipPath>().evenodd ? "W*\nn\n" : "W\nn\n";
      return {};
    case CommandKind::ShadingFill:
      return write_shading_fill(st, command.get<ShadingFill>().shading, out);
    case CommandKind::MoveTo: {
      const auto& c = command.get<MoveTo>();
      append_xy(out, st, c.x, c.y);
      out += " m\n";
      return {};
    }
    case CommandKind::LineTo: {
      const auto& c = command.get<LineTo>();
      append_xy(out, st, c.x, c.y);
      out += " l\n";
      return {};
    }
    case CommandKind::CurveTo: {
      const auto& c = command.get<CurveTo>();
      append_xy(out, st, c.x1, c.y1);
      out += ' ';
      append_xy(out, st, c.x2, c.y2);
      out += ' ';
      append_xy(out, st, c.x, c.y);
      out += " c\n";
      return {};
    }
    case CommandKind::ClosePath: out += "h\n"; return {};
    case CommandKind::Fill: return paint(kUnsetFillColor, "f\n");
    case CommandKind::FillEvenOdd: return paint(kUnsetFillColor, "f*\n");
    case CommandKind::Stroke: return paint(kUnsetStrokeState, "S\n");
    case CommandKind::FillStroke: return paint(kUnsetFormState, "B\n");
    case CommandKind::FillStrokeEvenOdd: return paint(kUnsetFormState, "B*\n");
    case CommandKind::DrawString: {
      write_unset_defaults(st, kUnsetFillColor, cmyk, out);
      const auto& c = command.get<DrawString>();
      // At the nesting cap no state can be saved: the face is drawn at its own weight.
      if (!st.current_font_synthesis.bold || (st.nesting_cap != 0 && st.written_depth >= st.nesting_cap)) {
        return write_draw_string(st, c, out);
      }
      open_synthetic_bold(st, cmyk, out);
      Result<void> drawn = write_draw_string(st, c, out);
      out += "Q\n";
      return drawn;
    }
    case CommandKind::DrawStringTransformed:
    case CommandKind::DrawGlyphRun:
      return {};
    case CommandKind::DrawRect: {
      const auto& c = command.get<DrawRect>();
      write_unset_defaults(st, kUnsetFillColor, cmyk, out);
      append_rect(out, st, c.x, c.y, c.width, c.height);
      out += " re\nf\n";
      return {};
    }
    case CommandKind::DrawImage:
      return write_draw_image(st, command.get<DrawImage>(), out);
    case CommandKind::DefineForm:
      return define_form(command.get<DefineForm>(), false);
    case CommandKind::DefineIsolatedForm:
      return define_form(command.get<DefineIsolatedForm>(), true);
    case CommandKind::DrawForm: {
      const auto& c = command.get<DrawForm>();
      return write_draw_form(st, c.resource_id, c.x, c.y, c.width, c.height, out);
    }
    case CommandKind::DrawFilteredForm: {
      const auto& c = command.get<DrawFilteredForm>();
      return write_draw_form(st, c.resource_id, c.x, c.y, c.width, c.height, out);
    }
    case CommandKind::BeginTag:
      if (st.tagging_active) write_begin_tag(st, command.get<BeginTag>(), out);
      return {};
    case CommandKind::EndTag:
      if (st.tagging_active) write_end_tag(st, out);
      return {};
    case CommandKind::BeginArtifact: {
      const auto& artifact = command.get<BeginArtifact>();
      if (artifact.tagged_only && !st.tagging_active) {
        st.open_marked_content.push_back(0);  // its EndMarkedContent closes nothing
        st.marked_content_is_artifact.push_back(false);
        return {};
      }
      const uint8_t hides = artifact.not_text ? RenderState::kHidesText : 0;
      if (artifact.not_text) ++st.hidden_text_depth;
      // Glyphs that are no text drawn inside tagged content are part of it (an artifact may not stand there):
      // only their empty replacement text marks them.
      if (artifact.not_text && st.tagging_active && inside_structure_content(st)) {
        out += "/Span <</ActualText ()>> BDC\n";
        st.open_marked_content.push_back(static_cast<uint8_t>(1 | hides));
        st.marked_content_is_artifact.push_back(false);
        return {};
      }
      const auto& subtype = artifact.subtype;
      const bool typed = artifact.pagination && st.tagging_active;
      if (subtype || typed) {
        out += "/Artifact <<";
        if (typed) out += "/Type /Pagination";
        if (subtype) {
          if (typed) out += ' ';
          out += "/Subtype /";
          out += escape_pdf_name(*subtype);
        }
        out += ">> BDC\n";
      } else {
        out += "/Artifact BMC\n";
      }
      // Inside, a span with an empty replacement text: text extraction takes its glyphs for no text at all.
      if (artifact.not_text) out += "/Span <</ActualText ()>> BDC\n";
      st.open_marked_content.push_back(artifact.not_text ? static_cast<uint8_t>(2 | hides) : uint8_t{1});
      st.marked_content_is_artifact.push_back(true);
      ++st.open_artifacts;
      return {};
    }
    case CommandKind::BeginOptionalContent: {
      const bool opened = write_begin_optional_content(st, command.get<BeginOptionalContent>().name, out);
      st.open_marked_content.push_back(opened ? 1 : 0);
      st.marked_content_is_artifact.push_back(false);
      return {};
    }
    case CommandKind::EndMarkedContent: {
      uint8_t opened = 1;
      if (!st.open_marked_content.empty()) {
        opened = st.open_marked_content.back();
        st.open_marked_content.pop_back();
        if (st.marked_content_is_artifact.back()) --st.open_artifacts;
        st.marked_content_is_artifact.pop_back();
        if (opened & RenderState::kHidesText) --st.hidden_text_depth;
        opened &= RenderState::kOperatorCount;
      }
      for (uint8_t k = 0; k < opened; ++k) out += "EMC\n";
      return {};
    }
  }
  return {};
}

Result<std::string> PdfStreamWriter::make_ext_gstate(std::string_view body) {
  const uint64_t id = allocate_object_id();
  std::string name = "GS" + std::to_string(next_gstate_number_);
  if (next_gstate_number_ != std::numeric_limits<uint64_t>::max()) ++next_gstate_number_;
  if (Result<void> r = out_.write_pdf_object(id, body); !r) return std::move(r).error();
  ext_gstates_.push_back({name, id});
  return name;
}

Result<std::string> PdfStreamWriter::opacity_state_name(float fill, float stroke) {
  const uint16_t qf = quantise_opacity(fill);
  const uint16_t qs = quantise_opacity(stroke);
  const uint32_t key = (uint32_t{qf} << 16) | qs;
  if (auto it = opacity_states_.find(key); it != opacity_states_.end()) return it->second;
  std::string body = "<< /Type /ExtGState /ca ";
  append_fmt(body, static_cast<float>(qf) / 1000.0f);
  body += " /CA ";
  append_fmt(body, static_cast<float>(qs) / 1000.0f);
  body += " >>";
  Result<std::string> name = make_ext_gstate(body);
  if (name) opacity_states_.emplace(key, *name);
  return name;
}

Result<std::string> PdfStreamWriter::blend_state_name(MixBlendMode mode) {
  std::optional<std::string>& slot = blend_states_[static_cast<size_t>(mode)];
  if (slot) return *slot;
  Result<std::string> name = make_ext_gstate(std::string("<< /Type /ExtGState /BM /") + pdf_blend_mode_name(mode) +
                                             " >>");
  if (name) slot = *name;
  return name;
}

}  // namespace vellumdex::pdf

/*
 * Replays a PDF content stream as canvas drawing commands. Operations arrive one by one in
 * Interpreter::apply, and step updates the caller's ParseState and appends to the command list.
 * Path segments are mapped to page coordinates at once but wait in path_ until a painting operator
 * sends them, whereas state commands go out directly. The stack of saved states and the SaveState
 * and RestoreState commands must stay in step, since the state mirrors what the canvas has been
 * told. Named XObjects are handed to the target's callback with the current state.
 */
#include "finalize/pdf_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "finalize/pdf_text_decode.h"

namespace vellumdex::finalize {
namespace {

using canvas::Command;

// Tested first because a NaN would pass through the clamp. Infinity also becomes 0, not 1.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float matrix_scale(const Matrix& m) {
  // The square root of the area factor: a matrix scaling by 2 across and 8 up gives sqrt(16) = 4.
  // The absolute value keeps a mirrored matrix, whose determinant is negative, from giving NaN.
  const float s = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  return std::isfinite(s) ? s : 1.0f;
}

// Keeps references to the target, the state and the command list, so all three must outlive it.
// The state changes are visible to the caller afterwards.
class Interpreter {
 public:
  Interpreter(const InterpretTarget& t, ParseState& s) : t_(t), s_(s), out_(*t.out) {}

  Result<void> apply(const ContentOperation& op) {
    if (auto r = step(op.op, op.operands); !r) return r;
    // Counts the pending path too, so a path that is built but not painted also meets the limit.
    // The test follows each operation, so a single one can overshoot before it is caught.
    if (out_.size() + path_.size() > kMaxCommandsPerPage)
      return VellumDexError::invalid_configuration("pdf raster error: more than " +
                                                   std::to_string(kMaxCommandsPerPage) + " drawing commands on one page");
    return {};
  }

  // Closes the saves a form left open, one RestoreState for each stacked entry, so that the
  // commands around the form stay balanced. Nothing is added for page content.
  void finish() {
    if (t_.form_content)
      for (; !stack_.empty(); stack_.pop_back()) out_.emplace_back(canvas::cmd::RestoreState{});
  }

 private:
  std::pair<Pt, Pt> map(float x, float y) const {
    const Matrix& m = s_.text.ctm;
    // Flips the y axis, as the canvas counts down from the top: with an identity matrix and a
    // height of 792, the point (72, 700) becomes (72, 92). The matrix is applied when a segment is
    // added, so a later cm does not move it.
    return {Pt::from_f32(m.a * x + m.c * y + m.e), Pt::from_f32(t_.page_height - (m.b * x + m.d * y + m.f))};
  }
  void move_to(float x, float y) {
    auto [X, Y] = map(x, y);
    path_.emplace_back(canvas::cmd::MoveTo{X, Y});
    // Kept unmapped, because the v operator passes it back to curve_to, which maps it itself.
    current_ = {x, y};
  }
  void line_to(float x, float y) {
    auto [X, Y] = map(x, y);
    path_.emplace_back(canvas::cmd::LineTo{X, Y});
    current_ = {x, y};
  }
  void curve_to(float x1, float y1, float x2, float y2, float x3, float y3) {
    auto [X1, Y1] = map(x1, y1);
    auto [X2, Y2] = map(x2, y2);
    auto [X3, Y3] = map(x3, y3);
    path_.emplace_back(canvas::cmd::CurveTo{X1, Y1, X2, Y2, X3, Y3});
    current_ = {x3, y3};
  }

  // Sends the width in page units: a width of 2 under a scale of 1.5 goes out as 3.
  void send_line_width() { out_.emplace_back(canvas::cmd::SetLineWidth{Pt::from_f32(std::max(s_.line_width, 0.0f) * s_.stroke_scale)}); }
  void send_dash() {
    canvas::cmd::SetDash d;
    for (float v : s_.dash) d.pattern.push_back(Pt::from_f32(v * s_.stroke_scale));
    d.phase = Pt::from_f32(s_.dash_phase * s_.stroke_scale);
    out_.emplace_back(std::move(d));
  }
  // Widths and dashes follow the matrix in force when the stroke is painted.
  void before_stroke() {
    const float scale = matrix_scale(s_.text.ctm);
    // Nothing is resent while the scale is the one last used. After "1 w" at scale 1 and a cm that
    // doubles it, the next stroke sends a width of 2 first.
    if (scale == s_.stroke_scale) return;
    s_.stroke_scale = scale;
    send_line_width();
    if (!s_.dash.empty() || s_.dash_phase != 0) send_dash();
  }

  // Sends the pending path with its painting command(s); a pending clip (W, W*) takes effect after the paint,
  // on the same path. With no paint (n) only the clip is applied.
  void paint(std::initializer_list<Command> paint_commands, bool strokes) {
    // Has to come before the path, so that the new width and dash stand ahead of it in the list.
    if (strokes) before_stroke();
    const bool any_paint = paint_commands.size() > 0;
    if (any_paint) {
      out_.insert(out_.end(), path_.begin(), path_.end());
      out_.insert(out_.end(), paint_commands.begin(), paint_commands.end());
    }
    if (clip_) {
      // The clip gets its own copy of the path, so a painted and clipped path appears twice in the
      // list, and a path ended by n just once.
      out_.insert(out_.end(), path_.begin(), path_.end());
      out_.emplace_back(canvas::cmd::ClipPath{*clip_});
    }
    // Both are cleared even when nothing was sent, so that n drops its path and a clip does not
    // carry over to the next one.
    clip_.reset();
    path_.clear();
  }

  void set_fill(const Color& c) { out_.emplace_back(canvas::cmd::SetFillColor{c}); }
  void set_stroke(const Color& c) { out_.emplace_back(canvas::cmd::SetStrokeColor{c}); }

  const PdfFontResource* font_named(std::string_view name) const {
    const PdfFontHandle* found = t_.resources ? t_.resources->find(&PdfResources::fonts, name) : nullptr;
    return found ? found->get() : nullptr;
  }
  // The state holds the font's key, not a pointer, so the font is looked up on each use. Null when
  // no key is set or the resources lack the name.
  const PdfFontResource* current_font() const { return s_.font_key ? font_named(*s_.font_key) : nullptr; }

  // Draws one string operand (steps: glyph run, per code, whole text). True when anything was drawn.
  bool draw_text(QPDFObjectHandle operand, const PdfFontResource* font, std::string& text) {
    auto codes = decode_operand_codes(operand, font);
    bool drawn = false;
    if (codes && !codes->empty()) drawn = emit_glyph_run(out_, s_.text, *codes, font, t_.page_height);
    // Decoded even when the glyph run has been drawn, because the caller needs the text to work
    // out the advance.
    text = decode_text_operand(operand, font).value_or("");
    if (!drawn) {
      if (codes && !codes->empty() && font) drawn = emit_text_by_codes(out_, s_.text, *codes, *font, t_.page_height);
      if (!drawn && !text.empty()) {
        emit_text_auto(out_, s_.text, text, t_.page_height);
        drawn = true;
      }
    }
    return drawn;
  }
  // Prefers the advance estimated from the operand itself and falls back to one based on the
  // decoded text. It must follow the drawing, which starts at the old position.
  void advance_by_operand(QPDFObjectHandle operand, const PdfFontResource* font, const std::string& text) {
    auto adv = estimate_text_advance_from_operand(operand, s_.text, font, text);
    advance_text_matrix(s_, adv ? *adv : estimate_text_advance_fallback(text, s_.text, font));
  }
  void show(const Operands& ops) {
    const PdfFontResource* font = current_font();
    // A missing operand becomes a null object, so the helpers below handle both cases alike.
    QPDFObjectHandle operand = ops.empty() ? QPDFObjectHandle::newNull() : ops[0];
    std::string text;
    draw_text(operand, font, text);
    advance_by_operand(operand, font, text);
  }
  void show_array(QPDFObjectHandle array) {
    if (!array.isArray()) return;
    const PdfFontResource* font = current_font();
    for (auto& element : array.getArrayAsVector()) {
      std::string text;
      const bool drawn = element.isString() && draw_text(element, font, text);
      // Text that could be decoded but not drawn still moves the position, so the strings after it
      // keep their place.
      if (drawn || !text.empty()) {
        advance_by_operand(element, font, text);
      } else if (auto n = obj_to_f32(element)) {
        // Adjustments are in thousandths of the font size and are subtracted: -250 at size 12 and
        // scale 1 moves 3 units forward, and 250 moves 3 back.
        advance_text_matrix(s_, std::max(s_.text.horizontal_scale, 0.0f) * (-*n / 1000.0f * s_.text.font_size.to_f32()));
      }
    }
  }
  void next_line(float tx, float ty) {
    // The offset is put in front of the line matrix, so it is measured in that matrix's units:
    // under a scale of 2, "0 -10 Td" moves 20 down. It starts from the line's beginning, however
    // far the shown strings have advanced the text matrix.
    s_.text_line_matrix = multiply(Matrix{1, 0, 0, 1, tx, ty}, s_.text_line_matrix);
    s_.text.text_matrix = s_.text_line_matrix;
  }

  // An operator with unreadable operands is skipped, and one that matches no branch does nothing;
  // both count as success. Errors come just from q, at its depth limit, and from the Do callback.
  Result<void> step(std::string_view op, const Operands& ops) {  // compared by length first
    // Path construction and painting.
    if (op == "m") {
      if (auto v = op_f32_2(ops)) move_to((*v)[0], (*v)[1]);
    } else if (op == "l") {
      if (auto v = op_f32_2(ops)) line_to((*v)[0], (*v)[1]);
    } else if (op == "c") {
      if (auto v = op_f32_6(ops)) curve_to((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]);
    } else if (op == "v") {  // the current point is the first control point
      if (auto v = op_f32_4(ops)) curve_to(current_[0], current_[1], (*v)[0], (*v)[1], (*v)[2], (*v)[3]);
    } else if (op == "y") {  // the end point is the second control point
      if (auto v = op_f32_4(ops)) curve_to((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[2], (*v)[3]);
    } else if (op == "re") {
      if (auto v = op_f32_4(ops)) {
        auto [x, y, w, h] = *v;
        move_to(x, y);
        line_to(x + w, y);
        line_to(x + w, y + h);
        line_to(x, y + h);
        path_.emplace_back(canvas::cmd::ClosePath{});
        // line_to left the current point at the last corner, but closing returns it to the first.
        current_ = {x, y};
      }
    } else if (op == "h") {
      path_.emplace_back(canvas::cmd::ClosePath{});
    } else if (op == "S") {
      paint({canvas::cmd::Stroke{}}, true);
    } else if (op == "s") {
      paint({canvas::cmd::ClosePath{}, canvas::cmd::Stroke{}}, true);
    } else if (op == "f" || op == "F") {
      paint({canvas::cmd::Fill{}}, false);
    } else if (op == "f*") {
      paint({canvas::cmd::FillEvenOdd{}}, false);
    } else if (op == "B") {
      paint({canvas::cmd::FillStroke{}}, true);
    } else if (op == "B*") {
      paint({canvas::cmd::FillStrokeEvenOdd{}}, true);
    } else if (op == "b") {
      paint({canvas::cmd::ClosePath{}, canvas::cmd::FillStroke{}}, true);
    } else if (op == "b*") {
      paint({canvas::cmd::ClosePath{}, canvas::cmd::FillStrokeEvenOdd{}}, true);
    } else if (op == "n") {
      paint({}, false);
    } else if (op == "W") {
      clip_ = false;
    } else if (op == "W*") {
      clip_ = true;
    }
    // Graphics state.
    else if (op == "q") {
      // Each q copies the whole state, so the limit also bounds the memory a run of them can take.
      if (stack_.size() >= kMaxSaveDepth)
        return VellumDexError::invalid_configuration("pdf raster error: graphics states saved more than " +
                                                     std::to_string(kMaxSaveDepth) + " deep");
      stack_.push_back(s_);
      out_.emplace_back(canvas::cmd::SaveState{});
    } else if (op == "Q") {
      if (!stack_.empty()) {
        // The saved copy brings back stroke_scale, line width and dash, so they again match what
        // the canvas returns to with RestoreState.
        s_ = std::move(stack_.back());
        stack_.pop_back();
      } else if (t_.form_content) {
        return {};  // would restore the bracket around the form
      }
      out_.emplace_back(canvas::cmd::RestoreState{});
    } else if (op == "cm") {
      // The new matrix is applied before the old one: after a shift by 10, a cm that scales by 2
      // maps x = 5 to 10 and then to 20.
      if (auto v = op_f32_6(ops)) s_.text.ctm = multiply(Matrix{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]}, s_.text.ctm);
    } else if (op == "w") {
      if (auto v = op_f32(ops, 0)) {
        s_.line_width = std::max(*v, 0.0f);
        const float scale = matrix_scale(s_.text.ctm);
        const bool rescaled = scale != s_.stroke_scale;
        s_.stroke_scale = scale;
        send_line_width();
        // The scale was just recorded as current, so before_stroke will see no change; a dash sent
        // at the old scale must therefore be renewed here.
        if (rescaled && (!s_.dash.empty() || s_.dash_phase != 0)) send_dash();
      }
    } else if (op == "J" || op == "j") {
      if (QPDFObjectHandle first = ops.empty() ? QPDFObjectHandle::newNull() : ops[0]; first.isInteger()) {
        // Integers out of range are pulled to the nearest style, so 7 becomes 2.
        const auto v = static_cast<uint8_t>(std::clamp<long long>(first.getIntValue(), 0, 2));
        if (op == "J")
          out_.emplace_back(canvas::cmd::SetLineCap{v});
        else
          out_.emplace_back(canvas::cmd::SetLineJoin{v});
      }
    } else if (op == "M") {
      // The limit is a ratio, so it is not multiplied by the stroke scale as widths are.
      if (auto v = op_f32(ops, 0)) out_.emplace_back(canvas::cmd::SetMiterLimit{Pt::from_f32(std::max(*v, 0.0f))});
    } else if (op == "d") {
      if (ops.size() >= 2) {
        // Cleared before reading, so "[] 0 d" returns to a solid line. Entries that are not
        // numbers are left out, and negative ones lose their sign.
        s_.dash.clear();
        QPDFObjectHandle pattern = ops[0];
        if (pattern.isArray())
          for (auto& e : pattern.getArrayAsVector())
            if (auto n = obj_to_f32(e)) s_.dash.push_back(std::fabs(*n));
        s_.dash_phase = op_f32(ops, 1).value_or(0);
        // The counterpart of the w branch: recording the new scale here means the width has to be
        // renewed as well.
        if (const float scale = matrix_scale(s_.text.ctm); scale != s_.stroke_scale) {
          s_.stroke_scale = scale;
          send_line_width();
        }
        send_dash();
      }
    } else if (op == "gs") {
      if (auto name = op_name(ops); name && t_.resources) {
        if (const ExtGStateAlpha* gs = t_.resources->find(&PdfResources::ext_gstates, *name)) {
          s_.gs_fill_alpha = clamp01(gs->fill);
          s_.gs_stroke_alpha = clamp01(gs->stroke);
          // The new values replace those of an earlier gs, while the base alphas stay as a factor:
          // a base of 0.5 and a gs alpha of 0.5 go out as 0.25.
          out_.emplace_back(canvas::cmd::SetOpacity{clamp01(s_.base_fill_alpha * s_.gs_fill_alpha),
                                               clamp01(s_.base_stroke_alpha * s_.gs_stroke_alpha)});
        }
      }
    }
    // Colours.
    else if (op == "g" || op == "G") {
      if (auto v = op_f32(ops, 0)) {
        const Color c{*v, *v, *v};
        // The colour space is remembered along with the colour, since a later sc reads its
        // components in that space.
        if (op == "g") (s_.fill_color_space = RasterDirectColor::Gray, set_fill(c));
        else (s_.stroke_color_space = RasterDirectColor::Gray, set_stroke(c));
      }
    } else if (op == "rg" || op == "RG") {
      if (auto v = op_f32_3(ops)) {
        const Color c{(*v)[0], (*v)[1], (*v)[2]};
        if (op == "rg") (s_.fill_color_space = RasterDirectColor::Rgb, set_fill(c));
        else (s_.stroke_color_space = RasterDirectColor::Rgb, set_stroke(c));
      }
    } else if (op == "k" || op == "K") {
      if (auto v = op_f32_4(ops)) {
        // The canvas gets RGB, but the state records CMYK so that a later sc still expects CMYK
        // components.
        const Color c = cmyk_to_rgb((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
        if (op == "k") (s_.fill_color_space = RasterDirectColor::Cmyk, set_fill(c));
        else (s_.stroke_color_space = RasterDirectColor::Cmyk, set_stroke(c));
      }
    } else if (op == "cs" || op == "CS") {
      if (auto name = op_name(ops)) {
        // A name without an entry in the resources is passed with null, leaving the name alone to
        // decide.
        auto space = resolve_named_color_space(
            *name, t_.resources ? t_.resources->find(&PdfResources::color_spaces, *name) : nullptr);
        (op == "cs" ? s_.fill_color_space : s_.stroke_color_space) = space;
      }
    } else if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
      // A lower-case first letter means fill, an upper-case one stroke. Components that give no
      // colour in the current space leave the canvas colour unchanged.
      const bool fill = op[0] == 's';
      const auto values = op_numeric_operands(ops);
      if (auto c = color_from_components_in_space(values, fill ? s_.fill_color_space : s_.stroke_color_space))
        fill ? set_fill(*c) : set_stroke(*c);
    }
    // Text.
    else if (op == "BT") {
      // Just the two matrices are reset; font, size, spacing and leading carry over from earlier
      // text.
      s_.text.text_matrix = s_.text_line_matrix = Matrix{};
    } else if (op == "Tc") {
      if (auto v = op_f32(ops, 0)) s_.text.char_spacing = *v;
    } else if (op == "Tw") {
      if (auto v = op_f32(ops, 0)) s_.text.word_spacing = *v;
    } else if (op == "TL") {
      if (auto v = op_f32(ops, 0)) s_.leading = *v;
    } else if (op == "Ts") {
      if (auto v = op_f32(ops, 0)) s_.text.text_rise = *v;
    } else if (op == "Tz") {
      // The operand is a percentage: 80 gives 0.8. Negative values become 0.
      if (auto v = op_f32(ops, 0)) s_.text.horizontal_scale = std::max(*v / 100.0f, 0.0f);
    } else if (op == "Tr") {
      if (auto v = op_i64(ops)) s_.text.text_render_mode = static_cast<int>(std::clamp<int64_t>(*v, 0, 7));
    } else if (op == "Tf") {
      if (auto name = op_name(ops)) {
        const PdfFontResource* hit = font_named(*name);
        s_.font_key = *name;
        // The key stays the resource name, for lookups, while the canvas gets the font's drawing
        // name, or the resource name when the font is unknown.
        s_.font_name = hit ? hit->name : *name;
        auto size = op_f32(ops, 1);
        // A missing size counts as 12, and a negative one loses its sign.
        s_.text.font_size = Pt::from_f32(size ? std::fabs(*size) : 12.0f);
        out_.emplace_back(canvas::cmd::SetFontName{s_.font_name});
        out_.emplace_back(canvas::cmd::SetFontSize{s_.text.font_size});
      }
    } else if (op == "Td") {
      if (auto v = op_f32_2(ops)) next_line((*v)[0], (*v)[1]);
    } else if (op == "TD") {
      if (auto v = op_f32_2(ops)) {
        // "0 -14 TD" sets the leading to 14, so that a following T* moves down by the same amount.
        s_.leading = -(*v)[1];
        next_line((*v)[0], (*v)[1]);
      }
    } else if (op == "T*") {
      next_line(0, -s_.leading);
    } else if (op == "Tm") {
      // Replaces both matrices instead of multiplying into them, so a following Td counts from
      // here.
      if (auto v = op_f32_6(ops)) s_.text.text_matrix = s_.text_line_matrix = Matrix{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]};
    } else if (op == "Tj") {
      show(ops);
    } else if (op == "TJ") {
      if (!ops.empty()) show_array(ops[0]);
    } else if (op == "'") {  // T* then Tj
      next_line(0, -s_.leading);
      show(ops);
    } else if (op == "\"") {  // Tw, Tc, then '
      if (ops.size() >= 3) {
        if (auto v = op_f32(ops, 0)) s_.text.word_spacing = *v;
        if (auto v = op_f32(ops, 1)) s_.text.char_spacing = *v;
        next_line(0, -s_.leading);
        // show reads operand 0, so it gets a new list with just the string. Both spacings are set
        // before it and stay in force for later strings.
        show(Operands{ops[2]});
      }
    } else if (op == "Do") {
      // The callback receives the live state, and its error ends the whole stream.
      if (auto name = op_name(ops); name && t_.draw_xobject) return t_.draw_xobject(*name, s_);
    }
    return {};
  }

  const InterpretTarget& t_;
  ParseState& s_;
  std::vector<Command>& out_;
  // One entry for each open q, matching the SaveState commands not yet restored.
  std::vector<ParseState> stack_;
  // Segments waiting for a painting operator, already in page coordinates.
  std::vector<Command> path_;
  std::optional<bool> clip_;  // pending W (false) or W* (true)
  // In user space, before the matrix.
  std::array<float, 2> current_{0, 0};
};

}  // namespace

// Moves along the text matrix's own x axis: with a = 2 and b = 0, an advance of 3 adds 6 to e. The
// line matrix is left alone, because the next line is measured from the start of this one.
void advance_text_matrix(ParseState& state, float tx) {
  state.text.text_matrix.e += tx * state.text.text_matrix.a;
  state.text.text_matrix.f += tx * state.text.text_matrix.b;
}

Result<void> interpret_content_stream(std::string_view content, const InterpretTarget& target, ParseState& state) {
  if (!target.out) return VellumDexError::invalid_configuration("pdf raster error: no command list");
  // Exceptions raised while operands are read or commands are built become an error result here,
  // so callers have one kind of failure to handle.
  try {
    Interpreter interpreter(target, state);
    auto read = for_each_content_operation(
        content, [&](const ContentOperation& operation) { return interpreter.apply(operation); });
    // After an error finish is not run, and the commands appended so far stay in the caller's
    // list.
    if (!read) return read;
    interpreter.finish();
    return {};
  } catch (const std::exception& e) {
    return VellumDexError::invalid_configuration("pdf raster error: " + std::string(e.what()));
  }
}

}  // namespace vellumdex::finalize

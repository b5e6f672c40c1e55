/*
 * Replays one page's commands against a small model of the drawing state and records a row for
 * each text draw outside artifacts, with its box, font, open tags and owner. Walk::visit updates
 * that state in command order and make_block reads it at the moment of the draw, so commands have
 * to be visited in their drawing order. Two further helpers work on plain strings: one shortens
 * text for samples, the other counts its tokens and characters.
 */
#include "audit/traces/trace_text_blocks.h"

#include <unicode/uchar.h>

#include <cmath>

#include "core/font.h"
#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

using canvas::Command;
namespace cmd = canvas::cmd;

// Tab and line feed are included, so a character can be both control and white space; the token
// counts depend on that.
bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// a' = m1 x current for a matrix [a1 b1 c1 d1 e1 f1], all in f32.
void concat(std::array<float, 6>& m, float a1, float b1, float c1, float d1, float e1, float f1) {
  // The new operation applies before the existing matrix, so a move is measured in the scaled
  // units: [2 0 0 2 10 20] with a move of (5, 0) gives e = 5 * 2 + 10 = 20 and leaves f at 20.
  const auto [a, b, c, d, e, f] = m;
  m = {a1 * a + b1 * c, a1 * b + b1 * d, c1 * a + d1 * c, c1 * b + d1 * d, e1 * a + f1 * c + e, e1 * b + f1 * d + f};
}

// Saving and restoring covers only `state`; tags, artifacts, owners and the font notes are kept
// apart and pass through a RestoreState unchanged.
struct Walk {
  // Held by reference, so the measure must outlive the walk.
  const TraceTextWidth& width;
  TracePageTextCollection out;
  TraceTextState state;
  std::vector<TraceTextState> state_stack;
  TraceOwnerContext owner;
  std::vector<TraceOwnerContext> owner_stack;
  std::vector<std::string> tags;
  std::uint64_t artifact_depth = 0;
  // These two notes wait for the next recorded block, which takes and clears them. A draw left out
  // as artifact text does not use them up.
  std::optional<std::string> requested_font_name;
  std::optional<std::string> fallback_reason;

  // The width of spaced text: its characters one by one, with the spacing between them.
  types::Pt spaced_width(const cmd::DrawString& d) const {
    types::Pt w;
    bool first = true;
    for (size_t i = 0; i < d.text.size();) {
      const size_t start = i;
      const char32_t c = utf8::decode_next(d.text, i);
      // Spacing goes between characters, not after the last one: "a b" gets letter spacing twice
      // and word spacing once, while a separator at the very end adds no word spacing.
      if (!first) w = w + d.letter_spacing;
      first = false;
      w = w + width(state.font_name, state.font_size, std::string_view(d.text).substr(start, i - start));
      if (utf8::is_word_separator(c) && i < d.text.size()) w = w + d.word_spacing;
    }
    return w;
  }

  void make_block(std::string_view text, types::Pt px, types::Pt py, const char* kind, std::uint64_t index,
                  std::optional<types::Pt> known_width = std::nullopt) {
    const float size = state.font_size.to_f32();
    const float w = known_width.value_or(width(state.font_name, state.font_size, text)).to_f32();
    const float x = px.to_f32(), y = py.to_f32();
    const auto& m = state.matrix;
    const float xs[2] = {x, x + w}, ys[2] = {y, y + size};
    // fmin and fmax ignore a NaN operand, so the first corner replaces these start values. All
    // four corners are mapped because a rotation can put any of them on the edge: a 30 x 10 box at
    // the origin turned by 90 degrees spans x from -10 to 0 and y from 0 to 30.
    float x0 = NAN, y0 = NAN, x1 = NAN, y1 = NAN;
    for (float cx : xs) {
      for (float cy : ys) {
        const float X = m[0] * cx + m[2] * cy + m[4];
        const float Y = m[1] * cx + m[3] * cy + m[5];
        x0 = std::fmin(x0, X), x1 = std::fmax(x1, X);
        y0 = std::fmin(y0, Y), y1 = std::fmax(y1, Y);
      }
    }
    if (tags.empty()) saturating_increment(out.untagged_text_blocks);
    TraceTextBlockRow row;
    row.text = std::string(text);
    row.font_name = state.font_name;
    row.tag_path = tags;
    // The last entry is the innermost open tag: Table, TR, TD gives TD.
    if (!tags.empty()) row.top_role = tags.back();
    row.requested_font_name = std::move(requested_font_name);
    row.fallback_reason = std::move(fallback_reason);
    // A moved-from optional still counts as present, so without the resets the next block would
    // report a note that is not its own.
    requested_font_name.reset();
    fallback_reason.reset();
    row.owner = owner;
    row.kind = kind;
    // Read before the push, so it is the row's own position in out.blocks; command_index instead
    // counts commands of every kind.
    row.block_index = out.blocks.size();
    row.command_index = index;
    row.x0 = x0, row.y0 = y0, row.x1 = x1, row.y1 = y1;
    row.font_size = size;
    out.blocks.push_back(std::move(row));
  }

  void meta(const cmd::Meta& m) {
    if (m.key == "__vd_diag_scope_begin") {
      // The current owner is saved but not cleared, so the new scope starts with the outer fields
      // and overrides them pair by pair.
      owner_stack.push_back(owner);
    } else if (m.key == "__vd_diag_scope_end") {
      if (owner_stack.empty()) {
        // An end without a begin leaves no owner at all.
        owner = {};
      } else {
        owner = std::move(owner_stack.back());
        owner_stack.pop_back();
      }
    } else if (m.key == "font.requested_name") {
      requested_font_name = m.value;
    } else if (m.key == "font.fallback_reason") {
      fallback_reason = m.value;
    } else {
      owner.apply_meta(m.key, m.value);
    }
  }

  void visit(const Command& c, std::uint64_t index) {
    using K = canvas::CommandKind;
    const K kind = c.kind();
    // Only the text draws are skipped; fonts, matrices, tags and metadata inside an artifact still
    // take effect for later text.
    if (artifact_depth > 0 && (kind == K::DrawString || kind == K::DrawStringTransformed)) {
      saturating_increment(out.artifact_text_blocks_excluded);
      return;
    }
    auto& m = state.matrix;
    switch (kind) {
      case K::SaveState: state_stack.push_back(state); break;
      case K::RestoreState:
        if (state_stack.empty()) {
          // A restore with nothing saved goes back to the initial state instead of keeping the
          // current one.
          state = {};
        } else {
          state = std::move(state_stack.back());
          state_stack.pop_back();
        }
        break;
      case K::Translate: {
        const auto& t = c.get<cmd::Translate>();
        const float tx = t.dx.to_f32(), ty = t.dy.to_f32();
        // The offset passes through the linear part first: under a scale of 2, a move of 5 shifts
        // the origin by 10.
        m[4] = tx * m[0] + ty * m[2] + m[4];
        m[5] = tx * m[1] + ty * m[3] + m[5];
        break;
      }
      case K::Scale: {
        const auto& s = c.get<cmd::Scale>();
        // Scaling happens about the current origin, so m[4] and m[5] stay as they are.
        m[0] *= s.sx, m[1] *= s.sx, m[2] *= s.sy, m[3] *= s.sy;
        break;
      }
      case K::Rotate: {
        const float th = c.get<cmd::Rotate>().radians;
        const float co = std::cos(th), si = std::sin(th);
        // A positive angle turns the x axis towards the y axis: at 90 degrees (1, 0) maps to (0,
        // 1).
        concat(m, co, si, -si, co, 0, 0);
        break;
      }
      case K::ConcatMatrix: {
        const auto& k = c.get<cmd::ConcatMatrix>();
        concat(m, k.a, k.b, k.c, k.d, k.e.to_f32(), k.f.to_f32());
        break;
      }
      case K::SetFontName: state.font_name = c.get<cmd::SetFontName>().name; break;
      case K::SetFontSize: state.font_size = c.get<cmd::SetFontSize>().size; break;
      case K::Meta: meta(c.get<cmd::Meta>()); break;
      case K::DrawString: {
        const auto& d = c.get<cmd::DrawString>();
        // Without spacing no width is passed, and make_block measures the string as a whole.
        make_block(d.text, d.x, d.y, "draw_string", index,
                   d.spaced() ? std::optional<types::Pt>(spaced_width(d)) : std::nullopt);
        break;
      }
      case K::DrawStringTransformed: {
        const auto& d = c.get<cmd::DrawStringTransformed>();
        make_block(d.text, d.x, d.y, "draw_string_transformed", index);
        break;
      }
      case K::DefineForm:
      // Forms are only counted; neither defining nor drawing one adds a block.
      case K::DefineIsolatedForm: saturating_increment(out.define_form_count); break;
      case K::DrawForm:
      case K::DrawFilteredForm: saturating_increment(out.draw_form_count); break;
      case K::BeginTag: tags.push_back(c.get<cmd::BeginTag>().role); break;
      case K::EndTag:
        if (!tags.empty()) tags.pop_back();
        break;
      case K::BeginArtifact: saturating_increment(artifact_depth); break;
      case K::EndMarkedContent:
        // Stopping at 0 keeps the unsigned depth from wrapping, which would exclude the rest of
        // the page's text.
        if (artifact_depth > 0) --artifact_depth;
        break;
      default: break;
    }
  }
};

}  // namespace

TracePageTextCollection collect_render_time_text_blocks_with_width(const std::vector<canvas::Command>& commands,
                                                                   const TraceTextWidth& width) {
  // The values are matched to Walk's fields by position, so a new or moved field needs the same
  // change here.
  Walk walk{width, {}, {}, {}, {}, {}, {}, 0, {}, {}};
  for (std::size_t i = 0; i < commands.size(); ++i) walk.visit(commands[i], i);
  return std::move(walk.out);
}

TracePageTextCollection collect_render_time_text_blocks_for_page(const std::vector<canvas::Command>& commands,
                                                                 const font::FontRegistry& fonts) {
  // Captures the registry by reference, which is enough because the walk ends before this function
  // returns.
  const TraceTextWidth width = [&fonts](std::string_view name, types::Pt size, std::string_view text) {
    return fonts.measure_text_width(name, size, text);
  };
  return collect_render_time_text_blocks_with_width(commands, width);
}

std::string trace_text_sample(std::string_view text) {
  constexpr std::size_t kSampleChars = 48;
  std::string out;
  std::size_t i = 0, chars = 0;
  while (i < text.size()) {
    // Reached only while text is left, so exactly 48 characters come back whole and 49 give the
    // first 48 and "...".
    if (chars == kSampleChars) {
      out += "...";
      break;
    }
    const std::size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (is_control(c)) {
      // A control character still counts towards the limit, and a line feed in the text cannot
      // break the sample.
      out += ' ';
    } else {
      out.append(text.substr(start, i - start));
    }
    ++chars;
  }
  return out;
}

TraceTextTokenStats trace_text_token_stats(std::string_view text) {
  TraceTextTokenStats s;
  std::uint64_t token_chars = 0;
  auto end_token = [&] {
    // Runs of white space, and white space at either end, therefore make no empty tokens.
    if (token_chars == 0) return;
    saturating_increment(s.token_count);
    if (token_chars == 1) saturating_increment(s.single_char_token_count);
    if (token_chars > s.max_token_chars) s.max_token_chars = token_chars;
    token_chars = 0;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = utf8::decode_next(text, i);
    // Token split: the White_Space property, which includes tab, LF, VT, FF, CR and U+0085.
    const bool splits = utf8::is_white_space(c);
    if (splits) {
      end_token();
    } else {
      // Control characters that are not white space lengthen a token even though char_count leaves
      // them out.
      ++token_chars;
    }
    // A tab has already ended its token but is counted no further: "Ab", tab, "c D" gives 3
    // tokens, 2 of them single, and 5 characters with 1 white space.
    if (is_control(c)) continue;
    saturating_increment(s.char_count);
    if (splits) {
      saturating_increment(s.whitespace_char_count);
      continue;
    }
    const bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // U+00AA is the first alphabetic character beyond ASCII, so lower ones need no property
    // lookup.
    const bool alpha = ascii_letter || (c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC));
    if (!alpha) continue;
    saturating_increment(s.alpha_char_count);
    if ((c >= 'A' && c <= 'Z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE)) {
      saturating_increment(s.uppercase_char_count);
    }
  }
  // The last token has no white space after it to close it.
  end_token();
  return s;
}

}  // namespace vellumdex::audit

/*
 * Turns drawing commands into a byte stream and reads them back. Each command is a tag byte
 * followed by its fields in a fixed order, with no length and no field names, so a writer and its
 * reader must list the same fields in the same order and widths. Writers append to the sink's
 * bytes; readers advance through the source and hand the first failure up as an error Result.
 * Forms hold commands of their own, so both sides recurse. Sink and source carry a table of shared
 * texts, in step only when records are read in the order written.
 */
#include "engine/spill_codec.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#include <utility>

#include "core/utf8.h"

namespace vellumdex::spill {

using namespace canvas;
using error::VellumDexError;

// Declares var in the enclosing scope, or returns the error from the enclosing function, which
// must therefore return a Result. It expands to several statements, so it cannot stand as the
// unbraced body of an if or a loop, and one scope cannot use the same var twice.
#define VD_SPILL_READ(var, expr)                         \
  auto var##_result = (expr);                            \
  if (!var##_result) return std::move(var##_result).error(); \
  auto var = std::move(var##_result).value()

namespace {

// Stable tags of the format; they differ from the positions of the kinds in Command.
enum Tag : uint8_t {
  // Each tag takes the next number, so kTranslate is 3 and kDrawString 29. A tag put in the middle
  // would shift those behind it and make bytes already written decode as other commands; new tags
  // belong at the end.
  kSaveState = 1, kRestoreState, kTranslate, kScale, kRotate, kMeta, kSetFillColor, kSetStrokeColor, kSetLineWidth,
  kSetLineCap, kSetLineJoin, kSetMiterLimit, kSetDash, kSetOpacity, kSetFontName, kSetFontSize, kClipRect,
  kClipPath, kShadingFill, kMoveTo, kLineTo, kCurveTo, kClosePath, kFill, kFillEvenOdd, kStroke, kFillStroke,
  kFillStrokeEvenOdd, kDrawString, kDrawRect, kDrawImage, kBeginTag, kEndTag, kDefineForm, kDrawForm,
  kBeginArtifact, kBeginOptionalContent, kEndMarkedContent, kDrawGlyphRun, kDrawStringTransformed, kConcatMatrix,
  kSetBlendMode, kApplyBackdropFilter, kDrawFilteredForm, kDefineIsolatedForm, kDrawSpacedString,
  kDrawRightToLeftString,
};
// Fails the build when a tag is added or removed above kDefineIsolatedForm. The two tags behind
// it, 46 and 47, are outside this check and keep their numbers only by staying in this order.
static_assert(kDefineIsolatedForm == 45);

// The flags byte of an artifact.
constexpr uint8_t kArtifactTaggedOnly = 1;
// Each flag has a bit of its own, so that the three combine in one byte: a pagination artifact
// that is not text is 2 | 4 = 6.
constexpr uint8_t kArtifactPagination = 2;
constexpr uint8_t kArtifactNotText = 4;

VellumDexError invalid(std::string message) { return VellumDexError::io_error_invalid_input(std::move(message)); }

// Reserve no more than the remaining bytes could hold, whatever a count claims.
size_t plausible(uint32_t count, const SpillSource& in, size_t min_bytes_each) {
  // A count of 4,000,000,000 with 160 bytes left and 16 bytes each reserves 10. This limits the
  // reservation only: the loops still run to the full count and fail at the first record that is
  // not there. The max prevents a division by zero.
  return std::min<size_t>(count, in.remaining() / std::max<size_t>(min_bytes_each, 1));
}

void write_rect(SpillSink& out, Pt x, Pt y, Pt w, Pt h) {
  write_pt(out, x);
  write_pt(out, y);
  write_pt(out, w);
  write_pt(out, h);
}

// The nested commands go out through write_command, so a form defined inside a form nests the same
// way. The record states how many commands there are but not how many bytes they take, so a reader
// can only get past a form by decoding it.
template <typename Form>
void write_form(SpillSink& out, const Form& f) {
  write_string(out, f.resource_id);
  write_pt(out, f.width);
  write_pt(out, f.height);
  write_u32(out, static_cast<uint32_t>(f.commands.size()));
  for (const Command& c : f.commands) write_command(out, c);
}

// Reads a count and then that many commands, for a form's content as well as for a page's. A count
// of zero gives an empty list; a command that fails drops the list read so far and returns its
// error.
Result<std::vector<Command>> read_commands(SpillSource& in) {
  VD_SPILL_READ(count, read_u32(in));
  std::vector<Command> commands;
  // One byte is the least a command takes: SaveState or Fill is nothing but its tag.
  commands.reserve(plausible(count, in, 1));
  for (uint32_t i = 0; i < count; ++i) {
    VD_SPILL_READ(c, read_command(in));
    commands.push_back(std::move(c));
  }
  return commands;
}

// Form is DefineForm or DefineIsolatedForm, whose fields are laid out alike. Only the tag tells
// them apart, and the caller has already read it, so the caller picks the type.
template <typename Form>
Result<Command> read_form(SpillSource& in) {
  Form f;
  VD_SPILL_READ(id, read_string(in));
  VD_SPILL_READ(w, read_pt(in));
  VD_SPILL_READ(h, read_pt(in));
  VD_SPILL_READ(commands, read_commands(in));
  f.resource_id = std::move(id);
  f.width = w;
  f.height = h;
  f.commands = std::move(commands);
  return Command(std::move(f));
}

Result<bool> read_flag(SpillSource& in) {
  VD_SPILL_READ(b, read_u8(in));
  return b != 0;
}

}  // namespace

// Every byte read in this file passes this check. On failure pos_ stays where it was; a request
// for zero bytes succeeds even at the end. The result is a view, not a copy: the readers take
// their value out of it before they return.
Result<std::string_view> SpillSource::take(size_t n) {
  if (n > remaining()) return invalid("unexpected end of spill file");
  const std::string_view out = bytes_.substr(pos_, n);
  pos_ += n;
  return out;
}

// --- Writers

void write_u8(SpillSink& out, uint8_t v) { out.bytes += static_cast<char>(v); }
// Low byte first, whatever the machine's own order: 0x1234 is written as 0x34, 0x12.
void write_u16(SpillSink& out, uint16_t v) {
  out.bytes += static_cast<char>(v & 0xFF);
  out.bytes += static_cast<char>(v >> 8);
}
void write_u32(SpillSink& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Stores the bit pattern, so the value comes back exactly, negative zero included; 1.0 becomes the
// bytes 00 00 80 3F.
void write_f32(SpillSink& out, float v) { write_u32(out, std::bit_cast<uint32_t>(v)); }
// Stores the signed count of millis in eight bytes, low byte first. The cast to unsigned keeps the
// two's complement bits, so -1 goes out as eight 0xFF bytes and read_pt gets -1 back.
void write_pt(SpillSink& out, Pt v) {
  const auto m = static_cast<uint64_t>(v.to_millis());
  for (int i = 0; i < 8; ++i) out.bytes += static_cast<char>((m >> (8 * i)) & 0xFF);
}
// The length counts bytes, not characters, and stands in front, so a two-byte string takes 6 bytes
// and needs no terminator. The text is not checked here, but read_string accepts valid UTF-8 only.
void write_string(SpillSink& out, std::string_view v) {
  write_u32(out, static_cast<uint32_t>(v.size()));
  out.bytes.append(v);
}
void write_color(SpillSink& out, const types::Color& v) {
  write_f32(out, v.r);
  write_f32(out, v.g);
  write_f32(out, v.b);
}
// A stop takes 16 bytes, 4 for the offset and 12 for the color; read_stops relies on that size
// when it reserves.
void write_stops(SpillSink& out, const std::vector<types::ShadingStop>& stops) {
  write_u32(out, static_cast<uint32_t>(stops.size()));
  for (const auto& s : stops) {
    write_f32(out, s.offset);
    write_color(out, s.color);
  }
}
// The kind byte tells the reader how many floats follow: four for axial (1), six for radial (2).
// std::get throws if the variant holds a third type, so a new shading needs a branch here and in
// read_shading.
void write_shading(SpillSink& out, const types::Shading& v) {
  if (const auto* a = std::get_if<types::AxialShading>(&v)) {
    write_u8(out, 1);
    for (float f : {a->x0, a->y0, a->x1, a->y1}) write_f32(out, f);
    write_stops(out, a->stops);
  } else {
    const auto& r = std::get<types::RadialShading>(v);
    write_u8(out, 2);
    for (float f : {r.x0, r.y0, r.r0, r.x1, r.y1, r.r1}) write_f32(out, f);
    write_stops(out, r.stops);
  }
}
// The seven factors go out in the order of this list, and read_paint_filter fills its fields by
// the same list. Swapping two of them on one side only would exchange their values without an
// error.
void write_paint_filter(SpillSink& out, const PaintFilterSpec& v) {
  for (float f : {v.saturate, v.brightness, v.contrast, v.invert, v.sepia, v.hue_rotate, v.opacity}) {
    write_f32(out, f);
  }
  write_pt(out, v.blur_radius);
  write_u32(out, static_cast<uint32_t>(v.drop_shadows.size()));
  for (const auto& s : v.drop_shadows) {
    write_pt(out, s.offset_x);
    write_pt(out, s.offset_y);
    write_pt(out, s.blur_radius);
    write_color(out, s.color);
    write_f32(out, s.opacity);
    write_u8(out, s.color_is_current_color ? 1 : 0);
  }
}
// A presence byte comes first, so an absent value costs one byte and stays distinct from a present
// zero, which costs three.
void write_option_u16(SpillSink& out, const std::optional<uint16_t>& v) {
  write_u8(out, v ? 1 : 0);
  if (v) write_u16(out, *v);
}
void write_option_u32(SpillSink& out, const std::optional<uint32_t>& v) {
  write_u8(out, v ? 1 : 0);
  if (v) write_u32(out, *v);
}
void write_option_string(SpillSink& out, const std::optional<std::string>& v) {
  write_u8(out, v ? 1 : 0);
  if (v) write_string(out, *v);
}

// Writes a text in full the first time and as a bare four-byte index from then on. Texts P, Q and
// again P go out as 0 with P, 1 with Q, then 0 alone. The indexes run from zero without gaps,
// because read_shared_text recognises a new text by its index being the next one.
void write_shared_text(SpillSink& out, const SharedText& v) {
  const char* buffer = v.data();
  // The cheap test comes first: a buffer seen before is known by its address, and its characters
  // are not looked at. Buffers must therefore stay alive and unchanged while the table is in use,
  // or other text at the same address would get the old index.
  if (const auto found = out.by_buffer.find(buffer); found != out.by_buffer.end()) {
    write_u32(out, found->second);
    return;
  }
  // Equal text may sit in another buffer. Its address is then entered under the old index, so that
  // the next lookup for it ends at the first test.
  const std::string_view text = v;
  if (const auto found = out.by_content.find(text); found != out.by_content.end()) {
    out.by_buffer.emplace(buffer, found->second);
    write_u32(out, found->second);
    return;
  }
  const uint32_t index = out.text_count++;
  out.by_buffer.emplace(buffer, index);
  out.by_content.emplace(text, index);
  write_u32(out, index);  // the next new index: the text follows
  write_string(out, text);
}

// visit passes the concrete command, and if constexpr compiles just the branch for its type. A new
// command kind needs a tag, a branch here and a case in read_command with the same fields in the
// same order.
void write_command(SpillSink& out, const Command& c) {
  c.visit([&](const auto& r) {
    using T = std::decay_t<decltype(r)>;
    if constexpr (std::is_same_v<T, cmd::SaveState>) {
      write_u8(out, kSaveState);
    } else if constexpr (std::is_same_v<T, cmd::RestoreState>) {
      write_u8(out, kRestoreState);
    } else if constexpr (std::is_same_v<T, cmd::Translate>) {
      write_u8(out, kTranslate);
      write_pt(out, r.dx);
      write_pt(out, r.dy);
    } else if constexpr (std::is_same_v<T, cmd::Scale>) {
      write_u8(out, kScale);
      write_f32(out, r.sx);
      write_f32(out, r.sy);
    } else if constexpr (std::is_same_v<T, cmd::Rotate>) {
      write_u8(out, kRotate);
      write_f32(out, r.radians);
    } else if constexpr (std::is_same_v<T, cmd::Meta>) {
      write_u8(out, kMeta);
      write_string(out, r.key);
      write_string(out, r.value);
    } else if constexpr (std::is_same_v<T, cmd::SetFillColor>) {
      write_u8(out, kSetFillColor);
      write_color(out, r.color);
    } else if constexpr (std::is_same_v<T, cmd::SetStrokeColor>) {
      write_u8(out, kSetStrokeColor);
      write_color(out, r.color);
    } else if constexpr (std::is_same_v<T, cmd::SetLineWidth>) {
      write_u8(out, kSetLineWidth);
      write_pt(out, r.width);
    } else if constexpr (std::is_same_v<T, cmd::SetLineCap>) {
      write_u8(out, kSetLineCap);
      write_u8(out, r.cap);
    } else if constexpr (std::is_same_v<T, cmd::SetLineJoin>) {
      write_u8(out, kSetLineJoin);
      write_u8(out, r.join);
    } else if constexpr (std::is_same_v<T, cmd::SetMiterLimit>) {
      write_u8(out, kSetMiterLimit);
      write_pt(out, r.limit);
    } else if constexpr (std::is_same_v<T, cmd::SetDash>) {
      write_u8(out, kSetDash);
      write_u32(out, static_cast<uint32_t>(r.pattern.size()));
      for (Pt p : r.pattern) write_pt(out, p);
      write_pt(out, r.phase);
    } else if constexpr (std::is_same_v<T, cmd::SetOpacity>) {
      write_u8(out, kSetOpacity);
      write_f32(out, r.fill);
      write_f32(out, r.stroke);
    } else if constexpr (std::is_same_v<T, cmd::SetFontName>) {
      write_u8(out, kSetFontName);
      write_string(out, r.name);
    } else if constexpr (std::is_same_v<T, cmd::SetFontSize>) {
      write_u8(out, kSetFontSize);
      write_pt(out, r.size);
    } else if constexpr (std::is_same_v<T, cmd::ClipRect>) {
      write_u8(out, kClipRect);
      write_rect(out, r.x, r.y, r.width, r.height);
    } else if constexpr (std::is_same_v<T, cmd::ClipPath>) {
      write_u8(out, kClipPath);
      write_u8(out, r.evenodd ? 1 : 0);
    } else if constexpr (std::is_same_v<T, cmd::ShadingFill>) {
      write_u8(out, kShadingFill);
      write_shading(out, r.shading);
    } else if constexpr (std::is_same_v<T, cmd::MoveTo>) {
      write_u8(out, kMoveTo);
      write_pt(out, r.x);
      write_pt(out, r.y);
    } else if constexpr (std::is_same_v<T, cmd::LineTo>) {
      write_u8(out, kLineTo);
      write_pt(out, r.x);
      write_pt(out, r.y);
    } else if constexpr (std::is_same_v<T, cmd::CurveTo>) {
      write_u8(out, kCurveTo);
      for (Pt p : {r.x1, r.y1, r.x2, r.y2, r.x, r.y}) write_pt(out, p);
    } else if constexpr (std::is_same_v<T, cmd::ClosePath>) {
      write_u8(out, kClosePath);
    } else if constexpr (std::is_same_v<T, cmd::Fill>) {
      write_u8(out, kFill);
    } else if constexpr (std::is_same_v<T, cmd::FillEvenOdd>) {
      write_u8(out, kFillEvenOdd);
    } else if constexpr (std::is_same_v<T, cmd::Stroke>) {
      write_u8(out, kStroke);
    } else if constexpr (std::is_same_v<T, cmd::FillStroke>) {
      write_u8(out, kFillStroke);
    } else if constexpr (std::is_same_v<T, cmd::FillStrokeEvenOdd>) {
      write_u8(out, kFillStrokeEvenOdd);
    } else if constexpr (std::is_same_v<T, cmd::DrawString>) {
      // Spaced and right-to-left text have tags of their own, so that plain text keeps its bytes; right to left
      // carries its spacing always.
      write_u8(out, r.right_to_left ? kDrawRightToLeftString : r.spaced() ? kDrawSpacedString : kDrawString);
      write_pt(out, r.x);
      write_pt(out, r.y);
      write_string(out, r.text);
      // This test must agree with the tag chosen above: the plain tag's reader stops after the
      // text, while the other two expect both spacings. A two-byte text takes 23 bytes plain and
      // 39 with spacing.
      if (r.spaced() || r.right_to_left) {
        write_pt(out, r.letter_spacing);
        write_pt(out, r.word_spacing);
      }
    } else if constexpr (std::is_same_v<T, cmd::DrawRect>) {
      write_u8(out, kDrawRect);
      write_rect(out, r.x, r.y, r.width, r.height);
    } else if constexpr (std::is_same_v<T, cmd::DrawImage>) {
      write_u8(out, kDrawImage);
      write_rect(out, r.x, r.y, r.width, r.height);
      // An image drawn several times repeats its rectangle but names its resource by index.
      write_shared_text(out, r.resource_id);
    } else if constexpr (std::is_same_v<T, cmd::BeginTag>) {
      write_u8(out, kBeginTag);
      write_string(out, r.role);
      write_option_u32(out, r.mcid);
      write_option_string(out, r.alt);
      write_option_string(out, r.scope);
      write_option_u32(out, r.table_id);
      write_option_u16(out, r.col_index);
      write_u8(out, r.group_only ? 1 : 0);
      write_u32(out, r.col_span);
      write_u32(out, r.row_span);
      write_option_u32(out, r.row_index);
      write_u8(out, r.continues ? 1 : 0);
      write_option_u32(out, r.slot);
      write_u8(out, r.clipped_away ? 1 : 0);
    } else if constexpr (std::is_same_v<T, cmd::EndTag>) {
      write_u8(out, kEndTag);
    } else if constexpr (std::is_same_v<T, cmd::DefineForm>) {
      write_u8(out, kDefineForm);
      write_form(out, r);
    } else if constexpr (std::is_same_v<T, cmd::DefineIsolatedForm>) {
      write_u8(out, kDefineIsolatedForm);
      write_form(out, r);
    } else if constexpr (std::is_same_v<T, cmd::DrawForm>) {
      write_u8(out, kDrawForm);
      write_rect(out, r.x, r.y, r.width, r.height);
      write_string(out, r.resource_id);
    } else if constexpr (std::is_same_v<T, cmd::BeginArtifact>) {
      write_u8(out, kBeginArtifact);
      write_option_string(out, r.subtype);
      write_u8(out, static_cast<uint8_t>((r.tagged_only ? kArtifactTaggedOnly : 0) |
                                         (r.pagination ? kArtifactPagination : 0) |
                                         (r.not_text ? kArtifactNotText : 0)));
    } else if constexpr (std::is_same_v<T, cmd::BeginOptionalContent>) {
      write_u8(out, kBeginOptionalContent);
      write_string(out, r.name);
    } else if constexpr (std::is_same_v<T, cmd::EndMarkedContent>) {
      write_u8(out, kEndMarkedContent);
    } else if constexpr (std::is_same_v<T, cmd::DrawGlyphRun>) {
      write_u8(out, kDrawGlyphRun);
      write_pt(out, r.x);
      write_pt(out, r.y);
      // Glyphs and advances each carry their own count, so lists of unequal length come back as
      // they were.
      write_u32(out, static_cast<uint32_t>(r.glyph_ids.size()));
      for (uint16_t g : r.glyph_ids) write_u16(out, g);
      write_u32(out, static_cast<uint32_t>(r.advances.size()));
      for (const auto& [dx, dy] : r.advances) {
        write_pt(out, dx);
        write_pt(out, dy);
      }
      for (float f : {r.m00, r.m01, r.m10, r.m11}) write_f32(out, f);
    } else if constexpr (std::is_same_v<T, cmd::DrawStringTransformed>) {
      write_u8(out, kDrawStringTransformed);
      write_pt(out, r.x);
      write_pt(out, r.y);
      write_string(out, r.text);
      for (float f : {r.m00, r.m01, r.m10, r.m11}) write_f32(out, f);
    } else if constexpr (std::is_same_v<T, cmd::ConcatMatrix>) {
      write_u8(out, kConcatMatrix);
      for (float f : {r.a, r.b, r.c, r.d}) write_f32(out, f);
      write_pt(out, r.e);
      write_pt(out, r.f);
    } else if constexpr (std::is_same_v<T, cmd::SetBlendMode>) {
      write_u8(out, kSetBlendMode);
      // The reader keeps the values 1 to 17 and turns others into Normal, so a mode beyond 17
      // needs that range widened.
      write_u8(out, static_cast<uint8_t>(r.mode));
    } else if constexpr (std::is_same_v<T, cmd::ApplyBackdropFilter>) {
      write_u8(out, kApplyBackdropFilter);
      write_rect(out, r.x, r.y, r.width, r.height);
      write_pt(out, r.radius);
      write_paint_filter(out, r.filter);
    } else if constexpr (std::is_same_v<T, cmd::DrawFilteredForm>) {
      write_u8(out, kDrawFilteredForm);
      write_rect(out, r.x, r.y, r.width, r.height);
      write_string(out, r.resource_id);
      write_paint_filter(out, r.filter);
    } else {
      // The condition depends on T, so it is judged only when this branch is compiled for some
      // kind. A command kind without a branch above thus stops the build instead of being left out
      // of the file.
      static_assert(!sizeof(T), "every command kind has a spill record");
    }
  });
}

// --- Readers

Result<uint8_t> read_u8(SpillSource& in) {
  VD_SPILL_READ(b, in.take(1));
  return static_cast<uint8_t>(b[0]);
}
Result<uint16_t> read_u16(SpillSource& in) {
  VD_SPILL_READ(b, in.take(2));
  // char may be signed, so each byte goes through uint8_t first: a low byte of 0x80 would
  // otherwise widen to a negative int and set all the upper bits.
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8));
}
Result<uint32_t> read_u32(SpillSource& in) {
  VD_SPILL_READ(b, in.take(4));
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(b[i])} << (8 * i);
  return v;
}
Result<float> read_f32(SpillSource& in) {
  VD_SPILL_READ(bits, read_u32(in));
  return std::bit_cast<float>(bits);
}
Result<Pt> read_pt(SpillSource& in) {
  VD_SPILL_READ(b, in.take(8));
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t{static_cast<uint8_t>(b[i])} << (8 * i);
  return Pt::from_millis(static_cast<int64_t>(v));
}
Result<std::string> read_string(SpillSource& in) {
  VD_SPILL_READ(n, read_u32(in));
  // take compares the claimed length with what remains before anything is allocated, so a length
  // of 4,000,000,000 in a short file is an error and not a huge string.
  VD_SPILL_READ(b, in.take(n));
  if (!utf8::is_valid(b)) return invalid("spill string is not valid UTF-8");
  return std::string(b);
}
Result<types::Color> read_color(SpillSource& in) {
  VD_SPILL_READ(r, read_f32(in));
  VD_SPILL_READ(g, read_f32(in));
  VD_SPILL_READ(b, read_f32(in));
  return types::Color{r, g, b};
}
Result<std::vector<types::ShadingStop>> read_stops(SpillSource& in) {
  VD_SPILL_READ(count, read_u32(in));
  std::vector<types::ShadingStop> stops;
  stops.reserve(plausible(count, in, 16));
  for (uint32_t i = 0; i < count; ++i) {
    VD_SPILL_READ(offset, read_f32(in));
    VD_SPILL_READ(color, read_color(in));
    stops.push_back({offset, color});
  }
  return stops;
}
Result<types::Shading> read_shading(SpillSource& in) {
  VD_SPILL_READ(kind, read_u8(in));
  if (kind != 1 && kind != 2) return invalid("unknown shading tag " + std::to_string(kind));
  float v[6];
  // For an axial shading only v[0] to v[3] are set, and only those are used below; v[4] and v[5]
  // stay uninitialised.
  const int n = kind == 1 ? 4 : 6;
  for (int i = 0; i < n; ++i) {
    VD_SPILL_READ(f, read_f32(in));
    v[i] = f;
  }
  VD_SPILL_READ(stops, read_stops(in));
  if (kind == 1) return types::Shading(types::AxialShading{v[0], v[1], v[2], v[3], std::move(stops)});
  return types::Shading(types::RadialShading{v[0], v[1], v[2], v[3], v[4], v[5], std::move(stops)});
}
Result<PaintFilterSpec> read_paint_filter(SpillSource& in) {
  PaintFilterSpec f;
  for (float* field : {&f.saturate, &f.brightness, &f.contrast, &f.invert, &f.sepia, &f.hue_rotate, &f.opacity}) {
    VD_SPILL_READ(v, read_f32(in));
    *field = v;
  }
  VD_SPILL_READ(blur, read_pt(in));
  f.blur_radius = blur;
  // Every shadow the filter parser accepts comes back; the count only bounds the loop.
  VD_SPILL_READ(count, read_u32(in));
  // One shadow takes 41 bytes: three lengths of 8, a color of 12, an opacity of 4 and a flag of 1.
  // With 82 bytes left, room for two at most is reserved.
  f.drop_shadows.reserve(plausible(count, in, 41));
  for (uint32_t i = 0; i < count; ++i) {
    FilterDropShadowSpec s;
    VD_SPILL_READ(x, read_pt(in));
    VD_SPILL_READ(y, read_pt(in));
    VD_SPILL_READ(b, read_pt(in));
    VD_SPILL_READ(color, read_color(in));
    VD_SPILL_READ(opacity, read_f32(in));
    VD_SPILL_READ(current, read_flag(in));
    s.offset_x = x;
    s.offset_y = y;
    s.blur_radius = b;
    s.color = color;
    s.opacity = opacity;
    s.color_is_current_color = current;
    f.drop_shadows.push_back(s);
  }
  return f;
}
Result<std::optional<uint16_t>> read_option_u16(SpillSource& in) {
  VD_SPILL_READ(present, read_flag(in));
  if (!present) return std::optional<uint16_t>();
  VD_SPILL_READ(v, read_u16(in));
  return std::optional<uint16_t>(v);
}
Result<std::optional<uint32_t>> read_option_u32(SpillSource& in) {
  VD_SPILL_READ(present, read_flag(in));
  if (!present) return std::optional<uint32_t>();
  VD_SPILL_READ(v, read_u32(in));
  return std::optional<uint32_t>(v);
}
Result<std::optional<std::string>> read_option_string(SpillSource& in) {
  VD_SPILL_READ(present, read_flag(in));
  if (!present) return std::optional<std::string>();
  VD_SPILL_READ(v, read_string(in));
  return std::optional<std::string>(std::move(v));
}

// The index decides between three cases. With two texts in the table, 0 and 1 return a text
// already read, 2 says that a new one follows, and 3 is an error, as the writer never skips an
// index.
Result<SharedText> read_shared_text(SpillSource& in) {
  VD_SPILL_READ(index, read_u32(in));
  if (index < in.texts.size()) return in.texts[index];
  if (index != in.texts.size()) return invalid("unknown spill text " + std::to_string(index));
  VD_SPILL_READ(text, read_string(in));
  // Added only once the string has been read whole, so a failed read leaves the table as it was. A
  // text's place in the table is its index.
  in.texts.emplace_back(std::move(text));
  return in.texts.back();
}

// An error leaves the source partway through a record, with no way to find the next one, so
// callers give up the whole read. Cases with fields need their own braces, since the reads declare
// variables and a switch may not jump past them.
Result<Command> read_command(SpillSource& in) {
  VD_SPILL_READ(tag, read_u8(in));
  switch (tag) {
    case kSaveState: return Command(cmd::SaveState{});
    case kRestoreState: return Command(cmd::RestoreState{});
    case kTranslate: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      return Command(cmd::Translate{x, y});
    }
    case kScale: {
      VD_SPILL_READ(x, read_f32(in));
      VD_SPILL_READ(y, read_f32(in));
      return Command(cmd::Scale{x, y});
    }
    case kRotate: {
      VD_SPILL_READ(a, read_f32(in));
      return Command(cmd::Rotate{a});
    }
    case kMeta: {
      VD_SPILL_READ(k, read_string(in));
      VD_SPILL_READ(v, read_string(in));
      return Command(cmd::Meta{std::move(k), std::move(v)});
    }
    case kSetFillColor: {
      VD_SPILL_READ(c, read_color(in));
      return Command(cmd::SetFillColor{c});
    }
    case kSetStrokeColor: {
      VD_SPILL_READ(c, read_color(in));
      return Command(cmd::SetStrokeColor{c});
    }
    case kSetLineWidth: {
      VD_SPILL_READ(w, read_pt(in));
      return Command(cmd::SetLineWidth{w});
    }
    case kSetLineCap: {
      VD_SPILL_READ(v, read_u8(in));
      return Command(cmd::SetLineCap{v});
    }
    case kSetLineJoin: {
      VD_SPILL_READ(v, read_u8(in));
      return Command(cmd::SetLineJoin{v});
    }
    case kSetMiterLimit: {
      VD_SPILL_READ(v, read_pt(in));
      return Command(cmd::SetMiterLimit{v});
    }
    case kSetDash: {
      VD_SPILL_READ(count, read_u32(in));
      cmd::SetDash d;
      d.pattern.reserve(plausible(count, in, 8));
      for (uint32_t i = 0; i < count; ++i) {
        VD_SPILL_READ(p, read_pt(in));
        d.pattern.push_back(p);
      }
      VD_SPILL_READ(phase, read_pt(in));
      d.phase = phase;
      return Command(std::move(d));
    }
    case kSetOpacity: {
      VD_SPILL_READ(f, read_f32(in));
      VD_SPILL_READ(s, read_f32(in));
      return Command(cmd::SetOpacity{f, s});
    }
    case kSetFontName: {
      VD_SPILL_READ(n, read_string(in));
      return Command(cmd::SetFontName{std::move(n)});
    }
    case kSetFontSize: {
      VD_SPILL_READ(s, read_pt(in));
      return Command(cmd::SetFontSize{s});
    }
    case kClipRect: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      return Command(cmd::ClipRect{x, y, w, h});
    }
    case kClipPath: {
      VD_SPILL_READ(e, read_flag(in));
      return Command(cmd::ClipPath{e});
    }
    case kShadingFill: {
      VD_SPILL_READ(s, read_shading(in));
      return Command(cmd::ShadingFill{std::move(s)});
    }
    case kMoveTo: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      return Command(cmd::MoveTo{x, y});
    }
    case kLineTo: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      return Command(cmd::LineTo{x, y});
    }
    case kCurveTo: {
      Pt p[6];
      for (Pt& v : p) {
        VD_SPILL_READ(r, read_pt(in));
        v = r;
      }
      return Command(cmd::CurveTo{p[0], p[1], p[2], p[3], p[4], p[5]});
    }
    case kClosePath: return Command(cmd::ClosePath{});
    case kFill: return Command(cmd::Fill{});
    case kFillEvenOdd: return Command(cmd::FillEvenOdd{});
    case kStroke: return Command(cmd::Stroke{});
    case kFillStroke: return Command(cmd::FillStroke{});
    case kFillStrokeEvenOdd: return Command(cmd::FillStrokeEvenOdd{});
    case kDrawString: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(t, read_string(in));
      // Spacing and direction are left at the struct's defaults, for the writer uses this tag only
      // when the text has no spacing and is not right to left.
      return Command(cmd::DrawString{x, y, std::move(t)});
    }
    case kDrawSpacedString: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(t, read_string(in));
      VD_SPILL_READ(letter, read_pt(in));
      VD_SPILL_READ(word, read_pt(in));
      return Command(cmd::DrawString{x, y, std::move(t), letter, word});
    }
    // Both spacings follow even when they are zero. The direction is not stored as a field: the
    // tag itself implies the true passed last.
    case kDrawRightToLeftString: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(t, read_string(in));
      VD_SPILL_READ(letter, read_pt(in));
      VD_SPILL_READ(word, read_pt(in));
      return Command(cmd::DrawString{x, y, std::move(t), letter, word, true});
    }
    case kDrawRect: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      return Command(cmd::DrawRect{x, y, w, h});
    }
    case kDrawImage: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      // This read may add to the source's text table, so every earlier image must have been
      // decoded, in file order, for the index to hold.
      VD_SPILL_READ(source, read_shared_text(in));
      return Command(cmd::DrawImage{x, y, w, h, std::move(source)});
    }
    case kBeginTag: {
      cmd::BeginTag t;
      VD_SPILL_READ(role, read_string(in));
      VD_SPILL_READ(mcid, read_option_u32(in));
      VD_SPILL_READ(alt, read_option_string(in));
      VD_SPILL_READ(scope, read_option_string(in));
      VD_SPILL_READ(table_id, read_option_u32(in));
      VD_SPILL_READ(col, read_option_u16(in));
      VD_SPILL_READ(group_only, read_flag(in));
      VD_SPILL_READ(col_span, read_u32(in));
      VD_SPILL_READ(row_span, read_u32(in));
      VD_SPILL_READ(row_index, read_option_u32(in));
      VD_SPILL_READ(continues, read_flag(in));
      VD_SPILL_READ(slot, read_option_u32(in));
      VD_SPILL_READ(clipped_away, read_flag(in));
      // The reads above must keep the writer's order; these assignments may come in any order, as
      // nothing is read between them.
      t.slot = slot;
      t.clipped_away = clipped_away;
      t.row_index = row_index;
      t.continues = continues;
      t.col_span = col_span;
      t.row_span = row_span;
      t.role = std::move(role);
      t.mcid = mcid;
      t.alt = std::move(alt);
      t.scope = std::move(scope);
      t.table_id = table_id;
      t.col_index = col;
      t.group_only = group_only;
      return Command(std::move(t));
    }
    case kEndTag: return Command(cmd::EndTag{});
    case kDefineForm: return read_form<cmd::DefineForm>(in);
    case kDefineIsolatedForm: return read_form<cmd::DefineIsolatedForm>(in);
    case kDrawForm: {
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      VD_SPILL_READ(id, read_string(in));
      return Command(cmd::DrawForm{x, y, w, h, std::move(id)});
    }
    case kBeginArtifact: {
      VD_SPILL_READ(subtype, read_option_string(in));
      VD_SPILL_READ(flags, read_u8(in));
      return Command(cmd::BeginArtifact{std::move(subtype), (flags & kArtifactTaggedOnly) != 0,
                                        (flags & kArtifactPagination) != 0, (flags & kArtifactNotText) != 0});
    }
    case kBeginOptionalContent: {
      VD_SPILL_READ(name, read_string(in));
      return Command(cmd::BeginOptionalContent{std::move(name)});
    }
    case kEndMarkedContent: return Command(cmd::EndMarkedContent{});
    case kDrawGlyphRun: {
      cmd::DrawGlyphRun g;
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      g.x = x;
      g.y = y;
      VD_SPILL_READ(glyphs, read_u32(in));
      // A glyph id takes 2 bytes, and an advance below takes 16, its two lengths of 8.
      g.glyph_ids.reserve(plausible(glyphs, in, 2));
      for (uint32_t i = 0; i < glyphs; ++i) {
        VD_SPILL_READ(id, read_u16(in));
        g.glyph_ids.push_back(id);
      }
      VD_SPILL_READ(advances, read_u32(in));
      g.advances.reserve(plausible(advances, in, 16));
      for (uint32_t i = 0; i < advances; ++i) {
        VD_SPILL_READ(dx, read_pt(in));
        VD_SPILL_READ(dy, read_pt(in));
        g.advances.emplace_back(dx, dy);
      }
      for (float* m : {&g.m00, &g.m01, &g.m10, &g.m11}) {
        VD_SPILL_READ(v, read_f32(in));
        *m = v;
      }
      return Command(std::move(g));
    }
    case kDrawStringTransformed: {
      cmd::DrawStringTransformed s;
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(text, read_string(in));
      s.x = x;
      s.y = y;
      s.text = std::move(text);
      for (float* m : {&s.m00, &s.m01, &s.m10, &s.m11}) {
        VD_SPILL_READ(v, read_f32(in));
        *m = v;
      }
      return Command(std::move(s));
    }
    case kConcatMatrix: {
      cmd::ConcatMatrix m;
      for (float* f : {&m.a, &m.b, &m.c, &m.d}) {
        VD_SPILL_READ(v, read_f32(in));
        *f = v;
      }
      VD_SPILL_READ(e, read_pt(in));
      VD_SPILL_READ(f, read_pt(in));
      m.e = e;
      m.f = f;
      return Command(m);
    }
    case kSetBlendMode: {
      VD_SPILL_READ(b, read_u8(in));
      // A value out of range becomes Normal and not an error, unlike an unknown tag: 17 is kept, 0
      // and 18 are not. The test comes before the cast, so only values from 1 to 17 are cast to
      // the enum.
      const auto mode = (b >= 1 && b <= 17) ? static_cast<types::MixBlendMode>(b) : types::MixBlendMode::Normal;
      return Command(cmd::SetBlendMode{mode});
    }
    case kApplyBackdropFilter: {
      cmd::ApplyBackdropFilter a;
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      VD_SPILL_READ(radius, read_pt(in));
      // The filter ends the record and grows with its shadows: without any it takes 28 + 8 + 4 =
      // 40 bytes.
      VD_SPILL_READ(filter, read_paint_filter(in));
      a.x = x;
      a.y = y;
      a.width = w;
      a.height = h;
      a.radius = radius;
      a.filter = std::move(filter);
      return Command(std::move(a));
    }
    case kDrawFilteredForm: {
      cmd::DrawFilteredForm d;
      VD_SPILL_READ(x, read_pt(in));
      VD_SPILL_READ(y, read_pt(in));
      VD_SPILL_READ(w, read_pt(in));
      VD_SPILL_READ(h, read_pt(in));
      // A form's id is stored in full each time; only DrawImage goes through the shared texts.
      VD_SPILL_READ(id, read_string(in));
      VD_SPILL_READ(filter, read_paint_filter(in));
      d.x = x;
      d.y = y;
      d.width = w;
      d.height = h;
      d.resource_id = std::move(id);
      d.filter = std::move(filter);
      return Command(std::move(d));
    }
    // An unknown tag cannot be skipped, since nothing says how long its record is.
    default: return invalid("unknown spill command tag " + std::to_string(tag));
  }
}

// The layout is the page size, the number of pages, then one command list per page. The text table
// lives in the source and not in a page, so an image on a later page can refer to a text first
// read on an earlier one. The first error ends the read, and no partial document is returned.
Result<Document> read_document(SpillSource& in) {
  Document d;
  VD_SPILL_READ(w, read_pt(in));
  VD_SPILL_READ(h, read_pt(in));
  d.page_size = {w, h};
  VD_SPILL_READ(pages, read_u32(in));
  // A page takes at least the 4 bytes of its command count, which is all an empty page has.
  d.pages.reserve(plausible(pages, in, 4));
  for (uint32_t i = 0; i < pages; ++i) {
    VD_SPILL_READ(commands, read_commands(in));
    d.pages.push_back(Page{std::move(commands)});
  }
  return d;
}

#undef VD_SPILL_READ

}  // namespace vellumdex::spill

#include "raster/text_draw.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "core/ascii_case.h"
#include "core/bidi_runs.h"
#include "core/font.h"
#include "core/font_face.h"
#include "core/font_shaping.h"
#include "core/script_runs.h"
#include "core/spaced_text.h"
#include "core/utf8.h"
#include "raster/command_hooks.h"
#include "raster/system_fonts.h"

namespace vellumdex::raster {

// Parsed fonts and glyph outlines of one document call: text commands reuse them instead of parsing the font and
// outlining its glyphs again for every string.
struct ParsedFont {
  std::span<const uint8_t> bytes;
  SharedFontBytes keep_alive;  // system fonts: the bytes the spans view
  std::optional<font::FontFace> face;
  hb_font_t* hb = nullptr;
  std::map<uint16_t, std::optional<PathRecord>> outlines;

  ParsedFont() = default;
  ParsedFont(const ParsedFont&) = delete;
  ParsedFont& operator=(const ParsedFont&) = delete;
  ~ParsedFont() {
    if (hb) hb_font_destroy(hb);
  }
  float units_per_em() const {
    const uint16_t u = face ? face->units_per_em() : 0;
    return u == 0 ? 1.0f : static_cast<float>(u);
  }
};

struct TextCache {
  std::map<const uint8_t*, std::unique_ptr<ParsedFont>> fonts;
};

namespace {

using canvas::cmd::DrawGlyphRun;
using canvas::cmd::DrawString;
using canvas::cmd::DrawStringTransformed;

std::unique_ptr<ParsedFont> parse_font(std::span<const uint8_t> bytes, SharedFontBytes keep) {
  auto f = std::make_unique<ParsedFont>();
  f->bytes = bytes;
  f->keep_alive = std::move(keep);
  f->face = font::FontFace::parse(bytes);
  if (f->face) {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    if (hb_face_get_glyph_count(face) > 0) f->hb = hb_font_create(face);
    hb_face_destroy(face);
  }
  return f;
}

ParsedFont& cached_font(TextCache& cache, std::span<const uint8_t> bytes, SharedFontBytes keep) {
  auto& slot = cache.fonts[bytes.data()];
  if (!slot || slot->bytes.size() != bytes.size()) slot = parse_font(bytes, std::move(keep));
  return *slot;
}

struct OutlineSink {
  PathRecord path;
};

hb_draw_funcs_t* outline_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
          static_cast<OutlineSink*>(data)->path.move_to(x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
          static_cast<OutlineSink*>(data)->path.line_to(x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t* st, float qx, float qy, float x, float y, void*) {
          const float x0 = st->current_x, y0 = st->current_y;
          static_cast<OutlineSink*>(data)->path.curve_to(x0 + 2.0f / 3 * (qx - x0), y0 + 2.0f / 3 * (qy - y0),
                                                          x + 2.0f / 3 * (qx - x), y + 2.0f / 3 * (qy - y), x, y);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2, float x,
              float y, void*) { static_cast<OutlineSink*>(data)->path.curve_to(x1, y1, x2, y2, x, y); },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
          static_cast<OutlineSink*>(data)->path.close();
        },
        nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

// The glyph's outline in font units (y up); none when the glyph has none or it draws nothing.
const PathRecord* glyph_outline(ParsedFont& font, uint16_t glyph_id) {
  if (!font.hb) return nullptr;
  auto it = font.outlines.find(glyph_id);
  if (it == font.outlines.end()) {
    OutlineSink sink;
    hb_font_get_glyph_shape(font.hb, glyph_id, outline_funcs(), &sink);
    std::optional<PathRecord> outline;
    if (sink.path.has_drawable_segment()) outline = std::move(sink.path);
    it = font.outlines.emplace(glyph_id, std::move(outline)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::vector<GlyphPlacement> layout_unshaped(const ParsedFont& font, std::string_view text, float size, float ox,
                                            float oy, bool right_to_left = false) {
  std::vector<GlyphPlacement> out;
  if (!font.face) return out;
  const float upem = font.units_per_em();
  const float scale = size / upem;
  const float fallback = 0.5f * size;
  float pen = 0;
  const uint16_t placeholder = font::glyph_index_for_codepoint(*font.face, font::kPlaceholderChar, nullptr).value_or(0);
  // Right to left, the characters from the last, each drawn as its mirror image where it has one and the font
  // draws it (as shaping mirrors).
  const std::u32string chars = utf8::decode(text);
  const auto count = static_cast<uint32_t>(chars.size());
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t index = right_to_left ? count - 1 - k : k;
    char32_t c = chars[index];
    uint16_t gid = font::glyph_index_for_codepoint(*font.face, c, nullptr).value_or(0);
    if (right_to_left && bidi::mirrored(c) != c) {
      if (const uint16_t image = font::glyph_index_for_codepoint(*font.face, bidi::mirrored(c), nullptr).value_or(0)) {
        c = bidi::mirrored(c);
        gid = image;
      }
    }
    if (gid == 0) {
      // A fixed-width space the font lacks is its space at the character's own width, as shaping draws it.
      if (const std::optional<int32_t> advance = font::missing_space_advance(font.hb, c)) {
        pen += static_cast<float>(*advance) / upem * size;
        continue;
      }
    }
    // A visible character the font lacks is drawn as the placeholder, as the PDF draws it: the question mark, or
    // the font's missing-glyph glyph when it has none.
    const bool missing = gid == 0 && font::missing_char_takes_placeholder(c);
    if (missing) gid = placeholder;
    if (gid == 0 && !missing) {
      pen += fallback;
      continue;
    }
    out.push_back({ox + pen, oy, scale, gid, index});
    const float advance = static_cast<float>(font.face->glyph_advance(gid).value_or(0)) / upem * size;
    pen += advance > 0 ? advance : fallback;
  }
  return out;
}

// Right to left when the text is set so or holds a right-to-left letter.
std::vector<GlyphPlacement> layout_shaped(const ParsedFont& font, std::string_view text, bool shape, float size,
                                          float ox, float oy, bool set_right_to_left = false) {
  if (!shape || !font.hb) return layout_unshaped(font, text, size, ox, oy, set_right_to_left);
  const std::u32string chars = utf8::decode(text);
  const bool right_to_left = set_right_to_left || font::is_right_to_left_text(chars);
  // Text that mixes scripts is shaped run by run, each with its own script, as measuring shapes it; one script is
  // one run whose script shaping guesses. Right to left, the text's last run is drawn first.
  std::vector<script::ScriptRun> runs;
  const bool mixed = script::shaping_runs(std::u32string_view(chars), runs);
  const size_t run_count = mixed ? runs.size() : 1;
  const float upem = font.units_per_em();
  const float scale = size / upem;
  std::vector<GlyphPlacement> out;
  float pen_x = 0, pen_y = 0;
  hb_codepoint_t placeholder = 0;
  const bool has_placeholder = hb_font_get_nominal_glyph(font.hb, font::kPlaceholderChar, &placeholder) &&
                               placeholder != 0 && placeholder <= 0xFFFF;
  hb_buffer_t* buffer = hb_buffer_create();
  bool any = false;
  for (size_t r = 0; r < run_count; ++r) {
    const script::ScriptRun* run = mixed ? &runs[right_to_left ? run_count - 1 - r : r] : nullptr;
    hb_buffer_reset(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(chars.data()), static_cast<int>(chars.size()),
                        run ? static_cast<unsigned>(run->start) : 0,
                        static_cast<int>(run ? run->end - run->start : chars.size()));
    hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // The language is pinned so nothing depends on the process locale.
    static const hb_language_t und = hb_language_from_string("und", -1);
    hb_buffer_set_language(buffer, und);
    if (run) hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(run->tag));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font.hb, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    any = any || count > 0;
    for (unsigned i = 0; i < count; ++i) {
      if (info[i].codepoint == 0 && info[i].cluster < chars.size() &&
          font::missing_char_takes_placeholder(chars[info[i].cluster])) {
        // A character the font lacks: its placeholder (the question mark, or the font's missing-glyph glyph when
        // it has none), with the room measuring gave it.
        const hb_codepoint_t shown = has_placeholder ? placeholder : 0;
        out.push_back({ox + pen_x, oy + pen_y, scale, static_cast<uint16_t>(shown), info[i].cluster});
        pen_x += hb_font_get_glyph_h_advance(font.hb, shown) / upem * size;
        continue;
      }
      const uint32_t gid = info[i].codepoint;
      if (gid != 0 && gid <= 0xFFFF) {
        out.push_back({ox + pen_x + pos[i].x_offset / upem * size, oy + pen_y + pos[i].y_offset / upem * size,
                       scale, static_cast<uint16_t>(gid), info[i].cluster});
      }
      pen_x += pos[i].x_advance / upem * size;
      pen_y += pos[i].y_advance / upem * size;
    }
  }
  if (!any) {
    hb_buffer_destroy(buffer);
    return layout_unshaped(font, text, size, ox, oy, set_right_to_left);
  }
  hb_buffer_destroy(buffer);
  return out;
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // With a pixel of slack for antialiasing.
  bool meets(const Box& o) const { return x0 <= o.x1 + 1 && o.x0 - 1 <= x1 && y0 <= o.y1 + 1 && o.y0 - 1 <= y1; }
};

// A box around every point of the outline, control points included.
Box outline_box(const PathRecord& outline) {
  Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& seg : outline.segments) {
    const int points = seg.op == PathRecord::Op::Curve ? 3 : seg.op == PathRecord::Op::Close ? 0 : 1;
    for (int i = 0; i < points; ++i) {
      box.x0 = std::min<double>(box.x0, seg.pts[2 * i]);
      box.x1 = std::max<double>(box.x1, seg.pts[2 * i]);
      box.y0 = std::min<double>(box.y0, seg.pts[2 * i + 1]);
      box.y1 = std::max<double>(box.y1, seg.pts[2 * i + 1]);
    }
  }
  return box;
}

Box mapped_box(const Box& box, const Affine& m) {
  Box out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const double x : {box.x0, box.x1}) {
    for (const double y : {box.y0, box.y1}) {
      out.x0 = std::min(out.x0, m.apply_x(x, y));
      out.x1 = std::max(out.x1, m.apply_x(x, y));
      out.y0 = std::min(out.y0, m.apply_y(x, y));
      out.y1 = std::max(out.y1, m.apply_y(x, y));
    }
  }
  return out;
}

// Several glyph outlines filled as one path, each under its own matrix inside the fill's transform.
class GlyphBatch final : public PathSource {
 public:
  void add(const PathRecord* outline, const Affine& m) { items_.push_back({outline, m}); }
  size_t size() const { return items_.size(); }
  bool add_to(cairo_t* cr) const override {
    cairo_matrix_t outer;
    cairo_get_matrix(cr, &outer);
    const Affine base{outer.xx, outer.yx, outer.xy, outer.yy, outer.x0, outer.y0};
    // Glyphs wholly outside the clip (the page, at least) are left out: a long word runs far past the page, and
    // adding its glyphs would cost as much as drawing them.
    cairo_identity_matrix(cr);
    Box visible;
    cairo_clip_extents(cr, &visible.x0, &visible.y0, &visible.x1, &visible.y1);
    cairo_set_matrix(cr, &outer);
    bool any = false;
    for (const auto& [outline, m] : items_) {
      const Affine full = base * m;
      if (!full.usable()) continue;
      if (!mapped_box(outline_box(*outline), full).meets(visible)) continue;
      const cairo_matrix_t cm = full.to_cairo();
      cairo_set_matrix(cr, &cm);
      any = RecordedPath(*outline).add_to(cr) || any;
    }
    cairo_set_matrix(cr, &outer);
    return any;
  }

 private:
  std::vector<std::pair<const PathRecord*, Affine>> items_;
};

enum class Skip { None, ParseFailed, NoPlacements, NoOutlines };

const char* skip_name(Skip s) {
  switch (s) {
    case Skip::ParseFailed: return "parse_failed";
    case Skip::NoPlacements: return "no_placements";
    case Skip::NoOutlines: return "no_outlines";
    case Skip::None: break;
  }
  return "";
}

float command_font_size(const RasterState& state) {
  const float s = state.font_size.to_f32();
  return std::isnan(s) || s < 0 ? 0.0f : s;
}

TextCache& text_cache(RasterContext& ctx) {
  if (!ctx.resources->text_cache) ctx.resources->text_cache = std::make_shared<TextCache>();
  return *ctx.resources->text_cache;
}

void fill_batch(RasterContext& ctx, const RasterState& state, const GlyphBatch& batch) {
  fill_path_blended(*ctx.target, batch, fill_paint(state.fill_color, state.fill_opacity), nullptr,
                    CAIRO_FILL_RULE_WINDING, device_transform(ctx, state), state.clip_mask.get(), state.blend_mode);
}

// A made-up bold: the outlines stroked in the fill colour too, as the PDF writer draws them (text rendering mode
// 2, a plain stroke).
void stroke_batch_as_bold(RasterContext& ctx, const RasterState& state, const GlyphBatch& batch, float size) {
  StrokeStyle stroke;
  stroke.width = font::synthetic_bold_stroke_width(size);
  stroke_path_blended(*ctx.target, batch, fill_paint(state.fill_color, state.fill_opacity), stroke,
                      device_transform(ctx, state), state.clip_mask.get(), state.blend_mode);
}

// What the current font's name makes up (font_synthesis.h): only names of registered faces do.
font::FontSynthesis made_up_style(const RasterContext& ctx, const RasterState& state) {
  return ctx.resources->fonts ? ctx.resources->fonts->synthesis_of(state.font_name) : font::FontSynthesis{};
}

// Lays out and fills a string under `text_matrix` (y-up text space to command space). `filled` receives the
// number of glyphs drawn and `first` the first placement. `shifts`, when given, moves each glyph right by the
// shift of the character it is drawn for (per character of the text).
Skip draw_text_with(RasterContext& ctx, const RasterState& state, ParsedFont& font, std::string_view text,
                    float size, const Affine& text_matrix, size_t& filled, GlyphPlacement& first,
                    std::span<const float> shifts = {}, bool right_to_left = false, bool bold = false) {
  if (!font.face) return Skip::ParseFailed;
  const auto placements = layout_shaped(font, text, ctx.resources->shape_text, size, 0, 0, right_to_left);
  if (placements.empty()) return Skip::NoPlacements;
  first = placements.front();
  GlyphBatch batch;
  for (const auto& p : placements) {
    const PathRecord* outline = glyph_outline(font, p.glyph_id);
    if (!outline) continue;
    const float shift = p.character < shifts.size() ? shifts[p.character] : 0.0f;
    batch.add(outline, text_matrix * Affine{p.scale, 0, 0, p.scale, p.x + shift, p.y});
  }
  if (batch.size() == 0) return Skip::NoOutlines;
  filled = batch.size();
  fill_batch(ctx, state, batch);
  if (bold) stroke_batch_as_bold(ctx, state, batch, size);
  return Skip::None;
}

void draw_shaped_string(RasterContext& ctx, const RasterState& state, const DrawString& c,
                        std::span<const float> shifts = {});

void draw_string(RasterContext& ctx, const RasterState& state, const DrawString& c) {
  if (!c.spaced()) {
    draw_shaped_string(ctx, state, c);
    return;
  }
  std::vector<canvas::SpacedPlace> places;
  canvas::for_each_spaced_piece(ctx.resources->fonts, state.font_name, state.font_size, c.x, c.text,
                                c.letter_spacing, c.word_spacing, c.right_to_left,
                                [&](const canvas::SpacedPlace& place) { places.push_back(place); });
  if (places.size() > 1 && places.front().shaped) {
    // Text shaped as a whole: its glyphs as it draws unspaced, each moved by the spacing before its piece.
    // Pieces are met in the order drawn: right to left, from the text's end.
    const auto in_text_order = [&](size_t k) -> const canvas::SpacedPlace& {
      return places.front().reversed ? places[places.size() - 1 - k] : places[k];
    };
    std::vector<float> shifts;  // per character
    shifts.reserve(c.text.size());
    size_t k = 0;
    for (size_t i = 0; i < c.text.size();) {
      const size_t at = i;
      utf8::decode_next(c.text, i);
      while (k + 1 < places.size() && at >= static_cast<size_t>(in_text_order(k).piece.data() - c.text.data()) +
                                                in_text_order(k).piece.size()) {
        ++k;
      }
      shifts.push_back(in_text_order(k).gaps.to_f32());
    }
    draw_shaped_string(ctx, state, DrawString{c.x, c.y, c.text, {}, {}, c.right_to_left}, shifts);
    return;
  }
  // Each character alone, where the layout set it.
  for (const canvas::SpacedPlace& place : places) {
    draw_shaped_string(ctx, state, DrawString{place.x, c.y, std::string(place.piece), {}, {}, c.right_to_left});
  }
}

void draw_shaped_string(RasterContext& ctx, const RasterState& state, const DrawString& c,
                        std::span<const float> shifts) {
  const float x = c.x.to_f32(), y = c.y.to_f32();
  const bool debug = raster_debug_text_enabled();
  const float size = command_font_size(state);
  if (size == 0) return;
  // Baseline one font size below the top of the em box; text space is y up. A made-up oblique leans each point
  // right by a quarter of its height above the baseline.
  const font::FontSynthesis made_up = made_up_style(ctx, state);
  const Affine text_matrix{1, 0, made_up.oblique ? font::kSyntheticObliqueSkew : 0.0, -1, x, y + size};
  TextCache& cache = text_cache(ctx);
  auto attempt = [&](ParsedFont& font, bool fallback) {
    size_t filled = 0;
    GlyphPlacement first;
    const Skip r = draw_text_with(ctx, state, font, c.text, size, text_matrix, filled, first, shifts, c.right_to_left,
                                  made_up.bold);
    if (r == Skip::None && debug) {
      // Positions are reported in the y-up frame of the page (origin at the bottom-left corner).
      const float oy = ctx.extent_height - y - size;
      std::fprintf(stderr,
                   "[raster-text] draw font='%s' fallback=%s size=%.2f fill_opacity=%.2f clip=%s glyphs=%zu "
                   "at=(%.2f,%.2f) first=(%.2f,%.2f) text='%s'\n",
                   state.font_name.c_str(), fallback ? "true" : "false", size, state.fill_opacity,
                   state.clip_mask ? "true" : "false", filled, x, oy, x + first.x, oy + first.y,
                   truncate_debug_text(c.text).c_str());
    }
    return r;
  };
  Skip registered = Skip::None;
  bool found_registered = false;
  if (ctx.resources->fonts) {
    if (const auto* f = ctx.resources->fonts->resolve(state.font_name)) {
      found_registered = true;
      registered = attempt(cached_font(cache, f->data, nullptr), false);
      if (registered == Skip::None) return;
    }
  }
  const SharedFontBytes system = resolve_system_font_bytes(state.font_name);
  Skip fallback = Skip::None;
  if (system) {
    fallback = attempt(cached_font(cache, *system, system), true);
    if (fallback == Skip::None) return;
  }
  if (!debug) return;
  const std::string shown = truncate_debug_text(c.text);
  if (found_registered) {
    std::fprintf(stderr, "[raster-text] skip: %s font='%s' text='%s'\n", skip_name(registered),
                 state.font_name.c_str(), shown.c_str());
  } else if (system) {
    std::fprintf(stderr, "[raster-text] skip: %s font='%s' text='%s'\n", skip_name(fallback),
                 state.font_name.c_str(), shown.c_str());
  } else {
    std::fprintf(stderr, "[raster-text] skip: unresolved font='%s' text='%s'\n", state.font_name.c_str(),
                 shown.c_str());
  }
}

void draw_string_transformed(RasterContext& ctx, const RasterState& state, const DrawStringTransformed& c) {
  const float x = c.x.to_f32(), y = c.y.to_f32();
  if (c.text.empty()) return;
  const float size = command_font_size(state);
  if (size == 0) return;
  const Affine text_matrix{c.m00, -c.m01, c.m10, -c.m11, x, y};
  TextCache& cache = text_cache(ctx);
  size_t filled = 0;
  GlyphPlacement first;
  if (ctx.resources->fonts) {
    if (const auto* f = ctx.resources->fonts->resolve(state.font_name)) {
      if (draw_text_with(ctx, state, cached_font(cache, f->data, nullptr), c.text, size, text_matrix, filled,
                         first) == Skip::None)
        return;
    }
  }
  if (const SharedFontBytes system = resolve_system_font_bytes(state.font_name))
    draw_text_with(ctx, state, cached_font(cache, *system, system), c.text, size, text_matrix, filled, first);
}

void draw_glyph_run(RasterContext& ctx, const RasterState& state, const DrawGlyphRun& c) {
  const float x = c.x.to_f32(), y = c.y.to_f32();
  if (c.glyph_ids.empty()) return;
  const bool debug = raster_debug_text_enabled();
  const float size = command_font_size(state);
  if (size == 0) return;
  // Glyph ids mean glyphs of one font only: a run draws with the registered font it names or not at all.
  const font::RegisteredFont* registered = ctx.resources->fonts ? ctx.resources->fonts->resolve(state.font_name)
                                                                : nullptr;
  if (!registered) {
    if (debug)
      std::fprintf(stderr, "[raster-glyph] skip: unresolved font='%s' glyphs=%zu\n", state.font_name.c_str(),
                   c.glyph_ids.size());
    return;
  }
  ParsedFont& font = cached_font(text_cache(ctx), registered->data, nullptr);
  if (!font.face) return;
  const float scale = size / font.units_per_em();
  float pen_x = x, pen_y = y;
  GlyphBatch batch;
  bool blank_with_advance = false, blank_without_advance = false;
  for (size_t i = 0; i < c.glyph_ids.size(); ++i) {
    const uint16_t g = c.glyph_ids[i];
    const auto font_advance = font.face->glyph_advance(g);
    if (g != 0) {
      if (const PathRecord* outline = glyph_outline(font, g)) {
        batch.add(outline, Affine{c.m00, -c.m01, c.m10, -c.m11, pen_x, pen_y} * Affine{scale, 0, 0, scale, 0, 0});
      } else if (font_advance) {
        blank_with_advance = true;
      } else {
        blank_without_advance = true;
      }
    }
    float dx, dy;
    if (i < c.advances.size()) {
      dx = c.advances[i].first.to_f32();
      dy = c.advances[i].second.to_f32();
    } else if (font_advance) {
      const float a = static_cast<float>(*font_advance);
      dx = c.m00 * a * scale;
      dy = -c.m01 * a * scale;
    } else {
      dx = 0.5f * size;
      dy = 0;
    }
    if (std::isfinite(dx)) pen_x += dx;
    if (std::isfinite(dy)) pen_y += dy;
  }
  if (batch.size() == 0) {
    (void)blank_with_advance;
    (void)blank_without_advance;
    return;
  }
  fill_batch(ctx, state, batch);
  if (debug)
    std::fprintf(stderr, "[raster-glyph] draw font='%s' fallback=false size=%.2f clip=%s glyphs=%zu at=(%.2f,%.2f)\n",
                 state.font_name.c_str(), size, state.clip_mask ? "true" : "false", batch.size(), x,
                 ctx.extent_height - y);
}

}  // namespace

std::vector<GlyphPlacement> layout_text_glyphs(std::span<const uint8_t> font, std::string_view text, bool shape,
                                               float size, float origin_x, float origin_y) {
  const auto parsed = parse_font(font, nullptr);
  return layout_shaped(*parsed, text, shape, size, origin_x, origin_y);
}

std::vector<GlyphPlacement> layout_text_glyphs_unshaped(std::span<const uint8_t> font, std::string_view text,
                                                        float size, float origin_x, float origin_y) {
  const auto parsed = parse_font(font, nullptr);
  return layout_unshaped(*parsed, text, size, origin_x, origin_y);
}

std::string truncate_debug_text(std::string_view text) {
  std::string out;
  size_t i = 0, copied = 0;
  while (i < text.size()) {
    if (copied == 48) {
      out += "...";
      break;
    }
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    if (c < 32 || (c >= 127 && c <= 159)) out += ' ';
    else if (c == utf8::kReplacement) utf8::append(out, c);  // also for an invalid sequence
    else out.append(text.substr(start, i - start));
    ++copied;
  }
  return out;
}

bool raster_debug_text_enabled() {
  const char* v = std::getenv("VELLUMDEX_RASTER_DEBUG_TEXT");
  if (!v) return false;
  const std::string_view s(v);
  if (s.empty() || s == "0" || !utf8::is_valid(s)) return false;
  return !ascii_case::equal_ignoring_case(s, "false");
}

void draw_text_command(RasterContext& ctx, const RasterState& state, const canvas::Command& command) {
  if (const auto* s = command.get_if<DrawString>()) draw_string(ctx, state, *s);
  else if (const auto* t = command.get_if<DrawStringTransformed>()) draw_string_transformed(ctx, state, *t);
  else if (const auto* g = command.get_if<DrawGlyphRun>()) draw_glyph_run(ctx, state, *g);
}

}  // namespace vellumdex::raster

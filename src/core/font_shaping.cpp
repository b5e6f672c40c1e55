#include "core/font_shaping.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/script_runs.h"

namespace vellumdex::font {
namespace {

// One buffer per thread, reset before each use: shaping allocates nothing per call once it has warmed up.
struct ThreadBuffer {
  hb_buffer_t* buffer = hb_buffer_create();
  ~ThreadBuffer() { hb_buffer_destroy(buffer); }
};

hb_buffer_t* thread_buffer() {
  thread_local ThreadBuffer holder;
  return holder.buffer;
}

hb_language_t pinned_language() {
  // "und" (undetermined) selects the fonts' default language systems; the process locale never enters.
  static const hb_language_t lang = hb_language_from_string("und", -1);
  return lang;
}

}  // namespace

ShapingFace::~ShapingFace() {
  if (font_ != nullptr) hb_font_destroy(font_);
}

hb_font_t* ShapingFace::font() const {
  std::call_once(once_, [this] {
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes_.data()),
                                     static_cast<unsigned>(std::min<size_t>(bytes_.size(), UINT32_MAX)),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    // Face creation never fails outright; a face without glyphs is the shaping library's "could not parse".
    if (hb_face_get_glyph_count(face) == 0) {
      hb_face_destroy(face);
      return;
    }
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_make_immutable(font);  // shared by all measuring threads from here on
    font_ = font;
  });
  return font_;
}

bool ShapingFace::usable() const { return font() != nullptr; }

namespace {

// Shapes the text into the thread's buffer (no features requested; language pinned) and calls f(info, position,
// units) for each glyph in the order drawn, units being its advance rounded to 1/1000 em (a character the font has
// no glyph for takes the placeholder's advance, when the font has one). Text of one script is one run whose script
// shaping guesses; text that mixes scripts is shaped run by run, each with its own script, the runs met from the
// last right to left. Clusters index the whole text. False when there is nothing to shape with or nothing comes
// out.
template <typename F>
bool for_each_shaped_glyph(hb_font_t* f, std::u32string_view text, bool right_to_left, F&& each) {
  // The shaping library counts in int; a longer text is measured from the simple metrics instead.
  if (f == nullptr || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  thread_local std::vector<script::ScriptRun> runs;
  const bool mixed = script::shaping_runs(text, runs);
  const size_t run_count = mixed ? runs.size() : 1;
  const int64_t upem = std::max<int64_t>(hb_face_get_upem(hb_font_get_face(f)), 1);
  hb_buffer_t* buffer = thread_buffer();
  bool any = false;
  for (size_t r = 0; r < run_count; ++r) {
    const script::ScriptRun* run = mixed ? &runs[right_to_left ? run_count - 1 - r : r] : nullptr;
    hb_buffer_reset(buffer);
    // The whole text goes in as context, so that shaping at a run's edge sees its neighbours.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        run ? static_cast<unsigned>(run->start) : 0,
                        static_cast<int>(run ? run->end - run->start : text.size()));
    hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, pinned_language());
    if (run) hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(run->tag));
    hb_buffer_guess_segment_properties(buffer);  // one run: only the script is left to guess
    hb_shape(f, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
    if (count == 0 || positions == nullptr || infos == nullptr) continue;
    any = true;
    for (unsigned i = 0; i < count; ++i) {
      int64_t a = positions[i].x_advance;
      if (infos[i].codepoint == 0 && infos[i].cluster < text.size() &&
          missing_char_takes_placeholder(text[infos[i].cluster])) {
        // Drawn as the placeholder, so it takes the placeholder's room.
        hb_codepoint_t question = 0;
        if (hb_font_get_nominal_glyph(f, kPlaceholderChar, &question) && question != 0) {
          a = hb_font_get_glyph_h_advance(f, question);
        }
      }
      each(infos[i], positions[i], (a * 1000 + upem / 2) / upem);
    }
  }
  return any;
}

int32_t saturating_sum(int64_t sum, int64_t units) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum + units, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::optional<int32_t> ShapingFace::shaped_units(std::u32string_view text, bool right_to_left) const {
  int32_t sum = 0;
  if (!for_each_shaped_glyph(font(), text, right_to_left,
                             [&](const hb_glyph_info_t&, const hb_glyph_position_t&, int64_t units) {
                               sum = saturating_sum(sum, units);
                             })) {
    return std::nullopt;
  }
  return sum;
}

bool ShapingFace::shaped_glyphs(std::u32string_view text, bool right_to_left, std::vector<Glyph>& out) const {
  out.clear();
  const bool shaped = for_each_shaped_glyph(
      font(), text, right_to_left,
      [&](const hb_glyph_info_t& info, const hb_glyph_position_t& position, int64_t units) {
        out.push_back({info.codepoint, info.cluster, saturating_sum(0, units), position.x_offset, position.y_offset});
      });
  if (!shaped) out.clear();
  return shaped;
}

bool missing_char_takes_placeholder(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) &&
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0;
}

bool missing_space_drawn_as_space(char32_t c) {
  return c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::optional<int32_t> missing_space_advance(hb_font_t* font, char32_t c) {
  hb_codepoint_t glyph = 0;
  if (font == nullptr || !missing_space_drawn_as_space(c) || (hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0) ||
      !hb_font_get_nominal_glyph(font, U' ', &glyph) || glyph == 0) {
    return std::nullopt;
  }
  hb_buffer_t* buffer = thread_buffer();
  hb_buffer_reset(buffer);
  const auto code = static_cast<uint32_t>(c);
  hb_buffer_add_utf32(buffer, &code, 1, 0, 1);
  hb_buffer_set_language(buffer, pinned_language());
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  if (count != 1 || positions == nullptr) return std::nullopt;
  return positions[0].x_advance;
}

bool is_right_to_left_text(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) {
    if (!((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
          (c >= 0x1EE00 && c <= 0x1EEFF))) {
      return false;
    }
    // Letters only: the Arabic-Indic digits of these blocks run left to right, as European digits do.
    const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
  });
}

}  // namespace vellumdex::font

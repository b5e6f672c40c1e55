#include "pdf/pdf_text_run.h"

#include <hb.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "core/bidi_runs.h"
#include "core/font_shaping.h"
#include "core/saturate.h"
#include "core/script_runs.h"
#include "core/utf8.h"
#include "pdf/glyph_sharing.h"
#include "pdf/line_reading.h"
#include "pdf/pdf_text.h"
#include "pdf/to_unicode.h"

namespace vellumdex::pdf {
namespace {

void append_glyph(std::string& out, uint16_t glyph) {
  out += '<';
  append_hex4(out, glyph);
  out += '>';
}


hb_language_t pinned_language() {
  // "und" selects the fonts' default language systems; the process locale never enters.
  static const hb_language_t lang = hb_language_from_string("und", -1);
  return lang;
}

uint16_t read_units_per_em(hb_face_t* face) {
  hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned len = 0;
  const char* data = hb_blob_get_data(head, &len);
  uint16_t upem = 0;
  if (data != nullptr && len >= 20) {
    upem = static_cast<uint16_t>((static_cast<uint8_t>(data[18]) << 8) | static_cast<uint8_t>(data[19]));
  }
  hb_blob_destroy(head);
  return upem;
}

// A glyph that draws nothing but advances, as a space does: stretched, it can take any width.
bool glyph_draws_nothing(hb_font_t* font, hb_codepoint_t glyph) {
  hb_glyph_extents_t extents{};
  return glyph != 0 && glyph <= 0xFFFF && hb_font_get_glyph_h_advance(font, glyph) > 0 &&
         hb_font_get_glyph_extents(font, glyph, &extents) && extents.width == 0 && extents.height == 0;
}

// A glyph that draws nothing, with the character mapped to it: the space, else the first character the font maps
// to such a glyph (white space first); glyph 0 when there is none. Only fonts without a question mark need it.
std::pair<uint16_t, char32_t> find_blank_glyph(hb_face_t* face, hb_font_t* font) {
  hb_codepoint_t glyph = 0;
  if (hb_font_get_nominal_glyph(font, U' ', &glyph) && glyph_draws_nothing(font, glyph)) {
    return {static_cast<uint16_t>(glyph), U' '};
  }
  hb_set_t* chars = hb_set_create();
  hb_face_collect_unicodes(face, chars);
  std::pair<uint16_t, char32_t> found{0, 0};
  for (const bool white_space : {true, false}) {
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(chars, &c) && found.first == 0;) {
      if (!font::missing_char_takes_placeholder(c) || utf8::is_white_space(c) != white_space) continue;
      if (hb_font_get_nominal_glyph(font, c, &glyph) && glyph_draws_nothing(font, glyph)) {
        found = {static_cast<uint16_t>(glyph), c};
      }
    }
  }
  hb_set_destroy(chars);
  return found;
}

}  // namespace

int32_t round_glyph_units(float v) {
  // Called for every glyph written: round without the library call and the wide saturating path. Below 2^31 in
  // magnitude the truncated value fits, and v minus it is exact, so the halves go away from zero as with round.
  if (std::fabs(v) < 2147483648.0f) {
    const auto whole = static_cast<int32_t>(v);
    const float frac = v - static_cast<float>(whole);
    if (frac >= 0.5f) return whole + 1;
    if (frac <= -0.5f) return whole - 1;
    return whole;
  }
  return saturating_cast<int32_t>(v);  // out of range or NaN: already whole, or 0
}

namespace {

// The cluster bounds of the glyphs, ascending and without repeats.
void cluster_bounds(std::span<const ShapedGlyph> glyphs, std::vector<uint32_t>& bounds) {
  bounds.clear();
  for (const ShapedGlyph& c : glyphs) bounds.push_back(c.cluster);
  if (!std::is_sorted(bounds.begin(), bounds.end())) std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
}

// The byte range of the text a glyph stands for: its cluster, up to the next cluster or the end.
std::pair<size_t, size_t> glyph_text_range(const ShapedGlyph& g, size_t len, const std::vector<uint32_t>& bounds) {
  const size_t start = std::min<size_t>(g.cluster, len);
  auto next = std::upper_bound(bounds.begin(), bounds.end(), start);
  return {start, std::min<size_t>(next == bounds.end() ? len : *next, len)};
}

// The elements of a span's TJ array where its glyphs are written in another order than shaped
// (span_drawing_order): each glyph moved to its place, the pen brought to where the shaped run ends. False, with
// nothing written, where the shaped order is the one.
bool append_span_tj_array(std::string& out, std::span<const ShapedGlyph> run, uint16_t units_per_em,
                          std::span<const uint16_t> codes, bool draw_missing_glyph) {
  thread_local std::vector<GlyphPlace> places;
  thread_local std::vector<uint32_t> order;
  glyph_places(run, units_per_em, draw_missing_glyph, places);
  span_drawing_order(places, order);
  bool shaped_order = true;
  for (size_t k = 0, i = 0; k < order.size() && shaped_order; ++k, ++i) {
    while (!places[i].drawn) ++i;
    shaped_order = order[k] == i;
  }
  if (shaped_order) return false;
  const float scale = 1000.0f / static_cast<float>(units_per_em == 0 ? 1 : units_per_em);
  int64_t run_end = 0;
  for (const ShapedGlyph& g : run) {
    if ((g.glyph_id & 0xFFFF) != 0 || g.placeholder) run_end += round_glyph_units(static_cast<float>(g.x_advance) * scale);
  }
  char number[24];
  int64_t pen = 0;
  const size_t begin = out.size();
  auto move_to = [&](int64_t x) {
    if (x == pen) return;
    if (out.size() != begin) out += ' ';
    const int64_t v = std::clamp<int64_t>(pen - x, -kMaxPdfInteger, kMaxPdfInteger);
    out.append(number, std::to_chars(number, number + sizeof number, v).ptr);
    pen = x;
  };
  for (const uint32_t i : order) {
    move_to(places[i].x);
    if (out.size() != begin) out += ' ';
    append_glyph(out, codes.empty() ? static_cast<uint16_t>(run[i].glyph_id & 0xFFFF) : codes[i]);
    pen += places[i].width;
  }
  move_to(run_end);
  return true;
}

}  // namespace

std::optional<uint16_t> GlyphTexts::spare_code(uint16_t glyph, std::string_view text, std::string_view own_text) {
  std::pair<uint16_t, std::string> key{glyph, std::string(text)};
  if (auto it = spare_of_.find(key); it != spare_of_.end()) return it->second;
  if (next_spare_ > 0xFFFF) {
    if (!own_text.empty()) add(glyph, own_text);
    return std::nullopt;
  }
  const auto code = static_cast<uint16_t>(next_spare_++);
  spare_codes_.emplace(code, SpareCode{glyph, key.second});
  spare_of_.emplace(std::move(key), code);
  return code;
}

void add_glyph_text_spans(std::span<const GlyphTextSpan> spans, std::string_view text, GlyphTexts& glyph_texts,
                          const GlyphSharing* sharing) {
  // Replayed for every line drawn.
  for (const GlyphTextSpan& s : spans) {
    if (glyph_texts.settled(s.glyph)) continue;
    if (s.own_text) {
      if (sharing == nullptr) continue;
      const std::string_view own = sharing->own_text(s.glyph);
      if (own.empty()) continue;
      if (s.stand_in) {
        glyph_texts.add_stand_in(s.glyph, own);
      } else {
        glyph_texts.add(s.glyph, own);
      }
    } else if (s.start < s.end && s.end <= text.size()) {
      const std::string_view t = text.substr(s.start, s.end - s.start);
      if (s.stand_in) {
        glyph_texts.add_stand_in(s.glyph, t);
      } else {
        glyph_texts.add(s.glyph, t);
      }
    }
  }
}

bool append_tj_array(std::string& out, std::span<const ShapedGlyph> glyphs, uint16_t units_per_em,
                     std::span<const uint16_t> codes, bool draw_missing_glyph) {
  const float scale = 1000.0f / static_cast<float>(units_per_em == 0 ? 1 : units_per_em);
  const size_t begin = out.size();
  auto separate = [&] {
    if (out.size() != begin) out += ' ';
  };
  char number[24];
  auto append_number = [&](int64_t v) {
    separate();
    v = std::clamp<int64_t>(v, -kMaxPdfInteger, kMaxPdfInteger);  // a sum of two extreme advances can pass it
    out.append(number, std::to_chars(number, number + sizeof number, v).ptr);
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const ShapedGlyph& g = glyphs[i];
    const auto id = static_cast<uint16_t>(g.glyph_id & 0xFFFF);
    if (id == 0 && !(g.placeholder && draw_missing_glyph)) {
      // Glyph 0 is not drawn. As a placeholder it still takes the room measuring gave it.
      const int32_t advance = g.placeholder ? round_glyph_units(static_cast<float>(g.x_advance) * scale) : 0;
      if (advance != 0) append_number(-int64_t{advance});
      continue;
    }
    const int32_t offset = round_glyph_units(static_cast<float>(g.x_offset) * scale);
    if (offset != 0) append_number(-int64_t{offset});
    separate();
    append_glyph(out, codes.empty() ? id : codes[i]);
    const int32_t nominal = (g.nominal_advance >= 0 && g.nominal_advance <= 65535)
                                ? round_glyph_units(static_cast<float>(g.nominal_advance) * scale)
                                : 0;
    // The viewer moves by the glyph's own width from where the offset put it; the number takes the offset back
    // so the next glyph starts where the shaped advance says, not shifted by this glyph's offset.
    const int64_t adjustment =
        int64_t{nominal} - round_glyph_units(static_cast<float>(g.x_advance) * scale) + offset;
    if (adjustment != 0) append_number(adjustment);
  }
  return out.size() != begin;
}

int64_t blank_scaling(int64_t measured, int64_t own) {
  if (measured <= 0 || own <= 0 || measured == own) return 0;
  // In thousandths of a percent, rounded half up.
  const int64_t scaling = (measured * 100000 * 2 + own) / (own * 2);
  return std::clamp<int64_t>(scaling, 1, kMaxPdfIntegerMillis);
}

// The most glyphs one showing outside spans holds: with an offset and an adjustment each, three objects a glyph,
// well within the 65,536 operands readers (the engine's own) take for one operator.
constexpr size_t kMostGlyphsPerShowing = 4096;
constexpr size_t kMostElementsPerShowing = 3 * kMostGlyphsPerShowing;

// A showing written from `array_start` ('[' … "] TJ\n") of more elements than kMostElementsPerShowing is cut into
// several: a span's glyphs stay in one span however many, and the pen moves on from one showing to the next as it
// would within one array.
void cut_long_showing(std::string& out, size_t array_start) {
  const size_t body_begin = array_start + 1;
  const size_t body_end = out.size() - 5;
  size_t elements = 1;
  for (size_t k = body_begin; k < body_end; ++k) elements += out[k] == ' ';
  if (elements <= kMostElementsPerShowing) return;
  const std::string body = out.substr(body_begin, body_end - body_begin);
  out.resize(body_begin);
  size_t from = 0, count = 0;
  for (size_t k = 0; k < body.size(); ++k) {
    if (body[k] != ' ' || ++count < kMostElementsPerShowing) continue;
    out.append(body, from, k - from);
    out += "] TJ\n[";
    from = k + 1;
    count = 0;
  }
  out.append(body, from, std::string::npos);
  out += "] TJ\n";
}

bool append_tj_lines(std::string& out, std::span<const ShapedGlyph> glyphs, std::string_view text,
                     uint16_t units_per_em, std::span<const uint16_t> codes, bool spans, bool draw_missing_glyph) {
  bool any = false;
  std::vector<uint32_t> bounds;
  for (size_t i = 0; i < glyphs.size();) {
    size_t j = i + 1;
    const bool in_span = glyphs[i].spanned;
    // Blank placeholders of one width share a span of their own: their text state is set apart.
    const ShapedGlyph& first = glyphs[i];
    const auto same_blank = [&](const ShapedGlyph& g) {
      return g.blank == first.blank && (!g.blank || (g.x_advance == first.x_advance &&
                                                     g.nominal_advance == first.nominal_advance));
    };
    // A run outside spans is cut every kMostGlyphsPerShowing glyphs: a long cluster (a letter carrying thousands of
    // marks) stays within what readers take as the operands of one operator.
    while (j < glyphs.size() && glyphs[j].spanned == in_span && same_blank(glyphs[j]) &&
           (in_span || j - i < kMostGlyphsPerShowing) && (!in_span || !glyphs[j].span_start)) {
      ++j;
    }
    const std::span<const ShapedGlyph> run = glyphs.subspan(i, j - i);
    const std::span<const uint16_t> run_codes = codes.empty() ? codes : codes.subspan(i, j - i);
    const size_t line_start = out.size();
    const bool span = in_span && spans;
    if (span) {
      // The characters the run stands for: its glyphs' clusters, which lie together in the text.
      if (bounds.empty()) cluster_bounds(glyphs, bounds);
      size_t from = text.size(), to = 0;
      for (const ShapedGlyph& g : run) {
        const auto [start, end] = glyph_text_range(g, text.size(), bounds);
        from = std::min(from, start);
        to = std::max(to, end);
      }
      // Right to left the glyphs stand in visual order and readers turn the line round, spans with it: the span
      // gives its characters as drawn.
      std::string characters =
          from < to ? with_readable_characters(utf8::sanitize(text.substr(from, to - from))) : std::string();
      if (first.right_to_left) characters = utf8::reversed_characters(characters);
      out += "/Span <</ActualText ";
      out += pdf_text_string(characters);
      out += ">> BDC\n";
    }
    int64_t scaling = 0;
    if (first.blank) {
      // In thousandths of an em, as the font's widths give the glyph's own width to viewers.
      const float scale = 1000.0f / static_cast<float>(units_per_em == 0 ? 1 : units_per_em);
      scaling = blank_scaling(round_glyph_units(static_cast<float>(first.x_advance) * scale),
                              round_glyph_units(static_cast<float>(first.nominal_advance) * scale));
    }
    if (scaling != 0) {
      // Each blank glyph is stretched to the width measured for the character (its own width stays that of the
      // font's program): readers that place glyphs by their widths then see the characters side by side.
      append_milli(out, scaling);
      out += " Tz\n[";
      for (size_t k = 0; k < run.size(); ++k) {
        if (k != 0) out += ' ';
        append_glyph(out, run_codes.empty() ? static_cast<uint16_t>(run[k].glyph_id & 0xFFFF) : run_codes[k]);
      }
      out += "] TJ\n100 Tz\n";
      if (span) out += "EMC\n";
      any = true;
      i = j;
      continue;
    }
    const size_t array_start = out.size();
    out += '[';
    if ((span && append_span_tj_array(out, run, units_per_em, run_codes, draw_missing_glyph)) ||
        append_tj_array(out, run, units_per_em, run_codes, draw_missing_glyph)) {
      out += "] TJ\n";
      cut_long_showing(out, array_start);
      if (span) out += "EMC\n";
      any = true;
    } else {
      out.resize(span ? line_start : array_start);
    }
    i = j;
  }
  return any;
}

std::optional<std::string> assemble_tj_array(std::span<const ShapedGlyph> glyphs, uint16_t units_per_em) {
  std::string out;
  if (!append_tj_array(out, glyphs, units_per_em)) return std::nullopt;
  return out;
}

// --- shaping ---

struct PdfShapingFace::Impl {
  using PlanKey = std::tuple<hb_script_t, hb_direction_t, hb_language_t>;

  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::map<PlanKey, hb_shape_plan_t*> plans;

  ~Impl() {
    for (auto& [key, plan] : plans) hb_shape_plan_destroy(plan);
    if (buffer != nullptr) hb_buffer_destroy(buffer);
    if (font != nullptr) hb_font_destroy(font);
    if (face != nullptr) hb_face_destroy(face);
  }
};

std::unique_ptr<PdfShapingFace> PdfShapingFace::create(std::span<const uint8_t> font_data,
                                                       std::shared_ptr<const std::vector<uint16_t>> glyph_codes) {
  if (font_data.empty() || font_data.size() > std::numeric_limits<unsigned>::max()) return nullptr;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font_data.data()),
                                   static_cast<unsigned>(font_data.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                   nullptr);
  auto impl = std::make_unique<Impl>();
  impl->face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  // Face creation never fails outright; a face without glyphs is the shaping library's "could not parse".
  if (hb_face_get_glyph_count(impl->face) == 0) return nullptr;
  impl->font = hb_font_create(impl->face);
  // Shared faces read the font from other threads.
  hb_font_make_immutable(impl->font);
  impl->buffer = hb_buffer_create();
  const uint16_t upem = read_units_per_em(impl->face);
  hb_codepoint_t question = 0;
  const bool has_question = hb_font_get_nominal_glyph(impl->font, font::kPlaceholderChar, &question) && question != 0 &&
                            question <= 0xFFFF;
  // Without a question mark the font's missing-glyph glyph stands in.
  const int32_t advance = hb_font_get_glyph_h_advance(impl->font, has_question ? question : 0);
  auto out = std::unique_ptr<PdfShapingFace>(new PdfShapingFace(std::move(impl), upem));
  out->glyph_codes_ = std::move(glyph_codes);
  out->placeholder_glyph_ = has_question ? static_cast<uint16_t>(question) : 0;
  out->placeholder_advance_ = advance;
  if (!has_question) {
    const auto [blank, c] = find_blank_glyph(out->impl_->face, out->impl_->font);
    out->blank_glyph_ = blank;
    out->blank_advance_ = blank != 0 ? hb_font_get_glyph_h_advance(out->impl_->font, blank) : 0;
    if (blank != 0) utf8::append(out->blank_text_, c);
  }
  return out;
}

std::unique_ptr<PdfShapingFace> PdfShapingFace::share() const {
  auto impl = std::make_unique<Impl>();
  impl->face = hb_face_reference(impl_->face);
  impl->font = hb_font_reference(impl_->font);
  impl->buffer = hb_buffer_create();
  auto out = std::unique_ptr<PdfShapingFace>(new PdfShapingFace(std::move(impl), units_per_em_));
  out->glyph_codes_ = glyph_codes_;
  out->placeholder_glyph_ = placeholder_glyph_;
  out->placeholder_advance_ = placeholder_advance_;
  out->blank_glyph_ = blank_glyph_;
  out->blank_advance_ = blank_advance_;
  out->blank_text_ = blank_text_;
  return out;
}

PdfShapingFace::PdfShapingFace(std::unique_ptr<Impl> impl, uint16_t units_per_em)
    : impl_(std::move(impl)), units_per_em_(units_per_em) {}

PdfShapingFace::~PdfShapingFace() = default;

size_t PdfShapingFace::plan_count() const { return impl_->plans.size(); }

std::span<const ShapedGlyph> PdfShapingFace::shape_glyphs(std::string_view text, bool right_to_left) {
  glyphs_.clear();
  drew_placeholder_ = false;
  drew_spans_ = false;
  // The shaping library counts in int.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return glyphs_;
  hb_buffer_t* buffer = impl_->buffer;
  // Text that mixes scripts is shaped run by run, each with its own script (script_runs.h), all in the direction
  // shaping would guess for the whole text (its first letter's script's); one script is one run whose script
  // shaping guesses. Text set right to left is shaped so whatever it holds: shaping then draws each character
  // that has a mirror image as it. Clusters are byte offsets into the whole text either way.
  const bool mixed = script::shaping_runs(text, runs_);
  const size_t run_count = mixed ? runs_.size() : 1;
  hb_direction_t direction = right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_INVALID;
  if (mixed && !right_to_left) {
    direction = hb_script_get_horizontal_direction(hb_script_from_iso15924_tag(runs_.front().tag));
    if (direction == HB_DIRECTION_INVALID ||
        (direction == HB_DIRECTION_RTL && !bidi::holds_right_to_left_letter(text))) {
      direction = HB_DIRECTION_LTR;
    }
  }
  bool any = false;
  for (size_t r = 0; r < run_count; ++r) {
    // Right to left, the text's last run is drawn first.
    const script::ScriptRun* run = mixed ? &runs_[direction == HB_DIRECTION_RTL ? run_count - 1 - r : r] : nullptr;
    hb_buffer_reset(buffer);
    // The whole text goes in as context, so that shaping at a run's edge sees its neighbours.
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), run ? static_cast<unsigned>(run->start) : 0,
                       static_cast<int>(run ? run->end - run->start : text.size()));
    hb_buffer_set_language(buffer, pinned_language());
    // Every character keeps a cluster of its own unless glyphs really merge it with others (a ligature): a mark
    // then stands for itself rather than for its base and itself, which would give the text twice.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    if (run) hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(run->tag));
    if (run || right_to_left) hb_buffer_set_direction(buffer, direction);
    hb_buffer_guess_segment_properties(buffer);
    hb_segment_properties_t props;
    hb_buffer_get_segment_properties(buffer, &props);
    // The script alone sets Arabic-Indic digits right to left; numbers run left to right in either direction, so
    // a text with no right-to-left letter is shaped left to right unless it is set right to left.
    if (props.direction == HB_DIRECTION_RTL && !right_to_left && !bidi::holds_right_to_left_letter(text)) {
      props.direction = HB_DIRECTION_LTR;
      hb_buffer_set_direction(buffer, props.direction);
    }
    const Impl::PlanKey key{props.script, props.direction, props.language};
    auto it = impl_->plans.find(key);
    if (it == impl_->plans.end()) {
      hb_shape_plan_t* plan = hb_shape_plan_create(impl_->face, &props, nullptr, 0, nullptr);
      it = impl_->plans.emplace(key, plan).first;
    }
    if (!hb_shape_plan_execute(it->second, impl_->font, buffer, nullptr, 0)) continue;
    unsigned shaped = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &shaped);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    if (shaped == 0 || infos == nullptr || positions == nullptr) continue;
    if (direction == HB_DIRECTION_INVALID) direction = props.direction;
    any = true;
    const size_t first = glyphs_.size();
    glyphs_.resize(first + shaped);
    for (unsigned i = 0; i < shaped; ++i) {
      ShapedGlyph& g = glyphs_[first + i];
      g.glyph_id = infos[i].codepoint;
      g.cluster = infos[i].cluster;
      g.x_advance = positions[i].x_advance;
      g.x_offset = positions[i].x_offset;
      g.right_to_left = props.direction == HB_DIRECTION_RTL;
    }
  }
  if (!any) {
    glyphs_.clear();
    return glyphs_;
  }
  const auto count = static_cast<unsigned>(glyphs_.size());
  hb_font_get_glyph_h_advances(impl_->font, count, &glyphs_[0].glyph_id, sizeof(ShapedGlyph),
                               &glyphs_[0].nominal_advance, sizeof(ShapedGlyph));
  // A character the font lacks shapes to glyph 0, which draws nothing (or an empty box) and may not be drawn at
  // all in PDF/A and PDF/UA files: the question mark stands in, as measuring counts it (in a font without one,
  // glyph 0 itself, marked as the placeholder: the writer draws it where the profile allows).
  {
    for (ShapedGlyph& g : glyphs_) {
      if (g.glyph_id != 0 || g.cluster >= text.size()) continue;
      size_t at = g.cluster;
      if (!font::missing_char_takes_placeholder(utf8::decode_next(text, at))) continue;
      g.glyph_id = placeholder_glyph_;
      g.x_advance = g.nominal_advance = placeholder_advance_;
      g.x_offset = 0;
      g.placeholder = true;
      drew_placeholder_ = true;
    }
  }
  return glyphs_;
}

namespace {

// "[...] TJ\n" of the glyphs (as their codes, when given), placeholders in spans of their own; false when no
// array has an element.
bool write_tj_line(std::string& tj_line, std::span<const ShapedGlyph> glyphs, std::string_view text,
                   uint16_t units_per_em, std::span<const uint16_t> codes = {}, bool spans = true,
                   bool draw_missing_glyph = false) {
  tj_line.clear();
  tj_line.reserve(glyphs.size() * 10 + 8);
  return append_tj_lines(tj_line, glyphs, text, units_per_em, codes, spans, draw_missing_glyph);
}

}  // namespace

std::span<const uint16_t> PdfShapingFace::table_codes(std::span<const ShapedGlyph> glyphs, bool from_codes) {
  if (!glyph_codes_) return from_codes ? std::span<const uint16_t>(codes_) : std::span<const uint16_t>();
  const std::vector<uint16_t>& table = *glyph_codes_;
  codes_.resize(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const uint16_t glyph = from_codes ? codes_[i] : static_cast<uint16_t>(glyphs[i].glyph_id & 0xFFFF);
    codes_[i] = glyph < table.size() ? table[glyph] : 0;
  }
  return codes_;
}

void PdfShapingFace::blank_missing_glyphs() {
  if (blank_glyph_ == 0 || !drew_placeholder_) return;
  for (ShapedGlyph& g : glyphs_) {
    if (!g.placeholder || g.glyph_id != 0) continue;
    g.glyph_id = blank_glyph_;
    g.nominal_advance = blank_advance_;  // x_advance keeps the missing-glyph glyph's width, as measured
    g.blank = true;
  }
}

bool PdfShapingFace::read_and_write(std::string_view text, const GlyphSharing* sharing, GlyphTexts* texts,
                                    bool draw_missing_glyph, std::string* tj_line, bool spans, bool right_to_left) {
  if (shape_glyphs(text, right_to_left).empty()) return false;
  if (sharing != nullptr && !draw_missing_glyph) blank_missing_glyphs();
  LineReadingInputs in;
  in.sharing = sharing;
  in.texts = texts;
  in.units_per_em = units_per_em_;
  in.draw_missing_glyph = draw_missing_glyph;
  in.blank_text = blank_text_;
  read_line(glyphs_, text, in, reading_);
  drew_spans_ = reading_.spans;
  if (texts != nullptr) {
    add_glyph_text_spans(reading_.records, text, *texts, sharing);
    codes_ = reading_.codes;
  }
  if (tj_line == nullptr) return true;
  return write_tj_line(*tj_line, glyphs_, text, units_per_em_, table_codes(glyphs_, texts != nullptr), spans,
                       draw_missing_glyph);
}

bool PdfShapingFace::shape_line(std::string_view text, std::string& tj_line, std::vector<GlyphTextSpan>& spans) {
  if (!read_and_write(text, nullptr, nullptr, false, &tj_line, true, false)) return false;
  spans = reading_.records;
  return true;
}

bool PdfShapingFace::shape_line(std::string_view text, const GlyphSharing& sharing, std::string& tj_line,
                                std::vector<GlyphTextSpan>& spans, bool& plain, bool placeholder_spans,
                                bool draw_missing_glyph, bool right_to_left) {
  if (!read_and_write(text, &sharing, nullptr, draw_missing_glyph, &tj_line, placeholder_spans, right_to_left)) {
    return false;
  }
  spans = reading_.records;
  plain = !reading_.needs_codes;
  return true;
}

bool PdfShapingFace::shape_coded_line(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                                      std::string& tj_line, bool spans, bool draw_missing_glyph, bool right_to_left) {
  return read_and_write(text, &sharing, &glyph_texts, draw_missing_glyph, &tj_line, spans, right_to_left);
}

bool PdfShapingFace::shape_coded_glyphs(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                                        bool draw_missing_glyph, std::vector<ShapedGlyph>& glyphs,
                                        std::vector<uint16_t>& codes, bool& plain, bool right_to_left) {
  glyphs.clear();
  codes.clear();
  if (!read_and_write(text, &sharing, &glyph_texts, draw_missing_glyph, nullptr, true, right_to_left)) return false;
  // Whether every glyph is written as its id: a page translated aside leaves spare codes to the writer.
  plain = true;
  for (size_t i = 0; i < glyphs_.size() && plain; ++i) plain = codes_[i] == (glyphs_[i].glyph_id & 0xFFFF);
  const std::span<const uint16_t> written = table_codes(glyphs_, true);
  glyphs.assign(glyphs_.begin(), glyphs_.end());
  codes.assign(written.begin(), written.end());
  return true;
}

std::optional<ShapedText> PdfShapingFace::shape(std::string_view text) {
  ShapedText shaped;
  std::vector<GlyphTextSpan> spans;
  if (!shape_line(text, shaped.tj_line, spans)) return std::nullopt;
  auto texts = std::make_unique<GlyphTexts>();
  add_glyph_text_spans(spans, text, *texts);
  shaped.glyph_texts = texts->map();
  return shaped;
}

}  // namespace vellumdex::pdf

#include "pdf/line_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <unicode/uchar.h>

#include "core/grapheme_clusters.h"
#include "core/utf8.h"
#include "pdf/pdf_text_run.h"

namespace vellumdex::pdf {
namespace {

// Where readers break a word, in thousandths of an em (the font size): a glyph that starts within a fifth of an em
// of the start of the one before is taken for a copy of it (overprinted bold), a gap of a tenth of an em for a word
// space, and a step back of a fifth of an em starts a word of its own. Readers compare in floating point after
// their own transforms: a glyph at the very edge may fall either way, so the edges count as breaks.
constexpr int64_t kEdge = 2;
constexpr int64_t kOverlapDistance = 200 + kEdge;
constexpr int64_t kWordGap = 100 - kEdge;
constexpr int64_t kStepBack = 200 - kEdge;
// Readers put a space between two words only where the gap between them is wide enough beside the others on the
// line: a space's glyph leaves the gap of a space (a fifth to a third of an em), and less than this reads as none.
constexpr int64_t kSpaceGap = 150;

// A run of glyphs that stands for a range of the text by itself; glyphs [g0, g1), bytes [t0, t1).
struct Unit {
  uint32_t g0 = 0, g1 = 0;
  uint32_t t0 = 0, t1 = 0;
  bool wrong = false;  // its glyphs do not read as its characters: written in a span
  bool space = false;  // its characters are white space: readers end the word there
};


size_t character_count(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool all_white_space(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size();) {
    if (!utf8::is_white_space(utf8::decode_next(text, i))) return false;
  }
  return true;
}

bool drawn_glyph(const ShapedGlyph& g, bool draw_missing_glyph) {
  return (g.glyph_id & 0xFFFF) != 0 || (g.placeholder && (draw_missing_glyph || g.blank));
}

// The units of the line, in drawing order. Left to right, a unit ends where every glyph after it stands for later
// characters than every glyph in it; right to left (glyphs in visual order), for earlier ones.
void line_units(std::span<const ShapedGlyph> glyphs, size_t text_size, bool right_to_left, std::vector<Unit>& units,
                std::vector<uint32_t>& after) {
  units.clear();
  const size_t n = glyphs.size();
  if (n == 0) return;
  after.assign(n + 1, right_to_left ? 0u : std::numeric_limits<uint32_t>::max());
  for (size_t i = n; i-- > 0;) {
    after[i] = right_to_left ? std::max(after[i + 1], glyphs[i].cluster) : std::min(after[i + 1], glyphs[i].cluster);
  }
  const auto text_end = static_cast<uint32_t>(std::min<size_t>(text_size, std::numeric_limits<uint32_t>::max()));
  size_t start = 0;
  uint32_t lo = glyphs[0].cluster, hi = glyphs[0].cluster;
  for (size_t i = 0; i < n; ++i) {
    lo = std::min(lo, glyphs[i].cluster);
    hi = std::max(hi, glyphs[i].cluster);
    const bool last = i + 1 == n;
    if (!last && (right_to_left ? lo <= after[i + 1] : hi >= after[i + 1])) continue;
    Unit u;
    u.g0 = static_cast<uint32_t>(start);
    u.g1 = static_cast<uint32_t>(i + 1);
    u.t0 = std::min(lo, text_end);
    units.push_back(u);
    start = i + 1;
    if (!last) lo = hi = glyphs[i + 1].cluster;
  }
  // A unit's text reaches to the next unit's in the text's order (characters without glyphs of their own go with
  // the unit before them), the last one's to the text's end.
  for (size_t k = 0; k < units.size(); ++k) {
    const bool has_next = right_to_left ? k > 0 : k + 1 < units.size();
    units[k].t1 = has_next ? units[right_to_left ? k - 1 : k + 1].t0 : text_end;
    if (units[k].t1 < units[k].t0) units[k].t1 = units[k].t0;
  }
}

// Whether the character at `at` is a combining mark.
bool mark_at(std::string_view text, size_t at) {
  if (at >= text.size()) return false;
  const auto c = static_cast<UChar32>(utf8::decode_next(text, at));
  return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// Whether the unit's text holds characters that none of its glyphs stands for first (they went into a glyph).
bool holds_characters_without_glyphs(std::span<const ShapedGlyph> glyphs, std::string_view text, const Unit& u,
                                     std::vector<uint32_t>& clusters) {
  clusters.clear();
  for (uint32_t g = u.g0; g < u.g1; ++g) clusters.push_back(glyphs[g].cluster);
  std::sort(clusters.begin(), clusters.end());
  for (size_t i = u.t0; i < u.t1;) {
    if (!std::binary_search(clusters.begin(), clusters.end(), static_cast<uint32_t>(i))) return true;
    utf8::decode_next(text, i);
  }
  return false;
}

// A ligature takes the cluster of its first letter, and a mark between its letters keeps its own: the letters after
// the mark then seem to go with the mark. A mark's unit holding characters without glyphs joins the unit of the
// letter before it, and so the ligature, the mark and the letters read as one unit.
void join_marks_with_their_letters(std::span<const ShapedGlyph> glyphs, std::string_view text, bool right_to_left,
                                   std::vector<Unit>& units, std::vector<uint32_t>& scratch) {
  for (size_t k = units.size(); k-- > 0;) {
    // The unit before this one in the text's order is the one drawn before it left to right, after it right to
    // left.
    const size_t before = right_to_left ? k + 1 : k - 1;
    if ((right_to_left ? k + 1 >= units.size() : k == 0) || !mark_at(text, units[k].t0) ||
        !holds_characters_without_glyphs(glyphs, text, units[k], scratch)) {
      continue;
    }
    Unit& into = units[before];
    into.g0 = std::min(into.g0, units[k].g0);
    into.g1 = std::max(into.g1, units[k].g1);
    into.t0 = std::min(into.t0, units[k].t0);
    into.t1 = std::max(into.t1, units[k].t1);
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

// The line's reading state: texts recorded in this line and, with the document's, those recorded before.
class LineTexts {
 public:
  LineTexts(std::string_view text, const LineReadingInputs& in, LineReading& out) : text_(text), in_(in), out_(out) {
    thread_local std::vector<int32_t> slots(65536, kNone);
    slots_ = &slots;
  }
  ~LineTexts() {
    for (const GlyphTextSpan& r : out_.records) (*slots_)[r.glyph] = kNone;
  }
  LineTexts(const LineTexts&) = delete;
  LineTexts& operator=(const LineTexts&) = delete;

  // The text the glyph's code is read as, when it has one of its own use.
  std::optional<std::string_view> known(uint16_t glyph) const {
    const int32_t slot = (*slots_)[glyph];
    if (slot >= 0) return record_text(out_.records[static_cast<size_t>(slot)]);
    if (in_.texts != nullptr) return in_.texts->settled_text(glyph);
    return std::nullopt;
  }
  // Whether the glyph has any text yet, a stand-in's included.
  bool has_any(uint16_t glyph) const {
    return (*slots_)[glyph] != kNone || (in_.texts != nullptr && in_.texts->contains(glyph));
  }
  std::string_view own(uint16_t glyph) const {
    return in_.sharing != nullptr ? in_.sharing->own_text(glyph) : std::string_view();
  }

  void fix(uint16_t glyph, uint32_t start, uint32_t end) {
    if (known(glyph)) return;
    add({glyph, false, false, start, end});
  }
  void fix_own(uint16_t glyph) {
    if (known(glyph) || own(glyph).empty()) return;
    add({glyph, true, false, 0, 0});
  }
  // A glyph drawn in a span keeps any text it has; one without gets its own character, else the unit's text.
  void stand_in(uint16_t glyph, uint32_t start, uint32_t end) {
    if (has_any(glyph) || start >= end) return;
    add(own(glyph).empty() ? GlyphTextSpan{glyph, false, true, start, end} : GlyphTextSpan{glyph, true, true, 0, 0});
  }

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kStandIn = -2;

  std::string_view record_text(const GlyphTextSpan& r) const {
    return r.own_text ? own(r.glyph) : text_.substr(r.start, r.end - r.start);
  }
  void add(const GlyphTextSpan& r) {
    const int32_t slot = (*slots_)[r.glyph];
    if (slot >= 0 || (r.stand_in && slot == kStandIn)) return;
    (*slots_)[r.glyph] = r.stand_in ? kStandIn : static_cast<int32_t>(out_.records.size());
    out_.records.push_back(r);
  }

  std::string_view text_;
  const LineReadingInputs& in_;
  LineReading& out_;
  std::vector<int32_t>* slots_ = nullptr;
};

// What a run of glyphs gives the reach of a span it is written in: its first and last drawn glyphs, the glyph that
// ends furthest right (the last of those) and the two that start furthest left (the first of those). Runs side by
// side combine without going over their glyphs again, so that joining spans over a long line stays linear.
struct Reach {
  bool any = false;
  uint32_t first = 0, last = 0, right = 0, left = 0, second_left = 0;
  bool has_second_left = false;
};

Reach reach_of_glyph(uint32_t g) { return Reach{true, g, g, g, g, 0, false}; }

Reach combine(const Reach& a, const Reach& b, std::span<const GlyphPlace> places) {
  if (!a.any) return b;
  if (!b.any) return a;
  const auto end_of = [&](uint32_t g) { return places[g].x + places[g].width; };
  Reach out;
  out.any = true;
  out.first = a.first;
  out.last = b.last;
  out.right = end_of(b.right) >= end_of(a.right) ? b.right : a.right;
  uint32_t candidates[4];
  size_t n = 0;
  candidates[n++] = a.left;
  if (a.has_second_left) candidates[n++] = a.second_left;
  candidates[n++] = b.left;
  if (b.has_second_left) candidates[n++] = b.second_left;
  std::sort(candidates, candidates + n, [&](uint32_t x, uint32_t y) {
    return places[x].x != places[y].x ? places[x].x < places[y].x : x < y;
  });
  out.left = candidates[0];
  out.second_left = candidates[1];
  out.has_second_left = true;
  return out;
}

Reach reach_of(std::span<const GlyphPlace> places, uint32_t g0, uint32_t g1) {
  Reach out;
  for (uint32_t g = g0; g < g1; ++g) {
    if (places[g].drawn) out = combine(out, reach_of_glyph(g), places);
  }
  return out;
}

// Where a span's first drawn glyph starts and its last one ends, drawn as span_drawing_order sets them: as shaped,
// unless the last glyph shaped ends before the first one starts (a mark drawn far back), which would read as
// text running backwards; then the glyph that ends furthest right goes last, the one of the others that starts
// furthest left first.
void resolve(const Reach& r, std::span<const GlyphPlace> places, uint32_t& first, uint32_t& last) {
  first = r.first;
  last = r.last;
  if (first == last || places[last].x + places[last].width > places[first].x) return;
  last = r.right;
  first = r.left != r.right ? r.left : r.second_left;
}

// One thing a reader places while it builds words: a bare glyph, or a span, whose characters it spreads evenly
// over the room from its first glyph's start to its last glyph's end. first/last are unit indices.
struct ReadEvent {
  uint32_t first = 0, last = 0;
  Reach reach;              // of its glyphs
  uint32_t t0 = 0, t1 = 0;  // the text it stands for
  int64_t start = 0;       // where its first character starts
  int64_t last_start = 0;  // where its last character starts
  int64_t end = 0;         // where its last character ends
  bool span = false;
  bool space = false;
  bool after_space = false;  // a space stands between it and the event before
};

// Whether a reader breaks the word between the two.
bool breaks_word(const ReadEvent& before, const ReadEvent& after) {
  const int64_t gap = after.start - before.end;
  return std::llabs(after.start - before.last_start) < kOverlapDistance || gap < -kStepBack || gap > kWordGap ||
         (after.span && after.end < after.start);
}

class LineGeometry {
 public:
  LineGeometry(std::string_view text, std::vector<Unit>& units, const std::vector<GlyphPlace>& places,
               const LineTexts& texts, std::span<const ShapedGlyph> glyphs)
      : text_(text), units_(units), places_(places), texts_(texts), glyphs_(glyphs) {
    // Characters before each byte of the text, for the character counts of spans.
    characters_before_.assign(text.size() + 1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
      characters_before_[i + 1] = characters_before_[i] + ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80);
    }
  }

  // Walks the units in drawing order, joining the units on both sides of every break inside a word into one span.
  void join_broken_words() {
    stack_.clear();
    for (uint32_t k = 0; k < units_.size();) {
      uint32_t last = k;
      if (units_[k].wrong) {
        while (last + 1 < units_.size() && units_[last + 1].wrong) ++last;  // one span, as it is written
      }
      push_units(k, last);  // a unit drawing nothing leaves readers nothing to place
      k = last + 1;
    }
  }

 private:
  int64_t glyph_reading_characters(uint32_t g) const {
    const auto id = static_cast<uint16_t>(glyphs_[g].glyph_id & 0xFFFF);
    const std::optional<std::string_view> t = texts_.known(id);
    const size_t n = t ? character_count(*t) : 1;
    return static_cast<int64_t>(std::max<size_t>(n, 1));
  }

  // Sets the span event's places from its reach and text: its characters spread from its first glyph's start to
  // its last one's end, as span_drawing_order draws them.
  void place_span(ReadEvent& e) const {
    uint32_t first = 0, last = 0;
    resolve(e.reach, places_, first, last);
    e.start = places_[first].x;
    e.end = places_[last].x + places_[last].width;
    const int64_t n = std::max<int64_t>(characters_before_[e.t1] - characters_before_[e.t0], 1);
    e.last_start = e.start + (e.end - e.start) * (n - 1) / n;
    e.span = true;
  }

  // The event of the wrong units [first, last] as one span; false when they draw nothing.
  bool span_event(uint32_t first, uint32_t last, ReadEvent& e) const {
    e = ReadEvent{};
    e.first = first;
    e.last = last;
    e.reach = reach_of(places_, units_[first].g0, units_[last].g1);
    if (!e.reach.any) return false;
    e.t0 = units_[first].t0;
    e.t1 = units_[first].t1;
    e.space = true;
    for (uint32_t k = first; k <= last; ++k) {
      e.t0 = std::min(e.t0, units_[k].t0);
      e.t1 = std::max(e.t1, units_[k].t1);
      e.space = e.space && units_[k].space;
    }
    place_span(e);
    return true;
  }

  // The events of one unit read bare, glyph by glyph; a break between its own glyphs makes it a span.
  bool bare_events(uint32_t k, std::vector<ReadEvent>& out) const {
    out.clear();
    for (uint32_t g = units_[k].g0; g < units_[k].g1; ++g) {
      if (!places_[g].drawn) continue;
      ReadEvent e;
      e.first = e.last = k;
      e.start = places_[g].x;
      e.end = places_[g].x + places_[g].width;
      const int64_t n = glyph_reading_characters(g);
      e.last_start = e.start + (e.end - e.start) * (n - 1) / n;
      e.space = units_[k].space;
      if (!out.empty() && !e.space && breaks_word(out.back(), e)) return false;
      out.push_back(e);
    }
    return true;
  }

  void push_units(uint32_t first, uint32_t last) {
    if (!units_[first].wrong) {
      if (bare_events(first, scratch_)) {
        if (scratch_.empty()) return;
        // The unit's first glyph against what stands before it; its later glyphs follow without a break.
        ReadEvent head = scratch_.front();
        head.end = scratch_.back().end;
        head.last_start = scratch_.back().last_start;
        head.reach = reach_of(places_, units_[first].g0, units_[first].g1);
        head.t0 = units_[first].t0;
        head.t1 = units_[first].t1;
        push(head);
        return;
      }
      units_[first].wrong = true;
    }
    ReadEvent e;
    if (span_event(first, last, e)) push(e);
  }

  // Readers skip a space's glyph: the gap it leaves is what ends the word. Where a space leaves no gap that ends it
  // (a mark reaching back over it, a narrow space), the words on both sides and the space go in one span.
  void push(ReadEvent e) {
    if (e.space) {
      after_space_ = true;
      return;
    }
    e.after_space = after_space_;
    after_space_ = false;
    while (!stack_.empty() && (e.after_space ? e.start - stack_.back().end < kSpaceGap
                                             : breaks_word(stack_.back(), e))) {
      const ReadEvent before = stack_.back();
      stack_.pop_back();
      // Everything from the first unit before to the last one now goes in one span; each unit is marked once.
      const uint32_t from = before.span ? before.last + 1 : before.first;
      const uint32_t to = e.span ? e.first : e.last + 1;
      for (uint32_t k = from; k < to; ++k) units_[k].wrong = true;
      ReadEvent joined;
      joined.first = before.first;
      joined.last = e.last;
      joined.reach = combine(before.reach, e.reach, places_);
      joined.t0 = std::min(before.t0, e.t0);
      joined.t1 = std::max(before.t1, e.t1);
      joined.after_space = before.after_space;
      place_span(joined);
      e = joined;
    }
    stack_.push_back(e);
  }

  std::string_view text_;
  std::vector<Unit>& units_;
  const std::vector<GlyphPlace>& places_;
  const LineTexts& texts_;
  std::span<const ShapedGlyph> glyphs_;
  std::vector<uint32_t> characters_before_;
  std::vector<ReadEvent> stack_;
  std::vector<ReadEvent> scratch_;
  bool after_space_ = false;
};

bool reads_as_one_cluster(std::string_view s) {
  return !s.empty() && vellumdex::text::grapheme_cluster_end(s, 0) == s.size();
}

// Right to left, readers differ on a span of one glyph that stands for several characters (a lam-alef): some take
// its text as that glyph's, in the order written, others spread its characters over the glyph in the order drawn
// and turn them round with the line. Over two glyphs or more every reader spreads them: such a span takes in the
// unit drawn after it (before it at the line's end). So does a span whose characters, turned round as written, make
// one grapheme cluster (a letter drawn left of another letter's marks): a reader that keeps one cluster whole, as
// it must for a browser's spans, would keep those marks on the wrong letter.
void widen_one_glyph_spans(std::span<const ShapedGlyph> glyphs, std::string_view text, bool draw_missing_glyph,
                           std::vector<Unit>& units) {
  const auto drawn_in = [&](const Unit& u) {
    uint32_t n = 0;
    for (uint32_t g = u.g0; g < u.g1; ++g) n += drawn_glyph(glyphs[g], draw_missing_glyph);
    return n;
  };
  for (size_t k = 0; k < units.size();) {
    if (!units[k].wrong) {
      ++k;
      continue;
    }
    size_t end = k;
    uint32_t drawn = 0;
    uint32_t t0 = units[k].t0, t1 = units[k].t1;
    for (; end < units.size() && units[end].wrong; ++end) {
      drawn += drawn_in(units[end]);
      t0 = std::min(t0, units[end].t0);
      t1 = std::max(t1, units[end].t1);
    }
    const std::string_view run = text.substr(t0, t1 - t0);
    if (character_count(run) > 1 && (drawn == 1 || reads_as_one_cluster(utf8::reversed_characters(run)))) {
      size_t with = end;
      while (with < units.size() && drawn_in(units[with]) == 0) ++with;
      if (with == units.size()) {
        with = k;
        while (with-- > 0 && drawn_in(units[with]) == 0) {
        }
      }
      if (with < units.size()) {
        for (size_t j = std::min(with, k); j <= std::max(with, end - 1); ++j) units[j].wrong = true;
        k = std::min(with, k);
        continue;
      }
    }
    k = end;
  }
}

}  // namespace

// Where each glyph stands as append_tj_array writes it (blank placeholders at their measured width).
void glyph_places(std::span<const ShapedGlyph> glyphs, uint16_t units_per_em, bool draw_missing_glyph,
                  std::vector<GlyphPlace>& places) {
  places.resize(glyphs.size());
  const float scale = 1000.0f / static_cast<float>(units_per_em == 0 ? 1 : units_per_em);
  int64_t pen = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const ShapedGlyph& g = glyphs[i];
    const int64_t advance = round_glyph_units(static_cast<float>(g.x_advance) * scale);
    GlyphPlace& p = places[i];
    p.drawn = drawn_glyph(g, draw_missing_glyph);
    if (!p.drawn) {
      p.x = pen;
      p.width = 0;
      if (g.placeholder) pen += advance;
      continue;
    }
    if (g.blank) {
      p.x = pen;
      p.width = advance;
    } else {
      p.x = pen + round_glyph_units(static_cast<float>(g.x_offset) * scale);
      p.width = (g.nominal_advance >= 0 && g.nominal_advance <= 65535)
                    ? round_glyph_units(static_cast<float>(g.nominal_advance) * scale)
                    : 0;
    }
    pen += advance;
  }
}

void span_drawing_order(std::span<const GlyphPlace> places, std::vector<uint32_t>& order) {
  order.clear();
  const Reach reach = reach_of(places, 0, static_cast<uint32_t>(places.size()));
  if (!reach.any) return;
  uint32_t first = 0, last = 0;
  resolve(reach, places, first, last);
  if (first != last) order.push_back(first);
  for (uint32_t i = 0; i < places.size(); ++i) {
    if (places[i].drawn && i != first && i != last) order.push_back(i);
  }
  order.push_back(last);
}

void read_line(std::span<ShapedGlyph> glyphs, std::string_view text, const LineReadingInputs& in, LineReading& out) {
  out.records.clear();
  out.codes.clear();
  out.needs_codes = false;
  out.spans = false;
  for (ShapedGlyph& g : glyphs) g.spanned = g.span_start = false;
  if (glyphs.empty()) return;
  const bool right_to_left = glyphs.front().right_to_left;
  thread_local std::vector<Unit> units;
  thread_local std::vector<uint32_t> scratch;
  thread_local std::vector<GlyphPlace> places;
  line_units(glyphs, text.size(), right_to_left, units, scratch);
  join_marks_with_their_letters(glyphs, text, right_to_left, units, scratch);
  if (in.texts != nullptr) {
    out.codes.resize(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) out.codes[i] = static_cast<uint16_t>(glyphs[i].glyph_id & 0xFFFF);
  }
  const bool spare_codes = in.sharing != nullptr && !in.sharing->spans_other_texts();
  LineTexts texts(text, in, out);
  std::string reading;
  for (Unit& u : units) {
    const std::string_view s = text.substr(u.t0, u.t1 - u.t0);
    u.space = all_white_space(s);
    uint32_t drawn = 0, only = 0;
    bool placeholder = false;
    for (uint32_t g = u.g0; g < u.g1; ++g) {
      placeholder = placeholder || glyphs[g].placeholder;
      if (drawn_glyph(glyphs[g], in.draw_missing_glyph)) {
        ++drawn;
        only = g;
      }
    }
    if (s.empty()) continue;
    if (placeholder && drawn != 1) {
      u.wrong = true;
      continue;
    }
    if (drawn == 0) continue;
    if (drawn == 1) {
      const ShapedGlyph& g = glyphs[only];
      const auto id = static_cast<uint16_t>(g.glyph_id & 0xFFFF);
      if (g.placeholder) {
        // Its text is the question mark's, or with codes to spare a blank one stands for its characters too.
        u.wrong = true;
        if (g.blank && spare_codes) {
          if (in.texts == nullptr) {
            out.needs_codes = true;
          } else if (const std::optional<uint16_t> code = in.texts->spare_code(id, s, in.blank_text)) {
            out.codes[only] = *code;
          }
        }
        continue;
      }
      if (in.sharing != nullptr && in.sharing->needs_own_code(id, s)) {
        // The glyph's code stands for another character: a spare code standing for this text, where the font
        // has one left; else the glyph keeps its own text and the use is read from a span.
        if (spare_codes && in.texts == nullptr) {
          out.needs_codes = true;
          continue;
        }
        if (spare_codes) {
          if (const std::optional<uint16_t> code = in.texts->spare_code(id, s, texts.own(id))) {
            out.codes[only] = *code;
            continue;
          }
        }
        texts.fix_own(id);
        u.wrong = true;
        continue;
      }
      // Right to left, readers turn a glyph's characters round with the rest of the line.
      const bool turned = right_to_left && character_count(s) > 1;
      if (const std::optional<std::string_view> known = texts.known(id)) {
        u.wrong = *known != s || turned;
      } else if (turned) {
        u.wrong = true;
      } else {
        texts.fix(id, u.t0, u.t1);
      }
      if (u.wrong) texts.stand_in(id, u.t0, u.t1);
      continue;
    }
    // Several glyphs: each reads as its own character, and together, in reading order, they must be the unit's.
    reading.clear();
    bool ok = true;
    for (uint32_t g = u.g0; g < u.g1 && ok; ++g) {
      if (!drawn_glyph(glyphs[g], in.draw_missing_glyph)) continue;
      const auto id = static_cast<uint16_t>(glyphs[g].glyph_id & 0xFFFF);
      const std::string_view own = texts.own(id);
      const std::optional<std::string_view> known = texts.known(id);
      ok = !glyphs[g].placeholder && !own.empty() && (!known || *known == own);
      reading += own;
    }
    if (ok) ok = (right_to_left ? utf8::reversed_characters(reading) : reading) == s;
    for (uint32_t g = u.g0; g < u.g1; ++g) {
      if (!drawn_glyph(glyphs[g], in.draw_missing_glyph) || glyphs[g].placeholder) continue;
      const auto id = static_cast<uint16_t>(glyphs[g].glyph_id & 0xFFFF);
      if (ok) {
        texts.fix_own(id);
      } else {
        texts.stand_in(id, u.t0, u.t1);
      }
    }
    u.wrong = !ok;
  }

  glyph_places(glyphs, in.units_per_em, in.draw_missing_glyph, places);
  LineGeometry(text, units, places, texts, glyphs).join_broken_words();
  if (right_to_left) widen_one_glyph_spans(glyphs, text, in.draw_missing_glyph, units);

  // Spans: each run of wrong units, cut where blank placeholders begin or end (their text state is set apart).
  bool open = false;
  bool open_blank = false;
  for (const Unit& u : units) {
    if (!u.wrong) {
      open = false;
      continue;
    }
    for (uint32_t g = u.g0; g < u.g1; ++g) {
      ShapedGlyph& glyph = glyphs[g];
      glyph.spanned = true;
      glyph.span_start = !open || glyph.blank != open_blank;
      open = true;
      open_blank = glyph.blank;
      out.spans = true;
    }
  }
}

bool records_agree(std::span<const GlyphTextSpan> records, std::string_view text, const GlyphTexts& texts,
                   const GlyphSharing* sharing) {
  for (const GlyphTextSpan& r : records) {
    if (r.stand_in) continue;
    const std::optional<std::string_view> known = texts.settled_text(r.glyph);
    if (!known) continue;
    const std::string_view mine = r.own_text ? (sharing != nullptr ? sharing->own_text(r.glyph) : std::string_view())
                                             : (r.end <= text.size() ? text.substr(r.start, r.end - r.start)
                                                                     : std::string_view());
    if (*known != mine) return false;
  }
  return true;
}

}  // namespace vellumdex::pdf

#pragma once
// Text drawn in composite fonts: shaping a run with the text shaping engine and turning the shaped glyphs into
// one TJ operator line of glyph ids and positioning numbers, with the text each glyph stands for. The shaping
// library stays behind PdfShapingFace; the TJ assembly works on plain glyph records.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/script_runs.h"
#include "core/types.h"
#include "pdf/glyph_sharing.h"

namespace vellumdex::pdf {

// One glyph of a shaped run, in output order. Positions are in font units; cluster is a byte offset into the
// run's text.
struct ShapedGlyph {
  uint32_t glyph_id = 0;
  uint32_t cluster = 0;
  int32_t x_advance = 0;
  int32_t x_offset = 0;
  // The glyph's own horizontal advance in the font (the width a viewer moves by), in font units.
  int32_t nominal_advance = 0;
  // Drawn in place of characters the font has no glyph for (the font's question mark): its text is not the
  // glyph's own, so the line gives it as the replacement text of a marked span instead.
  bool placeholder = false;
  // Drawn for a text its code does not stand for, in a font without codes to spare (glyph_sharing.h): the line
  // gives that text as the replacement text of a marked span too.
  bool other_text = false;
  // A placeholder drawn as a glyph that shows nothing, where the font's missing-glyph glyph may not be drawn:
  // with codes to spare, each character it stands for gets a code of its own whose text is that character, so
  // readers that take no replacement texts read it too.
  bool blank = false;
  // Set by shaping in another order than its characters' (a vowel sign drawn before the consonant it follows, a
  // reph after the consonant it precedes): readers that take glyphs in the order drawn would read the characters
  // out of order, so the line gives the run's characters as the replacement text of a marked span.
  bool reordered = false;
  // One of several glyphs drawn for one cluster (a vowel sign shaping splits in two, as Thai sara am or Bengali
  // o-kar, whose parts are the glyphs of other signs): no glyph stands for the cluster's text by itself, so the
  // line gives the cluster's characters as the replacement text of a marked span, and each glyph keeps the text
  // of its own character.
  bool split = false;
};

// Marks the glyphs of left-to-right text that shaping set out of their characters' order (ShapedGlyph::reordered):
// each smallest run of glyphs that covers a range of the text by itself and is not in the text's order. Returns
// whether any was.
bool mark_reordered_glyphs(std::span<ShapedGlyph> glyphs);

// Marks the glyphs of every cluster that shaping drew with more than one glyph (ShapedGlyph::split); glyph 0 that
// is not drawn (no placeholder) does not count. Returns whether any was.
bool mark_split_clusters(std::span<ShapedGlyph> glyphs);

// Glyph id -> the text it stands for, in glyph order. The first text recorded for a glyph stays; a bitmap
// answers the "known yet?" test that every shaped glyph of running text makes. A text recorded as a stand-in
// (add_stand_in: a glyph met only as a part of a split cluster, whose own character is unknown) gives way to the
// first text of a use of the glyph by itself.
// A glyph drawn for a text its own code cannot stand for (glyph_sharing.h) is written with a spare code: codes
// from the font's glyph count on, given in order of first use, each standing for one (glyph, text).
class GlyphTexts {
 public:
  // Whether the glyph has a text, a stand-in's included.
  bool contains(uint16_t id) const { return bit(seen_, id); }
  // Whether the glyph has a text of its own use: no later text replaces it.
  bool settled(uint16_t id) const { return bit(seen_, id) && !bit(stand_in_, id); }
  bool is_stand_in(uint16_t id) const { return bit(stand_in_, id); }
  // Records the text unless the glyph has one of its own use; a stand-in's text is replaced.
  void add(uint16_t id, std::string_view text) {
    if (settled(id)) return;
    if (bit(stand_in_, id)) {
      stand_in_[id >> 6] &= ~(uint64_t{1} << (id & 63));
      map_[id] = std::string(text);
      return;
    }
    seen_[id >> 6] |= uint64_t{1} << (id & 63);
    map_.emplace(id, text);
  }
  // Records the text as a stand-in unless the glyph has any.
  void add_stand_in(uint16_t id, std::string_view text) {
    if (contains(id)) return;
    seen_[id >> 6] |= uint64_t{1} << (id & 63);
    stand_in_[id >> 6] |= uint64_t{1} << (id & 63);
    map_.emplace(id, text);
  }
  // The texts of another record added as they were recorded there (the glyph texts of a page translated aside).
  void add_all(const GlyphTexts& other) {
    for (const auto& [id, text] : other.map_) {
      if (other.is_stand_in(id)) {
        add_stand_in(id, text);
      } else {
        add(id, text);
      }
    }
  }
  const std::map<uint16_t, std::string>& map() const { return map_; }
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  // Spare codes start at `first` (the font's glyph count); none are given before this is called.
  void allow_spare_codes(uint32_t first) { next_spare_ = first; }
  // The code for the glyph drawn for the text: the spare code given to that use before, or the next one; the
  // glyph id itself when no code is left (as in fonts without spare codes), and that use then extracts as the
  // glyph's own text, which a glyph without text is given here when it is known, so that no code drawn is left
  // without text.
  uint16_t spare_code(uint16_t glyph, std::string_view text, std::string_view own_text = {});
  struct SpareCode {
    uint16_t glyph = 0;
    std::string text;
  };
  // Spare code -> the glyph it draws and the text it stands for.
  const std::map<uint16_t, SpareCode>& spare_codes() const { return spare_codes_; }

 private:
  static bool bit(const std::array<uint64_t, 65536 / 64>& bits, uint16_t id) {
    return (bits[id >> 6] >> (id & 63)) & 1u;
  }

  std::map<uint16_t, std::string> map_;
  std::array<uint64_t, 65536 / 64> seen_{};
  std::array<uint64_t, 65536 / 64> stand_in_{};
  std::map<std::pair<uint16_t, std::string>, uint16_t> spare_of_;
  std::map<uint16_t, SpareCode> spare_codes_;
  uint32_t next_spare_ = 65536;
};

// The text of one glyph of a shaped run, as a byte range of the run's text, or the glyph's own text where the run
// draws it only for other texts (in spans, see ShapedGlyph::other_text) or as a part of a split cluster
// (ShapedGlyph::split). A part whose own text is unknown gives its cluster's text as a stand-in.
struct GlyphTextSpan {
  uint16_t glyph = 0;
  bool own_text = false;  // GlyphSharing::own_text; the range is empty
  bool stand_in = false;  // GlyphTexts::add_stand_in
  uint32_t start = 0;
  uint32_t end = 0;
};

// Adds the spans' texts in order to glyphs that have none of their own use yet: with the spans of
// shaped_glyph_text_spans, the first text met for a glyph in a line, unless the glyph had one before. Spans of
// own texts need the sharing.
void add_glyph_text_spans(std::span<const GlyphTextSpan> spans, std::string_view text, GlyphTexts& glyph_texts,
                          const GlyphSharing* sharing = nullptr);

struct ShapedText {
  std::string tj_line;                          // "[...] TJ\n", with placeholders (see ShapedGlyph) in spans
  std::map<uint16_t, std::string> glyph_texts;  // glyph id -> the text it stands for
};

// A font-unit value scaled to 1/1000 em: the nearest integer, halves away from zero, saturating, NaN as 0.
int32_t round_glyph_units(float v);

// glyph id -> text from the glyphs' clusters: the glyph of a cluster stands for the cluster's whole text (a
// ligature maps back to all its letters); the glyphs of a split cluster (mark_split_clusters) take it only until
// the glyph is met alone. The first text recorded for a glyph stays.
std::map<uint16_t, std::string> glyph_texts_from_clusters(std::span<const ShapedGlyph> glyphs,
                                                          std::string_view text);

// Those texts as spans of the text, in the order they are recorded: per glyph id its first glyph with a non-empty
// cluster text (a glyph with an empty one takes the text of a later glyph with that id). bounds is scratch space.
void shaped_glyph_text_spans(std::span<const ShapedGlyph> glyphs, size_t text_size, std::vector<GlyphTextSpan>& out,
                             std::vector<uint32_t>& bounds);
// The same with the font's sharing: glyphs drawn for a text their own code cannot stand for are left out of the
// spans, or, where the sharing writes those in spans, give their own texts. Returns whether every glyph can be
// written as its id.
bool shaped_glyph_text_spans(std::span<const ShapedGlyph> glyphs, std::string_view text, const GlyphSharing& sharing,
                             std::vector<GlyphTextSpan>& out, std::vector<uint32_t>& bounds);
// Marks the glyphs drawn for a text their own code cannot stand for (ShapedGlyph::other_text), where the sharing
// writes those in spans; returns whether any was.
bool mark_other_texts(std::span<ShapedGlyph> glyphs, std::string_view text, const GlyphSharing& sharing,
                      std::vector<uint32_t>& bounds);
// Per glyph of the run, the code to write: its id, or a spare code of `glyph_texts` where the sharing says the
// use needs one, and for each blank placeholder (standing for its characters; `blank_text` is the blank glyph's
// own text). Texts of the other glyphs are recorded as the spans record them.
void glyph_codes(std::span<const ShapedGlyph> glyphs, std::string_view text, const GlyphSharing& sharing,
                 GlyphTexts& glyph_texts, std::vector<uint16_t>& codes, std::vector<uint32_t>& bounds,
                 std::string_view blank_text = {});

// The horizontal scaling (Tz, in thousandths of a percent) that draws a glyph of its own width as wide as the
// width measured for it (both in one unit); 0 where none is needed or none can (a width that is not positive).
int64_t blank_scaling(int64_t measured, int64_t own);

// The TJ lines of the glyphs (as their codes, when given), appended to out: one "[...] TJ\n" line, cut where
// placeholder glyphs, glyphs drawn for other texts and glyphs set out of order stand; each run of those is written
// inside "/Span <</ActualText (...)>> BDC" ... "EMC" with the characters it stands for (those of the text's clusters
// the run draws, a cluster reaching to the next one met or to the text's end), so copying and searching the text
// find them (without `spans`, inside glyphs that are no text, they are written bare). A run of blank placeholders
// is drawn under the horizontal scaling that gives them their measured widths (blank_scaling), then reset to 100.
// Returns whether any element was written.
bool append_tj_lines(std::string& out, std::span<const ShapedGlyph> glyphs, std::string_view text,
                     uint16_t units_per_em, std::span<const uint16_t> codes = {}, bool spans = true,
                     bool draw_missing_glyph = false);

// The elements of a TJ array for the glyphs: per glyph (id 0 skipped, but for a placeholder: drawn with
// `draw_missing_glyph`, else a number for its advance), a number that moves it by its x offset,
// the glyph "<GGGG>", and a number that brings the pen to where the shaped advance puts the next glyph (the
// font's own advance minus the shaped one, plus the x offset taken back). Numbers that are 0 are left out.
// None when no element results.
std::optional<std::string> assemble_tj_array(std::span<const ShapedGlyph> glyphs, uint16_t units_per_em);
// The same elements appended to out; returns whether there was any. With codes (one per glyph), each glyph is
// written as its code instead of its id.
bool append_tj_array(std::string& out, std::span<const ShapedGlyph> glyphs, uint16_t units_per_em,
                     std::span<const uint16_t> codes = {}, bool draw_missing_glyph = false);


// A composite font's face for the shaping engine, with its shape plans, one per (script, direction, language)
// met so far. Views the font bytes, which must outlive it.
class PdfShapingFace {
 public:
  // Face 0 of the bytes; none when they yield no face with glyphs. With a table of codes (per glyph id, the code
  // a content stream draws it with: the CIDs of a CID-keyed CFF font), lines write glyphs as those codes.
  static std::unique_ptr<PdfShapingFace> create(std::span<const uint8_t> font_data,
                                                std::shared_ptr<const std::vector<uint16_t>> glyph_codes = nullptr);
  // The glyph drawn for characters the font lacks: its question mark, or 0 (its missing-glyph glyph) when it has
  // none.
  uint16_t placeholder_glyph() const { return placeholder_glyph_; }
  // A glyph that draws nothing (the font's space, else another empty glyph it maps a character to) and the
  // character it is mapped from; 0 and empty when the font has none. Where the missing-glyph glyph may not be
  // drawn, placeholders are drawn as it: a reader takes the text of a span only from glyphs drawn in it.
  uint16_t blank_glyph() const { return blank_glyph_; }
  std::string_view blank_glyph_text() const { return blank_text_; }
  ~PdfShapingFace();
  PdfShapingFace(const PdfShapingFace&) = delete;
  // A face over the same font objects with its own buffer and plans, for shaping on another thread at once
  // (the font objects are only read while shaping). Gives the same lines.
  std::unique_ptr<PdfShapingFace> share() const;
  PdfShapingFace& operator=(const PdfShapingFace&) = delete;

  // Shapes the text as one run (script and direction guessed from the text, language pinned) into its TJ line
  // and glyph texts; none when the run yields no glyph or only glyph 0.
  std::optional<ShapedText> shape(std::string_view text);
  // The same line written into tj_line, with the glyph texts as spans of the text for adding to any glyph texts
  // later (a shaped line kept across documents replays them); false when shape() would give none. With a
  // sharing, `plain` tells whether every glyph could be written as its id (else the spans leave out the glyphs
  // that need a code of their own, and the line is to be written with glyph_codes).
  bool shape_line(std::string_view text, std::string& tj_line, std::vector<GlyphTextSpan>& spans);
  bool shape_line(std::string_view text, const GlyphSharing& sharing, std::string& tj_line,
                  std::vector<GlyphTextSpan>& spans, bool& plain, bool placeholder_spans = true,
                  bool draw_missing_glyph = false);
  // The line written with the glyphs' codes (glyph_codes), recording their texts; placeholders in spans of their
  // own unless `spans` is false.
  bool shape_coded_line(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                        std::string& tj_line, bool spans = true, bool draw_missing_glyph = false);
  // The text shaped as shape_coded_line shapes it, for writing in parts: its glyphs (placeholders as that line
  // draws them) into `glyphs` and per glyph the code to write into `codes`, recording the glyphs' texts as that
  // line does; `plain` tells whether every glyph could be written as its id (shape_line). False when it shapes to
  // nothing.
  bool shape_coded_glyphs(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                          bool draw_missing_glyph, std::vector<ShapedGlyph>& glyphs, std::vector<uint16_t>& codes,
                          bool& plain);
  // The glyphs of the text as shaped, with their nominal advances. A character the font has no glyph for comes
  // out as the placeholder glyph with its own advance (as measuring counts it), marked as such.
  std::span<const ShapedGlyph> shape_glyphs(std::string_view text);
  // Whether the last shaped text drew a placeholder.
  bool drew_placeholder() const { return drew_placeholder_; }
  // Whether the last line written drew a glyph for another text than its own, in a span (ShapedGlyph::other_text).
  bool drew_other_text() const { return drew_other_text_; }
  // Whether the last shaped text set glyphs out of their characters' order (ShapedGlyph::reordered).
  bool drew_reordered() const { return drew_reordered_; }
  // Whether the last shaped text drew a cluster with several glyphs (ShapedGlyph::split).
  bool drew_split() const { return drew_split_; }

  uint16_t units_per_em() const { return units_per_em_; }
  size_t plan_count() const;

 private:
  struct Impl;
  explicit PdfShapingFace(std::unique_ptr<Impl> impl, uint16_t units_per_em);
  // The codes of the lines' glyphs (ids, or spare codes where glyph_codes gives them) through the code table.
  std::span<const uint16_t> table_codes(std::span<const ShapedGlyph> glyphs, bool from_codes);
  // Placeholders that are the missing-glyph glyph become the blank glyph, at the advance measuring gave them.
  void blank_missing_glyphs();

  std::unique_ptr<Impl> impl_;
  std::shared_ptr<const std::vector<uint16_t>> glyph_codes_;  // null: glyphs are written as their ids
  uint16_t units_per_em_ = 0;
  uint16_t placeholder_glyph_ = 0;
  int32_t placeholder_advance_ = 0;
  uint16_t blank_glyph_ = 0;
  int32_t blank_advance_ = 0;
  std::string blank_text_;
  bool drew_placeholder_ = false;
  bool drew_other_text_ = false;
  bool drew_reordered_ = false;
  bool drew_split_ = false;
  // Scratch space reused by every run.
  std::vector<ShapedGlyph> glyphs_;
  std::vector<uint32_t> bounds_;
  std::vector<uint16_t> codes_;
  std::vector<script::ScriptRun> runs_;
};

}  // namespace vellumdex::pdf

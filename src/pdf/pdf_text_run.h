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
#include "pdf/line_reading.h"
#include "pdf/shaped_glyph.h"

namespace vellumdex::pdf {

// Adds the records' texts in order (line_reading.h): a glyph keeps the first text of its own use. Records of own
// texts need the sharing.
void add_glyph_text_spans(std::span<const GlyphTextSpan> spans, std::string_view text, GlyphTexts& glyph_texts,
                          const GlyphSharing* sharing = nullptr);

struct ShapedText {
  std::string tj_line;                          // "[...] TJ\n", with placeholders (see ShapedGlyph) in spans
  std::map<uint16_t, std::string> glyph_texts;  // glyph id -> the text it stands for
};

// A font-unit value scaled to 1/1000 em: the nearest integer, halves away from zero, saturating, NaN as 0.
int32_t round_glyph_units(float v);

// The horizontal scaling (Tz, in thousandths of a percent) that draws a glyph of its own width as wide as the
// width measured for it (both in one unit); 0 where none is needed or none can (a width that is not positive).
int64_t blank_scaling(int64_t measured, int64_t own);

// The TJ lines of the glyphs (as their codes, when given), appended to out: one "[...] TJ\n" line, cut where
// glyphs marked to be written in spans stand (ShapedGlyph::spanned); each span is written inside
// "/Span <</ActualText (...)>> BDC" ... "EMC" with the characters it stands for (those of the text's clusters its
// glyphs draw, a cluster reaching to the next one met or to the text's end; right to left, in the order drawn, as
// readers turn spans as they turn glyphs), so copying and searching the text find them (without `spans`, inside
// glyphs that are no text, they are written bare). A run of blank placeholders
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
  // and glyph texts; none when the run yields no glyph or only glyph 0. The functions below that take
  // `right_to_left` shape the text right to left when it is set, whatever the text holds.
  std::optional<ShapedText> shape(std::string_view text);
  // The same line written into tj_line, with the glyph texts it records (line_reading.h) for adding to any glyph
  // texts later (a shaped line kept across documents replays them, records_agree first); false when shape() would
  // give none. The line is read as shaped apart: its first uses are its own. With a sharing, `plain` tells whether
  // every glyph could be written as its id (else the line is to be written with shape_coded_line).
  bool shape_line(std::string_view text, std::string& tj_line, std::vector<GlyphTextSpan>& spans);
  bool shape_line(std::string_view text, const GlyphSharing& sharing, std::string& tj_line,
                  std::vector<GlyphTextSpan>& spans, bool& plain, bool placeholder_spans = true,
                  bool draw_missing_glyph = false, bool right_to_left = false);
  // The line read against the document's glyph texts, written with the glyphs' codes (spare codes where a use
  // needs one), recording the texts; spans are written unless `spans` is false.
  bool shape_coded_line(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                        std::string& tj_line, bool spans = true, bool draw_missing_glyph = false,
                        bool right_to_left = false);
  // The text shaped and read as shape_coded_line does, for writing in parts: its glyphs (marked as that line
  // marks them) into `glyphs` and per glyph the code to write into `codes`; `plain` tells whether every glyph
  // could be written as its id. False when it shapes to nothing.
  bool shape_coded_glyphs(std::string_view text, const GlyphSharing& sharing, GlyphTexts& glyph_texts,
                          bool draw_missing_glyph, std::vector<ShapedGlyph>& glyphs, std::vector<uint16_t>& codes,
                          bool& plain, bool right_to_left = false);
  // The glyphs of the text as shaped, with their nominal advances. A character the font has no glyph for comes
  // out as the placeholder glyph with its own advance (as measuring counts it), marked as such.
  std::span<const ShapedGlyph> shape_glyphs(std::string_view text, bool right_to_left = false);
  // Whether the last shaped text drew a placeholder.
  bool drew_placeholder() const { return drew_placeholder_; }
  // Whether the last line written marked glyphs to be written in spans (ShapedGlyph::spanned).
  bool drew_spans() const { return drew_spans_; }

  uint16_t units_per_em() const { return units_per_em_; }
  size_t plan_count() const;

 private:
  struct Impl;
  explicit PdfShapingFace(std::unique_ptr<Impl> impl, uint16_t units_per_em);
  // The codes of the lines' glyphs (ids, or spare codes where glyph_codes gives them) through the code table.
  std::span<const uint16_t> table_codes(std::span<const ShapedGlyph> glyphs, bool from_codes);
  // Placeholders that are the missing-glyph glyph become the blank glyph, at the advance measuring gave them.
  void blank_missing_glyphs();
  // Shapes the text and reads it (read_line) against the glyph texts when given, recording into them; writes the
  // TJ line when asked. False when the text shapes to nothing.
  bool read_and_write(std::string_view text, const GlyphSharing* sharing, GlyphTexts* texts, bool draw_missing_glyph,
                      std::string* tj_line, bool spans, bool right_to_left);

  std::unique_ptr<Impl> impl_;
  std::shared_ptr<const std::vector<uint16_t>> glyph_codes_;  // null: glyphs are written as their ids
  uint16_t units_per_em_ = 0;
  uint16_t placeholder_glyph_ = 0;
  int32_t placeholder_advance_ = 0;
  uint16_t blank_glyph_ = 0;
  int32_t blank_advance_ = 0;
  std::string blank_text_;
  bool drew_placeholder_ = false;
  bool drew_spans_ = false;
  // Scratch space reused by every run.
  std::vector<ShapedGlyph> glyphs_;
  std::vector<uint32_t> bounds_;
  std::vector<uint16_t> codes_;
  LineReading reading_;
  std::vector<script::ScriptRun> runs_;
};

}  // namespace vellumdex::pdf

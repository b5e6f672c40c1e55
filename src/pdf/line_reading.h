#pragma once
// What a reader copies from a line of shaped glyphs, worked out where the line is written. A reader takes each
// drawn glyph's text from the font's ToUnicode map, in the order the glyphs are drawn (a right-to-left run turned
// back into the text's order), and joins glyphs into words by where they stand. Wherever that would not give the
// line's characters (a glyph whose code already stands for another text, a glyph no character reaches, glyphs set
// in another order than their characters, split or joined, glyphs drawn so close to each other or so far back
// that a reader breaks the word there) the glyphs are marked to be written inside a marked span whose replacement
// text is their characters. Everything else is written bare, and a glyph's text is recorded at its first bare use.
// So every cluster copies as written, whatever the script and the font, and text that reads right costs nothing.
//
// The line is cut into units: the smallest runs of glyphs that stand for a range of the text by themselves (a
// letter, a mark, a ligature, a vowel sign drawn before its consonant together with that consonant). A unit reads
// right when its glyphs' texts, in reading order, are its characters. Geometry follows the way readers build
// words: a glyph that starts within a tenth of an em of the one before (a mark over a mark, a mark just before the
// next letter), or a gap of more than a tenth of an em, or a step back of more than a fifth, breaks the word; the
// units on both sides of such a break are then put in one span, which readers take whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pdf/glyph_sharing.h"
#include "pdf/shaped_glyph.h"

namespace vellumdex::pdf {

struct LineReadingInputs {
  const GlyphSharing* sharing = nullptr;  // the font's character map; null when none is known
  // The document's glyph texts: texts recorded before are read, spare codes are given from it and every text
  // the line records is added to it. Null for a line shaped apart (kept across documents): its first uses are
  // its own, and the records tell what the line relies on (records_agree).
  GlyphTexts* texts = nullptr;
  uint16_t units_per_em = 1000;
  bool draw_missing_glyph = false;  // glyph 0 standing in for a missing character is drawn
  std::string_view blank_text;      // the blank glyph's own text (PdfShapingFace::blank_glyph_text)
};

struct LineReading {
  // The glyph texts the line records, in order: the texts its bare glyphs are read with (a glyph's first text
  // stays), and stand-ins for glyphs drawn only in spans.
  std::vector<GlyphTextSpan> records;
  // With the document's texts, per glyph the code it is written with (its id, or a spare code).
  std::vector<uint16_t> codes;
  // Without them: some glyph needs a spare code, so the line is to be written again against the document's texts.
  bool needs_codes = false;
  bool spans = false;  // some glyph is marked to be written in a span
};

// Where a glyph stands as the line is written, in thousandths of an em from the pen where the line starts: its
// start, and its width as readers take it (its width in the font; a blank placeholder's measured one).
struct GlyphPlace {
  int64_t x = 0;
  int64_t width = 0;
  bool drawn = false;  // glyph 0 that stands for nothing is not drawn
};
void glyph_places(std::span<const ShapedGlyph> glyphs, uint16_t units_per_em, bool draw_missing_glyph,
                  std::vector<GlyphPlace>& places);

// The order the drawn glyphs of a span are written in (indices into `places`): readers spread a span's text from
// where its first glyph starts to where its last one ends. As shaped, unless that would end before it starts (a
// mark drawn far back last): then the glyph that ends furthest right goes last and the one that starts furthest
// left of the others first, the rest as shaped.
void span_drawing_order(std::span<const GlyphPlace> places, std::vector<uint32_t>& order);

// Marks the glyphs (ShapedGlyph::spanned, span_start) and fills `out`. The glyphs are in drawing order; their
// clusters are byte offsets into the text.
void read_line(std::span<ShapedGlyph> glyphs, std::string_view text, const LineReadingInputs& in, LineReading& out);

// Whether the texts a line relies on (its records, read_line without the document's texts) are those the
// document gives the glyphs, or still free: the line then reads as written in this document too.
bool records_agree(std::span<const GlyphTextSpan> records, std::string_view text, const GlyphTexts& texts,
                   const GlyphSharing* sharing);

}  // namespace vellumdex::pdf

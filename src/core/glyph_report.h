#pragma once
// The missing-glyph report: for every character that none of the fonts tried for it can draw, the fonts that
// were tried, how often it occurred and what stood in for it on the page, in code point order.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::glyph_report {

// Which font drew the text that lacks the character, which decides what a reader of the report can do about it.
enum class DrawnIn : uint8_t {
  RegisteredFont,  // a registered font of the chain: the first one, the chain's primary as layout sees it
  StandardFont,    // a standard PDF font the chain names (no file): it draws Windows Latin-1 only
  DefaultFont,     // no name of the chain is registered or standard: the default standard font draws the text
};

// How a character's text was drawn, recorded with its first report.
struct MissingGlyphDrawing {
  DrawnIn drawn_in = DrawnIn::RegisteredFont;
  // The font that drew it: the name as the chain spelled it, or the standard face's name.
  std::string_view font;
  // The drawing font has no question mark of its own: nothing stands in for the character.
  bool without_placeholder = false;
  // The engine option that named the font ("footer_font_name" ...); empty where the CSS font-family named it.
  std::string_view font_option;
};

// One way a missing character was drawn: the chain tried for it and how it was drawn (the fields of
// MissingGlyphDrawing, owning their texts), with its occurrences.
struct MissingGlyphWay {
  std::vector<std::string> fonts_tried;
  DrawnIn drawn_in = DrawnIn::RegisteredFont;
  std::string drawn_font;
  bool without_placeholder = false;
  std::string font_option;
  size_t count = 0;  // saturating
  bool operator==(const MissingGlyphWay&) const = default;
};

struct MissingGlyph {
  // The fonts of the chain tried when the character was first reported, in chain order, as the chain spelled them.
  std::vector<std::string> fonts_tried;
  // Occurrences; stops at the largest value instead of wrapping.
  size_t count = 0;
  // Each distinct way it was drawn, in order of first report: the same character drawn as '?' by one font and
  // as the missing-glyph box by another is told apart.
  std::vector<MissingGlyphWay> ways;
  bool operator==(const MissingGlyph&) const = default;
};

// Ordered by code point (Unicode scalar value).
using MissingGlyphReport = std::map<char32_t, MissingGlyph>;

// Counts one occurrence of a missing character, and of the way it was drawn (the fonts tried and the drawing). A
// new entry records the fonts tried; an existing entry keeps those of its first report, whatever chain reports it
// later.
void record_missing_glyph(MissingGlyphReport& report, char32_t c, std::span<const std::string_view> fonts_tried,
                          const MissingGlyphDrawing& drawing = {});

// Adds the occurrences of `from` to `into` as if its characters had been reported there once more: entries new to
// `into` are copied, those it has keep their first report and add the counts (saturating), way by way.
void add_report(MissingGlyphReport& into, const MissingGlyphReport& from);

}  // namespace vellumdex::glyph_report

#pragma once
// How characters that no font of their chain can draw reach the user: each is drawn as the font's question mark
// (the text layer keeps the character), and one standard-error line per document says how many there were, a
// few of them and the font-families they are missing from; with a debug logger, one "fonts.missing_glyphs"
// record as well.
#include <cstddef>
#include <string>

#include "core/glyph_report.h"

namespace vellumdex::debug {
class DebugLogger;
}

namespace vellumdex::engine {

// Characters named one by one in the line before the rest are left to the report.
inline constexpr size_t kMissingGlyphsNamed = 5;
// Font-families named in the line before the rest are counted.
inline constexpr size_t kMissingGlyphFamiliesNamed = 3;

// "[vellumdex][fonts] doc {index}: {n} characters ({d} distinct: 目 U+76EE, ...) are missing from font-family
// '{names}' and drawn as '?'; register a font that has them (font_dirs, font_files) or list them with
// render_pdf_with_glyph_report". Empty for an empty report.
std::string missing_glyphs_stderr_line(size_t doc_index, const glyph_report::MissingGlyphReport& report);

// Writes the line (for a report that is not empty) and, with a logger, the record
// {"type":"fonts.missing_glyphs","doc_id":..,"characters":..,"distinct":..,"sample":"...","fonts":[...]}.
void report_missing_glyphs_line(size_t doc_index, const glyph_report::MissingGlyphReport& report,
                                const debug::DebugLogger* logger);

}  // namespace vellumdex::engine

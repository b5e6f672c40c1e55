#pragma once
// How characters that no font of their chain can draw reach the user: standard-error lines that say what the page
// shows in their place and why, and what to do about it; with a debug logger, one "fonts.missing_glyphs" record
// per document as well. A batch says each distinct line once, with the documents it came from.
#include <cstddef>
#include <string>
#include <vector>

#include "core/glyph_report.h"
#include "engine/messages/batch_warning_lines.h"

namespace vellumdex::debug {
class DebugLogger;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::engine {

// Characters named one by one in a line before the rest are left to the report.
inline constexpr size_t kMissingGlyphsNamed = 5;
// Font-families named in a line before the rest are counted.
inline constexpr size_t kMissingGlyphFamiliesNamed = 3;
// Characters of a line looked up in the registered fonts to find one that has them all: enough to tell a script
// apart, few enough that a document missing thousands of characters costs no more than one that misses a few.
inline constexpr size_t kMissingGlyphsMatched = 64;

// What a document's report has to say, each message without the "[vellumdex][fonts] doc {index}: " that starts
// its line: one message per way its characters were drawn (by a registered font with a '?', by one without, by a
// standard font, by the default font for a family that is not registered), first for text whose font the CSS
// names, then for the header, footer and watermark text whose font an engine option names. For example
// "3 characters (2 distinct: 目 U+76EE, 次 U+6B21) are missing from font-family 'Liberation Sans' and drawn as
// '?'; register a font that has them (font_dirs, font_files) and name it in the CSS font-family, or list them
// with render_pdf_with_glyph_report". With the registry, a registered font that has them is named. Empty for an
// empty report.
std::vector<std::string> missing_glyph_messages(const glyph_report::MissingGlyphReport& report,
                                                const font::FontRegistry* fonts);

// The standard-error lines of one document, without line feeds.
std::vector<std::string> missing_glyphs_stderr_lines(size_t doc_index, const glyph_report::MissingGlyphReport& report,
                                                     const font::FontRegistry* fonts);

// Writes the document's lines (none for an empty report), or hands them to the batch's lines when given; with a
// logger, writes the record {"type":"fonts.missing_glyphs","doc_id":..,"characters":..,"distinct":..,
// "sample":"...","fonts":[...]} for the document.
void report_missing_glyphs_line(size_t doc_index, const glyph_report::MissingGlyphReport& report,
                                const font::FontRegistry* fonts, const debug::DebugLogger* logger,
                                BatchWarningLines* batch = nullptr);

}  // namespace vellumdex::engine

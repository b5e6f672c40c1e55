#pragma once
// A font dictionary of a finished PDF read into everything the text operators need: the drawing name, the codes'
// Unicode text, widths and encoding facts, the code-to-glyph mapping of composite fonts, and the embedded
// program. Forgiving: apart from an unresolvable font object, every malformed entry falls back to a default.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/result.h"

namespace vellumdex::finalize {

// Hostile /W arrays and CMaps can name the whole code range over and over; past this many width or mapping
// writes for one font the rest is ignored (a real font writes each of its at most 65536 codes a few times).
inline constexpr size_t kMaxCodeTableWrites = size_t(1) << 22;
// Decoded bytes of one font stream (program, ToUnicode map, CIDToGIDMap). The largest real faces, full CJK
// fonts, stay near 30 MB; past the cap the stream is treated as unreadable, so a compression bomb in a font
// cannot exhaust memory.
inline constexpr size_t kMaxFontStreamBytes = size_t(128) << 20;

using CodeTextMap = std::map<uint16_t, std::string>;
using CodeWidthMap = std::map<uint16_t, float>;

struct PdfFontMetrics {
  CodeWidthMap widths;                       // thousandths of text space, never negative
  std::map<uint8_t, std::string> glyph_texts;  // texts of the /Differences glyph names
  float default_width = 0;
  bool two_byte = false;  // strings are read as big-endian 16-bit codes
  bool win_ansi = false;  // the base encoding is WinAnsiEncoding
};

// How a composite font's codes become glyph ids.
struct CodeToGlyphUnmapped {
  bool operator==(const CodeToGlyphUnmapped&) const = default;
};
struct CodeToGlyphIdentity {
  bool operator==(const CodeToGlyphIdentity&) const = default;
};
struct CodeToGlyphTable {
  std::vector<uint16_t> glyph_ids;  // indexed by code
  bool operator==(const CodeToGlyphTable&) const = default;
};
using PdfCodeToGlyphMap = std::variant<CodeToGlyphUnmapped, CodeToGlyphIdentity, CodeToGlyphTable>;

struct PdfFontResource {
  // The drawing name: /BaseFont as written, subset tag included, so that two subsets of one face (which hold
  // different glyphs under the same ids) stay apart; "Helvetica" when absent.
  std::string name = "Helvetica";
  CodeTextMap to_unicode;
  std::shared_ptr<const std::string> font_program;  // the decoded embedded font file
  // The program reads as a TrueType/OpenType face, so a renderer can draw its glyphs by id.
  bool program_is_sfnt = false;
  PdfFontMetrics metrics;
  PdfCodeToGlyphMap code_to_glyph;
};

// A resource with all maps empty, no program and no glyph mapping.
PdfFontResource default_font_resource(std::string name);

// Only an unresolvable font object is an error; a font object that is no dictionary gives the default
// "Helvetica" resource.
Result<PdfFontResource> resolve_font_resource(QPDF* pdf, QPDFObjectHandle font);

// The decoded bytes of the first non-empty readable /FontFile2, /FontFile3 or /FontFile stream.
std::optional<std::string> font_descriptor_file_bytes(QPDF* pdf, QPDFObjectHandle descriptor);

// A resolved integer or real in 0..65535 (reals rounded half away from zero).
std::optional<uint16_t> resolved_obj_to_u16(QPDF* pdf, QPDFObjectHandle object);

// The bfchar and bfrange mappings of a ToUnicode CMap's text.
CodeTextMap parse_to_unicode_cmap(std::string_view cmap);

// A composite font's /W array read into widths.
CodeWidthMap parse_cid_widths(QPDF* pdf, QPDFObjectHandle w);

// The drawing name of a /BaseFont name's text: trimmed of white space, leading slashes, quotes and apostrophes.
std::string font_drawing_name(std::string_view base_font);

}  // namespace vellumdex::finalize

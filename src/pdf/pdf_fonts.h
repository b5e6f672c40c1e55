#pragma once
// Font resources of the PDF writer: font names and keys, the choice between standard, simple and composite
// fonts, the per-writer font state, and the texts of the font dictionaries.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/pdf_text_run.h"

namespace vellumdex::font {
class FontRegistry;
struct RegisteredFont;
struct CmapSubtable;
struct CffProgramFacts;
}  // namespace vellumdex::font

namespace vellumdex::pdf {

// --- names ---

// White space, then double quotes, then single quotes removed from both ends.
std::string_view trim_font_name(std::string_view name);
// The trimmed name, ASCII lower-cased: two names with the same key share one font resource.
std::string normalize_font_key(std::string_view name);
// One of the 14 standard PDF font names (after trimming, in any ASCII case).
bool is_base14_font(std::string_view name);
// A name usable after "/BaseFont /": ASCII letters, digits and "-" kept, blanks as "-", everything else
// dropped; "Helvetica" when nothing is left.
std::string sanitize_font_name(std::string_view name);

// --- kinds ---

enum class StreamFontKind : uint8_t { Standard = 0, Simple = 1, Composite = 2 };

// Object numbers a font of the kind reserves: 1, 3 or 5.
uint64_t font_object_count(StreamFontKind kind);

// How a font file stream holds a registered font's program.
enum class FontFileForm : uint8_t {
  TrueType,     // FontFile2: the whole TrueType file
  OpenTypeCff,  // FontFile3 /OpenType: the whole OpenType file of CFF outlines
  CidCff,       // FontFile3 /CIDFontType0C: the bare CFF table, for composite fonts where /OpenType is refused
};

// What a font name becomes, or why it cannot become anything.
enum class FontKindChoice : uint8_t { Standard, Simple, Composite, NoRegistry, Unresolved };

struct FontKindInputs {
  bool embedding_required = false;  // the profile needs embedded fonts
  bool has_registry = false;
  bool registered = false;          // the registry resolves the canonical name
  // The registered font's CFF outlines have no simple form here: CID-keyed outlines, which no simple font reaches,
  // and under PDF/A-1 any CFF outlines, which would need an OpenType program that PDF 1.4 does not hold.
  bool cid_keyed = false;
  bool unicode_support = true;
  bool base14 = false;              // the canonical name is a standard PDF font name
};
FontKindChoice choose_font_kind(const FontKindInputs& in);

// --- writer state ---

// One font resource of a writer.
struct StreamFont {
  std::unique_ptr<PdfShapingFace> face;  // composite fonts only, when the data yields a face
  std::string canonical_name;
  std::string resource_name;  // "F1", "F2", ...
  uint64_t first_object_id = 0;
  // Glyph id -> the text it stands for, for the widths and the ToUnicode map of composite fonts.
  GlyphTexts used_glyphs;
  bool uses_cid = false;  // composite: text is written as glyph ids
  StreamFontKind kind = StreamFontKind::Standard;
  const font::RegisteredFont* registered = nullptr;  // simple and composite fonts
  // The character map composite fonts without a Unicode map fall back on (with the registered face).
  const font::CmapSubtable* symbol_fallback = nullptr;
  // Composite fonts: which glyph uses need codes of their own.
  std::shared_ptr<const GlyphSharing> sharing;
  // Composite fonts with CFF outlines: the program's facts. Their codes are CIDs; such fonts have no spare codes,
  // as a CID the program lacks draws nothing.
  std::shared_ptr<const font::CffProgramFacts> cff;
  // Per glyph id its CID, for a CID-keyed program whose CIDs are not its glyph ids (a subset's); else null.
  std::shared_ptr<const std::vector<uint16_t>> cid_of_glyph;
  // Composite fonts without a question mark: the characters they lack are drawn as their missing-glyph glyph.
  bool missing_glyph_placeholder = false;

  // The code a glyph is written with: its id, or its CID where those differ (0 past the table).
  uint16_t code_of(uint16_t glyph) const {
    if (!cid_of_glyph) return glyph;
    return glyph < cid_of_glyph->size() ? (*cid_of_glyph)[glyph] : 0;
  }

  StreamFont();
  StreamFont(StreamFont&&) noexcept;
  StreamFont& operator=(StreamFont&&) noexcept;
  ~StreamFont();
};

// Everything the writer keeps about fonts and text between content streams.
struct PdfFontState {
  // By font key, in byte order: the order fonts are written and listed in the resources.
  std::map<std::string, StreamFont> fonts;
  uint64_t next_font_number = 1;
  // Per document index, the canonical names of the fonts it set or drew with (for the "jit.fonts" record).
  std::map<size_t, std::set<std::string>> document_fonts;
  // The last font name a draw resolved, its key and its font: consecutive draws mostly share one font. Fonts
  // live in a map, so the pointer stays valid while the state does.
  std::string last_font_name;
  std::string last_font_key;
  StreamFont* last_font = nullptr;
  bool has_last_font = false;
};

// --- dictionary texts ---

// "<< /Type /FontDescriptor ... /FontFile2 {file_id} 0 R >>" (FontFile3 for CFF data) of a registered font.
std::string font_descriptor_object(const font::RegisteredFont& font, uint64_t file_id);

// The 224 widths of the codes 32..255 that a simple font's /Widths lists. A font with WinAnsiEncoding draws
// the bytes 0x80..0x9F as the euro sign, quotes, dashes and the other characters of that range, so their widths
// are those characters' glyphs; a symbolic font (no /Encoding) reaches its glyphs by the codes themselves.
std::vector<uint16_t> simple_font_widths(const font::RegisteredFont& font);

// "<< /Type /Font /Subtype /TrueType ... >>" (Type1 for CFF data) of a simple font over the descriptor.
std::string truetype_font_object(const font::RegisteredFont& font, uint64_t descriptor_id);

// The width of a glyph in 1/1000 em as a composite font's /W gives it: the glyph's advance scaled by the units
// per em and rounded, at most 65535 (0 for a mark that does not advance); the font's missing width only for a
// glyph the font gives no advance.
uint32_t composite_glyph_width(const font::RegisteredFont& font, uint16_t glyph);
// The width of each glyph of the map.
std::vector<std::pair<uint16_t, uint32_t>> composite_glyph_widths(const font::RegisteredFont& font,
                                                                  const std::map<uint16_t, std::string>& glyphs);

// A composite font's /CIDToGIDMap data with spare codes: per code from 0, two bytes big-endian of its glyph, the
// glyph ids standing for themselves and each spare code for the glyph it draws.
std::string cid_to_gid_map(uint32_t glyph_count, const std::map<uint16_t, GlyphTexts::SpareCode>& spares);

// The value of a composite font's /W: "g [w]" per glyph in the given order (ascending codes), joined by blanks.
// When that would pass max_entries (0: no limit), runs of close codes share one "g [w w ...]" instead, the codes
// between them (never drawn) written as width 0, so the arrays stay within the limit.
std::string cid_widths_entries(const std::vector<std::pair<uint16_t, uint32_t>>& glyph_widths,
                               size_t max_entries = 0);

}  // namespace vellumdex::pdf

#pragma once
// Font resources of the PDF writer: font names and keys, the choice between standard, simple and composite
// fonts, the per-writer font state, and the texts of the font dictionaries.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pdf/pdf_text_run.h"

namespace vellumdex::font {
class FontRegistry;
struct RegisteredFont;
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

// What a font name becomes, or why it cannot become anything.
enum class FontKindChoice : uint8_t { Standard, Simple, Composite, NoRegistry, Unresolved };

struct FontKindInputs {
  bool embedding_required = false;  // the profile needs embedded fonts
  bool has_registry = false;
  bool registered = false;          // the registry resolves the canonical name
  bool is_cff = false;              // the registered font has CFF outlines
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
  std::map<uint16_t, std::string> used_glyphs;
  bool uses_cid = false;  // composite: text is written as glyph ids
  StreamFontKind kind = StreamFontKind::Standard;
  const font::RegisteredFont* registered = nullptr;  // simple and composite fonts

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
  // Shaped lines of the current document by tj_cache_key; emptied at the start of every document.
  std::unordered_map<std::string, ShapedText> tj_cache;
  // The last font name a draw resolved and its key: consecutive draws mostly share one font.
  std::string last_font_name;
  std::string last_font_key;
  bool has_last_font = false;
};

// --- dictionary texts ---

// The value of a composite font's /W: "g [w]" per glyph in the given order, joined by blanks.
std::string cid_widths_entries(const std::vector<std::pair<uint16_t, uint32_t>>& glyph_widths);

}  // namespace vellumdex::pdf

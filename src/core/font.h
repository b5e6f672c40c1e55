#pragma once
// The font registry of one engine: the TrueType/OpenType fonts it knows, under which names, with their
// simple-font metrics; text measurement with a shared width cache and shaping; splitting text over a chain of
// fallback fonts; and the missing-glyph report. Filled while its owner has exclusive access, then shared
// read-only across render threads (the width cache has its own mutex).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/font_face.h"
#include "core/font_face_style.h"
#include "core/font_metrics.h"
#include "core/font_names.h"
#include "core/font_synthesis.h"
#include "core/glyph_report.h"
#include "core/result.h"
#include "core/types.h"

namespace vellumdex::font {

enum class FontSourceKind : uint8_t { Directory = 0, File = 1, Bundle = 2, Bytes = 3 };

// "directory", "file", "bundle", "bytes".
const char* font_source_kind_text(FontSourceKind kind);

class ShapingFace;
class SharedWidthCache;

// One registered face. Only the registry creates these; consumers read them through const pointers.
struct RegisteredFont {
  std::string name;           // the primary name
  std::vector<uint8_t> data;  // the whole font file, as embedded and re-parsed by the writers and rasterizers
  FontMetrics metrics;
  // The file path as text (invalid UTF-8 replaced), or the label of bundle fonts and raw bytes.
  std::string source;
  FontSourceKind source_kind = FontSourceKind::Bytes;
  bool is_cff = false;  // CFF (version 1) outlines
  std::string family_key;  // the family name in lookup form; empty when the face names none
  FaceStyle style;         // weight, width and slant, which tell the faces of one family apart

  // The parsed view of face 0 of data, for glyph lookups.
  const FontFace& face() const { return face_; }
  // The shaping face, built from data on first use.
  const ShapingFace& shaping() const { return *shaping_; }
  // Unique in the process and never reused, also by a font registered after this one is freed: caches that
  // outlive a document key on it rather than on an address. Never reaches output.
  uint64_t uid() const { return uid_; }

  RegisteredFont(RegisteredFont&&) noexcept;
  RegisteredFont& operator=(RegisteredFont&&) noexcept;
  ~RegisteredFont();

 private:
  friend class FontRegistry;
  RegisteredFont();

  FontFace face_;  // views data's buffer, which a move keeps in place
  uint64_t uid_ = 0;
  std::unique_ptr<ShapingFace> shaping_;
  // Every printable ASCII character (U+0020 to U+007E) has a glyph: text made of them needs no per-character
  // lookup to know the font draws it all.
  bool draws_printable_ascii_ = false;
};

// What the font-resolution trace records of a resolved name.
struct FontResolveTrace {
  std::string name;
  std::string source;
  std::optional<std::string> file_name;
  bool is_cff = false;
  FontSourceKind source_kind = FontSourceKind::Bytes;
};

// Font names in chains are shared immutable texts: runs refer to them without copying.
using SharedFontName = std::shared_ptr<const std::string>;
SharedFontName make_font_name(std::string name);

// One run of a text split over a font chain.
struct FontRun {
  std::string text;
  SharedFontName font_name;  // the chain entry that draws the run, as it stood in the chain
};

// One run of a text split over a font chain, as a view of the text and of the chain entry that draws it.
struct FontRunView {
  std::string_view text;
  const SharedFontName* font_name;
};

class FontRegistry {
 public:
  FontRegistry();
  ~FontRegistry();
  FontRegistry(FontRegistry&&) noexcept;
  FontRegistry& operator=(FontRegistry&&) noexcept;
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // Registers every .ttf/.otf regular file directly inside the directory (symbolic links followed), in byte
  // order of the file names so the first-wins name rule gives the same answer on every machine. An unlistable
  // directory, unreadable entries and files that are not fonts are skipped silently; fonts that cannot be embedded
  // (unembeddable_font_reason) and font files cut short (cut_short_font_reason) are skipped and returned, each as
  // its path (as text) and the reason, in that order.
  std::vector<std::pair<std::string, std::string>> register_dir(const std::filesystem::path& dir);
  // Registers one font file with extension ttf or otf (any case); read and parse failures and other
  // extensions are ignored silently.
  void register_file_with_source(const std::filesystem::path& path, FontSourceKind kind);
  // The same for a file named on its own, where a file that is not registered is the caller's error: the primary
  // name, or an asset error naming the file (another extension, not a readable regular file, not a font, a font
  // that cannot be embedded).
  Result<std::string> register_font_file(const std::filesystem::path& path, FontSourceKind kind);
  // Registers font bytes under the label ("EmbeddedFont" when none) and returns the primary name, or the asset
  // error "invalid font data for {label}" when the bytes are not a font, or one naming the label and the reason
  // when they are a font that cannot be embedded (bytes of FontSourceKind::Bytes, read back from a PDF to draw
  // it, are taken as they are).
  Result<std::string> register_bytes_with_source_kind(std::vector<uint8_t> bytes, std::optional<std::string> label,
                                                      FontSourceKind kind);

  // The registered font the name reaches after normalization, or null. A name of synthetic_name reaches the face
  // it makes up a style for.
  const RegisteredFont* resolve(std::string_view name) const;
  std::optional<size_t> resolve_index(std::string_view name) const;
  std::optional<FontResolveTrace> resolve_trace(std::string_view name) const;
  // The face of the family (a family name, compared in lookup form) that best answers a request for the weight
  // and slant, in the CSS font-matching order; ties go to the face registered first, so the answer does not
  // depend on the order of the files. None when no registered face has that family name.
  std::optional<size_t> match_face(std::string_view family, uint16_t weight, FaceSlant slant) const;
  // A name that reaches the font at the index (its primary name), or null when that name reaches another font.
  const std::string* reachable_name(size_t index) const;
  // The faces of the family of the font at the index other than itself, in registration order (none for a font
  // of no family name).
  std::vector<size_t> other_family_faces(size_t index) const;
  // The name that reaches the font at the index with the slant or weight made up (font_synthesis.h), or its
  // reachable name when nothing is; none when no name reaches it.
  std::optional<std::string> synthetic_name(size_t index, FontSynthesis synthesis) const;
  // What a font name makes up: nothing, but for a name of synthetic_name that no font is registered under.
  FontSynthesis synthesis_of(std::string_view name) const;

  // The width of the text in the named font at the size. A standard PDF font name (or a usual name of one of
  // its faces) that no file answers to is measured with the standard face's published widths; any other name no
  // font answers to gets the fixed width of max(0.6 x size, 1 pt) per character. Never fails; safe from any
  // number of threads.
  types::Pt measure_text_width(std::string_view font_name, types::Pt size, std::string_view text) const;

  // Cuts the text into runs, each drawn by the first chain entry (primary, then fallbacks) whose font has a
  // glyph for its characters; a character no entry has stays with the primary.
  std::vector<FontRun> split_text_by_fallbacks(const SharedFontName& primary,
                                               std::span<const SharedFontName> fallbacks,
                                               std::string_view text) const;
  // The same runs without copies: views of the text and of the chain's entries, appended to `out`.
  void split_text_views(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                        std::string_view text, std::vector<FontRunView>& out) const;
  // The sum of measure_text_width over the runs of split_text_by_fallbacks.
  types::Pt measure_text_width_with_fallbacks(const SharedFontName& primary,
                                              std::span<const SharedFontName> fallbacks, types::Pt size,
                                              std::string_view text) const;
  // Adds to the report every character from U+0080 on that no registered font of the chain, nor another face of its
  // family, can draw, with the registered fonts as the fonts tried. When no font of the chain is registered, the text
  // is drawn in a standard font: every character it shows as "?" is reported, with all the chain's names as the fonts
  // tried. Characters drawn as what they are without a glyph of their own are not missing: the invisible ones (drawn
  // as nothing) and the fixed-width spaces a font with a space draws as that space. Each entry records the font that
  // drew the text and whether that font had a question mark to stand in; `font_option` names the engine option that
  // chose the font, for text whose font the CSS did not name.
  void report_missing_glyphs(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                             std::string_view text, glyph_report::MissingGlyphReport& report,
                             std::string_view font_option = {}) const;

  // A registered font with a glyph for every one of the characters: of those that have them all, the face nearest
  // a regular one (weight 400, normal width, upright), then the one of most glyphs, then the first registered;
  // null when none has them all.
  const RegisteredFont* font_with_glyphs(std::span<const char32_t> chars) const;

  // Whether measuring may shape text that leaves the codes 32 to 255 (true in a new registry).
  bool shape_text() const { return shape_text_; }
  // Widths measured before no longer stand for what a measure would now give: renews the epoch.
  void set_shape_text(bool on);

  const std::vector<RegisteredFont>& fonts() const { return fonts_; }
  size_t width_cache_len() const;
  // The width cache as measuring sees it (exposed for failure tests of the bypass).
  SharedWidthCache& width_cache() const { return *width_cache_; }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  // Registers face 0 of the bytes; the primary name, or none when the bytes are not a font or (but for
  // FontSourceKind::Bytes) a font that cannot be embedded or a font file cut short, whose reason then goes to
  // `refused`.
  std::optional<std::string> register_face(std::vector<uint8_t> bytes, std::string_view label, std::string source,
                                           FontSourceKind kind, std::string* refused = nullptr);
  types::Pt measure_registered(const RegisteredFont& font, types::Pt size, std::string_view text) const;
  // measure_text_width for a name already looked up: the registered font at `index`, or none.
  types::Pt measure_indexed(std::optional<size_t> index, types::Pt size, std::string_view text) const;
  // Asked once per character and chain entry when text is split: the simple-font table answers inline.
  bool font_has_glyph(const RegisteredFont& font, char32_t c) const {
    const FontMetrics& m = font.metrics;
    // The table holds exactly the lookup's answers for codes 32 to 255 (0 where there is none).
    if (c >= FontMetrics::kFirstChar && c <= FontMetrics::kLastChar && m.glyph_ids.size() == FontMetrics::kCodeCount) {
      return m.glyph_ids[c - FontMetrics::kFirstChar] != 0;
    }
    return face_has_glyph(font, c);
  }
  bool face_has_glyph(const RegisteredFont& font, char32_t c) const;
  // Whether font_has_glyph holds for every character of the text (read leniently).
  bool font_draws_all(const RegisteredFont& font, std::string_view text) const;
  // The runs of split_text_by_fallbacks as views of the text, handed to emit with their chain entry.
  template <typename Emit>
  void for_each_fallback_run(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                             std::string_view text, Emit&& emit) const;

  std::vector<RegisteredFont> fonts_;
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> name_index_;
  // Family name (lookup form) to its faces, in registration order.
  std::unordered_map<std::string, std::vector<uint32_t>, NameHash, std::equal_to<>> families_;
  std::unique_ptr<SharedWidthCache> width_cache_;
  bool shape_text_ = true;
  // Changes with every registration, move and shaping switch, so per-thread name lookups and widths remembered
  // under an older value are never reused.
  uint64_t epoch_ = 0;
};

// The primary name the bytes would register under (label "EmbeddedFont" when none), or none when they are not
// a font.
std::optional<std::string> font_primary_name_from_bytes(std::span<const uint8_t> bytes,
                                                        std::optional<std::string_view> label);

}  // namespace vellumdex::font

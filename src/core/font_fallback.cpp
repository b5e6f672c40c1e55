// Font chains: splitting text into runs over the fonts that can draw it, measuring such runs, and reporting the
// characters no font of a chain can draw.
#include <string>
#include <vector>

#include "core/font.h"
#include "core/font_utf8.h"

namespace vellumdex::font {
namespace {

using types::Pt;

struct ChainEntry {
  const SharedFontName* handle;
  std::string_view text;
  const RegisteredFont* font;  // null when the name reaches no registered font
};

std::string_view name_text(const SharedFontName& name) { return name ? std::string_view(*name) : std::string_view(); }

}  // namespace

bool FontRegistry::font_has_glyph(const RegisteredFont& font, char32_t c) const {
  const FontMetrics& m = font.metrics;
  // The simple-font table holds exactly the lookup's answers for codes 32 to 255 (0 where there is none).
  if (c >= FontMetrics::kFirstChar && c <= FontMetrics::kLastChar && m.glyph_ids.size() == FontMetrics::kCodeCount) {
    return m.glyph_ids[c - FontMetrics::kFirstChar] != 0;
  }
  const FontFace& face = font.face();
  return glyph_index_for_codepoint(face, c, select_symbol_subtable(face).fallback).has_value();
}

std::vector<FontRun> FontRegistry::split_text_by_fallbacks(const SharedFontName& primary,
                                                           std::span<const SharedFontName> fallbacks,
                                                           std::string_view text) const {
  std::vector<FontRun> runs;
  if (text.empty()) return runs;
  std::vector<ChainEntry> chain;
  chain.reserve(1 + fallbacks.size());
  chain.push_back({&primary, name_text(primary), resolve(name_text(primary))});
  for (const auto& name : fallbacks) chain.push_back({&name, name_text(name), resolve(name_text(name))});

  const ChainEntry* run_entry = nullptr;
  size_t run_start = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = next_char_lenient(text, pos);
    const ChainEntry* chosen = &chain.front();  // a character no font has stays with the primary
    for (const ChainEntry& entry : chain) {
      if (entry.font != nullptr && font_has_glyph(*entry.font, c)) {
        chosen = &entry;
        break;
      }
    }
    if (run_entry == nullptr) {
      run_entry = chosen;
    } else if (chosen->text != run_entry->text) {
      runs.push_back({std::string(text.substr(run_start, start - run_start)), *run_entry->handle});
      run_entry = chosen;
      run_start = start;
    }
  }
  runs.push_back({std::string(text.substr(run_start)), *run_entry->handle});
  return runs;
}

Pt FontRegistry::measure_text_width_with_fallbacks(const SharedFontName& primary,
                                                   std::span<const SharedFontName> fallbacks, Pt size,
                                                   std::string_view text) const {
  // Without fallbacks the split is one run of the whole text in the primary font.
  if (fallbacks.empty()) return measure_text_width(name_text(primary), size, text);
  Pt total = Pt::zero();
  for (const FontRun& run : split_text_by_fallbacks(primary, fallbacks, text)) {
    total += measure_text_width(name_text(run.font_name), size, run.text);
  }
  return total;
}

void FontRegistry::report_missing_glyphs(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                                         std::string_view text, glyph_report::MissingGlyphReport& report) const {
  std::vector<std::string_view> kept_names;
  std::vector<const RegisteredFont*> kept_fonts;
  auto keep = [&](const SharedFontName& name) {
    if (const RegisteredFont* font = resolve(name_text(name))) {
      kept_names.push_back(name_text(name));
      kept_fonts.push_back(font);
    }
  };
  keep(primary);
  for (const auto& name : fallbacks) keep(name);
  if (kept_fonts.empty()) return;

  for (size_t pos = 0; pos < text.size();) {
    if (static_cast<uint8_t>(text[pos]) < 0x80) {  // ASCII is never reported
      ++pos;
      continue;
    }
    const char32_t c = next_char_lenient(text, pos);
    bool drawn = false;
    for (const RegisteredFont* font : kept_fonts) {
      if (font_has_glyph(*font, c)) {
        drawn = true;
        break;
      }
    }
    if (!drawn) glyph_report::record_missing_glyph(report, c, kept_names);
  }
}

}  // namespace vellumdex::font

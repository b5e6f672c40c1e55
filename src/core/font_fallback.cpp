// Font chains: splitting text into runs over the fonts that can draw it, measuring such runs, and reporting the
// characters no font of a chain can draw.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/font_shaping.h"
#include "core/font_utf8.h"
#include "core/standard_font_widths.h"
#include "core/winansi_code.h"

namespace vellumdex::font {
namespace {

using types::Pt;

struct ChainEntry {
  const SharedFontName* handle;
  std::string_view text;
  const RegisteredFont* font;   // null when the name reaches no registered font
  std::optional<size_t> index;  // where `font` sits in the registry
  bool resolved = false;        // font and index looked up
};

std::string_view name_text(const SharedFontName& name) { return name ? std::string_view(*name) : std::string_view(); }

// The length of the longest prefix of bytes 0x20 to 0x7E. A word of eight such bytes has no byte below 0x20
// (subtracting 0x20 from each borrows nowhere), none at 0x7F (adding 1 to each sets no top bit) and none from
// 0x80; a borrow or carry between bytes starts only at a byte that already fails, so the test is exact.
size_t printable_ascii_prefix(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kTops = 0x8080808080808080ull;
  size_t pos = 0;
  for (; pos + 8 <= text.size(); pos += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + pos, 8);
    if (((w - 0x20 * kOnes) | (w + kOnes) | w) & kTops) break;
  }
  while (pos < text.size() && static_cast<uint8_t>(text[pos]) >= 0x20 && static_cast<uint8_t>(text[pos]) <= 0x7E) {
    ++pos;
  }
  return pos;
}

}  // namespace

bool FontRegistry::face_has_glyph(const RegisteredFont& font, char32_t c) const {
  const FontFace& face = font.face();
  return glyph_index_for_codepoint(face, c, select_symbol_subtable(face).fallback).has_value();
}

bool FontRegistry::font_draws_all(const RegisteredFont& font, std::string_view text) const {
  const FontMetrics& m = font.metrics;
  const bool table = m.glyph_ids.size() == FontMetrics::kCodeCount;
  const uint16_t* ids = m.glyph_ids.data();
  size_t pos = 0;
  if (font.draws_printable_ascii_) {
    // Asked for every line drawn and measured: printable ASCII is passed over eight bytes at a time.
    pos = printable_ascii_prefix(text);
    if (pos == text.size()) return true;
  }
  for (; pos < text.size();) {
    const auto byte = static_cast<uint8_t>(text[pos]);
    if (table && byte >= FontMetrics::kFirstChar && byte < 0x80) {
      if (ids[byte - FontMetrics::kFirstChar] == 0) return false;
      ++pos;
      continue;
    }
    if (!font_has_glyph(font, next_char_lenient(text, pos))) return false;
  }
  return true;
}

template <typename Emit>
void FontRegistry::for_each_fallback_run(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                                         std::string_view text, Emit&& emit) const {
  if (text.empty()) return;
  // Usually the primary draws every character: then the split is one run of the whole text in it, found by one
  // pass over the text without walking the chain for each character.
  const std::optional<size_t> primary_index = resolve_index(name_text(primary));
  if (primary_index && font_draws_all(fonts_[*primary_index], text)) {
    emit(text, ChainEntry{&primary, name_text(primary), &fonts_[*primary_index], primary_index, true});
    return;
  }
  // Chains are short: the usual few names need no allocation, and each name is looked up once per call.
  constexpr size_t kInlineEntries = 8;
  ChainEntry inline_chain[kInlineEntries];
  std::vector<ChainEntry> long_chain;
  const size_t n = 1 + fallbacks.size();
  ChainEntry* chain = inline_chain;
  if (n > kInlineEntries) {
    long_chain.resize(n);
    chain = long_chain.data();
  }
  // A fallback is looked up only when a character reaches it: usually the primary draws everything.
  const auto resolve_entry = [&](ChainEntry& entry) {
    entry.index = resolve_index(entry.text);
    entry.font = entry.index ? &fonts_[*entry.index] : nullptr;
    entry.resolved = true;
  };
  chain[0] = ChainEntry{&primary, name_text(primary), primary_index ? &fonts_[*primary_index] : nullptr,
                        primary_index, true};
  for (size_t i = 0; i < fallbacks.size(); ++i) {
    chain[i + 1] = ChainEntry{&fallbacks[i], name_text(fallbacks[i]), nullptr, std::nullopt, false};
  }

  const ChainEntry* run_entry = nullptr;
  size_t run_start = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // Most text is ASCII: one byte is one character, no decoding needed.
    const auto byte = static_cast<uint8_t>(text[pos]);
    char32_t c;
    if (byte < 0x80) {
      c = byte;
      ++pos;
    } else {
      c = next_char_lenient(text, pos);
    }
    const ChainEntry* chosen = &chain[0];  // a character no font has stays with the primary
    for (size_t i = 0; i < n; ++i) {
      if (!chain[i].resolved) resolve_entry(chain[i]);
      if (chain[i].font != nullptr && font_has_glyph(*chain[i].font, c)) {
        chosen = &chain[i];
        break;
      }
    }
    if (run_entry == nullptr) {
      run_entry = chosen;
    } else if (chosen != run_entry && chosen->text != run_entry->text) {
      emit(text.substr(run_start, start - run_start), *run_entry);
      run_entry = chosen;
      run_start = start;
    }
  }
  emit(text.substr(run_start), *run_entry);
}

std::vector<FontRun> FontRegistry::split_text_by_fallbacks(const SharedFontName& primary,
                                                           std::span<const SharedFontName> fallbacks,
                                                           std::string_view text) const {
  std::vector<FontRun> runs;
  for_each_fallback_run(primary, fallbacks, text, [&](std::string_view run, const ChainEntry& entry) {
    runs.push_back({std::string(run), *entry.handle});
  });
  return runs;
}

void FontRegistry::split_text_views(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                                    std::string_view text, std::vector<FontRunView>& out) const {
  for_each_fallback_run(primary, fallbacks, text, [&](std::string_view run, const ChainEntry& entry) {
    out.push_back({run, entry.handle});
  });
}

Pt FontRegistry::measure_text_width_with_fallbacks(const SharedFontName& primary,
                                                   std::span<const SharedFontName> fallbacks, Pt size,
                                                   std::string_view text) const {
  // Without fallbacks the split is one run of the whole text in the primary font.
  if (fallbacks.empty()) return measure_text_width(name_text(primary), size, text);
  // Each run in the font its entry's name reaches: the index looked up for the chain stands in for the name,
  // and the runs stay views of the text.
  Pt total = Pt::zero();
  for_each_fallback_run(primary, fallbacks, text, [&](std::string_view run, const ChainEntry& entry) {
    total += entry.index ? measure_indexed(entry.index, size, run) : measure_text_width(entry.text, size, run);
  });
  return total;
}

void FontRegistry::report_missing_glyphs(const SharedFontName& primary, std::span<const SharedFontName> fallbacks,
                                         std::string_view text, glyph_report::MissingGlyphReport& report,
                                         std::string_view font_option) const {
  // Asked for every text of every render: text without a byte from 0x80 on has nothing to report when the font
  // that draws it (the first of the chain that is registered or standard) draws every printable ASCII character,
  // as nearly every font does, and the standard fonts and the default font do; in a font that lacks some, ASCII
  // is looked up as any other character is.
  size_t first = printable_ascii_prefix(text);
  while (first < text.size() && static_cast<uint8_t>(text[first]) < 0x80) ++first;
  if (first == text.size()) {
    // Whether a name draws all printable ASCII; none when it reaches no font and the chain goes on.
    const auto name_draws_ascii = [&](const SharedFontName& name) -> std::optional<bool> {
      const std::string_view text_of_name = name_text(name);
      if (const RegisteredFont* font = resolve(text_of_name)) return font->draws_printable_ascii_;
      if (standard_font_for_name(text_of_name) != nullptr) return true;
      return std::nullopt;
    };
    std::optional<bool> drawn = name_draws_ascii(primary);
    for (size_t i = 0; !drawn && i < fallbacks.size(); ++i) drawn = name_draws_ascii(fallbacks[i]);
    if (drawn.value_or(true)) return;
  }
  std::vector<std::string_view> kept_names;
  std::vector<const RegisteredFont*> kept_fonts;
  // A character no font of the chain has is drawn by the first name that reaches a registered or a standard
  // font, as layout keeps only those; by the default font when none does.
  glyph_report::MissingGlyphDrawing drawing{glyph_report::DrawnIn::DefaultFont, "Helvetica", false, font_option};
  const RegisteredFont* drawing_font = nullptr;
  bool drawing_found = false;
  auto keep = [&](const SharedFontName& name) {
    const std::string_view text_of_name = name_text(name);
    const RegisteredFont* font = resolve(text_of_name);
    if (font != nullptr) {
      kept_names.push_back(text_of_name);
      kept_fonts.push_back(font);
      // A face that lacks a character yields to the other faces of its family, which draw it with the face's
      // slant or weight made up.
      for (const size_t face : other_family_faces(static_cast<size_t>(font - fonts_.data()))) {
        kept_fonts.push_back(&fonts_[face]);
      }
    }
    if (drawing_found) return;
    if (font != nullptr) {
      drawing_found = true;
      drawing_font = font;
      drawing.drawn_in = glyph_report::DrawnIn::RegisteredFont;
      drawing.font = text_of_name;
      drawing.without_placeholder = !font_has_glyph(*font, kPlaceholderChar);
    } else if (const StandardFontWidths* standard = standard_font_for_name(text_of_name)) {
      drawing_found = true;
      drawing.drawn_in = glyph_report::DrawnIn::StandardFont;
      drawing.font = standard->name;
    }
  };
  keep(primary);
  for (const auto& name : fallbacks) keep(name);
  // What a standard font draws as itself: its Windows Latin-1 characters, typographic spaces as spaces, and the
  // look-alikes "<=" and ">=" for U+2264 and U+2265; every other visible character as "?".
  const auto standard_draws = [](char32_t c) {
    return c == 0x2264 || c == 0x2265 || winansi_code::winansi_drawn_byte(c).has_value();
  };
  if (kept_fonts.empty()) {
    // No font file in the chain: the text is drawn in a standard font (or, for a name no font answers to, in
    // Windows Latin-1 under that name).
    std::vector<std::string_view> names{name_text(primary)};
    for (const auto& name : fallbacks) names.push_back(name_text(name));
    for (size_t pos = first; pos < text.size();) {
      if (static_cast<uint8_t>(text[pos]) < 0x80) {
        ++pos;
        continue;
      }
      const char32_t c = next_char_lenient(text, pos);
      if (standard_draws(c) || !missing_char_takes_placeholder(c)) continue;
      glyph_report::record_missing_glyph(report, c, names, drawing);
    }
    return;
  }

  // ASCII is passed over where a standard font ahead of the registered ones, or one registered font of the chain,
  // draws all of it.
  bool ascii_drawn = drawing_font == nullptr;
  for (const RegisteredFont* font : kept_fonts) ascii_drawn = ascii_drawn || font->draws_printable_ascii_;
  for (size_t pos = ascii_drawn ? first : 0; pos < text.size();) {
    if (ascii_drawn && static_cast<uint8_t>(text[pos]) < 0x80) {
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
    // A font cut to the characters of its text often lacks the space, which draws as its empty missing glyph:
    // like the other spaces a font lacks, it is not named.
    if (drawn || !missing_char_takes_placeholder(c) || c == U' ') continue;
    if (drawing_font == nullptr) {
      // A standard font ahead of the registered ones draws what they lack.
      if (standard_draws(c)) continue;
    } else if (missing_space_drawn_as_space(c) && font_has_glyph(*drawing_font, U' ')) {
      continue;
    }
    glyph_report::record_missing_glyph(report, c, kept_names, drawing);
  }
}

const RegisteredFont* FontRegistry::font_with_glyphs(std::span<const char32_t> chars) const {
  // How far a face is from the family's regular one: weight 400, normal width, upright.
  const auto distance = [](const FaceStyle& style) {
    return std::abs(int{style.weight} - 400) + 100 * std::abs(int{style.width} - 5) +
           (style.slant == FaceSlant::Normal ? 0 : 1000);
  };
  // Nearest the regular face first, then the font of more glyphs: a text face for everyday text before a
  // specialist one (mathematics, symbols) that happens to have the characters too.
  const auto better = [&](const RegisteredFont& a, const RegisteredFont& b) {
    const int da = distance(a.style), db = distance(b.style);
    if (da != db) return da < db;
    return a.face().glyph_count() > b.face().glyph_count();
  };
  const RegisteredFont* best = nullptr;
  for (const RegisteredFont& font : fonts_) {
    if (best != nullptr && !better(font, *best)) continue;
    bool has_all = true;
    for (const char32_t c : chars) has_all = has_all && font_has_glyph(font, c);
    if (has_all) best = &font;
  }
  return best;
}

}  // namespace vellumdex::font

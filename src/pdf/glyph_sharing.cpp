#include "pdf/glyph_sharing.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "core/font.h"
#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

// Fonts whose sharing is kept at once. A process that keeps building engines meets new fonts (every
// registration is a new font); past this many the memory starts afresh.
constexpr size_t kMaxKeptFonts = 256;

// The (code point, glyph) pairs of the font's character map, as the writer maps characters to glyphs.
std::vector<std::pair<char32_t, uint16_t>> character_map(const font::RegisteredFont& font) {
  std::vector<std::pair<char32_t, uint16_t>> out;
  if (font.data.empty() || font.data.size() > UINT32_MAX) return out;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.data.data()),
                                   static_cast<unsigned>(font.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  hb_set_t* codes = hb_set_create();
  hb_face_collect_unicodes(face, codes);
  const font::CmapSubtable* fallback = font::select_symbol_subtable(font.face()).fallback;
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(codes, &c);) {
    if (auto glyph = font::glyph_index_for_codepoint(font.face(), c, fallback)) out.emplace_back(c, *glyph);
  }
  hb_set_destroy(codes);
  hb_face_destroy(face);
  return out;
}

}  // namespace

bool is_default_ignorable(char32_t c) { return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0; }

bool has_default_ignorable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (is_default_ignorable(utf8::decode_next(text, i))) return true;
  }
  return false;
}

bool is_default_ignorable_text(std::string_view text) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size();) {
    if (!is_default_ignorable(utf8::decode_next(text, i))) return false;
  }
  return true;
}

GlyphSharing GlyphSharing::from_mapping(std::vector<std::pair<char32_t, uint16_t>> mapping, bool prefer_plain) {
  // By glyph, then code point: a glyph's first entry is its lowest character.
  std::sort(mapping.begin(), mapping.end(),
            [](const auto& a, const auto& b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
  // A radical (Kangxi or of the CJK supplement) is no plain character even without a decomposition: the
  // ideograph sharing its glyph (U+89C1 for U+2EC5) is what the text holds.
  const auto plain = [](char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_DECOMPOSITION_TYPE) == U_DT_NONE &&
           !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_RADICAL);
  };
  GlyphSharing out;
  for (size_t i = 0; i < mapping.size();) {
    const uint16_t glyph = mapping[i].second;
    size_t end = i + 1;
    while (end < mapping.size() && mapping[end].second == glyph) ++end;
    // Shaping draws a fixed-width space the font lacks with the glyph of U+0020: that glyph may then be drawn for
    // more than one text, as a glyph the map gives to several characters is.
    const bool space = end - i == 1 && mapping[i].first == U' ';
    if (end - i > 1 || space) {
      size_t own = i;
      if (prefer_plain) {
        for (size_t k = i; k < end; ++k) {
          if (plain(mapping[k].first)) {
            own = k;
            break;
          }
        }
      }
      out.shared_[glyph >> 6] |= uint64_t{1} << (glyph & 63);
      out.own_text_.emplace_back(glyph, utf8::encode(std::u32string(1, mapping[own].first)));
    }
    i = end;
  }
  return out;
}

std::shared_ptr<const GlyphSharing> GlyphSharing::of(const font::RegisteredFont* font) {
  if (font == nullptr) return nullptr;
  static std::mutex mutex;
  static std::unordered_map<uint64_t, std::shared_ptr<const GlyphSharing>> kept;
  {
    std::lock_guard lock(mutex);
    if (auto it = kept.find(font->uid()); it != kept.end()) return it->second;
  }
  // Read outside the lock: two threads meeting a new font at once both read it, and the first one kept wins.
  auto made = std::make_shared<const GlyphSharing>(from_mapping(character_map(*font), font->is_cff));
  std::lock_guard lock(mutex);
  if (kept.size() >= kMaxKeptFonts) kept.clear();
  return kept.try_emplace(font->uid(), std::move(made)).first->second;
}

std::string_view GlyphSharing::own_text(uint16_t glyph) const {
  if (!is_shared(glyph)) return {};
  auto it = std::lower_bound(own_text_.begin(), own_text_.end(), glyph,
                             [](const auto& entry, uint16_t g) { return entry.first < g; });
  return it != own_text_.end() && it->first == glyph ? std::string_view(it->second) : std::string_view();
}

bool GlyphSharing::needs_own_code(uint16_t glyph, std::string_view text) const {
  if (is_shared(glyph)) {
    const std::string_view own = own_text(glyph);
    if (!own.empty() && own != text) return true;
  }
  return is_default_ignorable_text(text);
}

}  // namespace vellumdex::pdf

#include "pdf/glyph_sharing.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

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

namespace {

// Lower for the character a shared glyph's own code rather stands for: the order from_mapping describes.
uint32_t own_text_rank(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  const auto decomposition = static_cast<UDecompositionType>(u_getIntPropertyValue(u, UCHAR_DECOMPOSITION_TYPE));
  // A radical (Kangxi or of the CJK supplement, with or without a decomposition) is not what the text holds: the
  // ideograph sharing its glyph is (U+65E5 for U+2F47, U+89C1 for U+2EC5). Nor a character normalized text never
  // holds (a canonical singleton: U+2329 is U+3008, a compatibility ideograph its unified one); a precomposed
  // letter stays a plain one.
  const bool variant = u_hasBinaryProperty(u, UCHAR_RADICAL) ||
                       u_getIntPropertyValue(u, UCHAR_NFC_QUICK_CHECK) == UNORM_NO ||
                       decomposition == U_DT_NOBREAK || decomposition == U_DT_NARROW || is_default_ignorable(c);
  uint32_t width = 2;
  switch (u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
    case U_EA_NARROW:
      width = 0;
      break;
    case U_EA_AMBIGUOUS:
      width = 1;
      break;
    default:
      break;
  }
  return (variant ? 4u : 0u) + width;
}

bool is_private_use(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// The text in compatibility normal form (NFKC), as UTF-16; empty when the normalizer fails.
std::u16string nfkc(std::string_view text) {
  std::u16string in;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    if (c < 0x10000) {
      in.push_back(static_cast<char16_t>(c));
    } else {
      in.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      in.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status) || in.empty()) return {};
  std::u16string out(in.size() * 3 + 8, u'\0');
  const int32_t length = unorm2_normalize(normalizer, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status) || length < 0) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string utf16_to_utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    utf8::append(out, c);
  }
  return out;
}

}  // namespace

GlyphSharing GlyphSharing::from_mapping(std::vector<std::pair<char32_t, uint16_t>> mapping, OtherTexts other_texts) {
  // By glyph, then code point: a glyph's first entry is its lowest character.
  std::sort(mapping.begin(), mapping.end(),
            [](const auto& a, const auto& b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
  GlyphSharing out;
  out.other_texts_ = other_texts;
  for (size_t i = 0; i < mapping.size();) {
    const uint16_t glyph = mapping[i].second;
    size_t end = i + 1;
    while (end < mapping.size() && mapping[end].second == glyph) ++end;
    // Shaping draws a fixed-width space the font lacks with the glyph of U+0020: that glyph may then be drawn for
    // more than one text, as a glyph the map gives to several characters is.
    const bool space = end - i == 1 && mapping[i].first == U' ';
    if (end - i > 1 || space) {
      size_t own = i;
      if (other_texts == OtherTexts::Spans) {
        uint32_t best = own_text_rank(mapping[i].first);
        for (size_t k = i + 1; k < end && best != 0; ++k) {
          const uint32_t rank = own_text_rank(mapping[k].first);
          if (rank < best) {
            best = rank;
            own = k;
          }
        }
      }
      out.shared_[glyph >> 6] |= uint64_t{1} << (glyph & 63);
      out.own_text_.emplace_back(glyph, utf8::encode(std::u32string(1, mapping[own].first)));
    } else if (!is_private_use(mapping[i].first)) {
      const char32_t c = mapping[i].first;
      if (out.own_character_.size() <= glyph) out.own_character_.resize(size_t{glyph} + 1, OwnCharacter{});
      std::string bytes;
      utf8::append(bytes, c);
      std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4), out.own_character_[glyph].begin());
      // Most characters are their own normal form; the quick check answers without normalizing.
      if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NFKC_QUICK_CHECK) != UNORM_YES) {
        std::string folded = utf16_to_utf8(nfkc(bytes));
        if (!folded.empty() && folded != bytes) out.folded_.emplace_back(glyph, std::move(folded));
      }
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
  // A CFF program takes no codes past its glyphs (a composite font over one draws its CIDs).
  const OtherTexts other_texts = font->is_cff ? OtherTexts::Spans : OtherTexts::SpareCodes;
  auto made = std::make_shared<const GlyphSharing>(from_mapping(character_map(*font), other_texts));
  std::lock_guard lock(mutex);
  if (kept.size() >= kMaxKeptFonts) kept.clear();
  return kept.try_emplace(font->uid(), std::move(made)).first->second;
}

std::string_view GlyphSharing::own_text(uint16_t glyph) const {
  if (!is_shared(glyph)) {
    if (glyph >= own_character_.size() || own_character_[glyph][0] == 0) return {};
    const OwnCharacter& bytes = own_character_[glyph];
    const auto lead = static_cast<unsigned char>(bytes[0]);
    return {bytes.data(), lead < 0x80 ? 1u : lead < 0xE0 ? 2u : lead < 0xF0 ? 3u : 4u};
  }
  auto it = std::lower_bound(own_text_.begin(), own_text_.end(), glyph,
                             [](const auto& entry, uint16_t g) { return entry.first < g; });
  return it != own_text_.end() && it->first == glyph ? std::string_view(it->second) : std::string_view();
}

bool GlyphSharing::same_character(uint16_t glyph, std::string_view own, std::string_view text) const {
  auto it = std::lower_bound(folded_.begin(), folded_.end(), glyph,
                             [](const auto& entry, uint16_t g) { return entry.first < g; });
  const bool folds = it != folded_.end() && it->first == glyph;
  if (folds && it->second == text) return true;
  // Rare: another form of the text itself (a ligature's letters decomposed, a mark composed otherwise).
  const std::u16string normal = nfkc(text);
  return !normal.empty() && normal == nfkc(folds ? std::string_view(it->second) : own);
}

bool GlyphSharing::needs_own_code(uint16_t glyph, std::string_view text) const {
  if (is_shared(glyph)) {
    const std::string_view own = own_text(glyph);
    if (!own.empty() && own != text) return true;
  } else if (glyph < own_character_.size() && own_character_[glyph][0] != 0) {
    const std::string_view own = own_text(glyph);
    if (own != text && !text.empty() && !same_character(glyph, own, text)) return true;
  }
  return is_default_ignorable_text(text);
}

}  // namespace vellumdex::pdf

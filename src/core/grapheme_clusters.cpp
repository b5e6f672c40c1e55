#include "core/grapheme_clusters.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include "core/utf8.h"

namespace vellumdex::text {
namespace {

int cluster_break(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK); }

// The scripts whose viramas join the consonants around them into one cluster (Unicode's Indic_Conjunct_Break).
bool conjunct_script(char32_t c) {
  return (c >= 0x0900 && c <= 0x09FF) || (c >= 0x0A80 && c <= 0x0AFF) || (c >= 0x0B00 && c <= 0x0B7F) ||
         (c >= 0x0C00 && c <= 0x0C7F) || (c >= 0x0D00 && c <= 0x0D7F);
}
bool conjunct_linker(char32_t c) {
  return c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D;
}
bool conjunct_consonant(char32_t c) {
  return conjunct_script(c) &&
         u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_CONSONANT;
}

bool hangul_joins(int prev, int next) {
  switch (prev) {
    case U_GCB_L:
      return next == U_GCB_L || next == U_GCB_V || next == U_GCB_LV || next == U_GCB_LVT;
    case U_GCB_LV:
    case U_GCB_V:
      return next == U_GCB_V || next == U_GCB_T;
    case U_GCB_LVT:
    case U_GCB_T:
      return next == U_GCB_T;
    default:
      return false;
  }
}

bool is_control(int gcb) { return gcb == U_GCB_CONTROL || gcb == U_GCB_CR || gcb == U_GCB_LF; }

}  // namespace

size_t grapheme_cluster_end(std::string_view text, size_t start) {
  size_t i = start;
  char32_t prev = utf8::decode_next(text, i);
  if (prev == utf8::kReplacement) return i;
  int prev_gcb = cluster_break(prev);
  // The states of the rules that look further back than one character: emoji joined by ZWJ, pairs of regional
  // indicators, and a conjunct's consonant followed by its virama.
  bool pictographic = u_hasBinaryProperty(static_cast<UChar32>(prev), UCHAR_EXTENDED_PICTOGRAPHIC);
  int indicators = prev_gcb == U_GCB_REGIONAL_INDICATOR ? 1 : 0;
  bool consonant = conjunct_consonant(prev);
  bool linked = false;
  while (i < text.size()) {
    size_t next = i;
    const char32_t c = utf8::decode_next(text, next);
    if (c == utf8::kReplacement) break;
    const int gcb = cluster_break(c);
    bool joins = false;
    if (prev_gcb == U_GCB_CR && gcb == U_GCB_LF) {
      joins = true;
    } else if (is_control(prev_gcb) || is_control(gcb)) {
      joins = false;
    } else if (hangul_joins(prev_gcb, gcb) || gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ ||
               gcb == U_GCB_SPACING_MARK || prev_gcb == U_GCB_PREPEND) {
      joins = true;
    } else if (prev_gcb == U_GCB_ZWJ && pictographic &&
               u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC)) {
      joins = true;
    } else if (prev_gcb == U_GCB_REGIONAL_INDICATOR && gcb == U_GCB_REGIONAL_INDICATOR && indicators % 2 == 1) {
      joins = true;
    } else if (consonant && linked && conjunct_consonant(c)) {
      joins = true;
    }
    if (!joins) break;
    // What carries the states on: marks and joiners keep an emoji's or a conjunct's; a virama links a conjunct.
    if (gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ) {
      if (conjunct_linker(c)) linked = consonant;
    } else {
      pictographic = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
      consonant = conjunct_consonant(c);
      linked = false;
    }
    indicators = gcb == U_GCB_REGIONAL_INDICATOR ? indicators + 1 : 0;
    prev = c;
    prev_gcb = gcb;
    i = next;
  }
  return i;
}

}  // namespace vellumdex::text

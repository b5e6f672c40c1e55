#include "core/script_runs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <atomic>
#include <cstring>

#include "core/utf8.h"

namespace vellumdex::script {
namespace {

// Brackets open at once that a closing one is matched against. Deeper nesting is rare in running text; past it
// the oldest opening is forgotten, and its closing bracket is taken as any shared character.
constexpr size_t kMaxOpenBrackets = 64;

// Characters of no script of their own: they go with their neighbours.
bool is_shared(UScriptCode script) {
  return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN;
}

uint32_t tag_of(UScriptCode script) {
  const char* name = uscript_getShortName(script);
  if (name == nullptr || std::strlen(name) != 4) return 0;
  return (uint32_t{static_cast<uint8_t>(name[0])} << 24) | (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}

struct OpenBracket {
  UChar32 closer = 0;
  UScriptCode script = USCRIPT_COMMON;  // the script of the run it opened in; shared until that run has one
};

// A character that continues the cluster of the letter before it: a combining mark, or any other character of a
// nonzero combining class.
bool is_continuing_mark(UChar32 c) {
  constexpr uint32_t kMarks = U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ME_MASK;
  return (U_GET_GC_MASK(c) & kMarks) != 0 || u_getCombiningClass(c) != 0;
}

std::atomic<uint64_t> g_marks_placed{0};

// The tag of shared characters alone: no script is set, and shaping guesses one as it would for the whole text.
uint32_t run_tag(UScriptCode script) { return is_shared(script) ? 0 : tag_of(script); }

// The runs of a text of `size` units, read one character at a time by next(pos), which advances pos. With
// kCutMarks, a run is also cut before every kMostMarksShapedTogether-th mark in a row after the first that many
// (the pieces keep the run's script).
template <bool kCutMarks, typename Next>
bool runs_of(size_t size, Next&& next, std::vector<ScriptRun>& out) {
  out.clear();
  thread_local std::vector<OpenBracket> open;
  open.clear();
  size_t run_start = 0;
  UScriptCode current = USCRIPT_COMMON;  // the run's script; shared until its first letter
  size_t marks_in_row = 0;
  uint64_t marks_placed = 0;  // marks_placed_among_marks' share of the text
  size_t run_first_piece = 0;  // where the run's pieces begin in `out`: they take its script when it closes
  const auto close_run = [&](size_t end) {
    out.push_back({run_start, end, 0});
    for (size_t k = run_first_piece; k < out.size(); ++k) out[k].tag = kCutMarks ? run_tag(current) : tag_of(current);
    run_first_piece = out.size();
    run_start = end;
  };
  for (size_t pos = 0; pos < size;) {
    const size_t at = pos;
    const auto c = static_cast<UChar32>(next(pos));
    if constexpr (kCutMarks) {
      if (!is_continuing_mark(c)) {
        marks_in_row = 0;
      } else if (++marks_in_row > kMostMarksShapedTogether && marks_in_row % kMostMarksShapedTogether == 1) {
        out.push_back({run_start, at, 0});
        run_start = at;
      } else {
        marks_placed += (marks_in_row - 1) % kMostMarksShapedTogether;
      }
    }
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status)) script = USCRIPT_UNKNOWN;
    if (script == USCRIPT_COMMON) {
      const int32_t bracket = u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE);
      if (bracket == U_BPT_OPEN) {
        if (open.size() == kMaxOpenBrackets) open.erase(open.begin());
        open.push_back({u_getBidiPairedBracket(c), current});
        continue;
      }
      if (bracket == U_BPT_CLOSE) {
        for (size_t k = open.size(); k-- > 0;) {
          if (open[k].closer != c) continue;
          script = open[k].script;
          open.resize(k);  // brackets opened inside and left open close with it
          break;
        }
      }
    }
    if (is_shared(script) || script == current) continue;
    if (is_shared(current)) {
      // The text's first letter: the characters before it, and the brackets they opened, are of its script.
      current = script;
      for (OpenBracket& b : open) {
        if (is_shared(b.script)) b.script = script;
      }
      continue;
    }
    // A letter the run's script uses too (a sign of several Indic scripts) stays in the run.
    if (uscript_hasScript(c, current)) continue;
    close_run(at);
    current = script;
  }
  if (marks_placed != 0) g_marks_placed.fetch_add(marks_placed, std::memory_order_relaxed);
  if (out.empty()) return false;
  close_run(size);
  return true;
}

// Whether some kMostMarksShapedTogether + 1 characters in a row lie from U+0300 on, as every combining mark does:
// only such text can hold a run of marks to cut. UTF-8 lead bytes from 0xCC on start those characters.
bool may_hold_long_mark_run(std::string_view text) {
  size_t in_row = 0;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xC0) continue;  // a continuation byte
    in_row = b >= 0xCC ? in_row + 1 : 0;
    if (in_row > kMostMarksShapedTogether) return true;
  }
  return false;
}

bool may_hold_long_mark_run(std::u32string_view text) {
  size_t in_row = 0;
  for (const char32_t c : text) {
    in_row = c >= 0x300 ? in_row + 1 : 0;
    if (in_row > kMostMarksShapedTogether) return true;
  }
  return false;
}

}  // namespace

bool may_mix_scripts(std::string_view text) {
  // A character from U+0340 on has a lead byte of 0xCD or more, which no continuation byte reaches. Eight bytes
  // at a time while they are ASCII; the last eight, read again where they overlap, stand for a shorter tail.
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const size_t n = text.size();
  size_t i = 0;
  uint64_t word = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  if (i + 8 > n && n >= 8) {
    std::memcpy(&word, text.data() + n - 8, 8);
    if ((word & kHighBits) == 0) return false;
  }
  for (; i < n; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0xCD) return true;
  }
  return false;
}

bool may_mix_scripts(std::u32string_view text) {
  for (const char32_t c : text) {
    if (c >= 0x370) return true;
  }
  return false;
}

bool script_runs(std::string_view text, std::vector<ScriptRun>& out) {
  if (!may_mix_scripts(text)) {
    out.clear();
    return false;
  }
  return runs_of<false>(text.size(), [&](size_t& pos) { return utf8::decode_next(text, pos); }, out);
}

bool script_runs(std::u32string_view text, std::vector<ScriptRun>& out) {
  if (!may_mix_scripts(text)) {
    out.clear();
    return false;
  }
  return runs_of<false>(text.size(), [&](size_t& pos) { return text[pos++]; }, out);
}

bool shaping_runs(std::string_view text, std::vector<ScriptRun>& out) {
  if (!may_mix_scripts(text) && !may_hold_long_mark_run(text)) {
    out.clear();
    return false;
  }
  return runs_of<true>(text.size(), [&](size_t& pos) { return utf8::decode_next(text, pos); }, out);
}

bool shaping_runs(std::u32string_view text, std::vector<ScriptRun>& out) {
  if (!may_mix_scripts(text) && !may_hold_long_mark_run(text)) {
    out.clear();
    return false;
  }
  return runs_of<true>(text.size(), [&](size_t& pos) { return text[pos++]; }, out);
}

uint64_t marks_placed_among_marks() { return g_marks_placed.load(std::memory_order_relaxed); }

}  // namespace vellumdex::script

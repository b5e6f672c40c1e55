#include "core/script_runs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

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

// The runs of a text of `size` units, read one character at a time by next(pos), which advances pos.
template <typename Next>
bool runs_of(size_t size, Next&& next, std::vector<ScriptRun>& out) {
  out.clear();
  thread_local std::vector<OpenBracket> open;
  open.clear();
  size_t run_start = 0;
  UScriptCode current = USCRIPT_COMMON;  // the run's script; shared until its first letter
  for (size_t pos = 0; pos < size;) {
    const size_t at = pos;
    const auto c = static_cast<UChar32>(next(pos));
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
    out.push_back({run_start, at, tag_of(current)});
    run_start = at;
    current = script;
  }
  if (out.empty()) return false;
  out.push_back({run_start, size, tag_of(current)});
  return true;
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
  return runs_of(text.size(), [&](size_t& pos) { return utf8::decode_next(text, pos); }, out);
}

bool script_runs(std::u32string_view text, std::vector<ScriptRun>& out) {
  if (!may_mix_scripts(text)) {
    out.clear();
    return false;
  }
  return runs_of(text.size(), [&](size_t& pos) { return text[pos++]; }, out);
}

}  // namespace vellumdex::script

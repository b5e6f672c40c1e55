#include "core/bidi_runs.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "core/script_runs.h"
#include "core/utf8.h"

namespace vellumdex::bidi {
namespace {

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

// The calling thread's algorithm object, reused line after line (it keeps its buffers).
UBiDi* thread_bidi() {
  thread_local std::unique_ptr<UBiDi, BidiCloser> holder(ubidi_open());
  return holder.get();
}

bool is_right_to_left_char(char32_t c) {
  // Hebrew to the Arabic extensions, their presentation forms, the historic right-to-left scripts of the
  // supplementary planes, and the marks and controls that open right-to-left text.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
         c == 0x202E || c == 0x2067;
}

// Appends the right-to-left run [start, end) cut where its script changes (script_runs.h), the parts in visual
// order (the logically last part leftmost). Shaping reads one script per run: Arabic after Hebrew in one run was
// shaped by Hebrew rules, its letters unjoined.
void append_right_to_left_run(std::string_view text, const std::vector<size_t>& offsets, int32_t start,
                              int32_t length, std::vector<BidiRun>& out) {
  const size_t byte_start = offsets[static_cast<size_t>(start)];
  const size_t byte_end = offsets[static_cast<size_t>(start + length)];
  thread_local std::vector<script::ScriptRun> parts;
  if (!script::script_runs(text.substr(byte_start, byte_end - byte_start), parts)) {
    out.push_back({byte_start, byte_end, true});
    return;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    out.push_back({byte_start + it->start, byte_start + it->end, true});
  }
}

}  // namespace

bool may_hold_right_to_left(std::string_view text) {
  // Every candidate is encoded with a lead byte of 0xD6 or more (U+0590 starts at D6 90), and no continuation
  // byte reaches 0xD6: only such bytes are decoded, and most text has none.
  size_t i = 0;
  // Eight bytes at a time while they are ASCII: the common text passes without a look at each byte. The last
  // eight bytes, read again where they overlap, stand for the tail of fewer than eight.
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const size_t n = text.size();
  uint64_t word = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  if (i + 8 > n && n >= 8) {
    std::memcpy(&word, text.data() + n - 8, 8);
    if ((word & kHighBits) == 0) return false;
  }
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0xD6) {
      ++i;
      continue;
    }
    if (is_right_to_left_char(utf8::decode_next(text, i))) return true;
  }
  return false;
}

bool visual_runs(std::string_view text, bool right_to_left_paragraph, std::vector<BidiRun>& out) {
  out.clear();
  if (text.empty()) return false;
  // UTF-16 for the algorithm, with the byte offset of each code unit to map the runs back.
  thread_local std::u16string units;
  thread_local std::vector<size_t> offsets;
  units.clear();
  offsets.clear();
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = utf8::decode_next(text, pos);
    if (c >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      offsets.push_back(at);
      offsets.push_back(at);
    } else {
      units.push_back(static_cast<char16_t>(c));
      offsets.push_back(at);
    }
  }
  if (units.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  offsets.push_back(text.size());
  UBiDi* b = thread_bidi();
  if (b == nullptr) return false;
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(b, units.data(), static_cast<int32_t>(units.size()),
                right_to_left_paragraph ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
  if (U_FAILURE(status)) return false;
  if (ubidi_getDirection(b) == UBIDI_LTR) return false;
  const int32_t count = ubidi_countRuns(b, &status);
  if (U_FAILURE(status) || count <= 0) return false;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0;
    int32_t length = 0;
    const UBiDiDirection d = ubidi_getVisualRun(b, i, &start, &length);
    if (length <= 0) continue;
    if (d == UBIDI_RTL) {
      append_right_to_left_run(text, offsets, start, length, out);
      continue;
    }
    out.push_back({offsets[static_cast<size_t>(start)], offsets[static_cast<size_t>(start + length)], false});
  }
  // One left-to-right run (a right-to-left paragraph of left-to-right text): drawn as written.
  if (out.size() == 1 && !out.front().right_to_left) out.clear();
  return !out.empty();
}

bool holds_right_to_left_letter(std::string_view run) {
  for (size_t pos = 0; pos < run.size();) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(utf8::decode_next(run, pos)));
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

bool starts_right_to_left(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(utf8::decode_next(text, pos)));
    if (d == U_LEFT_TO_RIGHT) return false;
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

char32_t mirrored(char32_t c) { return static_cast<char32_t>(u_charMirror(static_cast<UChar32>(c))); }

}  // namespace vellumdex::bidi

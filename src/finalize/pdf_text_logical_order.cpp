#include "finalize/pdf_text_logical_order.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <memory>

#include "core/bidi_runs.h"
#include "core/utf8.h"

namespace vellumdex::finalize {
namespace {

// One UTF-16 code unit of the same bidirectional class as the unit's text: its first strong character's class,
// else its first character's. The algorithm then sees each unit as one character.
char16_t unit_stand_in(std::string_view unit) {
  UCharDirection first = U_OTHER_NEUTRAL;
  bool have_first = false;
  for (size_t i = 0; i < unit.size();) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(utf8::decode_next(unit, i)));
    if (d == U_LEFT_TO_RIGHT || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) {
      first = d;
      break;
    }
    if (!have_first) {
      first = d;
      have_first = true;
    }
  }
  switch (first) {
    case U_LEFT_TO_RIGHT: return u'a';
    case U_RIGHT_TO_LEFT: return u'\u05D0';
    case U_RIGHT_TO_LEFT_ARABIC: return u'\u0627';
    case U_EUROPEAN_NUMBER: return u'0';
    case U_EUROPEAN_NUMBER_SEPARATOR: return u'+';
    case U_EUROPEAN_NUMBER_TERMINATOR: return u'#';
    case U_ARABIC_NUMBER: return u'\u0660';
    case U_COMMON_NUMBER_SEPARATOR: return u',';
    case U_SEGMENT_SEPARATOR: return u'\t';
    case U_WHITE_SPACE_NEUTRAL:
    case U_BLOCK_SEPARATOR: return u' ';
    case U_DIR_NON_SPACING_MARK: return u'\u0300';
    case U_BOUNDARY_NEUTRAL: return u'\u00AD';
    default: return u'!';  // other neutrals, and explicit embeddings and isolates, which a unit does not open
  }
}

bool is_right_to_left(char16_t stand_in) { return stand_in == u'\u05D0' || stand_in == u'\u0627'; }

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

// The order written of the units drawn in `stand_ins` (visual order): per position written, the unit drawn there.
// False when the algorithm fails.
bool logical_order(const std::u16string& stand_ins, bool right_to_left, std::vector<int32_t>& order) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (!bidi) return false;
  // The inverse algorithm, numbers read left to right as they are drawn (a number in right-to-left text keeps
  // its place beside the left-to-right words it follows).
  ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_NUMBERS_AS_L);
  ubidi_setPara(bidi.get(), stand_ins.data(), static_cast<int32_t>(stand_ins.size()),
                right_to_left ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
  if (U_FAILURE(status)) return false;
  order.assign(stand_ins.size(), 0);
  ubidi_getVisualMap(bidi.get(), order.data(), &status);
  if (U_FAILURE(status)) return false;
  for (const int32_t at : order) {
    if (at < 0 || static_cast<size_t>(at) >= stand_ins.size()) return false;
  }
  return true;
}

}  // namespace

int64_t strong_direction_balance(std::string_view text) {
  int64_t balance = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      const char c = text[i++];
      balance += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      continue;
    }
    switch (u_charDirection(static_cast<UChar32>(utf8::decode_next(text, i)))) {
      case U_LEFT_TO_RIGHT: ++balance; break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC: --balance; break;
      default: break;
    }
  }
  return balance;
}

void put_lines_in_logical_order(std::string& text, std::vector<uint32_t>& unit_ends, int64_t fallback_balance) {
  if (unit_ends.empty() || unit_ends.back() != text.size() || !bidi::may_hold_right_to_left(text)) return;
  std::u16string stand_ins;
  std::vector<int32_t> order;
  std::string written;
  size_t unit = 0;
  while (unit < unit_ends.size()) {
    // The line: its units up to the next line feed.
    const size_t first = unit;
    auto start_of = [&](size_t u) -> size_t { return u == 0 ? 0 : unit_ends[u - 1]; };
    while (unit < unit_ends.size() &&
           std::string_view(text).substr(start_of(unit), unit_ends[unit] - start_of(unit)) != "\n") {
      ++unit;
    }
    const size_t last = unit;  // the line feed, or the end
    ++unit;
    if (last - first < 2) continue;
    const size_t line_start = start_of(first);
    const size_t line_end = unit_ends[last - 1];
    const std::string_view line = std::string_view(text).substr(line_start, line_end - line_start);
    if (!bidi::may_hold_right_to_left(line)) continue;
    stand_ins.clear();
    bool any_right_to_left = false;
    for (size_t u = first; u < last; ++u) {
      stand_ins.push_back(unit_stand_in(std::string_view(text).substr(start_of(u), unit_ends[u] - start_of(u))));
      any_right_to_left = any_right_to_left || is_right_to_left(stand_ins.back());
    }
    if (!any_right_to_left) continue;
    int64_t balance = strong_direction_balance(line);
    if (balance == 0) balance = fallback_balance;
    if (!logical_order(stand_ins, balance < 0, order)) continue;
    written.clear();
    std::vector<uint32_t> ends;
    ends.reserve(order.size());
    for (const int32_t at : order) {
      const size_t u = first + static_cast<size_t>(at);
      written.append(text, start_of(u), unit_ends[u] - start_of(u));
      ends.push_back(static_cast<uint32_t>(line_start + written.size()));
    }
    text.replace(line_start, written.size(), written);
    std::copy(ends.begin(), ends.end(), unit_ends.begin() + static_cast<std::ptrdiff_t>(first));
  }
}

}  // namespace vellumdex::finalize

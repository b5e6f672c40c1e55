#include "layout/text/sideways_runs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

enum class Orientation : uint8_t { Upright, Sideways, Either };

// What a browser turns sideways in vertical text (text-orientation: mixed, by the Unicode vertical orientation):
// letters of alphabets and abjads, digits and most punctuation. White space and combining marks go with the run
// they stand in. CJK characters and their punctuation, and the characters a font draws in vertical forms, stand
// upright.
Orientation orientation_of(char32_t c) {
  const int32_t vo = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION);
  if (vo != U_VO_ROTATED) return Orientation::Upright;
  if (is_white_space_char(c)) return Orientation::Either;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_SUCCESS(status) && script == USCRIPT_INHERITED ? Orientation::Either : Orientation::Sideways;
}

}  // namespace

void append_sideways_runs(std::string_view text, std::vector<SidewaysRun>& out) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t run_start = kNone;
  auto close = [&](size_t end) {
    if (run_start == kNone) return;
    while (end > run_start && is_white_space_char(static_cast<unsigned char>(text[end - 1]))) --end;
    out.push_back(SidewaysRun{run_start, end});
    run_start = kNone;
  };
  if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
    // ASCII turns sideways whole: one run from its first character that is not white space.
    size_t first = 0;
    while (first < text.size() && is_white_space_char(static_cast<unsigned char>(text[first]))) ++first;
    if (first < text.size()) run_start = first;
    close(text.size());
    return;
  }
  for_each_char(text, [&](char32_t c, size_t start, size_t) {
    switch (orientation_of(c)) {
      case Orientation::Upright:
        close(start);
        break;
      case Orientation::Sideways:
        if (run_start == kNone) run_start = start;
        break;
      case Orientation::Either:
        break;
    }
  });
  close(text.size());
}

}  // namespace vellumdex::flowable

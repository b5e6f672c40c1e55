#include "layout/text/sideways_runs.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

enum class Orientation : uint8_t { Upright, Sideways, Either };

bool joins_letters(UScriptCode script) {
  switch (script) {
    case USCRIPT_ARABIC:
    case USCRIPT_SYRIAC:
    case USCRIPT_NKO:
    case USCRIPT_MANDAIC:
    case USCRIPT_MONGOLIAN:
    case USCRIPT_PHAGS_PA:
    case USCRIPT_ADLAM:
    case USCRIPT_HANIFI_ROHINGYA:
    case USCRIPT_MANICHAEAN:
    case USCRIPT_PSALTER_PAHLAVI:
    case USCRIPT_SOGDIAN:
    case USCRIPT_OLD_UYGHUR:
    case USCRIPT_CHORASMIAN:
      return true;
    default:
      return false;
  }
}

// A letter of a joining script is set sideways; a character of no script of its own that a browser turns with
// the text (not the CJK punctuation that stays upright) goes with the run it stands in; the rest stands upright.
Orientation orientation_of(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  if (U_FAILURE(status)) return Orientation::Upright;
  if (joins_letters(script)) return Orientation::Sideways;
  if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED) return Orientation::Upright;
  const int32_t vo = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION);
  return vo == U_VO_ROTATED ? Orientation::Either : Orientation::Upright;
}

}  // namespace

void append_sideways_runs(std::string_view text, std::vector<SidewaysRun>& out) {
  if (std::all_of(text.begin(), text.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) return;
  // A run opens at a joining letter, with the punctuation or digits written right before it ("(فروشنده"), and
  // runs on over such letters and characters of no script until an upright one; its last spaces stand upright.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t run_start = kNone;
  size_t lead = kNone;  // where the characters of no script right before this one began, spaces excluded
  auto close = [&](size_t end) {
    if (run_start != kNone) {
      while (end > run_start && is_white_space_char(static_cast<unsigned char>(text[end - 1]))) --end;
      out.push_back(SidewaysRun{run_start, end});
    }
    run_start = kNone;
    lead = kNone;
  };
  for_each_char(text, [&](char32_t c, size_t start, size_t) {
    switch (orientation_of(c)) {
      case Orientation::Upright:
        close(start);
        break;
      case Orientation::Sideways:
        if (run_start == kNone) run_start = lead != kNone ? lead : start;
        break;
      case Orientation::Either:
        if (is_white_space_char(c)) {
          lead = kNone;
        } else if (lead == kNone) {
          lead = start;
        }
        break;
    }
  });
  close(text.size());
}

}  // namespace vellumdex::flowable

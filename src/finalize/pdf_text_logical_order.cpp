#include "finalize/pdf_text_logical_order.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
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

// The bracket a unit is, when it is one character with a paired-bracket type; 0 otherwise.
char16_t unit_bracket(std::string_view unit) {
  size_t i = 0;
  const char32_t c = utf8::decode_next(unit, i);
  if (i != unit.size() || c > 0xFFFF) return 0;
  if (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_NONE) return 0;
  return static_cast<char16_t>(c);
}

bool is_opening(char16_t c) {
  return u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_OPEN;
}

char16_t mirror(char16_t c) { return static_cast<char16_t>(u_charMirror(c)); }

size_t utf8_length(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// Pairs brackets as the bidirectional algorithm does (a closing bracket with the nearest open one of its kind, at
// most kMaxOpenBrackets open), in the order drawn (`forward`), or each read as its mirror image, for pairs drawn
// closing bracket first; units already paired are passed over. Paired units get `paired`, mirrored pairs go to
// `reversed`.
constexpr size_t kMaxOpenBrackets = 63;  // the algorithm's own bound on its stack

void pair_brackets(const std::u16string& stand_ins, const std::vector<size_t>& brackets, bool forward,
                   std::vector<bool>& paired, std::vector<size_t>& reversed) {
  std::vector<size_t> open;
  for (const size_t at : brackets) {
    if (paired[at]) continue;
    const char16_t c = stand_ins[at];
    if (is_opening(c) == forward) {
      if (open.size() >= kMaxOpenBrackets) break;
      open.push_back(at);
      continue;
    }
    const char16_t match = forward ? static_cast<char16_t>(u_getBidiPairedBracket(c)) : mirror(c);
    for (size_t k = open.size(); k-- > 0;) {
      const char16_t other = stand_ins[open[k]];
      if (other == match) {
        paired[open[k]] = paired[at] = true;
        if (!forward) {
          reversed.push_back(open[k]);
          reversed.push_back(at);
        }
        open.resize(k);
        break;
      }
    }
  }
}

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

// Runs the algorithm in `mode` over `text`: `order` gets, per position of the result, the position of `text` it
// takes, `levels` the level of each position of `text`. False when the algorithm fails.
bool reorder(UBiDi* bidi, UBiDiReorderingMode mode, const std::u16string& text, bool right_to_left,
             std::vector<int32_t>& order, std::vector<UBiDiLevel>& levels) {
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setReorderingMode(bidi, mode);
  ubidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), right_to_left ? UBIDI_RTL : UBIDI_LTR, nullptr,
                &status);
  if (U_FAILURE(status)) return false;
  order.assign(text.size(), 0);
  ubidi_getVisualMap(bidi, order.data(), &status);
  if (U_FAILURE(status)) return false;
  const UBiDiLevel* at = ubidi_getLevels(bidi, &status);
  if (U_FAILURE(status) || at == nullptr) return false;
  levels.assign(at, at + text.size());
  for (const int32_t k : order) {
    if (k < 0 || static_cast<size_t>(k) >= text.size()) return false;
  }
  return true;
}

// Per unit of a line, what the drawing tells of it.
struct UnitDrawn {
  bool begins_object = false;  // it begins a text object's text
  bool joined = false;         // ... right after the unit before it
};

// Stand-ins for a reading that takes each number drawn in a text object of its own, without letters, as a number
// of the right-to-left text beside it (an Arabic number, which the algorithm sets right to left among its
// neighbours): a writer draws a number apart from the Latin words it follows only when it stands in another run.
std::u16string numbers_drawn_apart(const std::u16string& stand_ins, const std::vector<UnitDrawn>& drawn) {
  std::u16string out = stand_ins;
  const auto strong = [](char16_t c) { return c == u'a' || is_right_to_left(c); };
  for (size_t first = 0; first < out.size();) {
    size_t end = first + 1;
    while (end < out.size() && !drawn[end].begins_object) ++end;
    if (std::none_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.begin() + static_cast<std::ptrdiff_t>(end),
                     strong)) {
      for (size_t u = first; u < end; ++u) {
        if (out[u] == u'0') out[u] = u'\u0660';
      }
    }
    first = end;
  }
  return out;
}

// The order written of the units drawn in `stand_ins` (visual order, left to right): per position written, the
// unit drawn there. A line drawn can be read in more than one way (a number after Latin words in right-to-left
// text may have been written before or after them). Each reading is drawn again by the algorithm, and of those
// that give back the line as drawn, the one whose runs of one level best match the text objects drawn is taken
// (writers draw each run on its own), the earlier at a tie; when none does, the inverse one that reads numbers as
// left-to-right text. The readings:
// the algorithm run forward over the line (it pairs brackets), the inverse algorithms, which read a number as the
// runs beside it or as left-to-right text, and the forward one again with numbers drawn apart read with the
// right-to-left text (numbers_drawn_apart), and the forward one again with each pair drawn closing bracket first
// read as right-to-left letters (below). A pair of brackets at a right-to-left level shows each as its mirror
// image; a writer may give each the text it shows or the text written (then the closing one comes first in the
// line drawn). A writer gives its brackets' texts one way, so pairs of the two kinds in one line are rare (a
// bracket at a left-to-right level shows as written), but sought one kind first, they may cross: `.) 8.3 x ( y .
// ) 8.3 z (` pairs as drawn the second and third brackets, then the first and last the other way. So brackets are
// paired both ways round, those drawn opening first sought first and then those drawn closing first, and the
// reverse; a reading must stand each pair drawn closing bracket first at a right-to-left level. Readings of the
// pairing with fewer pairs of its rarer kind are taken first, then by the text objects drawn, the first pairing
// winning a tie. Each paired bracket's text written goes to `bracket_text` (0 for other units). False when the
// algorithm fails.
bool logical_order(const std::u16string& drawn_stand_ins, const std::vector<UnitDrawn>& drawn, bool right_to_left,
                   std::vector<int32_t>& order, std::u16string& bracket_text) {
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
  if (!bidi) return false;
  const size_t n = drawn_stand_ins.size();
  std::vector<size_t> brackets;
  for (size_t i = 0; i < n; ++i) {
    if (u_getIntPropertyValue(drawn_stand_ins[i], UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE) brackets.push_back(i);
  }
  // What the algorithm is run over: the units drawn, or with numbers drawn apart read as right-to-left text, or
  // with each pair drawn closing bracket first read as right-to-left letters (such a pair stands at a
  // right-to-left level, inside the run it closes: `x ]y[ z` in a left-to-right line is `z [y] x` written).
  enum class Input : uint8_t { Drawn, NumbersApart, TurnedAsLetters };
  struct Reading {
    UBiDiReorderingMode mode;
    Input input;
  };
  constexpr Reading kReadings[] = {{UBIDI_REORDER_DEFAULT, Input::Drawn},
                                   {UBIDI_REORDER_INVERSE_LIKE_DIRECT, Input::Drawn},
                                   {UBIDI_REORDER_INVERSE_NUMBERS_AS_L, Input::Drawn},
                                   {UBIDI_REORDER_DEFAULT, Input::NumbersApart},
                                   {UBIDI_REORDER_DEFAULT, Input::TurnedAsLetters}};
  std::vector<UBiDiLevel> levels, written_levels;
  std::vector<int32_t> reading, redrawn;
  std::u16string written, texts, stand_ins, letters;
  std::vector<bool> paired, first_paired, turned;
  std::vector<size_t> reversed, first_reversed;
  bool found = false;
  bool taken = false;
  size_t fewest = 0;       // misses of the reading taken
  size_t fewest_rare = 0;  // pairs of the rarer kind in its pairing
  for (const bool opening_first : {true, false}) {
    stand_ins = drawn_stand_ins;
    paired.assign(n, false);
    reversed.clear();
    if (!brackets.empty()) {
      pair_brackets(stand_ins, brackets, opening_first, paired, reversed);
      pair_brackets(stand_ins, brackets, !opening_first, paired, reversed);
      std::sort(reversed.begin(), reversed.end());
    }
    if (opening_first) {
      first_paired = paired;
      first_reversed = reversed;
    } else if (paired == first_paired && reversed == first_reversed) {
      break;  // one pairing either way round
    }
    const size_t drawn_closing_first = reversed.size() / 2;
    const size_t rare =
        std::min(drawn_closing_first, static_cast<size_t>(std::count(paired.begin(), paired.end(), true)) / 2 -
                                          drawn_closing_first);
    // Read as the shapes drawn.
    turned.assign(n, false);
    for (const size_t at : reversed) {
      stand_ins[at] = mirror(stand_ins[at]);
      turned[at] = true;
    }
    const std::u16string apart = numbers_drawn_apart(stand_ins, drawn);
    letters = stand_ins;
    for (const size_t at : reversed) letters[at] = u'\u05D0';
    for (const Reading& r : kReadings) {
      if (r.input == Input::NumbersApart && apart == stand_ins) continue;
      if (r.input == Input::TurnedAsLetters && reversed.empty()) continue;
      const std::u16string& input =
          r.input == Input::NumbersApart ? apart : r.input == Input::TurnedAsLetters ? letters : stand_ins;
      if (!reorder(bidi.get(), r.mode, input, right_to_left, reading, levels)) return false;
      texts.assign(n, 0);
      written.clear();
      for (const int32_t k : reading) {
        const size_t u = static_cast<size_t>(k);
        if (paired[u]) texts[u] = levels[u] & 1 ? mirror(stand_ins[u]) : stand_ins[u];
        written.push_back(paired[u] ? texts[u] : stand_ins[u]);
      }
      if (!reorder(bidi.get(), UBIDI_REORDER_DEFAULT, written, right_to_left, redrawn, written_levels)) return false;
      // The reading draws the line again, and each pair drawn closing bracket first stands at a right-to-left
      // level in it (at a left-to-right one, a bracket shows as written).
      bool same = true;
      for (size_t v = 0; v < n && same; ++v) {
        same = reading[static_cast<size_t>(redrawn[v])] == static_cast<int32_t>(v) &&
               (!turned[static_cast<size_t>(reading[v])] || (written_levels[v] & 1) != 0);
      }
      // Where the reading's runs and the text objects drawn disagree: a run going on across the start of an object
      // drawn right after it, a run ending inside one.
      size_t misses = 0;
      for (size_t u = 1; u < n; ++u) {
        misses += drawn[u].begins_object ? drawn[u].joined && levels[u] == levels[u - 1] : levels[u] != levels[u - 1];
      }
      const bool better = !found || rare < fewest_rare || (rare == fewest_rare && misses < fewest);
      if ((same && better) || (!found && !taken && r.mode == UBIDI_REORDER_INVERSE_NUMBERS_AS_L)) {
        found = found || same;
        taken = true;
        fewest = misses;
        fewest_rare = rare;
        order = reading;
        bracket_text = texts;
      }
    }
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

void put_lines_in_logical_order(std::string& text, std::vector<uint32_t>& unit_ends, const DrawnStarts& drawn,
                                int64_t fallback_balance) {
  if (unit_ends.empty() || unit_ends.back() != text.size() || !bidi::may_hold_right_to_left(text)) return;
  size_t next_start = 0, next_join = 0;  // the first start and join not behind the line at hand
  std::vector<UnitDrawn> units_drawn;
  std::u16string stand_ins;
  std::vector<int32_t> order;
  std::u16string bracket_text;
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
    units_drawn.clear();
    bool any_right_to_left = false;
    for (size_t u = first; u < last; ++u) {
      const std::string_view unit = std::string_view(text).substr(start_of(u), unit_ends[u] - start_of(u));
      const char16_t bracket = unit_bracket(unit);
      stand_ins.push_back(bracket != 0 ? bracket : unit_stand_in(unit));
      any_right_to_left = any_right_to_left || is_right_to_left(stand_ins.back());
      const size_t at = start_of(u);
      while (next_start < drawn.starts.size() && drawn.starts[next_start] < at) ++next_start;
      while (next_join < drawn.joins.size() && drawn.joins[next_join] < at) ++next_join;
      units_drawn.push_back({next_start < drawn.starts.size() && drawn.starts[next_start] == at,
                             next_join < drawn.joins.size() && drawn.joins[next_join] == at});
    }
    if (!any_right_to_left) continue;
    int64_t balance = strong_direction_balance(line);
    if (balance == 0) balance = fallback_balance;
    if (!logical_order(stand_ins, units_drawn, balance < 0, order, bracket_text)) continue;
    written.clear();
    std::vector<uint32_t> ends;
    ends.reserve(order.size());
    for (const int32_t at : order) {
      const size_t u = first + static_cast<size_t>(at);
      if (const char16_t bracket = bracket_text[static_cast<size_t>(at)];
          bracket != 0 && utf8_length(bracket) == unit_ends[u] - start_of(u)) {
        utf8::append(written, static_cast<char32_t>(bracket));
      } else {
        written.append(text, start_of(u), unit_ends[u] - start_of(u));
      }
      ends.push_back(static_cast<uint32_t>(line_start + written.size()));
    }
    text.replace(line_start, written.size(), written);
    std::copy(ends.begin(), ends.end(), unit_ends.begin() + static_cast<std::ptrdiff_t>(first));
  }
}

}  // namespace vellumdex::finalize

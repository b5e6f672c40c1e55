#pragma once
// Gumbo's tokenizer handles every character of text as a token of its own, so the prose of a long document costs
// most of its parse. The parser is therefore handed a copy of the text in which each run of plain text is
// replaced by a stand-in: two private-use characters (U+F0000 plus a digit, base 65534) that number the run. The
// copy out of gumbo's tree puts the runs back.
//
// Why the tree comes out the same as from the text itself: both texts agree up to the first run, so the parser
// reaches it in the same state. A run starts right after whitespace or '>' (or at the start), where the tokenizer
// is either in a text state or building a token, never in one of the states that read on before deciding
// between text and markup (tag open, end tag name in raw text, character reference, markup declaration). In a
// text state no character of a run changes the state (runs hold none of < > & - ] NUL CR and nothing the decoder
// would replace or drop), and the tree builder treats a run like its stand-in: both start with non-whitespace,
// which alone decides what a run of characters does in every insertion mode except the frameset ones, which drop
// it. Inside a token the stand-in ends up in a tag, attribute, comment or doctype string, or is dropped with the
// token. So the copy checks that every stand-in turns up exactly once, in text, and in no other string; when that
// fails the text is parsed again as it is (rare: it takes a stand-in caught in markup the scan below did not see
// as markup, or text in a frameset).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::html {

// Every stand-in character is encoded with this lead byte, and nothing else in a parse that uses stand-ins is.
inline constexpr unsigned char kStandInLeadByte = 0xF3;
inline constexpr size_t kStandInBytes = 8;

// A run of the source text that the parser sees as a stand-in.
struct TextRun {
  size_t offset = 0;
  size_t length = 0;
};

struct StandInText {
  std::string text;           // the source with every run replaced by its stand-in
  std::vector<TextRun> runs;  // in source order; a run's index is its stand-in's number
};

// When runs become stand-ins. Gumbo spends some hundreds of instructions on each character of text, the scan here
// a few per byte, so nearly any run of a few characters pays.
struct StandInLimits {
  // A stand-in is two characters for the tokenizer: shorter runs are left in the text.
  size_t min_run_bytes = 4;
  // Fewer characters kept from the tokenizer than this (the runs' bytes less two per stand-in) and the text is
  // parsed as it is: for a small text the copy and the check are not worth their while. Negative values let
  // stand-ins outnumber what they save (tests use that to put every run, however short, through them).
  std::ptrdiff_t min_saved_chars = 128;
};

// The text to parse in place of `source`, or nothing when the source should be parsed as it is: it may yield the
// stand-ins' characters itself (any 0xF3 byte, or a numeric character reference to U+C0000..U+FFFFF), or it has
// too little long text for stand-ins to pay.
std::optional<StandInText> replace_text_runs(std::string_view source, const StandInLimits& limits);

bool holds_stand_in_byte(std::string_view s);

// Puts runs back into the parser's text strings and tracks that each stand-in is met once.
class StandInRestorer {
 public:
  StandInRestorer(std::string_view source, std::span<const TextRun> runs);

  // Appends `text` to `out` with each stand-in replaced by its run. False when `text` holds a 0xF3 byte that does
  // not begin a stand-in of a run not met before.
  bool append_restored(std::string_view text, std::string& out);
  // Whether every run's stand-in has been met.
  bool all_met() const { return met_count_ == runs_.size(); }

 private:
  std::string_view source_;
  std::span<const TextRun> runs_;
  std::vector<bool> met_;
  size_t met_count_ = 0;
};

}  // namespace vellumdex::html

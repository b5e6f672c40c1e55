#pragma once
// Measuring and drawing text in one style, shared by paragraphs and table cells: the width cache, soft
// hyphens, tab advances, the font chain with its fallbacks and letter and word spacing. Also the character by
// character fill both use to cut text that has no break opportunity.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/types.h"
#include "layout/text/text_font_resolution.h"
#include "layout/text/text_layout_records.h"
#include "layout/text/text_style.h"
#include "layout/text/word_line_breaks.h"

namespace vellumdex::canvas {
class Canvas;
}
namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// What measuring and drawing text reads from its owner: references to the owner's style, registry, font chain
// memo and width cache, and the name its width cache counts are logged under. Cheap to make for each call.
struct TextStyleContext {
  const TextStyle& style;
  const std::shared_ptr<const font::FontRegistry>& registry;
  const FontStackMemo& font_stack_memo;
  const SharedTextWidthCache& width_cache;
  std::string_view width_counter;  // perf counter of width cache hits and misses
  // The font chain of font_stack_memo, when the caller already holds it for the whole call (it measures or
  // draws many pieces): saves asking the memo for each piece. Null: ask the memo.
  const FontStack* stack = nullptr;
  // Set (with `stack`) by a caller that found that the chain's primary font draws every character of what it
  // draws through this context: each text is then one run in the primary, without splitting it again.
  bool primary_draws_all = false;
  // Set by a caller that found, with one scan of the text all its pieces come from, that none of them may hold
  // a right-to-left character, the style being left to right: each piece is then one left-to-right run, without
  // a scan of its own.
  bool left_to_right_only = false;
};

// Whether drawing s in the context's chain (`stack` set) would give one run in the primary font: no tab, and
// the primary has every character. Then so would any piece of s.
bool primary_draws_all(const font::FontRegistry& registry, const FontStack& stack, std::string_view s);

// The width of a text in the context's style with letter and word spacing and tabs, through the width cache.
// Soft hyphens are invisible and take no width. Never negative.
Pt measure_text_in_style(const TextStyleContext& ctx, std::string_view s);

// The letter spacing that follows a text's last character (`between`, the style's letter spacing where its font
// size is above zero), but none after a letter of a script whose letters join.
Pt letter_spacing_after(Pt between, std::string_view text);

// How many times letter spacing stands inside the text drawn in the context's style: after every character but
// the last, or for text shaped as a whole after every cluster but the last, never inside a word of a joining
// script. The context's registry must be set.
size_t letter_spacing_points(const TextStyleContext& ctx, std::string_view s);

// Records a piece of text at (x, y) (the top of its line box) in the fonts of the chain that can draw it,
// with soft hyphens removed and tabs expanded or advanced.
void draw_text_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s);

// draw_text_in_style for a text the caller knows to hold no soft hyphen and no tab (it checked a text this one
// is part of), without looking for them again.
void draw_plain_text_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s);

// Records a piece of one run of a line (text without tabs) set in the given direction, as drawing the whole line
// records that run: for a piece taken out of a line that mixes directions.
void draw_run_in_style(canvas::Canvas& canvas, const TextStyleContext& ctx, Pt x, Pt y, std::string_view s,
                       bool right_to_left);

// The font in which draw_plain_text_in_style records any non-empty text of the context as a font name and one
// string (no spacing, every character to the chain's primary), or null when it takes another road. The context's
// font chain must be at hand (`stack` set) for an answer.
const std::string* single_run_font(const TextStyleContext& ctx);

// Character widths in one style, each character measured at most once for the life of the memo.
class CharWidthMemo {
 public:
  explicit CharWidthMemo(const TextStyleContext& ctx) : ctx_(ctx) {}
  // What stands between two characters beside their widths: the letter spacing (measuring a text counts it after
  // every character but the last).
  Pt between() const { return ctx_.style.font_size > Pt{} ? ctx_.style.letter_spacing : Pt{}; }
  Pt operator()(char32_t c, std::string_view ch) {
    // A cluster of several characters (a letter and its marks) is measured as it is shaped, not kept by its first.
    if (ch.size() > utf8_length(c)) return measure_text_in_style(ctx_, ch);
    if (c < 128) {
      auto& slot = ascii_[c];
      if (!slot) slot = measure_text_in_style(ctx_, ch);
      return *slot;
    }
    auto it = other_.find(c);
    if (it == other_.end()) it = other_.emplace(c, measure_text_in_style(ctx_, ch)).first;
    return it->second;
  }

 private:
  static size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

  const TextStyleContext& ctx_;
  std::array<std::optional<Pt>, 128> ascii_{};
  std::unordered_map<char32_t, Pt> other_;
};

// Appends s cut between characters (grapheme clusters) into pieces whose widths (characters and the letter spacing
// between them) fit limit (a single wider character stands alone); an empty text gives one empty piece.
void fill_by_characters(std::string_view s, Pt limit, CharWidthMemo& widths, std::vector<std::string>& out);
// Appends a line of text whose spaces are kept cut into pieces that fit limit as fill_by_characters measures
// them, each ending at its last break that lets it fit: after white space, or inside a word where a paragraph
// breaks it (WordBreakPoints, CJK runs broken as `mode` says); a piece with no such break is cut between
// characters.
void fill_preserved(std::string_view s, CjkBreaking mode, Pt limit, CharWidthMemo& widths,
                    std::vector<std::string>& out);
// The word cut by fill_by_characters with its own memo.
std::vector<std::string> split_by_character_widths(const TextStyleContext& ctx, std::string_view word, Pt limit);

// How far a line's drawing runs left of where it starts (0 or less): a negative letter or word spacing stronger
// than the letters' widths pulls each letter left of the one before, though measuring counts such a line as no
// width.
Pt leftward_reach(const TextStyleContext& ctx, std::string_view text);
// A line named by its start, when no element with a selector holds it: `the text line "Some words..."`.
std::string text_line_name(std::string_view text);

// The lines of a block, in a paragraph or a table cell, that spacing pulls off the sheet's left edge: noted line by
// line as drawn (`start`: where the line's drawing starts in the canvas's user space), reported once for the block
// by its leftmost.
class LinesPulledLeft {
 public:
  void note(const canvas::Canvas& canvas, const TextStyleContext& ctx, std::string_view text, Pt start, Pt y,
            Pt height);
  void report() const;

 private:
  std::optional<Pt> least_;  // on the page
  std::string_view text_;
};

}  // namespace vellumdex::flowable

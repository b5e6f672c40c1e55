#pragma once
// Paragraph: the flowable for a block of text. It measures its text in its TextStyle (with spacing, tabs and
// soft hyphens), breaks it into lines for a width (no-wrap, preserve and collapse modes, text indent, ellipsis,
// vertical columns), splits between pages honouring orphans and widows, and draws its lines aligned or
// justified with text shadows and decorations.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"
#include "layout/text/break_anywhere_ranges.h"
#include "layout/text/text_font_resolution.h"
#include "layout/text/text_layout_records.h"
#include "layout/text/text_runs.h"
#include "layout/text/text_style.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// Alignment codes of text_align and text_align_last.
inline constexpr uint8_t kAlignLeft = 0;
inline constexpr uint8_t kAlignCenter = 1;
inline constexpr uint8_t kAlignRight = 2;
inline constexpr uint8_t kAlignJustify = 3;
inline constexpr uint8_t kAlignLastAuto = 4;  // text_align_last only: follow text_align

// One layout of a paragraph that was split, shared by the parts of the split and by their own parts in turn: a
// part keeps the lines already laid out instead of breaking its text again, so a paragraph running over many
// pages is laid out once rather than once per page for all the lines still to come.
struct SplitSource {
  LaidOutLines lines;
  int64_t key = 0;                   // the available width they were laid out for, as the layout cache keys it
  std::vector<Pt> widest_from;       // widest_from[i]: the widest of lines i to the end
  std::vector<size_t> bytes_before;  // bytes_before[i]: the bytes of lines 0 to i-1, each with a line feed

  static std::shared_ptr<const SplitSource> make(LaidOutLines lines, int64_t key);
  // The bytes of lines [first, last) joined with line feeds.
  size_t joined_bytes(size_t first, size_t last) const {
    return last > first ? bytes_before[last] - bytes_before[first] - 1 : 0;
  }
};

class Paragraph final : public FlowableClone<Paragraph> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::Paragraph";

  // The text with the default text style, orphans and widows 2, no breaks, new empty caches, no role and no
  // registry.
  explicit Paragraph(std::string text);

  // Builders, used before the first layout; none of them touches the caches.
  Paragraph with_style(TextStyle s) &&;
  Paragraph with_tag_role(std::string_view role) &&;
  Paragraph with_font_registry(std::shared_ptr<const font::FontRegistry> registry) &&;

  // Flowable. Clones (the copy constructor) share both caches and the registry.
  Size wrap(Pt avail_w, Pt avail_h) const override;
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override;
  // The widest unbreakable piece and the widest line between forced breaks (with a positive fixed indent),
  // each measured once through the layout cache.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  std::optional<Pt> min_content_width() const override;
  Pagination pagination() const override { return pagination_record; }
  // Horizontal text: the first line at the top, its baseline one font size lower (text is drawn from the top of
  // its line box).
  std::optional<FirstLine> first_line(Pt, Pt) const override {
    if (is_vertical()) return std::nullopt;
    return FirstLine{Pt{}, text_drop() + style.font_size};
  }
  // Horizontal text: its last line ends at its bottom edge.
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override;
  // Where the last line's text ends, from the paragraph's left edge, its alignment applied: where inline content
  // after the paragraph would go on. None for a right-to-left or vertical paragraph.
  std::optional<Pt> last_line_end(Pt avail_w) const;

  // The width of a text in this paragraph's style with letter and word spacing, tabs and soft hyphens applied,
  // through the width cache. Never negative.
  Pt measure_text_width(std::string_view s) const { return measure_text_in_style(text_style_context(), s); }
  // The lines for an available width (at least 1 pt), through the layout cache. Never empty.
  LaidOutLines layout_lines(Pt avail_w) const;
  // The lines wrap, split and draw use: for a part of a split at the width it was cut at, its lines of the
  // layout it was cut from; otherwise layout_lines.
  LineSpan line_span(Pt avail_w) const;
  // The text: `text`, or for a part of a split its lines joined with line feeds (soft ones where the line
  // wrapped).
  std::string content_text() const;
  size_t content_bytes() const { return cut_ ? cut_->joined_bytes(cut_first_, cut_last_) : text.size(); }
  // Calls f(piece, forced) for each piece of the content text between line feeds, in order; `forced` says the
  // piece follows a forced line feed (for the first piece: starts_after_forced_break).
  template <typename F>
  void for_each_segment(F&& f) const;
  // Vertical writing: the text in columns that fit the available height, each upright character taking one line
  // height and each run set sideways (sideways_runs.h) its measured length; a column breaks between upright
  // characters and at the spaces of a sideways run.
  std::vector<std::string> vertical_columns(Pt avail_h) const;
  // The same columns as lines: each its text, its length down the page as width, and whether it starts a segment
  // after a forced break. A length of zero or kUnboundedHeight and more is no limit.
  std::vector<LineLayout> column_lines(Pt length) const;
  // The length of a column of vertical_columns down the page.
  Pt vertical_column_length(std::string_view column) const;
  // How long the columns run where the given height is offered: column_limit when set, otherwise that height
  // (none when it is unbounded).
  Pt column_length(Pt avail_h) const;
  // The columns wrap, split and draw use: a part of a split keeps the columns it was cut with; otherwise
  // column_lines at column_length(avail_h), through the layout cache (keyed by that length).
  LineSpan column_span(Pt avail_h) const;
  // Columns stand side by side across the width, as many as it holds (at least one); the rest are set in further
  // bands below, each as tall as its longest column and one line height below the one before (so that no column
  // is read on into the band below), and no column runs past the paragraph's width.
  size_t columns_per_band(Pt avail_w) const;
  // The height of one line (and the advance of one character in a vertical column): with a strut, at least the
  // block's line, the text on its baseline.
  Pt line_height() const;
  // How far below its line box's top each line's text is drawn: where the strut's baseline sets it below the place
  // it takes alone. Zero without a strut.
  Pt text_drop() const;

  // Records a piece of text at (x, y) (the top of its line box) in the fonts of the chain that can draw it.
  void draw_text_with_fallbacks(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s) const;
  // The line's text shadows, its copies drawn in this paragraph's style, or in `drawn_as` where the line is drawn
  // in a style of its own (a line justified between characters, whose letter spacing takes the extra room).
  void draw_text_shadows_for_line(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, Pt width,
                                  const TextStyleContext* drawn_as = nullptr) const;
  void draw_text_shadow_sample(canvas::Canvas& canvas, Pt x, Pt y, std::string_view s, float alpha, Pt width,
                               Color color, const TextStyleContext* drawn_as = nullptr) const;
  static Pt text_shadow_length_to_pt(Pt font_size, Pt root_font_size, const LengthSpec& length);

  bool is_vertical() const { return style.is_vertical(); }
  // The style's font chain against the registry (resolve_font_stack), remembered between calls.
  FontStackMemo::Ref font_stack() const { return font_stack_memo_.get(font_registry, style); }
  const font::FontRegistry* registry() const { return font_registry.get(); }
  const FontStackMemo& font_stack_memo() const { return font_stack_memo_; }
  // What measuring and drawing this paragraph's text reads.
  TextStyleContext text_style_context() const {
    return {style, font_registry, font_stack_memo_, width_cache, "layout.text.width"};
  }

  // A line feed is a forced line break (unless listed in soft_line_feeds). Empty in a part of a split, which
  // holds lines instead (content_text).
  std::string text;
  TextStyle style;
  Pagination pagination_record;
  SharedTextLayoutCache layout_cache = new_text_layout_cache();
  SharedTextWidthCache width_cache = new_text_width_cache();
  std::shared_ptr<const std::string> tag_role;
  std::shared_ptr<const font::FontRegistry> font_registry;
  // Vertical writing: the length of its columns, fixed when the text was placed in the document (the height of
  // the page area, or of a box of given height around it): a column is then as long wherever the paragraph is
  // measured, split or drawn. Zero: the columns take the height each of those offers.
  Pt column_limit;
  // The block's strut where the text takes a style of its own (horizontal text only); none for most paragraphs,
  // whose style is their block's.
  std::optional<LineStrut> strut;
  bool preserve_spaces = false;  // white space kept; lines wrap between characters
  bool no_wrap = false;          // lines break only at line feeds
  // Where inline elements of their own word-breaking style hold the text: there, and only there, a word wider
  // than its line is cut between characters. Null (nearly always): the style alone decides, for all the text.
  std::shared_ptr<const BreakAnywhereRanges> anywhere_ranges;
  bool is_continuation = false;  // second part of a split: the first line is not the block's first line
  uint8_t text_align = kAlignLeft;
  uint8_t text_align_last = kAlignLastAuto;

  // The parts of a split are rebuilt from their laid-out lines joined with line feeds. A join where the
  // original line simply wrapped is a soft break: it still ends the line, but the line before it is not the
  // last line of a segment (alignment, justification) and the line after it is not a line after a forced
  // break (each-line indent). Entry k describes the k-th line feed of `text`; missing entries are forced.
  std::vector<bool> soft_line_feeds;
  // The text continues in a following part of a split (its last line wrapped there), so the last line here is
  // not the last line of the block.
  bool continues_after = false;
  // This part of a split starts with a line that followed a forced line feed in the text that was split.
  bool starts_after_forced_break = false;

  // The ranges over `text` that line breaking reads, or null when the style decides: a part of a split holds
  // lines rather than `text`, and falls back to the style.
  const BreakAnywhereRanges* anywhere_ranges_in_text() const { return cut_ ? nullptr : anywhere_ranges.get(); }

  // Whether the k-th line feed of `text` is a soft break.
  bool line_feed_is_soft(size_t ordinal) const {
    return ordinal < soft_line_feeds.size() && soft_line_feeds[ordinal];
  }

 private:
  FontStackMemo font_stack_memo_;
  // In a part of a split: its lines are lines [cut_first_, cut_last_) of cut_, laid out for the width cut_
  // names. Null in a paragraph built from text.
  std::shared_ptr<const SplitSource> cut_;
  size_t cut_first_ = 0;
  size_t cut_last_ = 0;

  // The part holding lines [begin, end) of `lines` (counted within them), which lie in `source`.
  Paragraph make_part(const std::shared_ptr<const SplitSource>& source, const LineSpan& lines, size_t begin,
                      size_t end) const;
  Pt widest_line(const LineSpan& lines) const;
  // The paragraph cut after its first `n` of `lines` (laid out at `avail_w`); none when a part would be empty.
  std::optional<SplitParts> split_after(const LineSpan& lines, uint64_t n, Pt avail_w) const;
  void draw_horizontal(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w) const;
  void draw_vertical(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const;
  // The columns at `length`, through the layout cache.
  LaidOutLines column_layout(Pt length) const;
  Size wrap_columns(Pt avail_w, Pt avail_h) const;
  std::optional<SplitParts> split_columns(Pt avail_w, Pt avail_h) const;
  // The parts holding columns [0, n) and [n, end) of `columns`.
  SplitParts column_parts(const LineSpan& columns, size_t n, Pt length) const;
  // The min-content (`min`) or max-content width of horizontal text, through the layout cache.
  Pt intrinsic_extent(bool min) const;
};

template <typename F>
void Paragraph::for_each_segment(F&& f) const {
  if (cut_) {
    const std::vector<LineLayout>& lines = *cut_->lines;
    for (size_t i = cut_first_; i < cut_last_; ++i) {
      f(std::string_view(lines[i].text), i == cut_first_ ? starts_after_forced_break : lines[i].after_forced_break);
    }
    return;
  }
  const std::string_view t = text;
  size_t ordinal = 0;
  bool forced = starts_after_forced_break;
  for (size_t pos = 0;;) {
    const size_t lf = t.find('\n', pos);
    if (lf == std::string_view::npos) {
      f(t.substr(pos), forced);
      return;
    }
    f(t.substr(pos, lf - pos), forced);
    forced = !line_feed_is_soft(ordinal++);
    pos = lf + 1;
  }
}

}  // namespace vellumdex::flowable

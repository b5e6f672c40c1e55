// The paragraph's intrinsic widths: its widest unbreakable piece (min-content), measured as line breaking measures
// it, and its widest line between forced breaks (max-content), measured once and kept in the layout cache.
#include <string>
#include <string_view>
#include <vector>

#include "layout/text/paragraph.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {

namespace {

// No width cache: words and characters measured here are short, the registry keeps their widths, and the
// paragraph's own cache is left to the lines that layout measures.
const SharedTextWidthCache kNoWidthCache;

// Widths of the pieces of a paragraph's text in its style, with its font chain looked up once for them all.
class Widths {
 public:
  // `ranges`: where the paragraph's words may be cut for min-content (none: the style alone says).
  Widths(const Paragraph& p, const BreakAnywhereRanges* ranges)
      : p_(p),
        ranges_(ranges),
        chain_(p.registry() ? p.font_stack() : FontStackMemo::Ref()),
        ctx_{p.style, p.font_registry, p.font_stack_memo(), kNoWidthCache, "layout.text.width"} {
    if (chain_) ctx_.stack = &chain_->stack;
  }

  Pt operator()(std::string_view s) const { return measure_text_in_style(ctx_, s); }

  // The widest character of a piece of text.
  Pt widest_char(std::string_view s) const {
    Pt widest;
    for_each_cluster(s, [&](char32_t, size_t start, size_t end) {
      widest = pt_max(widest, (*this)(s.substr(start, end - start)));
    });
    return widest;
  }

  // The narrowest a word gets when it must: cut at its soft hyphens (each piece but the last with the hyphen
  // drawn), between characters where the style allows it, else the whole word.
  Pt narrowest_word(std::string_view word, bool anywhere) const {
    if (anywhere) return widest_char(word);
    if (ranges_) {
      const auto offset = static_cast<size_t>(word.data() - p_.text.data());
      if (ranges_->overlaps(offset, offset + word.size())) return widest_piece_within(word, offset, *ranges_);
    }
    if (p_.style.hyphens == HyphensMode::None || !contains_soft_hyphen(word)) return (*this)(word);
    const std::string hyphen = p_.style.hyphenate_character.value_or("-");
    Pt widest;
    for (size_t pos = 0;;) {
      const size_t hit = word.find(kSoftHyphenUtf8, pos);
      if (hit == std::string_view::npos) return pt_max(widest, (*this)(word.substr(pos)));
      widest = pt_max(widest, (*this)(std::string(word.substr(pos, hit - pos)) + hyphen));
      pos = hit + kSoftHyphenUtf8.size();
    }
  }

  // The widest piece of a word cut wherever the ranges allow (the word starts at byte `offset` of their text).
  Pt widest_piece_within(std::string_view word, size_t offset, const BreakAnywhereRanges& ranges) const {
    Pt widest;
    size_t piece_start = 0;
    for_each_cluster(word, [&](char32_t, size_t start, size_t) {
      if (start > piece_start && ranges.allows_cut(offset + start)) {
        widest = pt_max(widest, (*this)(word.substr(piece_start, start - piece_start)));
        piece_start = start;
      }
    });
    return pt_max(widest, (*this)(word.substr(piece_start)));
  }

  // Spaces kept: a line may end after any white space (or between any characters), and line breaking adds the
  // characters' widths one by one.
  Pt narrowest_preserved(std::string_view seg, bool anywhere) const {
    if (anywhere) return widest_char(seg);
    const BreakAnywhereRanges* ranges = ranges_;
    const size_t offset = ranges ? static_cast<size_t>(seg.data() - p_.text.data()) : 0;
    // Letter spacing stands between the characters of a piece, as line breaking counts it.
    const Pt between = p_.style.font_size > Pt{} ? p_.style.letter_spacing : Pt{};
    return widest_unbroken_piece(
        seg, cjk_breaking(p_.style), between, [&](char32_t, std::string_view ch) { return (*this)(ch); },
        [&](size_t pos) { return ranges && ranges->allows_cut(offset + pos); });
  }

  // White space collapsed: lines break between words.
  Pt narrowest_collapsed(std::string_view seg, bool anywhere, std::vector<std::string_view>& words) const {
    Pt narrowest;
    words.clear();
    append_words(seg, words, nullptr, cjk_breaking(p_.style));
    for (const std::string_view word : words) narrowest = pt_max(narrowest, narrowest_word(word, anywhere));
    return narrowest;
  }

 private:
  const Paragraph& p_;
  const BreakAnywhereRanges* ranges_;
  FontStackMemo::Ref chain_;
  TextStyleContext ctx_;
};

}  // namespace

Pt Paragraph::intrinsic_extent(bool min) const {
  std::optional<Pt> known;
  if (layout_cache) layout_cache->with([&](TextLayoutCache& c) { known = min ? c.min_content : c.max_content; });
  if (known) return *known;

  // A percentage indent has nothing to refer to here and counts as none.
  const Pt indent = style.text_indent.depends_on_reference()
                        ? Pt{}
                        : pt_max(style.text_indent.resolve_width(Pt{}, style.font_size, style.root_font_size), Pt{});
  // overflow-wrap: break-word cuts a word only when it overflows its line: the words stay whole here, and so do
  // those of inline elements set apart from it (marks under it only turn breaking off).
  const bool only_overflowing = breaks_only_overflowing_words(style);
  const BreakAnywhereRanges* ranges = only_overflowing ? nullptr : anywhere_ranges_in_text();
  const bool anywhere = !ranges && breaks_anywhere(style) && !only_overflowing;
  const Widths measure(*this, ranges);
  Pt widest;
  std::vector<std::string_view> words;
  // The text between forced breaks; a part cut from a laid-out paragraph gives its lines.
  for_each_segment([&](std::string_view seg, bool) {
    Pt w;
    if (!min || no_wrap) {
      // A segment that fits measured whole stays one line (line breaking says so), so that is its width.
      w = measure_text_width(seg);
    } else if (!seg.empty()) {
      w = preserve_spaces ? measure.narrowest_preserved(seg, anywhere)
                          : measure.narrowest_collapsed(seg, anywhere, words);
    }
    // The indent counts on every line: it may start any of them (each-line and hanging indents).
    widest = pt_max(widest, w + indent);
  });
  if (layout_cache) layout_cache->with([&](TextLayoutCache& c) { (min ? c.min_content : c.max_content) = widest; });
  return widest;
}

std::optional<IntrinsicWidths> Paragraph::intrinsic_widths() const {
  if (is_vertical()) {
    // Its columns side by side where nothing narrows it; one column at the least.
    const Pt column = pt_max(line_height(), Pt::new_pt(1));
    return IntrinsicWidths{column, pt_max(pt_times_count(column, column_span(Pt{}).size()), column)};
  }
  const Pt max = intrinsic_extent(false);
  return IntrinsicWidths{pt_min(intrinsic_extent(true), max), max};
}

std::optional<Pt> Paragraph::min_content_width() const {
  if (is_vertical()) return pt_max(line_height(), Pt::new_pt(1));
  return intrinsic_extent(true);
}

std::optional<Pt> Paragraph::intrinsic_width() const { return intrinsic_widths()->max_content; }

}  // namespace vellumdex::flowable

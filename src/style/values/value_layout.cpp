/*
 * Turns layout value text into the modes, counts and line numbers a style stores, and keeps no
 * state between calls. Most readers lower-case the text, split it into words and match those
 * against fixed keywords, giving an empty optional for a value they do not take. Track counting is
 * the recursive part: the segment counter hands a repeat() word to a helper, which calls the
 * counter again on the body, one level deeper. The overflow, grid-area and break readers split a
 * value or choose a keyword set and pass the pieces to a narrower reader.
 */
#include "style/values/value_layout.h"

#include <cmath>
#include <limits>
#include <string>

#include "style/values/value_backgrounds.h"
#include "style/values/value_split.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {

using namespace value_text;

namespace {

// Tests against the room left above b, since a + b itself would wrap around to a small count
// before it could be compared.
size_t saturating_add(size_t a, size_t b) {
  return a > std::numeric_limits<size_t>::max() - b ? std::numeric_limits<size_t>::max() : a + b;
}
size_t saturating_mul(size_t a, size_t b) {
  if (a != 0 && b > std::numeric_limits<size_t>::max() / a) return std::numeric_limits<size_t>::max();
  return a * b;
}

// The index of the first comma outside parentheses and square brackets, or npos.
size_t top_level_comma(std::string_view s) {
  int paren = 0, square = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '(': ++paren; break;
      // A closer without an opener is ignored, so the depth never drops below 0 and later commas
      // are still found.
      case ')': if (paren > 0) --paren; break;
      case '[': ++square; break;
      case ']': if (square > 0) --square; break;
      case ',': if (paren == 0 && square == 0) return i; break;
      default: break;
    }
  }
  return std::string_view::npos;
}

// The tracks of one repeat() word, or nothing when it does not expand (auto-fill, a variable, a bad count).
std::optional<size_t> expanded_repeat(std::string_view word, unsigned depth) {
  // The caller has checked for "repeat(" and a closing ")", at least 8 characters, so the
  // subtraction cannot wrap. "repeat(3, 1fr 2fr)" has 18 characters and leaves the 10 of "3, 1fr
  // 2fr", which makes 3 times 2, or 6 tracks.
  const std::string_view inner = word.substr(7, word.size() - 8);
  const size_t comma = top_level_comma(inner);
  if (comma == std::string_view::npos) return std::nullopt;
  const auto count = parse_unsigned_digits(trim(inner.substr(0, comma)), std::numeric_limits<size_t>::max());
  if (!count || *count == 0) return std::nullopt;
  const std::string_view body = trim(inner.substr(comma + 1));
  if (body.empty()) return std::nullopt;
  // The body may hold repeat() again, and depth + 1 is what lets the counter stop. It returns 0
  // past the limit or for a body of line names alone, and the word is then not expanded.
  const size_t per = count_grid_tracks_in_segment(body, depth + 1);
  if (per == 0) return std::nullopt;
  return saturating_mul(static_cast<size_t>(*count), per);
}

bool starts_with_ci(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_lower(s.substr(0, prefix.size())) == prefix;
}

}  // namespace

// The words may come in either order, and a part not given keeps its starting value, so "wrap"
// gives (Row, Wrap). The reverse keywords give the same mode as the plain ones, and one unknown
// word makes the whole value unreadable.
std::optional<std::pair<FlexDirectionMode, FlexWrapMode>> parse_flex_flow_str(std::string_view text) {
  const std::string lower = ascii_lower(text);
  const auto words = ascii_words(lower);
  if (words.empty()) return std::nullopt;
  auto direction = FlexDirectionMode::Row;
  auto wrap = FlexWrapMode::NoWrap;
  for (std::string_view w : words) {
    if (w == "row" || w == "row-reverse") direction = FlexDirectionMode::Row;
    else if (w == "column" || w == "column-reverse") direction = FlexDirectionMode::Column;
    else if (w == "wrap" || w == "wrap-reverse") wrap = FlexWrapMode::Wrap;
    else if (w == "nowrap") wrap = FlexWrapMode::NoWrap;
    else return std::nullopt;
  }
  return std::pair{direction, wrap};
}

std::optional<OverflowMode> parse_overflow_mode_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "visible") return OverflowMode::Visible;
  if (k == "clip") return OverflowMode::Clip;
  if (k == "hidden" || k == "scroll" || k == "auto") return OverflowMode::Hidden;
  return std::nullopt;
}

std::optional<std::pair<OverflowMode, OverflowMode>> parse_overflow_axis_modes_str(std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  const auto words = white_space_words(lower);
  if (words.size() == 1) {
    const auto m = parse_overflow_mode_str(words[0]);
    if (!m) return std::nullopt;
    return std::pair{*m, *m};
  }
  if (words.size() != 2) return std::nullopt;
  const auto x = parse_overflow_mode_str(words[0]);
  const auto y = parse_overflow_mode_str(words[1]);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

// normal and stretch give the same mode as start. The comparison is exact, which is why
// place-content lower-cases its text before calling this.
std::optional<AlignContentMode> justify_content_mode_from_keyword(std::string_view k) {
  if (k == "start" || k == "flex-start" || k == "normal" || k == "stretch") return AlignContentMode::FlexStart;
  if (k == "end" || k == "flex-end") return AlignContentMode::FlexEnd;
  if (k == "center") return AlignContentMode::Center;
  if (k == "space-between") return AlignContentMode::SpaceBetween;
  if (k == "space-around") return AlignContentMode::SpaceAround;
  if (k == "space-evenly") return AlignContentMode::SpaceEvenly;
  return std::nullopt;
}

std::optional<std::pair<AlignContentMode, AlignContentMode>> parse_place_content_str(std::string_view text) {
  const std::string lower = ascii_lower(text);
  const auto words = ascii_words(lower);
  if (words.empty() || words.size() > 2) return std::nullopt;
  const auto align = justify_content_mode_from_keyword(words[0]);
  // With one word, back() is also words[0], so "center" sets both; "center space-between" gives
  // (Center, SpaceBetween).
  const auto justify = justify_content_mode_from_keyword(words.back());
  if (!align || !justify) return std::nullopt;
  return std::pair{*align, *justify};
}

// The first word alone decides; a second one is allowed but not looked at. That also lets "first
// baseline" and "last baseline" through, which give FlexStart by their first word, while three
// words give nothing.
std::optional<AlignSelfMode> parse_place_self_align_str(std::string_view text) {
  const std::string lower = ascii_lower(text);
  const auto words = ascii_words(lower);
  if (words.empty() || words.size() > 2) return std::nullopt;
  const std::string_view k = words[0];
  if (k == "auto" || k == "normal") return AlignSelfMode::Auto;
  if (k == "start" || k == "flex-start" || k == "self-start" || k == "first" || k == "last" || k == "baseline")
    return AlignSelfMode::FlexStart;
  if (k == "end" || k == "flex-end" || k == "self-end") return AlignSelfMode::FlexEnd;
  if (k == "center") return AlignSelfMode::Center;
  if (k == "stretch") return AlignSelfMode::Stretch;
  return std::nullopt;
}

// Goes by the first of one or two words, as place-self does, but auto is refused here and normal
// gives FlexStart rather than Auto.
std::optional<AlignItemsMode> parse_place_items_align_str(std::string_view text) {
  const std::string lower = ascii_lower(text);
  const auto words = ascii_words(lower);
  if (words.empty() || words.size() > 2) return std::nullopt;
  const std::string_view k = words[0];
  if (k == "start" || k == "flex-start" || k == "normal" || k == "baseline") return AlignItemsMode::FlexStart;
  if (k == "end" || k == "flex-end") return AlignItemsMode::FlexEnd;
  if (k == "center") return AlignItemsMode::Center;
  if (k == "stretch") return AlignItemsMode::Stretch;
  return std::nullopt;
}

// Adds up the words of the list: a line-name word in square brackets adds none, a repeat() that
// expands adds its product, and any other word adds one, whether or not it is a valid size. "[a]
// 100px repeat(2, 1fr 2fr)" gives 0 + 1 + 4 = 5.
size_t count_grid_tracks_in_segment(std::string_view text, unsigned depth) {
  // The outermost list has depth 0, so a body at depth 9 is not read, and the repeat() around it
  // counts as one track.
  if (depth > kGridRepeatDepthLimit) return 0;
  size_t total = 0;
  for (const std::string& piece : split_top_level_whitespace_tokens(text)) {
    const std::string_view word = trim(piece);
    if (word.empty() || (word.front() == '[' && word.back() == ']')) continue;
    size_t n = 1;
    if (word.size() >= 8 && starts_with_ci(word, "repeat(") && word.back() == ')') {
      if (const auto r = expanded_repeat(word, depth)) n = *r;
    }
    total = saturating_add(total, n);
  }
  return total;
}

std::optional<size_t> parse_grid_track_count(std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  if (lower.empty()) return std::nullopt;
  // Without a slash find() gives npos and substr takes the whole text. head points into lower,
  // which must stay alive and unchanged until the count is done.
  const std::string_view head = trim(std::string_view(lower).substr(0, lower.find('/')));
  if (head.empty() || head == "none") return std::nullopt;
  const size_t n = count_grid_tracks_in_segment(head, 0);
  if (n == 0) return std::nullopt;
  return n;
}

std::optional<int32_t> parse_grid_track_start(std::string_view text) {
  const std::string lower = ascii_lower(trim(text));
  const std::string_view head = trim(std::string_view(lower).substr(0, lower.find('/')));
  if (head.empty() || head == "auto") return std::nullopt;
  const auto words = split_top_level_whitespace_tokens(head);
  if (words.empty()) return std::nullopt;
  std::string_view w = words[0];
  bool negative = false;
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) {
    negative = w[0] == '-';
    w.remove_prefix(1);
  }
  // Just one sign is taken off, so "++2" is refused here, as is a lone sign.
  if (w.empty() || w[0] == '+') return std::nullopt;
  const auto magnitude = parse_unsigned_digits(w, uint64_t{2147483648});
  if (!magnitude) return std::nullopt;
  // The upper bound keeps the cast to int32_t in range; 2147483648 is one past it and is refused.
  // The sign was kept only to turn away negative lines.
  if (negative || *magnitude < 1 || *magnitude > 2147483647) return std::nullopt;
  return static_cast<int32_t>(*magnitude);
}

// Takes the first two slash-separated parts as row and column start: "2 / 3 / 4 / 5" gives row 2
// and column 3. Without a slash the column stays empty, and an unreadable part does not affect the
// other one.
GridAreaStarts parse_grid_area_starts(std::string_view text) {
  GridAreaStarts out;
  const size_t slash = text.find('/');
  out.row = parse_grid_track_start(text.substr(0, slash));
  if (slash != std::string_view::npos) {
    std::string_view rest = text.substr(slash + 1);
    out.column = parse_grid_track_start(rest.substr(0, rest.find('/')));
  }
  return out;
}

namespace {

// always becomes Page here, where the general set keeps it as Always. page, recto, verso and the
// column and region keywords are not in this set and give nothing.
std::optional<flowable::BreakAfter> legacy_break(std::string_view k) {
  using B = flowable::BreakAfter;
  if (k == "auto" || k == "unset" || k == "initial") return B::Auto;
  if (k == "avoid") return B::Avoid;
  if (k == "left") return B::Left;
  if (k == "right") return B::Right;
  if (k == "always") return B::Page;
  return std::nullopt;
}

std::optional<flowable::BreakAfter> general_break(std::string_view k) {
  using B = flowable::BreakAfter;
  if (k == "auto" || k == "unset" || k == "initial") return B::Auto;
  if (k == "avoid") return B::Avoid;
  if (k == "always") return B::Always;
  if (k == "all") return B::All;
  if (k == "avoid-page") return B::AvoidPage;
  if (k == "page") return B::Page;
  if (k == "left") return B::Left;
  if (k == "right") return B::Right;
  if (k == "recto") return B::Recto;
  if (k == "verso") return B::Verso;
  if (k == "avoid-column") return B::AvoidColumn;
  if (k == "column") return B::Column;
  if (k == "avoid-region") return B::AvoidRegion;
  if (k == "region") return B::Region;
  return std::nullopt;
}

}  // namespace

std::optional<flowable::BreakAfter> parse_break_after_value(std::string_view name, std::string_view keyword) {
  return name == "page-break-after" ? legacy_break(keyword) : general_break(keyword);
}

std::optional<flowable::BreakAfter> parse_break_before_value(std::string_view name, std::string_view keyword) {
  return name == "page-break-before" ? legacy_break(keyword) : general_break(keyword);
}

std::optional<flowable::BreakInside> parse_break_inside_value(std::string_view name, std::string_view k) {
  using B = flowable::BreakInside;
  if (k == "auto" || k == "unset" || k == "initial") return B::Auto;
  if (k == "avoid") return B::Avoid;
  // The legacy property ends here: for page-break-inside, avoid-page and the other values below
  // are unreadable.
  if (name == "page-break-inside") return std::nullopt;
  if (k == "avoid-page") return B::AvoidPage;
  if (k == "avoid-column") return B::AvoidColumn;
  if (k == "avoid-region") return B::AvoidRegion;
  return std::nullopt;
}

std::optional<LineCountSpec> parse_pagination_line_count(const css::TokenList& tokens) {
  // Identifiers are looked for in the whole list before any number is considered, so "3 foo" gives
  // nothing rather than 3.
  for (const auto& item : tokens) {
    if (const auto* ident = item.get<css::IdentItem>()) {
      const std::string k = ascii_lower(ident->text);
      if (k == "inherit" || k == "unset" || k == "revert" || k == "revert-layer") return LineCountSpec::Inherit();
      if (k == "initial") return LineCountSpec::Initial();
      return std::nullopt;
    }
  }
  for (const auto& item : tokens) {
    const auto* number = item.get<css::NumberItem>();
    if (!number) continue;
    int64_t n = 0;
    if (number->int_value) {
      n = *number->int_value;
    } else if (std::isnan(number->value)) {
      n = 0;
    } else {
      // The clamp comes before the cast because converting an out-of-range double to an integer is
      // undefined, as it is for NaN above. 2.9 gives 2, infinity gives 2147483647, and 0.9 gives
      // 0, which is refused below.
      n = static_cast<int64_t>(std::fmax(std::fmin(std::trunc(static_cast<double>(number->value)), 2147483647.0), -2147483648.0));
    }
    if (n < 1) return std::nullopt;
    return LineCountSpec::of(static_cast<uint32_t>(n));
  }
  return std::nullopt;
}

std::optional<DeclaredKeyword<ObjectFitMode>> parse_object_fit_spec_str(std::string_view text) {
  using S = DeclaredKeyword<ObjectFitMode>;
  const std::string k = ascii_lower(trim(text));
  if (k == "fill") return S::of(ObjectFitMode::Fill);
  if (k == "contain") return S::of(ObjectFitMode::Contain);
  if (k == "cover") return S::of(ObjectFitMode::Cover);
  if (k == "none") return S::of(ObjectFitMode::None);
  if (k == "scale-down") return S::of(ObjectFitMode::ScaleDown);
  if (k == "inherit") return S::Inherit();
  // object-fit is not an inherited property, so unset means its initial value here.
  if (k == "initial" || k == "unset" || k == "revert" || k == "revert-layer") return S::Initial();
  return std::nullopt;
}

std::optional<ObjectPositionSpec> parse_object_position_spec_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "inherit" || k == "unset") return ObjectPositionSpec::Inherit();
  if (k == "initial" || k == "revert" || k == "revert-layer") return ObjectPositionSpec::Initial();
  const auto p = parse_background_position_layer(text);
  if (!p) return std::nullopt;
  // The anchors of both models are numbered Start, Center, End.
  const auto component = [](flowable::BackgroundAnchor edge, const LengthSpec& offset) {
    // The cast goes by number, so reordering either enum would swap anchors without a compile
    // error.
    return PositionComponentSpec{static_cast<PositionAnchor>(edge), offset};
  };
  return ObjectPositionSpec::of(ObjectPosition{component(p->x_edge, p->x_offset), component(p->y_edge, p->y_offset)});
}

std::optional<ContainerNamesSpec> parse_container_names_spec_str(std::string_view text) {
  const std::string_view trimmed = trim(text);
  const std::string k = ascii_lower(trimmed);
  if (k == "none" || k == "initial" || k == "unset" || k == "revert" || k == "revert-layer")
    return ContainerNamesSpec::None();
  if (k == "inherit") return ContainerNamesSpec::Inherit();
  std::vector<std::string> names;
  // Names are cut from trimmed, not from k, and so keep their case: "Sidebar main" gives "Sidebar"
  // and "main".
  for (std::string_view w : white_space_words(trimmed)) names.emplace_back(w);
  if (names.empty()) return std::nullopt;
  return ContainerNamesSpec::Names(std::move(names));
}

// Takes one keyword: two types together, such as "size scroll-state", give nothing.
std::optional<ContainerQueryTypeSpec> parse_container_query_type_spec_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "normal") return ContainerQueryTypeSpec::of(ContainerTypeMode::Normal);
  if (k == "inline-size") return ContainerQueryTypeSpec::of(ContainerTypeMode::InlineSize);
  if (k == "size") return ContainerQueryTypeSpec::of(ContainerTypeMode::Size);
  if (k == "scroll-state") return ContainerQueryTypeSpec::of(ContainerTypeMode::ScrollState);
  if (k == "inherit") return ContainerQueryTypeSpec::Inherit();
  if (k == "initial" || k == "unset" || k == "revert" || k == "revert-layer") return ContainerQueryTypeSpec::Initial();
  return std::nullopt;
}

}  // namespace vellumdex::style

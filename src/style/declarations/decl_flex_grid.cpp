/*
 * Turns flex, box-alignment, gap and grid declarations into fields of a StyleDelta. Each property
 * is registered with two arms: the typed one reads a parsed css::TypedValue, while the token one
 * reads a raw token list and tries the CSS-wide keywords first. For grid lines the token arm
 * prints its list, parses it again and, on success, hands the result to the typed arm, so both
 * give the same fields. Fields that describe one thing together, such as the number, name and side
 * of a start line, are written or unset as a group, so that the last declaration decides.
 */
#include "style/declarations/decl_flex_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "css/typed_value.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_grid_areas.h"
#include "style/values/value_grid_lines.h"
#include "style/values/value_grid_template.h"
#include "style/values/value_grid_tracks.h"
#include "style/values/value_layout.h"
#include "style/values/value_lengths.h"
#include "style/values/value_text_util.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using css::AlignKeyword;
using K = css::PropertyKind;

// An ident at any position of the list counts, not just a leading one. apply_flex_basis_tokens
// uses this to stop before its var() handling.
bool holds_ident(const css::TokenList& tokens) {
  for (const auto& item : tokens) {
    if (item.get<css::IdentItem>()) return true;
  }
  return false;
}

// The pointer refers into `tokens`, so it is good only while that list lives. It is null when the
// list holds no number.
const css::NumberItem* first_number(const css::TokenList& tokens) {
  for (const auto& item : tokens) {
    if (const auto* n = item.get<css::NumberItem>()) return n;
  }
  return nullptr;
}

// The false leaves strings without their quotes; the font arm passes true for the same parameter
// when it needs them kept.
std::string printed(const css::TokenList& tokens) { return tokens_debug_string_with_options(tokens, false); }

// Deduces T from the argument, so that call sites need not spell out the DeclaredKeyword type. The
// result carries a value, as opposed to the Inherit and Initial markers.
template <typename T>
DeclaredKeyword<T> declared(T value) {
  return DeclaredKeyword<T>::of(value);
}

// --- Alignment keywords

// The words an alignment value is written with, in order.
std::vector<std::string_view> alignment_words(const css::Alignment& a) {
  // The views point at string literals, so the words stay valid after `a` is gone.
  std::vector<std::string_view> words;
  // The overflow position has to come before the keyword: a safe center gives {"safe", "center"},
  // which joined() prints as `safe center`.
  if (a.overflow == css::OverflowPosition::Safe) words.push_back("safe");
  if (a.overflow == css::OverflowPosition::Unsafe) words.push_back("unsafe");
  // There is no default, so a keyword without a case adds no word, and the text handed to the
  // place- parsers would lack it. A new keyword needs a case here.
  switch (a.keyword) {
    case AlignKeyword::Auto: words.push_back("auto"); break;
    case AlignKeyword::Normal: words.push_back("normal"); break;
    case AlignKeyword::Stretch: words.push_back("stretch"); break;
    case AlignKeyword::Baseline: words.push_back("baseline"); break;
    case AlignKeyword::LastBaseline: words.insert(words.end(), {"last", "baseline"}); break;
    case AlignKeyword::Start: words.push_back("start"); break;
    case AlignKeyword::End: words.push_back("end"); break;
    case AlignKeyword::FlexStart: words.push_back("flex-start"); break;
    case AlignKeyword::FlexEnd: words.push_back("flex-end"); break;
    case AlignKeyword::SelfStart: words.push_back("self-start"); break;
    case AlignKeyword::SelfEnd: words.push_back("self-end"); break;
    case AlignKeyword::Center: words.push_back("center"); break;
    case AlignKeyword::Left: words.push_back("left"); break;
    case AlignKeyword::Right: words.push_back("right"); break;
    case AlignKeyword::SpaceBetween: words.push_back("space-between"); break;
    case AlignKeyword::SpaceAround: words.push_back("space-around"); break;
    case AlignKeyword::SpaceEvenly: words.push_back("space-evenly"); break;
    case AlignKeyword::Legacy: words.push_back("legacy"); break;
    case AlignKeyword::LegacyLeft: words.insert(words.end(), {"legacy", "left"}); break;
    case AlignKeyword::LegacyRight: words.insert(words.end(), {"legacy", "right"}); break;
    case AlignKeyword::LegacyCenter: words.insert(words.end(), {"legacy", "center"}); break;
  }
  return words;
}

// The words of a place- shorthand: the align value, then the justify value unless it repeats the align value.
std::vector<std::string_view> place_words(const css::PlaceAlignment& p) {
  auto words = alignment_words(p.align);
  // With center for both axes the result is just `center`; with start and end it is `start end`.
  if (!(p.justify == p.align)) {
    const auto justify = alignment_words(p.justify);
    words.insert(words.end(), justify.begin(), justify.end());
  }
  return words;
}

std::string joined(const std::vector<std::string_view>& words) {
  std::string out;
  for (std::string_view w : words) {
    // The space goes in front of each word but the first, so {"last", "baseline"} becomes `last
    // baseline`. An empty list gives an empty string.
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Reduces a keyword to the modes the content fields can hold. Callers pass the keyword alone, so
// an overflow position such as `safe` has no influence on the mode.
AlignContentMode content_mode_of(AlignKeyword k) {
  switch (k) {
    case AlignKeyword::End: case AlignKeyword::FlexEnd: return AlignContentMode::FlexEnd;
    case AlignKeyword::Center: return AlignContentMode::Center;
    case AlignKeyword::SpaceBetween: return AlignContentMode::SpaceBetween;
    case AlignKeyword::SpaceAround: return AlignContentMode::SpaceAround;
    case AlignKeyword::SpaceEvenly: return AlignContentMode::SpaceEvenly;
    default: return AlignContentMode::FlexStart;  // normal, baselines, stretch, start, left, right
  }
}

// Any other word reads as the start.
AlignContentMode content_mode_of_ident(std::string_view k) {
  // One lookup serves both align-content and justify-content, as both fields hold an
  // AlignContentMode.
  return justify_content_mode_from_keyword(k).value_or(AlignContentMode::FlexStart);
}

// Here auto and normal share the Auto mode, and words without a case, such as the baselines, read
// as the start. The AlignSelf case of token_flex_arm makes the same choice from strings, so a
// change here belongs there too.
AlignSelfMode self_mode_of(AlignKeyword k) {
  switch (k) {
    case AlignKeyword::Auto: case AlignKeyword::Normal: return AlignSelfMode::Auto;
    case AlignKeyword::Stretch: return AlignSelfMode::Stretch;
    case AlignKeyword::Center: return AlignSelfMode::Center;
    case AlignKeyword::End: case AlignKeyword::SelfEnd: case AlignKeyword::FlexEnd: return AlignSelfMode::FlexEnd;
    default: return AlignSelfMode::FlexStart;
  }
}

// Unlike self_mode_of, there is no mode for auto or normal, which take the default. The AlignItems
// case of token_flex_arm repeats this mapping on strings and has to stay in step.
AlignItemsMode items_mode_of(AlignKeyword k) {
  switch (k) {
    case AlignKeyword::Stretch: return AlignItemsMode::Stretch;
    case AlignKeyword::Center: return AlignItemsMode::Center;
    case AlignKeyword::End: case AlignKeyword::FlexEnd: return AlignItemsMode::FlexEnd;
    default: return AlignItemsMode::FlexStart;
  }
}

// --- Grid lines

// The line number a typed grid line starts at: a plain positive line number only.
std::optional<int32_t> line_start_of(const css::GridLine& line) {
  // So `3` gives 3, while `auto`, `span 2`, `-1` and `2 content` give nothing here and are left to
  // line_name_of and start_side_of.
  if (line.is_auto || line.span || line.integer < 1 || !line.name.empty()) return std::nullopt;
  return line.integer;
}

// The name a typed grid line starts at (a line's or an area's), alone or with a number.
std::optional<std::string> line_name_of(const css::GridLine& line) {
  // Both `content` and `2 content` give content; the 2 travels separately, in the side that
  // start_side_of builds. `span content` gives no name.
  if (line.is_auto || line.span || line.name.empty()) return std::nullopt;
  return line.name;
}

// What a typed grid line says as a start beyond a positive number or a name: a line counted back from the last,
// a span (`span name` spans one track, as a name no line carries), or which of the lines of its name it is.
GridLineSide start_side_of(const css::GridLine& line) {
  // The untouched side is the answer for auto and also for a plain positive number, which
  // line_start_of already covers.
  GridLineSide side;
  if (line.is_auto) return side;
  if (line.span) {
    // The sign is tested before the cast, so a negative count cannot wrap to a huge unsigned one:
    // `span 3` gives 3, and a count of zero or less gives 1.
    side.span = line.integer > 0 ? static_cast<uint32_t>(line.integer) : 1u;
  } else if (line.integer < 0 || !line.name.empty()) {
    // `-1` is kept as -1, and `2 content` keeps the 2 that says which of the lines named content
    // is meant.
    side.line = line.integer;
  }
  return side;
}

// A typed grid line as an end: a line number (negative counting back), a span, or a name alone or with a number.
GridLineSide end_side_of(const css::GridLine& line) {
  // An end has a single field to live in, so the number and the name that a start keeps in fields
  // of its own must both go into the side. For `3`, start_side_of leaves the side untouched and
  // the line is filled in below.
  GridLineSide side = start_side_of(line);
  if (line.is_auto || line.span) return side;
  side.line = line.integer;
  side.name = line.name;
  return side;
}

// A start line is a number, a name, a line counted back or a span: writing one resets the others, so that the
// last declaration decides.
void store_line_start(StyleDelta& d, StyleDeltaField field, std::optional<int32_t> line,
                      std::optional<std::string> name = std::nullopt, GridLineSide side = {}) {
  // Every field other than grid_column_start is taken for the row start, so callers may pass only
  // the two start fields.
  const bool column = field == StyleDeltaField::grid_column_start;
  const StyleDeltaField name_field = column ? StyleDeltaField::grid_column_name : StyleDeltaField::grid_row_name;
  const StyleDeltaField side_field =
      column ? StyleDeltaField::grid_column_start_side : StyleDeltaField::grid_row_start_side;
  // With nothing to store, as for `auto`, the three fields are unset together instead of being
  // marked initial. Callers that want to keep an earlier start must not call this with nothing;
  // apply_token_grid_area and the typed grid-area case test for that first.
  if (!line && !name && side.is_auto()) {
    d.clear(field);
    d.clear(name_field);
    d.clear(side_field);
    return;
  }
  // The 0 is only a filler: `v` is read just when `line` holds a number.
  const auto v = line ? static_cast<uint32_t>(*line) : 0u;
  const DeclaredKeyword<uint32_t> number = line ? declared(v) : DeclaredKeyword<uint32_t>::Initial();
  // The string is moved out of `name` here, so nothing further down may read it.
  const DeclaredKeyword<std::string> named =
      name ? DeclaredKeyword<std::string>::of(std::move(*name)) : DeclaredKeyword<std::string>::Initial();
  const DeclaredKeyword<GridLineSide> rest =
      side.is_auto() ? DeclaredKeyword<GridLineSide>::Initial() : DeclaredKeyword<GridLineSide>::of(side);
  if (column) {
    d.set_grid_column_start(number);
    d.set_grid_column_name(named);
    d.set_grid_column_start_side(rest);
  } else {
    d.set_grid_row_start(number);
    d.set_grid_row_name(named);
    d.set_grid_row_start_side(rest);
  }
}

void store_typed_line(StyleDelta& d, StyleDeltaField field, const css::GridLine& line) {
  // The three readers divide the forms among them: `3` is a number, `content` a name, `-1` and
  // `span 2` a side, and `2 content` a name with a side. For `auto` all three come back empty and
  // the start is unset.
  store_line_start(d, field, line_start_of(line), line_name_of(line), start_side_of(line));
}

// The end line of an item on one axis; auto is the initial value.
void store_line_end(StyleDelta& d, bool column, const css::GridLine& line) {
  // An auto end is written as the initial marker rather than unset, so it still replaces an end
  // from an earlier declaration in the same delta.
  const GridLineSide side = end_side_of(line);
  const DeclaredKeyword<GridLineSide> v =
      side.is_auto() ? DeclaredKeyword<GridLineSide>::Initial() : DeclaredKeyword<GridLineSide>::of(side);
  if (column) d.set_grid_column_end(v);
  else d.set_grid_row_end(v);
}

// The names standing alone in the "/"-separated parts of a grid line token list (case kept, as names are
// case-sensitive); none for a part that holds anything else.
std::vector<std::optional<std::string>> line_names(const css::TokenList& tokens) {
  // The list starts with one part, so the result is never empty, even for no tokens. Callers rely
  // on this when they take names[0] or front() without a test.
  std::vector<std::optional<std::string>> parts(1);
  // Counts the items other than whitespace in the current part; exactly one, and that one a name,
  // is what lets the name stand.
  size_t words = 0;
  auto close = [&] {
    // Runs at each slash and once more after the loop. A part with no items or with several loses
    // whatever name it had gathered.
    if (words != 1) parts.back().reset();
  };
  for (const auto& item : tokens) {
    if (item.is_whitespace()) continue;
    // For `head / 2 foot` the slash closes the first part with head. In the second, 2 resets the
    // name, foot sets it again, and close() drops it because the part held more than one item. The
    // result is {head, none}.
    if (const auto* delim = item.get<css::DelimItem>(); delim && delim->code_point == U'/') {
      close();
      parts.emplace_back();
      words = 0;
      continue;
    }
    ++words;
    const auto* ident = item.get<css::IdentItem>();
    // The keywords are matched in any case, so `AUTO` is no name either, while the text of a real
    // name is copied as written.
    if (ident && !ascii_iequals(ident->text, "auto") && !ascii_iequals(ident->text, "span")) {
      parts.back() = ident->text;
    } else {
      parts.back().reset();
      words = 2;  // the part is no name alone
    }
  }
  close();
  return parts;
}

void store_track_count(StyleDelta& d, StyleDeltaField field, std::optional<size_t> count) {
  // A list the count reader refused unsets the field, so that a count from an earlier declaration
  // does not survive next to the empty names and sizes store_track_list writes.
  if (!count) return d.clear(field);
  // The model keeps 32 bits; larger counts are capped where the story builder allocates anyway.
  const auto v = static_cast<uint32_t>(std::min<size_t>(*count, std::numeric_limits<uint32_t>::max()));
  if (field == StyleDeltaField::grid_columns) d.set_grid_columns(declared(v));
  else d.set_grid_rows(declared(v));
}

// grid-template-columns or -rows: the track count, the names of the lines and the sizes of the tracks, all from
// the same list (a list the count cannot read names and sizes nothing).
void store_track_list(StyleDelta& d, bool columns, const css::TokenList& tokens, std::optional<size_t> count) {
  store_track_count(d, columns ? StyleDeltaField::grid_columns : StyleDeltaField::grid_rows, count);
  // Names and sizes are stored even when there is no count. Their empty lists replace the earlier
  // ones, which would otherwise describe tracks that are no longer declared.
  GridLineNames names = count ? grid_line_names_of(tokens) : GridLineNames{};
  GridTrackList sizes = count ? grid_track_sizes_of(tokens) : GridTrackList{};
  if (columns) {
    d.set_grid_column_lines(declared(std::move(names)));
    d.set_grid_column_tracks(declared(std::move(sizes)));
  } else {
    d.set_grid_row_lines(declared(std::move(names)));
    d.set_grid_row_tracks(declared(std::move(sizes)));
  }
}

// grid-template and grid set the three template fields whatever they write: a part left out is none.
void store_template(StyleDelta& d, const css::TokenList& tokens, K kind) {
  std::optional<GridTemplateValue> v = parse_grid_template_shorthand(tokens, kind == K::Grid);
  // A shorthand that cannot be read is dropped whole; none of the fields below is touched and
  // earlier values stay.
  if (!v) return;
  const auto count = [](std::optional<size_t> n) {
    // A missing count is marked initial here, where store_track_count would unset it: the
    // shorthand resets the part it leaves out.
    if (!n) return DeclaredKeyword<uint32_t>::Initial();
    // The cap has to come before the narrowing cast: where size_t has 64 bits, 4294967296 would
    // otherwise wrap to 0.
    return declared(static_cast<uint32_t>(std::min<size_t>(*n, std::numeric_limits<uint32_t>::max())));
  };
  // These seven fields are the same ones apply_wide_keyword marks for grid-template and grid. A
  // field added to one list belongs in the other.
  d.set_grid_rows(count(v->rows));
  d.set_grid_columns(count(v->columns));
  d.set_grid_template_areas(declared(std::move(v->areas)));
  d.set_grid_row_lines(declared(std::move(v->row_lines)));
  d.set_grid_column_lines(declared(std::move(v->column_lines)));
  d.set_grid_row_tracks(declared(std::move(v->row_tracks)));
  d.set_grid_column_tracks(declared(std::move(v->column_tracks)));
}

StyleDeltaField line_field(K kind) {
  // The shorthands map to their start line, which comes first in their text. Any other kind falls
  // through to the row start, so grid-area and the end properties must not be passed in.
  return kind == K::GridColumnStart || kind == K::GridColumn ? StyleDeltaField::grid_column_start
                                                             : StyleDeltaField::grid_row_start;
}

// --- Lengths

void set_basis(StyleDelta& d, const css::SizeValue& v, bool keep_on_failure) {
  // Stays empty for a size kind other than auto or a length-percentage, and for a length that
  // length_spec_from_lp cannot convert.
  std::optional<LengthSpec> basis;
  if (v.kind == css::SizeValue::Kind::Auto) basis = LengthSpec::Auto();
  else if (v.kind == css::SizeValue::Kind::LengthPercentage) basis = length_spec_from_lp(v.length);
  if (basis) {
    // The flex-basis longhand passes false and so unsets the field on failure, together with its
    // deferred text, which is held separately. The flex shorthand passes true and keeps an earlier
    // basis.
    d.set_flex_basis(*basis);
  } else if (!keep_on_failure) {
    d.clear_flex_basis();
    d.clear_flex_basis_var();
  }
}

void set_gap(StyleDelta& d, const css::Gap& g) {
  // The field holds a length, so normal is stored as one, Pt{}, without a marker of its own. The
  // void cast drops the setter's result so that the early return fits a void function.
  if (g.is_normal) return void(d.set_gap(LengthSpec::Points(Pt{})));
  // A length that cannot be converted leaves the earlier gap in place.
  if (const auto l = length_spec_from_lp(g.length)) d.set_gap(*l);
}

// flex-basis from tokens; `defer_text` allows the whole-text deferral (the flex shorthand goes without it).
void apply_flex_basis_tokens(const css::TokenList& tokens, StyleDelta& d, bool defer_text) {
  // Goes first, so that a deferred text from an earlier declaration cannot outlast this one,
  // whichever branch below is taken.
  d.clear_flex_basis_var();
  // This does not end the function. A list with `inherit` runs on to the ident test below, which
  // writes nothing for a word other than auto and returns, so the marker stands.
  apply_inherit_initial_size<StyleDeltaField::flex_basis>(tokens, d);
  if (const auto l = length_spec_from_custom_tokens(tokens)) return void(d.set_flex_basis(*l));
  // A list with an ident ends here in either case and never reaches the var() handling. Only a
  // first ident of auto sets a value.
  if (holds_ident(tokens)) {
    if (first_ident(tokens) == "auto") d.set_flex_basis(LengthSpec::Auto());
    return;
  }
  if (defer_text) {
    // The whole text is kept, not just the variable's name, so that what surrounds the var(), such
    // as a fallback in `var(--a, 10px)`, is still there when it is resolved.
    const std::string lower = ascii_lower(value_text::trim(printed(tokens)));
    if (lower.find("var(") != std::string::npos) return void(d.set_flex_basis_var(lower));
  }
  // This is the only deferral the flex shorthand gets: its full text also holds the grow and
  // shrink factors and could not stand as a basis.
  if (auto name = var_name_from_tokens(tokens)) d.set_flex_basis_var(std::move(*name));
}

int32_t rounded_order(float v) {
  // NaN fails both range tests below and would reach the integer cast, where the behaviour is
  // undefined, so it is dealt with first.
  if (std::isnan(v)) return 0;
  const double r = std::round(static_cast<double>(v));  // halves away from zero
  // Out-of-range values are pinned rather than cast, which would be undefined as well. 1.5 gives
  // 2, -1.5 gives -2 and 3e9 gives 2147483647. The comparison is made in double because a float
  // cannot hold 2147483647 exactly.
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// --- Arms

void typed_flex_arm(K kind, const css::TypedValue& value, StyleDelta& d) {
  // Each case asks the value for the one type it understands; a value of another type gives null
  // and the delta is left alone.
  switch (kind) {
    case K::FlexDirection:
      if (const auto* v = value.get<css::FlexDirection>()) {
        // The field knows only the axis, so the reverse directions are stored as their plain
        // counterparts.
        const bool column = *v == css::FlexDirection::Column || *v == css::FlexDirection::ColumnReverse;
        d.set_flex_direction(declared(column ? FlexDirectionMode::Column : FlexDirectionMode::Row));
      }
      break;
    case K::FlexWrap:
      if (const auto* v = value.get<css::FlexWrap>()) {
        // Everything but nowrap counts as wrapping, so wrap-reverse is stored as plain wrap.
        d.set_flex_wrap(declared(*v == css::FlexWrap::NoWrap ? FlexWrapMode::NoWrap : FlexWrapMode::Wrap));
      }
      break;
    case K::FlexFlow:
      if (const auto* v = value.get<css::FlexFlow>()) {
        const bool column =
            v->direction == css::FlexDirection::Column || v->direction == css::FlexDirection::ColumnReverse;
        d.set_flex_direction(declared(column ? FlexDirectionMode::Column : FlexDirectionMode::Row));
        d.set_flex_wrap(declared(v->wrap == css::FlexWrap::NoWrap ? FlexWrapMode::NoWrap : FlexWrapMode::Wrap));
      }
      break;
    case K::FlexGrow:
      if (const auto* v = value.get<css::NumberValue>()) d.set_flex_grow(declared(v->value));
      break;
    case K::FlexShrink:
      if (const auto* v = value.get<css::NumberValue>()) d.set_flex_shrink(declared(v->value));
      break;
    case K::FlexBasis:
      if (const auto* v = value.get<css::SizeValue>()) set_basis(d, *v, false);
      break;
    case K::Flex:
      if (const auto* v = value.get<css::FlexValue>()) {
        d.set_flex_grow(declared(v->grow));
        d.set_flex_shrink(declared(v->shrink));
        // The factors are already written at this point; passing true means an unreadable basis
        // keeps the earlier one instead of unsetting it.
        set_basis(d, v->basis, true);
      }
      break;
    case K::Order:
    case K::FlexOrder:
      if (const auto* v = value.get<css::IntegerValue>()) d.set_order(declared(v->value));
      break;
    case K::AlignContent:
    case K::JustifyContent:
      if (const auto* v = value.get<css::Alignment>()) {
        if (kind == K::AlignContent) d.set_align_content(declared(content_mode_of(v->keyword)));
        else d.set_justify_content(declared(content_mode_of(v->keyword)));
      }
      break;
    case K::AlignSelf:
      if (const auto* v = value.get<css::Alignment>()) d.set_align_self(declared(self_mode_of(v->keyword)));
      break;
    case K::AlignItems:
      if (const auto* v = value.get<css::Alignment>()) d.set_align_items(declared(items_mode_of(v->keyword)));
      break;
    case K::PlaceContent:
      if (const auto* v = value.get<css::PlaceAlignment>()) {
        // The typed value is turned back into words and read by the parser the token arm uses, so
        // the pairing of the two axes is decided in one place. When the parser refuses the text,
        // neither field changes.
        if (const auto p = parse_place_content_str(joined(place_words(*v)))) {
          d.set_align_content(declared(p->first));
          d.set_justify_content(declared(p->second));
        }
      }
      break;
    case K::PlaceSelf:
      if (const auto* v = value.get<css::PlaceAlignment>()) {
        // Only the align half ends up in a field; the justify words are printed merely as part of
        // the text the parser reads.
        if (const auto m = parse_place_self_align_str(joined(place_words(*v)))) d.set_align_self(declared(*m));
      }
      break;
    case K::PlaceItems:
      if (const auto* v = value.get<css::PlaceAlignment>()) {
        if (const auto m = parse_place_items_align_str(joined(place_words(*v)))) d.set_align_items(declared(*m));
      }
      break;
    case K::RowGap:
    case K::ColumnGap:
      if (const auto* v = value.get<css::Gap>()) set_gap(d, *v);
      break;
    case K::Gap:
      // Both axes share one gap field, so the row value stands for the pair: `gap: 10px 20px`
      // stores 10px.
      if (const auto* v = value.get<css::GapPair>()) set_gap(d, v->row);
      break;
    case K::GridTemplateColumns:
    case K::GridTemplateRows:
      if (const auto* v = value.get<css::RawValue>()) {
        // The count is read from the printed value, while names and sizes come from the tokens;
        // store_track_list needs both to describe the same list.
        store_track_list(d, kind == K::GridTemplateColumns, v->tokens, parse_grid_track_count(css::to_css(value)));
      }
      break;
    case K::GridTemplateAreas:
      if (const auto* v = value.get<css::RawValue>()) {
        // Areas that cannot be parsed leave the earlier ones in place, unlike a track list, which
        // is always written.
        if (auto areas = parse_grid_template_areas(v->tokens)) d.set_grid_template_areas(declared(std::move(*areas)));
      }
      break;
    case K::GridTemplate:
    case K::Grid:
      if (const auto* v = value.get<css::RawValue>()) store_template(d, v->tokens, kind);
      break;
    case K::GridColumnStart:
    case K::GridRowStart:
      if (const auto* v = value.get<css::GridLine>()) store_typed_line(d, line_field(kind), *v);
      break;
    case K::GridColumnEnd:
    case K::GridRowEnd:
      if (const auto* v = value.get<css::GridLine>()) store_line_end(d, kind == K::GridColumnEnd, *v);
      break;
    case K::GridColumn:
    case K::GridRow:
      if (const auto* v = value.get<css::GridLinePair>()) {
        store_typed_line(d, line_field(kind), v->start);
        store_line_end(d, kind == K::GridColumn, v->end);
      }
      break;
    case K::GridArea:
      if (const auto* v = value.get<css::GridArea>()) {
        // A start line that is auto leaves what an earlier declaration set, as before names.
        if (!v->row_start.is_auto) store_typed_line(d, StyleDeltaField::grid_row_start, v->row_start);
        if (!v->column_start.is_auto) store_typed_line(d, StyleDeltaField::grid_column_start, v->column_start);
        // The ends are written even when auto, so unlike the starts they do replace what an
        // earlier declaration set.
        store_line_end(d, false, v->row_end);
        store_line_end(d, true, v->column_end);
      }
      break;
    default: break;
  }
}

// Marks each of the fields with the inherit or the initial marker.
template <StyleDeltaField... Fields>
void mark(StyleDelta& d, bool inherit) {
  ((d.set<Fields>(inherit ? StyleDeltaType<Fields>::Inherit() : StyleDeltaType<Fields>::Initial())), ...);
}

// A CSS-wide keyword for every field the property sets: inherit takes the parent's computed value; initial, and
// unset and revert (none of these properties is inherited), the initial one. False when the value is no such
// keyword, or the property reads it itself (flex-basis and the gaps).
bool apply_wide_keyword(K kind, const css::TokenList& tokens, StyleDelta& d) {
  using F = StyleDeltaField;
  const auto word = wide_keyword(tokens);
  if (!word) return false;
  // Whatever wide keyword is not inherit takes the initial branch of mark().
  const bool inherit = *word == WideKeyword::Inherit;
  switch (kind) {
    case K::FlexDirection: mark<F::flex_direction>(d, inherit); return true;
    case K::FlexWrap: mark<F::flex_wrap>(d, inherit); return true;
    case K::FlexFlow: mark<F::flex_direction, F::flex_wrap>(d, inherit); return true;
    case K::FlexGrow: mark<F::flex_grow>(d, inherit); return true;
    case K::FlexShrink: mark<F::flex_shrink>(d, inherit); return true;
    case K::Flex:
      mark<F::flex_grow, F::flex_shrink>(d, inherit);
      // The basis is left out of mark() because its reader handles the wide keywords itself and
      // also removes a deferred var() text. The false matches the shorthand's normal path.
      apply_flex_basis_tokens(tokens, d, false);
      return true;
    case K::Order:
    case K::FlexOrder: mark<F::order>(d, inherit); return true;
    case K::JustifyContent: mark<F::justify_content>(d, inherit); return true;
    case K::AlignContent: mark<F::align_content>(d, inherit); return true;
    case K::PlaceContent: mark<F::align_content, F::justify_content>(d, inherit); return true;
    case K::AlignSelf:
    case K::PlaceSelf: mark<F::align_self>(d, inherit); return true;
    case K::AlignItems:
    case K::PlaceItems: mark<F::align_items>(d, inherit); return true;
    case K::GridTemplateColumns:
      mark<F::grid_columns, F::grid_column_lines, F::grid_column_tracks>(d, inherit);
      return true;
    case K::GridTemplateRows: mark<F::grid_rows, F::grid_row_lines, F::grid_row_tracks>(d, inherit); return true;
    case K::GridTemplateAreas: mark<F::grid_template_areas>(d, inherit); return true;
    case K::GridTemplate:
    case K::Grid:
      // Has to name the same fields as store_template, or a wide keyword would leave part of an
      // earlier template in force.
      mark<F::grid_rows, F::grid_columns, F::grid_template_areas, F::grid_row_lines, F::grid_column_lines,
           F::grid_row_tracks, F::grid_column_tracks>(d, inherit);
      return true;
    case K::GridColumnStart:
      mark<F::grid_column_start, F::grid_column_name, F::grid_column_start_side>(d, inherit);
      return true;
    case K::GridColumn:
      mark<F::grid_column_start, F::grid_column_name, F::grid_column_start_side, F::grid_column_end>(d, inherit);
      return true;
    case K::GridRowStart: mark<F::grid_row_start, F::grid_row_name, F::grid_row_start_side>(d, inherit); return true;
    case K::GridRow:
      mark<F::grid_row_start, F::grid_row_name, F::grid_row_start_side, F::grid_row_end>(d, inherit);
      return true;
    case K::GridColumnEnd: mark<F::grid_column_end>(d, inherit); return true;
    case K::GridRowEnd: mark<F::grid_row_end>(d, inherit); return true;
    case K::GridArea:
      // All eight line fields are marked, including the starts, which a typed grid-area leaves
      // alone when they are auto.
      mark<F::grid_row_start, F::grid_column_start, F::grid_row_name, F::grid_column_name, F::grid_row_start_side,
           F::grid_column_start_side, F::grid_row_end, F::grid_column_end>(d, inherit);
      return true;
    default: return false;
  }
}

// grid-area from a text the typed grammar does not read: the start lines that are numbers or names alone.
void apply_token_grid_area(const css::TokenList& tokens, StyleDelta& d) {
  // Numbers come from the printed text and names from the tokens, since only the tokens keep a
  // name apart from other items. Parts after the second slash, the ends, are not stored.
  const auto starts = parse_grid_area_starts(printed(tokens));
  const std::vector<std::optional<std::string>> names = line_names(tokens);
  // A column omitted after a row name takes that name, as CSS fills in the lines.
  const std::optional<std::string> column_name = names.size() > 1 ? names[1] : names[0];
  // The tests keep an earlier start alive: store_line_start called with neither a number nor a
  // name would unset all three fields. For `head` alone both calls run and both axes start at
  // head.
  if (starts.row || names[0]) store_line_start(d, StyleDeltaField::grid_row_start, starts.row, names[0]);
  if (starts.column || column_name) store_line_start(d, StyleDeltaField::grid_column_start, starts.column, column_name);
}

void token_flex_arm(K kind, const css::TokenList& tokens, StyleDelta& d) {
  // Must come before the switch, because the cases take any ident as a value: flex-direction would
  // read `inherit` as a row.
  if (apply_wide_keyword(kind, tokens, d)) return;
  switch (kind) {
    case K::FlexDirection:
      if (const auto k = first_ident(tokens)) {
        d.set_flex_direction(declared(*k == "column" ? FlexDirectionMode::Column : FlexDirectionMode::Row));
      }
      break;
    case K::FlexWrap:
      if (const auto k = first_ident(tokens)) {
        // Any ident other than the two wrapping ones reads as nowrap; a list without an ident
        // changes nothing.
        d.set_flex_wrap(declared(*k == "wrap" || *k == "wrap-reverse" ? FlexWrapMode::Wrap : FlexWrapMode::NoWrap));
      }
      break;
    case K::FlexFlow:
      if (const auto f = parse_flex_flow_str(printed(tokens))) {
        d.set_flex_direction(declared(f->first));
        d.set_flex_wrap(declared(f->second));
      }
      break;
    case K::FlexBasis: apply_flex_basis_tokens(tokens, d, true); break;
    case K::Flex:
      // The first number is the grow factor. A list without one keeps the earlier factor, and the
      // basis is still read.
      if (const auto* n = first_number(tokens)) d.set_flex_grow(declared(n->value));
      apply_flex_basis_tokens(tokens, d, false);
      break;
    case K::Order:
    case K::FlexOrder:
      // A token number may have a fraction or exceed the integer range, so it is rounded and
      // pinned here; the typed arm gets an integer and needs neither.
      if (const auto* n = first_number(tokens)) d.set_order(declared(rounded_order(n->value)));
      break;
    case K::AlignContent:
    case K::JustifyContent:
      if (const auto k = first_ident(tokens)) {
        if (kind == K::AlignContent) d.set_align_content(declared(content_mode_of_ident(*k)));
        else d.set_justify_content(declared(content_mode_of_ident(*k)));
      }
      break;
    case K::AlignSelf:
      if (const auto k = first_ident(tokens)) {
        // The start is preset, so a word not listed below, such as baseline, still sets the field.
        AlignSelfMode m = AlignSelfMode::FlexStart;
        if (*k == "auto" || *k == "normal") m = AlignSelfMode::Auto;
        else if (*k == "end" || *k == "flex-end" || *k == "self-end") m = AlignSelfMode::FlexEnd;
        else if (*k == "center") m = AlignSelfMode::Center;
        else if (*k == "stretch") m = AlignSelfMode::Stretch;
        d.set_align_self(declared(m));
      }
      break;
    case K::AlignItems:
      if (const auto k = first_ident(tokens)) {
        AlignItemsMode m = AlignItemsMode::FlexStart;
        if (*k == "end" || *k == "flex-end") m = AlignItemsMode::FlexEnd;
        else if (*k == "center") m = AlignItemsMode::Center;
        else if (*k == "stretch") m = AlignItemsMode::Stretch;
        d.set_align_items(declared(m));
      }
      break;
    case K::PlaceContent:
      if (const auto p = parse_place_content_str(printed(tokens))) {
        d.set_align_content(declared(p->first));
        d.set_justify_content(declared(p->second));
      }
      break;
    case K::PlaceSelf:
      if (const auto m = parse_place_self_align_str(printed(tokens))) d.set_align_self(declared(*m));
      break;
    case K::PlaceItems:
      if (const auto m = parse_place_items_align_str(printed(tokens))) d.set_align_items(declared(*m));
      break;
    case K::RowGap:
    case K::ColumnGap:
    case K::Gap: apply_gap_tokens(tokens, d); break;
    case K::GridTemplateColumns:
    case K::GridTemplateRows:
      store_track_list(d, kind == K::GridTemplateColumns, tokens, parse_grid_track_count(printed(tokens)));
      break;
    case K::GridTemplateAreas:
      if (auto areas = parse_grid_template_areas(tokens)) d.set_grid_template_areas(declared(std::move(*areas)));
      break;
    case K::GridTemplate:
    case K::Grid: store_template(d, tokens, kind); break;
    case K::GridColumnStart:
    case K::GridRowStart:
    case K::GridColumn:
    case K::GridRow:
    case K::GridArea:
    case K::GridColumnEnd:
    case K::GridRowEnd:
      // The text the substitution left is read as the value would be when written so: a name with a number
      // (`2 content`) is that name's second line, as in the typed arm.
      if (const std::optional<css::TypedValue> typed = css::parse_typed_value(kind, printed(tokens))) {
        // Calls the typed arm directly, so auto starts, spans and ends are stored by the same
        // rules as for a value that was typed from the beginning.
        typed_flex_arm(kind, *typed, d);
      } else if (kind == K::GridArea) {
        apply_token_grid_area(tokens, d);
      } else if (kind != K::GridColumnEnd && kind != K::GridRowEnd) {
        // For the shorthands only the name before the slash is used, and no end is written. A text
        // with neither a number nor a lone name unsets the start. End properties without a typed
        // reading are left unchanged.
        store_line_start(d, line_field(kind), parse_grid_track_start(printed(tokens)), line_names(tokens).front());
      }
      break;
    default: break;
  }
}

}  // namespace

void apply_gap_tokens(const css::TokenList& tokens, StyleDelta& d) {
  // Removes an earlier deferred text before anything else, so that it cannot compete with the
  // value set below.
  d.clear_gap_var();
  apply_inherit_initial_size<StyleDeltaField::gap>(tokens, d);
  // Only the first ident is looked at. Another word, `inherit` for example, leaves the loop and
  // goes on, and the marker set above stays unless a later step finds a length or a variable.
  for (const auto& item : tokens) {
    if (const auto* ident = item.get<css::IdentItem>()) {
      if (ascii_iequals(ident->text, "normal")) return void(d.set_gap(LengthSpec::Points(Pt{})));
      break;
    }
  }
  // A readable length wins over deferral; the var() text is stored only when no length could be
  // made of the tokens.
  if (const auto l = length_spec_from_custom_tokens(tokens)) return void(d.set_gap(*l));
  const std::string lower = ascii_lower(value_text::trim(printed(tokens)));
  if (lower.find("var(") != std::string::npos) return void(d.set_gap_var(lower));
  // Reached when the printed text shows no `var(`; a name found in the tokens themselves is then
  // the last thing tried.
  if (auto name = var_name_from_tokens(tokens)) d.set_gap_var(std::move(*name));
}

void register_flex_grid_arms(DeclarationArms& arms) {
  // The same two functions serve all kinds and choose their case by the kind they are given. A new
  // property therefore needs an entry here as well as a case in each arm, since both ignore kinds
  // they do not know.
  for (K kind : {K::FlexDirection, K::FlexWrap, K::FlexFlow, K::FlexBasis, K::Flex, K::Order, K::FlexOrder,
                 K::AlignContent, K::JustifyContent, K::PlaceContent, K::AlignSelf, K::PlaceSelf, K::AlignItems,
                 K::PlaceItems, K::RowGap, K::ColumnGap, K::Gap, K::GridTemplateColumns, K::GridTemplateRows,
                 K::GridTemplateAreas, K::GridTemplate, K::Grid, K::GridRowStart, K::GridColumnStart, K::GridRow,
                 K::GridColumn, K::GridArea, K::GridRowEnd, K::GridColumnEnd}) {
    arms.set(kind, typed_flex_arm, token_flex_arm);
  }
  // Unparsed grow and shrink values have no reading beyond the CSS-wide keywords.
  for (K kind : {K::FlexGrow, K::FlexShrink}) arms.set(kind, typed_flex_arm, token_flex_arm);
}

}  // namespace vellumdex::style

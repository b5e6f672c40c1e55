/*
 * Reads CSS-wide keywords and a few extra words out of token-list values and records the outcome
 * in a StyleDelta. The usual path is first_ident, which finds and lower-cases one identifier, then
 * classify, which sorts it into a Word, then keyword_marker or a reader's own switch, which yields
 * a marker to store, a revert-layer request, or nothing. Margin and padding go further: after the
 * wide keywords they try a deferred expression, then one length, and for the logical pairs two
 * lengths. The functions at the end raise or lower revert-layer requests, or clear inset fields,
 * without looking at tokens. No state is kept between calls; everything lands in the delta passed
 * in.
 */
#include "style/declarations/decl_keywords.h"

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/values/token_serializer.h"
#include "style/values/value_split.h"
#include "style/values/value_text_keywords.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;

// The first identifier and what the wide keywords mean for a field: inherit, initial, and which of the two unset
// and revert stand for. revert-layer is reported apart for the readers that raise a request.
enum class Word : uint8_t { Inherit, Initial, UnsetRevert, RevertLayer, Other, None };

// The comparison is exact, so the word must already be lower-cased, as first_ident returns it.
// None means there was no identifier, while Other guarantees that the optional holds a word, and
// callers dereference it on that basis.
Word classify(const std::optional<std::string>& w) {
  if (!w) return Word::None;
  if (*w == "inherit") return Word::Inherit;
  if (*w == "initial") return Word::Initial;
  if (*w == "unset" || *w == "revert") return Word::UnsetRevert;
  if (*w == "revert-layer") return Word::RevertLayer;
  return Word::Other;
}

// inherit -> Inherit, initial -> Initial, unset/revert -> `unset_is`; revert-layer raises `flag`. Returns the
// marker to store, or nothing (no keyword, another word, or the request raised).
template <typename Spec>
std::optional<Spec> keyword_marker(Word w, bool unset_inherits, StyleDelta& delta, RevertFlag flag) {
  switch (w) {
    case Word::Inherit: return Spec::Inherit();
    case Word::Initial: return Spec::Initial();
    case Word::UnsetRevert: return unset_inherits ? Spec::Inherit() : Spec::Initial();
    // The request is a side effect, and the empty result looks the same as for an unknown word.
    // Callers that must report success therefore test for RevertLayer before they come here.
    case Word::RevertLayer: delta.request_revert_layer(flag); return std::nullopt;
    default: return std::nullopt;
  }
}

// Spec has to be the type that the field stores. The flag comes from the field's own info entry,
// so field and request cannot be mismatched by a caller.
template <F Field, typename Spec>
void keyword_field(const css::TokenList& tokens, StyleDelta& delta, bool unset_inherits) {
  const Word w = classify(first_ident(tokens));
  // An empty result leaves the field alone here: either the word was not a wide keyword, or
  // keyword_marker has already raised the request.
  if (auto m = keyword_marker<Spec>(w, unset_inherits, delta, StyleDeltaFieldInfo<Field>::revert_flag)) {
    delta.set<Field>(std::move(*m));
  }
}

// A colour: wide keywords (revert-layer like unset) and currentcolor.
template <F Field>
bool keyword_color(const css::TokenList& tokens, StyleDelta& delta, bool unset_inherits) {
  // The word is kept next to its class because the Other case still has to compare its text.
  const auto word = first_ident(tokens);
  switch (classify(word)) {
    case Word::Inherit: delta.set<Field>(DeclaredColor::Inherit()); return true;
    case Word::Initial: delta.set<Field>(DeclaredColor::Initial()); return true;
    case Word::UnsetRevert:
    // No request is raised for colours in this path. With revert-layer, color (unset_inherits
    // true) stores Inherit and background-color (false) stores Initial.
    case Word::RevertLayer:
      delta.set<Field>(unset_inherits ? DeclaredColor::Inherit() : DeclaredColor::Initial());
      return true;
    case Word::Other:
      if (*word == "currentcolor") {
        delta.set<Field>(DeclaredColor::CurrentColor());
        return true;
      }
      return false;
    case Word::None: return false;
  }
  // Every present enumerator returns inside the switch; this line covers a Word added later
  // without a case.
  return false;
}

// Spacing: inherit (and unset, revert) the marker, initial and normal 0 points.
template <F Field>
void keyword_spacing(const css::TokenList& tokens, StyleDelta& delta) {
  const auto word = first_ident(tokens);
  switch (classify(word)) {
    case Word::Inherit:
    case Word::UnsetRevert: delta.set<Field>(LengthSpec::Inherit()); return;
    // A concrete zero length is stored instead of the Initial marker, so `initial` and `normal`
    // leave identical entries.
    case Word::Initial: delta.set<Field>(LengthSpec::Points(Pt{})); return;
    case Word::RevertLayer: delta.request_revert_layer(StyleDeltaFieldInfo<Field>::revert_flag); return;
    case Word::Other:
      if (*word == "normal") delta.set<Field>(LengthSpec::Points(Pt{}));
      // Any other word leaves the field as it was, and the caller gets no sign of it because the
      // function returns nothing.
      return;
    case Word::None: return;
  }
}

// Physical side 1..4 of a margin or padding property, 0 for the shorthand; nothing for the logical ones.
std::optional<uint8_t> physical_side(K kind) {
  // Zero is a real answer (the shorthand) and differs from an empty optional (not a physical
  // property). Callers must test the optional and not the number, or `margin` would be taken for a
  // logical property.
  switch (kind) {
    case K::MarginTop: case K::PaddingTop: return 1;
    case K::MarginRight: case K::PaddingRight: return 2;
    case K::MarginBottom: case K::PaddingBottom: return 3;
    case K::MarginLeft: case K::PaddingLeft: return 4;
    case K::Margin: case K::Padding: return 0;
    default: return std::nullopt;
  }
}

// Block and Inline stand for both sides of their axis. The code below decides whether a side is
// named by excluding the opposite single side, so a new enumerator would count as naming both
// until those tests are extended.
enum class Logical : uint8_t { BlockStart, BlockEnd, InlineStart, InlineEnd, Block, Inline };
// Margin and padding kinds map to the same value, so the result does not tell which group was
// meant; is_margin has to travel beside it.
std::optional<Logical> logical_side(K kind) {
  switch (kind) {
    case K::MarginBlockStart: case K::PaddingBlockStart: return Logical::BlockStart;
    case K::MarginBlockEnd: case K::PaddingBlockEnd: return Logical::BlockEnd;
    case K::MarginInlineStart: case K::PaddingInlineStart: return Logical::InlineStart;
    case K::MarginInlineEnd: case K::PaddingInlineEnd: return Logical::InlineEnd;
    case K::MarginBlock: case K::PaddingBlock: return Logical::Block;
    case K::MarginInline: case K::PaddingInline: return Logical::Inline;
    default: return std::nullopt;
  }
}

// Stores start/end values on the logical sides the property names (a pair on both).
void store_logical(StyleDelta& d, bool is_margin, Logical side, const std::optional<LengthSpec>& start,
                   const std::optional<LengthSpec>& end) {
  const bool block = side == Logical::BlockStart || side == Logical::BlockEnd || side == Logical::Block;
  // Each side is present unless the property names only the opposite one. InlineEnd gives
  // has_start false and has_end true; Block gives true for both.
  const bool has_start = side != Logical::BlockEnd && side != Logical::InlineEnd;
  const bool has_end = side != Logical::BlockStart && side != Logical::InlineStart;
  // Picks one of eight setters from three choices: margin or padding, block or inline axis, start
  // or end.
  auto put = [&](bool is_start, const LengthSpec& v) {
    if (is_margin) {
      if (block) {
        // The casts give both arms of the conditional the type void, and the setters' results are
        // dropped.
        is_start ? (void)d.set_margin_block_start(v) : (void)d.set_margin_block_end(v);
      } else {
        is_start ? (void)d.set_margin_inline_start(v) : (void)d.set_margin_inline_end(v);
      }
    } else {
      if (block) {
        is_start ? (void)d.set_padding_block_start(v) : (void)d.set_padding_block_end(v);
      } else {
        is_start ? (void)d.set_padding_inline_start(v) : (void)d.set_padding_inline_end(v);
      }
    }
  };
  // A side is written only if the property names it and a value was given; an empty optional
  // leaves the earlier entry in place.
  if (has_start && start) put(true, *start);
  if (has_end && end) put(false, *end);
}

// One value on the sides the property names: a physical side (or all four), a logical side (or both of a pair).
void store_edge_value(StyleDelta& d, bool is_margin, K kind, const LengthSpec& v) {
  // For the shorthand the side is 0, which still passes this test and goes on as the selector for
  // all four sides.
  if (const auto side = physical_side(kind)) {
    d.set_edge_side(is_margin ? EdgeGroup::margin : EdgeGroup::padding, *side, v);
  } else if (const auto logical = logical_side(kind)) {
    // The value is passed for both ends; store_logical ignores the end that a single-sided
    // property does not name.
    store_logical(d, is_margin, *logical, v, v);
  }
}

}  // namespace

std::optional<std::string> first_ident(const css::TokenList& tokens) {
  // Items of other kinds are skipped, not refused, so a list with a number before `inherit` still
  // yields `inherit`. Identifiers after the first are never seen.
  for (const auto& item : tokens) {
    if (const auto* id = item.get<css::IdentItem>()) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

std::optional<WideKeyword> wide_keyword(const css::TokenList& tokens) {
  // Revert-layer is folded into Initial here and raises no request. A caller that needs the
  // request has to recognise the word before using this function.
  switch (classify(first_ident(tokens))) {
    case Word::Inherit: return WideKeyword::Inherit;
    case Word::Initial:
    case Word::UnsetRevert:
    case Word::RevertLayer: return WideKeyword::Initial;
    default: return std::nullopt;
  }
}

// In CSS color is an inherited property, so unset acts as inherit. Background and decoration
// colours are not inherited, hence the false passed for them below.
void apply_inherit_initial_color(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_color<F::color>(tokens, delta, true);
}
void apply_inherit_initial_background_color(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_color<F::background_color>(tokens, delta, false);
}
bool apply_inherit_initial_text_decoration_color(const css::TokenList& tokens, StyleDelta& delta) {
  return keyword_color<F::text_decoration_color>(tokens, delta, false);
}

void apply_inherit_initial_tab_size(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_field<F::tab_size, TabSizeSpec>(tokens, delta, true);
}

void apply_inherit_initial_direction(const css::TokenList& tokens, StyleDelta& delta) {
  const auto word = first_ident(tokens);
  // An empty optional compares unequal to a literal, so a list without identifiers falls through
  // to keyword_field, which then stores nothing.
  if (word == "ltr") {
    delta.set_direction(DeclaredKeyword<DirectionMode>::of(DirectionMode::Ltr));
  } else if (word == "rtl") {
    delta.set_direction(DeclaredKeyword<DirectionMode>::of(DirectionMode::Rtl));
  } else {
    keyword_field<F::direction, DeclaredKeyword<DirectionMode>>(tokens, delta, false);
  }
}

void apply_inherit_initial_line_break(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_field<F::line_break, DeclaredKeyword<LineBreakMode>>(tokens, delta, true);
}

void apply_inherit_initial_text_indent(const css::TokenList& tokens, StyleDelta& delta) {
  // The field holds a TextIndentSpec around the length, so the marker is built here and wrapped;
  // keyword_field could only store the bare LengthSpec.
  const Word w = classify(first_ident(tokens));
  if (const auto m = keyword_marker<LengthSpec>(w, true, delta, RevertFlag::text_indent)) {
    // A wide keyword replaces the whole entry, so both flags beside the length go back to false.
    delta.set_text_indent(TextIndentSpec{*m, false, false});
  }
}

void apply_inherit_initial_word_spacing(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_spacing<F::word_spacing>(tokens, delta);
}
void apply_inherit_initial_letter_spacing(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_spacing<F::letter_spacing>(tokens, delta);
}

void apply_inherit_initial_text_overflow(const css::TokenList& tokens, StyleDelta& delta) {
  const auto word = first_ident(tokens);
  if (word == "clip") {
    delta.set_text_overflow(DeclaredKeyword<TextOverflowMode>::of(TextOverflowMode::Clip));
  } else if (word == "ellipsis") {
    delta.set_text_overflow(DeclaredKeyword<TextOverflowMode>::of(TextOverflowMode::Ellipsis));
  } else {
    // Text-overflow is not inherited, so unset and revert store Initial here.
    keyword_field<F::text_overflow, DeclaredKeyword<TextOverflowMode>>(tokens, delta, false);
  }
}

void apply_inherit_initial_text_transform(const css::TokenList& tokens, StyleDelta& delta) {
  using T = DeclaredKeyword<TextTransformMode>;
  const auto word = first_ident(tokens);
  if (word == "none") {
    // `none` is stored as the Initial marker, not as a mode, so it leaves the same entry as
    // `initial`.
    delta.set_text_transform(T::Initial());
  } else if (word == "uppercase") {
    delta.set_text_transform(T::of(TextTransformMode::Uppercase));
  } else if (word == "lowercase") {
    delta.set_text_transform(T::of(TextTransformMode::Lowercase));
  } else if (word == "capitalize") {
    delta.set_text_transform(T::of(TextTransformMode::Capitalize));
  } else {
    // Text-transform is inherited, so unset gives Inherit, which is a different entry from the one
    // `none` stores.
    keyword_field<F::text_transform, T>(tokens, delta, true);
  }
}

void apply_inherit_initial_transform_origin(const css::TokenList& tokens, StyleDelta& delta) {
  // Going through wide_keyword means that revert-layer stores Initial here and raises no request.
  if (const auto k = wide_keyword(tokens)) {
    delta.set_transform_origin(*k == WideKeyword::Inherit ? DeclaredKeyword<LengthPair>::Inherit()
                                                          : DeclaredKeyword<LengthPair>::Initial());
  }
}

bool apply_inherit_initial_text_decoration_thickness(const css::TokenList& tokens, StyleDelta& delta) {
  using T = DeclaredKeyword<TextDecorationThicknessSpec>;
  const Word w = classify(first_ident(tokens));
  // Tested first because keyword_marker returns nothing for revert-layer, and the function would
  // then report false although the request had been raised.
  if (w == Word::RevertLayer) {
    delta.request_revert_layer(RevertFlag::text_decoration_thickness);
    return true;
  }
  if (auto m = keyword_marker<T>(w, false, delta, RevertFlag::text_decoration_thickness)) {
    delta.set_text_decoration_thickness(*m);
    return true;
  }
  return false;
}

namespace {

// A keyword field whose other words go to the property's grammar: `parse` reads the first identifier alone.
template <F Field, typename Mode, typename Parse>
bool keyword_or_grammar(const css::TokenList& tokens, StyleDelta& delta, bool unset_inherits, Parse parse) {
  using Spec = DeclaredKeyword<Mode>;
  const auto word = first_ident(tokens);
  const Word w = classify(word);
  // Past this point the word exists, which the dereference in the next branch relies on.
  if (w == Word::None) return false;
  if (w == Word::Other) {
    const auto v = parse(*word);
    // A word outside the property's grammar leaves the delta unchanged and is reported as false.
    if (!v) return false;
    delta.set<Field>(Spec::of(*v));
    return true;
  }
  // Handled before keyword_marker for the sake of the return value: a raised request counts as
  // applied.
  if (w == Word::RevertLayer) {
    delta.request_revert_layer(StyleDeltaFieldInfo<Field>::revert_flag);
    return true;
  }
  // Only Inherit, Initial and UnsetRevert can still arrive here, and keyword_marker gives a marker
  // for each of them.
  if (auto m = keyword_marker<Spec>(w, unset_inherits, delta, StyleDeltaFieldInfo<Field>::revert_flag)) {
    delta.set<Field>(*m);
  }
  return true;
}

}  // namespace

void apply_inherit_initial_text_align_last(const css::TokenList& tokens, StyleDelta& delta) {
  // The result is dropped here and in the next three readers, so an unknown word passes silently.
  // The first three properties are inherited in CSS and pass true for unset; the decoration line
  // is not and passes false.
  keyword_or_grammar<F::text_align_last, TextAlignLastMode>(tokens, delta, true, parse_text_align_last_str);
}
void apply_inherit_initial_hyphens(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_or_grammar<F::hyphens, HyphensMode>(tokens, delta, true, parse_hyphens_mode_str);
}
void apply_inherit_initial_text_justify(const css::TokenList& tokens, StyleDelta& delta) {
  keyword_or_grammar<F::text_justify, TextJustifyMode>(tokens, delta, true, parse_text_justify_mode_str);
}
void apply_inherit_initial_text_decoration(const css::TokenList& tokens, StyleDelta& delta) {
  // The grammar sees one word only: for `underline overline` the lambda is called with
  // `underline`.
  keyword_or_grammar<F::text_decoration_line, TextDecorationLines>(
      tokens, delta, false, [](std::string_view word) -> std::optional<TextDecorationLines> {
        // `none` becomes a stored value with no lines set, not the Initial marker, and never
        // reaches the decoration parser.
        if (word == "none") return TextDecorationLines{};
        return parse_text_decoration_str(word);
      });
}
bool apply_inherit_initial_text_decoration_style(const css::TokenList& tokens, StyleDelta& delta) {
  return keyword_or_grammar<F::text_decoration_style, TextDecorationStyleMode>(
      tokens, delta, false, text_decoration_style_value_from_raw);
}

std::optional<std::pair<LengthSpec, LengthSpec>> parse_logical_edge_pair_components(std::string_view text,
                                                                                     bool auto_allowed) {
  const auto words = split_top_level_whitespace(text);
  // Empty text and three or more words are refused before anything is read, which also keeps the
  // index within the two-element array.
  if (words.empty() || words.size() > 2) return std::nullopt;
  LengthSpec values[2];
  for (size_t i = 0; i < words.size(); ++i) {
    if (auto_allowed && css::equals_ignore_ascii_case(words[i], "auto")) {
      values[i] = LengthSpec::Auto();
      continue;
    }
    const auto l = length_spec_from_string(words[i]);
    // One unreadable word rejects the whole text, so a caller never gets a half-read pair.
    if (!l) return std::nullopt;
    values[i] = *l;
  }
  // `4px` gives (4px, 4px); `4px auto` gives (4px, Auto) when auto is allowed.
  return std::pair{values[0], words.size() == 2 ? values[1] : values[0]};
}

void apply_inherit_initial_edge(const css::TokenList& tokens, css::PropertyKind kind, StyleDelta& delta,
                                bool is_margin) {
  // The readings are tried in a fixed order, and the first that succeeds ends the function. A wide
  // keyword anywhere as the first identifier therefore wins over the lengths around it.
  if (const auto k = wide_keyword(tokens)) {
    store_edge_value(delta, is_margin, kind, k == WideKeyword::Inherit ? LengthSpec::Inherit() : LengthSpec::Initial());
    return;
  }
  if (auto expr = length_var_expr_from_tokens(tokens)) {
    if (const auto side = physical_side(kind)) {
      // The shorthand passes side 0 here too, so a single expression is handed over for the margin
      // or padding as a whole.
      delta.set_edge_side_var(is_margin ? EdgeGroup::margin : EdgeGroup::padding, *side, *expr);
      return;
    }
    const auto logical = logical_side(kind);
    // A kind that is neither physical nor logical margin or padding stores nothing, even though an
    // expression was found.
    if (!logical) return;
    const bool block = *logical == Logical::BlockStart || *logical == Logical::BlockEnd || *logical == Logical::Block;
    std::optional<LengthVarExpr> start, end;
    // Each named side gets its own copy of the expression, and an unnamed one stays empty. For
    // margin-inline-start, start is filled and end is passed on as nothing.
    if (*logical != Logical::BlockEnd && *logical != Logical::InlineEnd) start = *expr;
    if (*logical != Logical::BlockStart && *logical != Logical::InlineStart) end = *expr;
    if (block) {
      set_delta_logical_block_edge_var(delta, is_margin, std::move(start), std::move(end));
    } else {
      set_delta_logical_inline_edge_var(delta, is_margin, std::move(start), std::move(end));
    }
    // A value recognised as a deferred expression is never tried as a plain length afterwards.
    return;
  }
  // One length covers single sides, the shorthand and the logical pairs alike; store_edge_value
  // spreads it over the sides that the kind names.
  if (const auto l = length_spec_from_custom_tokens(tokens)) {
    store_edge_value(delta, is_margin, kind, *l);
    return;
  }
  const auto logical = logical_side(kind);
  // For physical kinds the optional is empty and matches neither value, so a margin shorthand with
  // several lengths stores nothing in this function.
  if (logical == Logical::Block || logical == Logical::Inline) {
    const std::string text = tokens_debug_string_with_options(tokens, false);
    // is_margin doubles as the permission for `auto`, since CSS allows auto margins but no auto
    // padding.
    if (const auto pair = parse_logical_edge_pair_components(utf8::trim_white_space(text), is_margin)) {
      store_logical(delta, is_margin, *logical, pair->first, pair->second);
    }
  }
}

void set_revert_layer_hyphens(StyleDelta& d) { d.request_revert_layer(RevertFlag::hyphens); }
void set_revert_layer_line_break(StyleDelta& d) { d.request_revert_layer(RevertFlag::line_break); }
void set_revert_layer_text_justify(StyleDelta& d) { d.request_revert_layer(RevertFlag::text_justify); }
void set_revert_layer_vertical_align(StyleDelta& d) { d.request_revert_layer(RevertFlag::vertical_align); }
void set_revert_layer_outline_offset(StyleDelta& d) { d.request_revert_layer(RevertFlag::outline_offset); }
void set_revert_layer_text_decoration_color(StyleDelta& d) {
  d.request_revert_layer(RevertFlag::text_decoration_color);
}
void set_revert_layer_text_decoration_thickness(StyleDelta& d) {
  d.request_revert_layer(RevertFlag::text_decoration_thickness);
}
void set_revert_layer_text_decoration_shorthand(StyleDelta& d) {
  // The shorthand stands for four longhands, so each one needs its own request; a longhand left
  // out would keep its present entry.
  for (RevertFlag f : {RevertFlag::text_decoration_line, RevertFlag::text_decoration_color,
                       RevertFlag::text_decoration_thickness, RevertFlag::text_decoration_style}) {
    d.request_revert_layer(f);
  }
}
void set_revert_layer_white_space_shorthand(StyleDelta& d) {
  d.request_revert_layer(RevertFlag::white_space_collapse);
  d.request_revert_layer(RevertFlag::text_wrap_mode);
}
void set_revert_layer_box_shadow(StyleDelta& d) { d.request_revert_layer(RevertFlag::box_shadow); }
void set_revert_layer_text_shadow(StyleDelta& d) { d.request_revert_layer(RevertFlag::text_shadow); }
void set_revert_layer_paint_filter(StyleDelta& d) { d.request_revert_layer(RevertFlag::filter); }
void set_revert_layer_backdrop_filter(StyleDelta& d) { d.request_revert_layer(RevertFlag::backdrop_filter); }

bool set_revert_layer_box_edge(StyleDelta& d, bool is_margin, css::PropertyKind kind) {
  const auto side = physical_side(kind);
  // physical_side returns the same number for margin and padding, so the group is checked apart.
  // PaddingTop with is_margin true gives side 1 but margin_kind false, and is refused with the
  // delta untouched.
  const bool margin_kind = kind == K::Margin || kind == K::MarginTop || kind == K::MarginRight ||
                           kind == K::MarginBottom || kind == K::MarginLeft;
  if (!side || margin_kind != is_margin) return false;
  const RevertGroup group = is_margin ? RevertGroup::margin : RevertGroup::padding;
  for (unsigned i = 0; i < 4; ++i) {
    // Sides count from 1 and flags within the group from 0: margin-right is side 2 and matches i =
    // 1, while side 0 matches all four passes.
    if (*side == 0 || *side == i + 1) d.request_revert_layer(revert_group_flag(group, i));
  }
  return true;
}

bool set_revert_layer_logical_box_edge(StyleDelta& d, bool is_margin, css::PropertyKind kind) {
  const auto side = logical_side(kind);
  // As with the physical sides, logical_side does not tell margin from padding, so a kind of the
  // other group has to be refused here.
  const bool margin_kind = kind == K::MarginBlockStart || kind == K::MarginBlockEnd || kind == K::MarginInlineStart ||
                           kind == K::MarginInlineEnd || kind == K::MarginBlock || kind == K::MarginInline;
  if (!side || margin_kind != is_margin) return false;
  using R = RevertFlag;
  const bool block = *side == Logical::BlockStart || *side == Logical::BlockEnd || *side == Logical::Block;
  const bool start = *side != Logical::BlockEnd && *side != Logical::InlineEnd;
  const bool end = *side != Logical::BlockStart && *side != Logical::InlineStart;
  // Both flags are worked out for the group and axis, but only those of named sides are raised
  // below. For padding-block-end that is padding_block_end alone.
  const R start_flag = is_margin ? (block ? R::margin_block_start : R::margin_inline_start)
                                 : (block ? R::padding_block_start : R::padding_inline_start);
  const R end_flag = is_margin ? (block ? R::margin_block_end : R::margin_inline_end)
                               : (block ? R::padding_block_end : R::padding_inline_end);
  if (start) d.request_revert_layer(start_flag);
  if (end) d.request_revert_layer(end_flag);
  return true;
}

// Lowers requests without clearing the fields themselves. The group comes from is_margin alone and
// kind supplies only the side, so the caller must pass a matching pair. Logical kinds return early
// and change nothing.
void clear_revert_layer_box_edge(StyleDelta& delta, bool is_margin, css::PropertyKind kind) {
  const auto side = physical_side(kind);
  if (!side) return;
  const RevertGroup group = is_margin ? RevertGroup::margin : RevertGroup::padding;
  for (unsigned i = 0; i < 4; ++i) {
    if (*side == 0 || *side == i + 1) delta.revert_layer_mut().set(revert_group_flag(group, i), false);
  }
}

void clear_delta_logical_inset_edge(StyleDelta& delta, uint8_t selector) {
  // Selector 1 sets only inline_start, 2 only inline_end, and any value other than 1, 2 or 3, such
  // as 0, sets both. With 3 both are false, and the block branch does the work.
  const bool inline_start = selector == 1 || (selector != 2 && selector != 3);
  const bool inline_end = selector == 2 || (selector != 1 && selector != 3);
  if (selector == 3) {
    // The logical entry, its physical counterpart and that side's deferred text are cleared
    // together; clearing only some of them would leave an older inset value in the delta.
    delta.clear(F::inset_block_start);
    delta.clear(F::inset_block_end);
    delta.clear(F::inset_top);
    delta.clear(F::inset_bottom);
    delta.clear(F::inset_top_var);
    delta.clear(F::inset_bottom_var);
    return;
  }
  // Inline start is always paired with left and inline end with right; the direction is not
  // consulted. These are two separate tests, so that a selector meaning both sides runs through
  // each.
  if (inline_start) {
    delta.clear(F::inset_inline_start);
    delta.clear(F::inset_left);
    delta.clear(F::inset_left_var);
  }
  if (inline_end) {
    delta.clear(F::inset_inline_end);
    delta.clear(F::inset_right);
    delta.clear(F::inset_right_var);
  }
}

}  // namespace vellumdex::style

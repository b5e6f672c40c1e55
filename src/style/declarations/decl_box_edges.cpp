// Arms of the insets, margins, paddings and border-spacing.
#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/value_lengths.h"
#include "style/values/token_serializer.h"
#include "style/values/value_split.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;

// Auto is tested first, so the length is read just for a value that is not auto. The result is
// empty when the length-percentage has no LengthSpec form, and the callers differ in what they
// make of that: the physical insets keep what they had, the logical insets, margins and paddings
// are unset.
std::optional<LengthSpec> convert(const css::LengthPercentageOrAuto& v) {
  if (v.is_auto) return LengthSpec::Auto();
  return length_spec_from_lp(v.length);
}
std::optional<LengthSpec> convert(const css::LengthPercentage& v) { return length_spec_from_lp(v); }

// --- Insets

// Side 1 top .. 4 left, anything else all four: the value, its deferred text dropped, its request lowered.
void set_delta_inset_edge_spec(StyleDelta& d, uint8_t side, const std::optional<LengthSpec>& value) {
  // An empty value returns ahead of the setters, so an unreadable physical inset keeps the value
  // of an earlier declaration. store_logical_inset takes the other course and clears its field.
  if (!value) return;
  // Side 0 passes all four tests, which is how the shorthand writes every side in one call. Sides
  // 1 to 4 pass one test each, and a number above 4 passes none and stores nothing.
  if (side == 0 || side == 1) d.set_inset_top(*value);
  if (side == 0 || side == 2) d.set_inset_right(*value);
  if (side == 0 || side == 3) d.set_inset_bottom(*value);
  if (side == 0 || side == 4) d.set_inset_left(*value);
}

// The logical kinds take the side they have in horizontal, left-to-right text, so inset-block-end
// gives 3 like bottom. The default also catches any kind without a case, so a newly registered
// kind needs its own case here or it is written to the left side.
uint8_t inset_side(K kind) {
  switch (kind) {
    case K::Top: case K::InsetBlockStart: return 1;
    case K::Right: case K::InsetInlineEnd: return 2;
    case K::Bottom: case K::InsetBlockEnd: return 3;
    default: return 4;  // left, inset-inline-start
  }
}

// auto, and the wide keywords, from the first identifier.
std::optional<LengthSpec> inset_keyword(const css::TokenList& tokens) {
  // A value without an identifier, such as 10px, ends here with nothing, and the caller goes on to
  // try a length.
  const auto word = first_ident(tokens);
  if (!word) return std::nullopt;
  if (*word == "auto") return LengthSpec::Auto();
  if (const auto k = wide_keyword(tokens)) {
    // Inherit is the one wide keyword kept apart; the others wide_keyword reports become Initial.
    // For unset that agrees with CSS, because insets are not inherited.
    return *k == WideKeyword::Inherit ? LengthSpec::Inherit() : LengthSpec::Initial();
  }
  return std::nullopt;
}

// Tries the readings from the most definite to the least: keyword, length, text holding var(),
// then a bare variable name. The result says whether one of them was stored, and
// tokens_logical_inset relies on it to decide whether its logical request may be lowered.
bool apply_inset_edge_from_tokens(StyleDelta& d, uint8_t side, const css::TokenList& tokens) {
  if (const auto k = inset_keyword(tokens)) {
    set_delta_inset_edge_spec(d, side, k);
    return true;
  }
  if (const auto l = length_spec_from_custom_tokens(tokens)) {
    set_delta_inset_edge_spec(d, side, l);
    return true;
  }
  std::string text = lowered_value_text(tokens);
  // The test finds var( anywhere in the text, and the whole text is kept, so calc(var(--a) + 2px)
  // stays one expression to be resolved later.
  if (text.find("var(") != std::string::npos) {
    set_delta_inset_edge_var(d, side, std::move(text));
    return true;
  }
  // Reached just when the text holds no var(, so a name found here cannot replace a fuller
  // expression.
  if (auto name = var_name_from_tokens(tokens)) {
    set_delta_inset_edge_var(d, side, std::move(*name));
    return true;
  }
  return false;
}

void apply_inset_shorthand_from_tokens(StyleDelta& d, const css::TokenList& tokens) {
  // The readings that give one result for the whole value come first and go to side 0, which means
  // all four sides. The word list below is tried after them.
  if (const auto k = inset_keyword(tokens)) return set_delta_inset_edge_spec(d, 0, k);
  if (const auto l = length_spec_from_custom_tokens(tokens)) return set_delta_inset_edge_spec(d, 0, l);
  if (auto e = length_var_expr_from_tokens(tokens)) return set_delta_inset_edge_var(d, 0, std::move(e->text));
  const std::string text = tokens_debug_string_with_options(tokens, false);
  const auto words = split_top_level_whitespace(utf8::trim_white_space(text));
  // No words, or more than four, cannot be spread over the sides; such a value skips to the var()
  // reading below.
  if (!words.empty() && words.size() <= 4) {
    std::vector<LengthSpec> v;
    for (const auto& w : words) {
      if (css::equals_ignore_ascii_case(w, "auto")) {
        v.push_back(LengthSpec::Auto());
      } else if (const auto l = length_spec_from_string(w)) {
        v.push_back(*l);
      } else {
        // Stopping at the first unreadable word leaves v shorter than words, and the size test
        // that follows then rejects the list. With 10px foo the sizes are 1 and 2, so no side is
        // written: the token shorthand stores four sides from its words or none.
        break;
      }
    }
    if (v.size() == words.size()) {
      // Missing words are filled in by the CSS rule for one to four values. For 1px 2px 3px, v has
      // three entries, so top is 1px, right 2px, bottom 3px, and left falls back to right, 2px.
      // For a single 5px each reference ends at v[0].
      const LengthSpec& top = v[0];
      const LengthSpec& right = v.size() > 1 ? v[1] : v[0];
      const LengthSpec& bottom = v.size() > 2 ? v[2] : v[0];
      const LengthSpec& left = v.size() > 3 ? v[3] : right;
      set_delta_inset_edge_spec(d, 1, top);
      set_delta_inset_edge_spec(d, 2, right);
      set_delta_inset_edge_spec(d, 3, bottom);
      set_delta_inset_edge_spec(d, 4, left);
      return;
    }
  }
  // The text is not divided among the sides: when this point is reached with var(--a) 10px, that
  // whole text is handed over for side 0. Deferral comes after the word list, so a value that can
  // be read now is not postponed.
  std::string lowered = css::ascii_lower(utf8::trim_white_space(text));
  if (lowered.find("var(") != std::string::npos) return set_delta_inset_edge_var(d, 0, std::move(lowered));
  if (auto name = var_name_from_tokens(tokens)) set_delta_inset_edge_var(d, 0, std::move(*name));
}

void typed_inset_side(K kind, const css::TypedValue& value, StyleDelta& d) {
  if (const auto* v = value.get<css::LengthPercentageOrAuto>()) set_delta_inset_edge_spec(d, inset_side(kind), convert(*v));
}

void typed_inset(K, const css::TypedValue& value, StyleDelta& d) {
  // The sides are stored one by one, so an unreadable side is passed over and keeps its earlier
  // value while the other three are written. This differs from the token form, which drops the
  // word list as a whole.
  if (const auto* v = value.get<css::Sides<css::LengthPercentageOrAuto>>()) {
    set_delta_inset_edge_spec(d, 1, convert(v->top));
    set_delta_inset_edge_spec(d, 2, convert(v->right));
    set_delta_inset_edge_spec(d, 3, convert(v->bottom));
    set_delta_inset_edge_spec(d, 4, convert(v->left));
  }
}

// A logical inset side: request lowered first, then the value stored or (unreadable) the field unset.
template <F Field>
void store_logical_inset(StyleDelta& d, const std::optional<LengthSpec>& v) {
  // Lowered ahead of the branch so that an unreadable value withdraws an earlier revert-layer
  // request too; the field then ends up neither set nor requested.
  d.revert_layer_mut().set(StyleDeltaFieldInfo<Field>::revert_flag, false);
  if (v) {
    d.set<Field>(*v);
  } else {
    d.clear(Field);
  }
}

template <F Field>
void typed_logical_inset(K, const css::TypedValue& value, StyleDelta& d) {
  // The typed form writes the logical field itself, while the token form of the same property
  // writes the physical side. Code that reads the delta can therefore meet an inset-inline-start
  // value in either place.
  if (const auto* v = value.get<css::LengthPercentageOrAuto>()) store_logical_inset<Field>(d, convert(*v));
}

template <F Start, F End>
void typed_logical_inset_pair(K, const css::TypedValue& value, StyleDelta& d) {
  // The halves do not depend on each other: a readable start is stored even when the end converts
  // to nothing and is cleared.
  if (const auto* v = value.get<css::StartEnd<css::LengthPercentageOrAuto>>()) {
    store_logical_inset<Start>(d, convert(v->start));
    store_logical_inset<End>(d, convert(v->end));
  }
}

void tokens_inset_side(K kind, const css::TokenList& tokens, StyleDelta& d) {
  // The result can be dropped here because a physical side has no separate logical request to
  // lower.
  apply_inset_edge_from_tokens(d, inset_side(kind), tokens);
}

// A logical inset longhand in token form lands on its physical side (horizontal, left-to-right reading).
template <F Logical>
void tokens_logical_inset(K kind, const css::TokenList& tokens, StyleDelta& d) {
  // The logical request is lowered just when something was stored on the physical side. Unreadable
  // tokens leave that request standing, and the logical field's own value is not touched in either
  // case.
  if (apply_inset_edge_from_tokens(d, inset_side(kind), tokens)) {
    d.revert_layer_mut().set(StyleDeltaFieldInfo<Logical>::revert_flag, false);
  }
}

template <F Start, F End, F StartVar, F EndVar, F LogicalStart, F LogicalEnd>
void tokens_logical_inset_pair(K, const css::TokenList& tokens, StyleDelta& d) {
  // Both deferred texts go before the tokens are read, so an expression from an earlier
  // declaration is gone even when the new value yields nothing. Start, End and their var fields
  // are the physical ones; the two logical parameters serve for lowering requests.
  d.clear(StartVar);
  d.clear(EndVar);
  if (apply_inherit_initial_edge_pair<Start, End, StartVar, EndVar>(tokens, d)) {
    d.revert_layer_mut().set(StyleDeltaFieldInfo<LogicalStart>::revert_flag, false);
    d.revert_layer_mut().set(StyleDeltaFieldInfo<LogicalEnd>::revert_flag, false);
  }
}

void tokens_inset(K, const css::TokenList& tokens, StyleDelta& d) { apply_inset_shorthand_from_tokens(d, tokens); }

// --- Margins and paddings

// Side 1..4 of a group: the request lowered, then the value stored, or (unreadable) the side unset. The model
// keeps a side's value and its deferred expression exclusive, so a stored value drops the expression.
void store_side(StyleDelta& d, EdgeGroup group, uint8_t side, const std::optional<LengthSpec>& v) {
  if (v) {
    d.set_edge_side(group, side, *v);
    return;
  }
  const RevertGroup rg = group == EdgeGroup::margin ? RevertGroup::margin : RevertGroup::padding;
  // Sides count from 1 but the flags of a group from 0, so left, side 4, uses index 3. The side
  // must be 1 to 4: unlike the inset setter, 0 has no meaning here, and 0 - 1u would wrap to the
  // largest unsigned number.
  d.revert_layer_mut().set(revert_group_flag(rg, side - 1u), false);
  // Both conditionals treat a group other than margin as padding, so a third EdgeGroup value would
  // need its own branch in each.
  EdgeDelta& edge = group == EdgeGroup::margin ? d.margin_mut() : d.padding_mut();
  EdgeDelta::clear(edge, side);
}

// Used with the eight physical kinds, of which the two left ones fall to the default. The logical
// kinds have their own fields and go through typed_logical_edge instead.
uint8_t edge_side(K kind) {
  switch (kind) {
    case K::MarginTop: case K::PaddingTop: return 1;
    case K::MarginRight: case K::PaddingRight: return 2;
    case K::MarginBottom: case K::PaddingBottom: return 3;
    default: return 4;
  }
}

template <EdgeGroup G, typename T>
void typed_edge_side(K kind, const css::TypedValue& value, StyleDelta& d) {
  // T selects the convert overload and with it what may be stored: margins are registered with the
  // type that can hold auto, paddings with the plain length-percentage.
  if (const auto* v = value.template get<T>()) store_side(d, G, edge_side(kind), convert(*v));
}

template <EdgeGroup G, typename T>
void typed_edge_all(K, const css::TypedValue& value, StyleDelta& d) {
  // Each side goes through store_side, so an unreadable side is unset rather than kept: a
  // margin-top from an earlier declaration is dropped even if the other three sides read well.
  if (const auto* v = value.template get<css::Sides<T>>()) {
    store_side(d, G, 1, convert(v->top));
    store_side(d, G, 2, convert(v->right));
    store_side(d, G, 3, convert(v->bottom));
    store_side(d, G, 4, convert(v->left));
  }
}

template <F Field>
void store_logical_edge(StyleDelta& d, const std::optional<LengthSpec>& v) {
  if (v) {
    d.set<Field>(*v);
    return;
  }
  d.revert_layer_mut().set(StyleDeltaFieldInfo<Field>::revert_flag, false);
  d.clear(Field);
  // The partner table is indexed by the field's number and read at compile time, so a field
  // without a partner gets no second clear. Where there is one it is unset along with the field,
  // so neither of the two outlives an unreadable value.
  constexpr auto partner = style_delta_detail::kPartner[static_cast<unsigned>(Field)];
  if constexpr (partner != kNoStyleDeltaField) d.clear(static_cast<F>(partner));
}

template <F Field, typename T>
void typed_logical_edge(K, const css::TypedValue& value, StyleDelta& d) {
  if (const auto* v = value.template get<T>()) store_logical_edge<Field>(d, convert(*v));
}

template <F Start, F End, typename T>
void typed_logical_edge_pair(K, const css::TypedValue& value, StyleDelta& d) {
  if (const auto* v = value.template get<css::StartEnd<T>>()) {
    store_logical_edge<Start>(d, convert(v->start));
    store_logical_edge<End>(d, convert(v->end));
  }
}

// One function serves the physical, logical and shorthand margins, since the kind is passed on and
// tells them apart; the last argument separates margins from paddings.
void tokens_margin(K kind, const css::TokenList& tokens, StyleDelta& d) { apply_inherit_initial_edge(tokens, kind, d, true); }
void tokens_padding(K kind, const css::TokenList& tokens, StyleDelta& d) { apply_inherit_initial_edge(tokens, kind, d, false); }

// --- border-spacing

// The typed pair is read directly: each half converts like a written-back word, and an unreadable half is
// skipped as the word list would skip it.
void typed_border_spacing(K, const css::TypedValue& value, StyleDelta& d) {
  const auto* pair = value.get<css::LengthPercentagePair>();
  if (!pair) return;
  const auto h = length_spec_from_lp(pair->first);
  const auto v = length_spec_from_lp(pair->second);
  if (!h && !v) return;
  // A half that cannot be read takes the value of the other. If the first is unreadable and the
  // second is 4px, first becomes 4px and the stored pair is 4px 4px; 2px and 4px are stored as
  // they are.
  const LengthSpec first = h ? *h : *v;
  d.set_border_spacing(LengthPair{first, h && v ? *v : first});
}

}  // namespace

// Pairs each property kind with the function for typed values and the one for token lists.
// Border-spacing gets a null token function, so whoever calls the token entry of a kind has to
// test it first, as apply_border_by_kind does.
void register_box_edge_arms(DeclarationArms& arms) {
  for (K k : {K::Top, K::Right, K::Bottom, K::Left}) arms.set(k, typed_inset_side, tokens_inset_side);
  arms.set(K::Inset, typed_inset, tokens_inset);
  arms.set(K::InsetBlockStart, typed_logical_inset<F::inset_block_start>, tokens_logical_inset<F::inset_block_start>);
  arms.set(K::InsetBlockEnd, typed_logical_inset<F::inset_block_end>, tokens_logical_inset<F::inset_block_end>);
  arms.set(K::InsetInlineStart, typed_logical_inset<F::inset_inline_start>,
           tokens_logical_inset<F::inset_inline_start>);
  arms.set(K::InsetInlineEnd, typed_logical_inset<F::inset_inline_end>, tokens_logical_inset<F::inset_inline_end>);
  // The typed pair is given the logical fields, while the token pair is given the physical fields
  // with their var fields and needs the logical ones just for their requests. The order of the
  // template arguments matters, since all of them have the same type and a swap would compile.
  arms.set(K::InsetBlock, typed_logical_inset_pair<F::inset_block_start, F::inset_block_end>,
           tokens_logical_inset_pair<F::inset_top, F::inset_bottom, F::inset_top_var, F::inset_bottom_var,
                                     F::inset_block_start, F::inset_block_end>);
  arms.set(K::InsetInline, typed_logical_inset_pair<F::inset_inline_start, F::inset_inline_end>,
           tokens_logical_inset_pair<F::inset_left, F::inset_right, F::inset_left_var, F::inset_right_var,
                                     F::inset_inline_start, F::inset_inline_end>);

  using LPA = css::LengthPercentageOrAuto;
  using LP = css::LengthPercentage;
  for (K k : {K::MarginTop, K::MarginRight, K::MarginBottom, K::MarginLeft}) {
    arms.set(k, typed_edge_side<EdgeGroup::margin, LPA>, tokens_margin);
  }
  for (K k : {K::PaddingTop, K::PaddingRight, K::PaddingBottom, K::PaddingLeft}) {
    arms.set(k, typed_edge_side<EdgeGroup::padding, LP>, tokens_padding);
  }
  arms.set(K::Margin, typed_edge_all<EdgeGroup::margin, LPA>, tokens_margin);
  arms.set(K::Padding, typed_edge_all<EdgeGroup::padding, LP>, tokens_padding);
  arms.set(K::MarginBlockStart, typed_logical_edge<F::margin_block_start, LPA>, tokens_margin);
  arms.set(K::MarginBlockEnd, typed_logical_edge<F::margin_block_end, LPA>, tokens_margin);
  arms.set(K::MarginInlineStart, typed_logical_edge<F::margin_inline_start, LPA>, tokens_margin);
  arms.set(K::MarginInlineEnd, typed_logical_edge<F::margin_inline_end, LPA>, tokens_margin);
  arms.set(K::MarginBlock, typed_logical_edge_pair<F::margin_block_start, F::margin_block_end, LPA>, tokens_margin);
  arms.set(K::MarginInline, typed_logical_edge_pair<F::margin_inline_start, F::margin_inline_end, LPA>,
           tokens_margin);
  arms.set(K::PaddingBlockStart, typed_logical_edge<F::padding_block_start, LP>, tokens_padding);
  arms.set(K::PaddingBlockEnd, typed_logical_edge<F::padding_block_end, LP>, tokens_padding);
  arms.set(K::PaddingInlineStart, typed_logical_edge<F::padding_inline_start, LP>, tokens_padding);
  arms.set(K::PaddingInlineEnd, typed_logical_edge<F::padding_inline_end, LP>, tokens_padding);
  arms.set(K::PaddingBlock, typed_logical_edge_pair<F::padding_block_start, F::padding_block_end, LP>,
           tokens_padding);
  arms.set(K::PaddingInline, typed_logical_edge_pair<F::padding_inline_start, F::padding_inline_end, LP>,
           tokens_padding);

  // The token form of border-spacing belongs with its text grammar; it is registered with it.
  arms.set(K::BorderSpacing, typed_border_spacing, nullptr);
}

}  // namespace vellumdex::style

/*
 * Resolves deferred texts of text-related properties, such as wrapping, white space, hyphenation
 * and decoration, to typed values. Each public resolver hands resolve_with a reader for its own
 * grammar and itself as the function to call again, so a referenced text goes through the same
 * grammar one level deeper. Longhands that a shorthand can set recognise its marker, have the
 * shorthand resolver produce a pair and keep their half. The style is only read: its custom
 * properties supply the references, and its current values answer keywords such as inherit, so
 * those values must be in place beforehand.
 */
#include "style/computed/custom_keywords.h"

#include "core/utf8.h"
#include "style/computed_style.h"
#include "style/computed/custom_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_shadows_filters.h"
#include "style/values/value_text_keywords.h"
#include "style/vars/var_reference.h"

namespace vellumdex::style {
namespace {

constexpr size_t kLimit = kNumberVarDepthLimit;

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

// A plain function pointer, so each resolver can pass itself by name; only the `own` reader may be
// a lambda that captures the style.
template <typename T>
using Resolver = std::optional<T> (*)(const ComputedStyle&, std::string_view, size_t);

// The pattern every member follows: depth limit, trim, the member's own reading (`own`), then a var() reference
// (its name, then its fallback, one level deeper) or a bare name (its raw text, else its lower-cased text, one
// level deeper).
template <typename T, typename Own>
std::optional<T> resolve_with(const ComputedStyle& s, std::string_view text, size_t d, Resolver<T> self, Own&& own) {
  // A text at exactly kLimit is still read, and one level more gives nothing. This is the check
  // that ends properties referring to each other in a circle.
  if (d > kLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  // Nothing from `own` means only that the text is not in its grammar, so the search goes on with
  // references. A reader therefore cannot reject a text for good by returning nothing.
  if (std::optional<T> v = own(t, d)) return v;
  return follow_reference_or_name(s.custom_raw_values(), s.custom_unresolved_values(), t, d,
                                  [&](std::string_view x, size_t depth) { return self(s, x, depth); });
}

// The text after a marker that starts `t` byte for byte.
std::optional<std::string_view> after_marker(std::string_view t, std::string_view marker) {
  // Returns an engaged optional even when nothing follows the marker, so callers can use it as a
  // plain test for the marker.
  if (t.size() < marker.size() || t.substr(0, marker.size()) != marker) return std::nullopt;
  return t.substr(marker.size());
}

// Keywords, in any letter case, that leave the style's current value in place. Both the
// white-space longhand and its shorthand use this, so the two agree on them.
bool is_keeping_keyword(std::string_view t) {
  return ascii_iequals(t, "unset") || ascii_iequals(t, "revert") || ascii_iequals(t, "inherit") ||
         ascii_iequals(t, "revert-layer");
}

// Takes no depth: this lookup does not count against the depth that resolve_with passes along.
std::optional<LengthSpec> custom_length(const ComputedStyle& s, std::string_view t) {
  return resolve_custom_length_from_maps(s.custom_lengths(), s.custom_unresolved_values(), t);
}

}  // namespace

std::optional<HyphensMode> resolve_hyphens_expr_inner(const ComputedStyle& s, std::string_view text, size_t d) {
  // The depth goes unused in readers like this one, because a plain parser never calls back into a
  // resolver.
  return resolve_with<HyphensMode>(s, text, d, resolve_hyphens_expr_inner,
                                   [](std::string_view t, size_t) { return parse_hyphens_mode_str(t); });
}

std::optional<LineBreakMode> resolve_line_break_expr_inner(const ComputedStyle& s, std::string_view text, size_t d) {
  return resolve_with<LineBreakMode>(s, text, d, resolve_line_break_expr_inner,
                                     [](std::string_view t, size_t) { return parse_line_break_mode_str(t); });
}

std::optional<TextJustifyMode> resolve_text_justify_expr_inner(const ComputedStyle& s, std::string_view text,
                                                               size_t d) {
  return resolve_with<TextJustifyMode>(s, text, d, resolve_text_justify_expr_inner,
                                       [](std::string_view t, size_t) { return parse_text_justify_mode_str(t); });
}

std::optional<std::vector<flowable::BoxShadowSpec>> resolve_text_shadow_expr_inner(const ComputedStyle& s,
                                                                                   std::string_view text, size_t d) {
  // resolve_with tests the optional and not the vector inside it, so an empty list from the parser
  // would count as a result and end the search.
  return resolve_with<std::vector<flowable::BoxShadowSpec>>(
      s, text, d, resolve_text_shadow_expr_inner, [](std::string_view t, size_t) { return parse_text_shadow_list_str(t); });
}

std::optional<HyphenateCharacterSpec> resolve_hyphenate_character_expr_inner(const ComputedStyle& s,
                                                                             std::string_view text, size_t d) {
  return resolve_with<HyphenateCharacterSpec>(
      s, text, d, resolve_hyphenate_character_expr_inner,
      [](std::string_view t, size_t) { return parse_hyphenate_character_str(t); });
}

std::optional<TextUnderlinePosition> resolve_text_underline_position_expr_inner(const ComputedStyle& s,
                                                                                std::string_view text, size_t d) {
  return resolve_with<TextUnderlinePosition>(
      s, text, d, resolve_text_underline_position_expr_inner,
      [](std::string_view t, size_t) { return text_underline_position_value_from_raw(t); });
}

std::optional<VerticalAlignMode> resolve_vertical_align_expr_inner(const ComputedStyle& s, std::string_view text,
                                                                   size_t d) {
  return resolve_with<VerticalAlignMode>(s, text, d, resolve_vertical_align_expr_inner,
                                         [&](std::string_view t, size_t) -> std::optional<VerticalAlignMode> {
                                           // Answered from the style before the parser sees the
                                           // text, so vertical_align must still hold the inherited
                                           // value.
                                           if (ascii_iequals(t, "inherit")) return s.vertical_align;
                                           return parse_vertical_align_mode_str(t);
                                         });
}

std::optional<WhiteSpaceMode> resolve_white_space_expr_inner(const ComputedStyle& s, std::string_view text,
                                                             size_t d) {
  return resolve_with<WhiteSpaceMode>(
      s, text, d, resolve_white_space_expr_inner, [&](std::string_view t, size_t depth) -> std::optional<WhiteSpaceMode> {
        // The marker is only tested for here. The text is passed on with it, since the shorthand
        // resolver strips it, and one level deeper so that the detour counts towards the limit.
        if (after_marker(t, kWhiteSpaceShorthandMarker)) {
          const auto pair = resolve_white_space_shorthand_expr_inner(s, t, depth + 1);
          if (!pair) return std::nullopt;
          return pair->first;
        }
        // The keywords come before the parser, because their answer depends on the style or is
        // fixed here.
        if (is_keeping_keyword(t)) return s.white_space;
        if (ascii_iequals(t, "initial")) return WhiteSpaceMode::Normal;
        return parse_white_space_collapse_mode_str(t);
      });
}

std::optional<TextWrapMode> resolve_text_wrap_mode_expr_inner(const ComputedStyle& s, std::string_view text,
                                                              size_t d) {
  return resolve_with<TextWrapMode>(
      s, text, d, resolve_text_wrap_mode_expr_inner, [&](std::string_view t, size_t depth) -> std::optional<TextWrapMode> {
        // Two shorthands can set this property, and it sits in a different half of each: first in
        // the text-wrap pair, second in the white-space pair. With "initial" after the white-space
        // marker, that pair is Normal and Wrap, so this resolver gives Wrap while the white-space
        // one gives Normal.
        if (after_marker(t, kTextWrapShorthandMarker)) {
          const auto pair = resolve_text_wrap_shorthand_expr_inner(s, t, depth + 1);
          if (!pair) return std::nullopt;
          return pair->first;
        }
        if (after_marker(t, kWhiteSpaceShorthandMarker)) {
          const auto pair = resolve_white_space_shorthand_expr_inner(s, t, depth + 1);
          if (!pair) return std::nullopt;
          return pair->second;
        }
        return parse_text_wrap_mode_str(t);
      });
}

std::optional<TextWrapStyleMode> resolve_text_wrap_style_expr_inner(const ComputedStyle& s, std::string_view text,
                                                                    size_t d) {
  return resolve_with<TextWrapStyleMode>(
      s, text, d, resolve_text_wrap_style_expr_inner,
      [&](std::string_view t, size_t depth) -> std::optional<TextWrapStyleMode> {
        // Only the text-wrap shorthand carries a wrap style, so the white-space marker is not
        // looked for here.
        if (after_marker(t, kTextWrapShorthandMarker)) {
          const auto pair = resolve_text_wrap_shorthand_expr_inner(s, t, depth + 1);
          if (!pair) return std::nullopt;
          return pair->second;
        }
        return parse_text_wrap_style_str(t);
      });
}

std::optional<std::pair<TextWrapMode, TextWrapStyleMode>> resolve_text_wrap_shorthand_expr_inner(
    const ComputedStyle& s, std::string_view text, size_t d) {
  std::string_view t = trim(text);
  // The marker is optional, so the same function serves the marked text of a longhand and the
  // unmarked text of a property it refers to. Trimming comes first because the marker must be at
  // the very start; resolve_with trims again what follows it.
  if (auto rest = after_marker(t, kTextWrapShorthandMarker)) t = *rest;
  using Pair = std::pair<TextWrapMode, TextWrapStyleMode>;
  return resolve_with<Pair>(s, t, d, resolve_text_wrap_shorthand_expr_inner,
                            [](std::string_view x, size_t) { return parse_text_wrap_shorthand_str(x); });
}

std::optional<std::pair<WhiteSpaceMode, TextWrapMode>> resolve_white_space_shorthand_expr_inner(
    const ComputedStyle& s, std::string_view text, size_t d) {
  std::string_view t = trim(text);
  if (auto rest = after_marker(t, kWhiteSpaceShorthandMarker)) t = *rest;
  using Pair = std::pair<WhiteSpaceMode, TextWrapMode>;
  return resolve_with<Pair>(s, t, d, resolve_white_space_shorthand_expr_inner,
                            [&](std::string_view x, size_t) -> std::optional<Pair> {
                              // Keeps both halves from the style together, so the white-space and
                              // wrap longhands stay consistent when each resolves the same
                              // shorthand separately.
                              if (is_keeping_keyword(x)) return Pair{s.white_space, s.text_wrap_mode};
                              if (ascii_iequals(x, "initial")) return Pair{WhiteSpaceMode::Normal, TextWrapMode::Wrap};
                              return parse_white_space_shorthand_str(x);
                            });
}

std::optional<TextUnderlineOffsetSpec> resolve_text_underline_offset_expr_inner(const ComputedStyle& s,
                                                                                std::string_view text, size_t d) {
  return resolve_with<TextUnderlineOffsetSpec>(
      s, text, d, resolve_text_underline_offset_expr_inner,
      [&](std::string_view t, size_t) -> std::optional<TextUnderlineOffsetSpec> {
        // The property's own grammar goes first, so its keywords and literal values never reach
        // the length lookup.
        if (auto v = text_underline_offset_value_from_raw(t)) return v;
        // A custom property that holds a length is answered here. When this gives nothing,
        // resolve_with follows the reference and the property's text comes back through the reader
        // above.
        if (auto l = custom_length(s, t)) return TextUnderlineOffsetSpec::of(*l);
        return std::nullopt;
      });
}

std::optional<TextDecorationThicknessSpec> resolve_text_decoration_thickness_expr_inner(const ComputedStyle& s,
                                                                                        std::string_view text,
                                                                                        size_t d) {
  return resolve_with<TextDecorationThicknessSpec>(
      s, text, d, resolve_text_decoration_thickness_expr_inner,
      [&](std::string_view t, size_t) -> std::optional<TextDecorationThicknessSpec> {
        // Same order as for the underline offset: own grammar, then custom lengths, then whatever
        // text the reference leads to.
        if (auto v = text_decoration_thickness_value_from_raw(t)) return v;
        if (auto l = custom_length(s, t)) return TextDecorationThicknessSpec::Length(*l);
        return std::nullopt;
      });
}

}  // namespace vellumdex::style

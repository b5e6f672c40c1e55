#pragma once
// Readers of shadow lists (box-shadow, text-shadow) and filter chains (filter, backdrop-filter). Shadows keep
// their lengths unresolved and a colour that needs the element as text; a filter chain folds into one set of
// amounts with its lengths resolved against the em and rem bases the caller gives.
#include <optional>
#include <string_view>
#include <vector>

#include "core/paint_filter.h"
#include "css/typed_effects.h"
#include "layout/box_shadow_spec.h"
#include "layout/length_spec.h"

namespace vellumdex::style {

// none gives an empty list; one malformed shadow rejects the whole list.
std::optional<std::vector<flowable::BoxShadowSpec>> parse_box_shadow_list_str(std::string_view text);
// As box shadows, without inset and spread.
std::optional<std::vector<flowable::BoxShadowSpec>> parse_text_shadow_list_str(std::string_view text);

// The parser's typed shadow list read directly, with the same rules as the text readers (so a typed value and
// its text form give the same list).
std::optional<std::vector<flowable::BoxShadowSpec>> box_shadow_list_from_typed(const css::ShadowList& list);
std::optional<std::vector<flowable::BoxShadowSpec>> text_shadow_list_from_typed(const css::ShadowList& list);

// none gives the identity chain; an unknown function or a malformed argument rejects the whole chain.
std::optional<PaintFilterSpec> parse_filter_spec_str_with_mode(std::string_view text, Pt em_base, Pt rem_base);
// The argument text of one drop-shadow().
std::optional<FilterDropShadowSpec> parse_filter_drop_shadow_str(std::string_view args, Pt em_base, Pt rem_base);
// Points, em, rem and percentage-free calc() to points; nothing for auto, percentages and markers.
std::optional<Pt> filter_shadow_length_to_pt(const flowable::LengthSpec& length, Pt em_base, Pt rem_base);

}  // namespace vellumdex::style

#pragma once
// Readers of the layout keyword values: flex flow, overflow, content/self/items alignment, grid track counts
// and line starts, forced breaks, orphans and widows, object-fit and the container-query properties. Each takes
// a value text (orphans and widows a token list) and gives nothing when it cannot read it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "css/token_list.h"
#include "layout/flowable.h"
#include "style/declared_values.h"
#include "style/style_enums.h"

namespace vellumdex::style {

// Deepest repeat() nesting a track list is expanded through; deeper repeat()s count as one track. Real track
// lists nest repeat() once at most; the cap bounds the recursion on hostile input.
inline constexpr unsigned kGridRepeatDepthLimit = 8;

std::optional<std::pair<FlexDirectionMode, FlexWrapMode>> parse_flex_flow_str(std::string_view text);
std::optional<OverflowMode> parse_overflow_mode_str(std::string_view text);
// (x, y); one word sets both axes.
std::optional<std::pair<OverflowMode, OverflowMode>> parse_overflow_axis_modes_str(std::string_view text);
// (align-content, justify-content).
std::optional<std::pair<AlignContentMode, AlignContentMode>> parse_place_content_str(std::string_view text);
// One keyword, already lower-cased.
std::optional<AlignContentMode> justify_content_mode_from_keyword(std::string_view keyword);
std::optional<AlignSelfMode> parse_place_self_align_str(std::string_view text);
std::optional<AlignItemsMode> parse_place_items_align_str(std::string_view text);

// The number of tracks of a track list (repeat() with a fixed count expanded); nothing for none, an empty list
// or a count of 0. Only the part before the first "/" is read.
std::optional<size_t> parse_grid_track_count(std::string_view text);
// Tracks of one track list text; sums and products saturate.
size_t count_grid_tracks_in_segment(std::string_view text, unsigned depth);
// The first grid line number (at least 1) of a grid-row/-column text; nothing for auto, span, names, 0 and
// negative lines.
std::optional<int32_t> parse_grid_track_start(std::string_view text);
struct GridAreaStarts {
  std::optional<int32_t> row;
  std::optional<int32_t> column;
  bool operator==(const GridAreaStarts&) const = default;
};
GridAreaStarts parse_grid_area_starts(std::string_view text);

// Break values: `name` is the property name (the page-break-* names take the legacy keywords), `keyword` the
// value's first identifier, lower-cased by the caller; compared exactly.
std::optional<flowable::BreakAfter> parse_break_after_value(std::string_view name, std::string_view keyword);
std::optional<flowable::BreakAfter> parse_break_before_value(std::string_view name, std::string_view keyword);
std::optional<flowable::BreakInside> parse_break_inside_value(std::string_view name, std::string_view keyword);

// orphans and widows from a token list: an identifier decides first (inherit-like keywords, initial), else the
// first number, truncated toward zero, which must be at least 1.
std::optional<LineCountSpec> parse_pagination_line_count(const css::TokenList& tokens);

std::optional<DeclaredKeyword<ObjectFitMode>> parse_object_fit_spec_str(std::string_view text);
// A background-position layer text as an object position; unset inherits (object-fit's unset does not).
std::optional<ObjectPositionSpec> parse_object_position_spec_str(std::string_view text);
std::optional<ContainerNamesSpec> parse_container_names_spec_str(std::string_view text);
std::optional<ContainerQueryTypeSpec> parse_container_query_type_spec_str(std::string_view text);

}  // namespace vellumdex::style

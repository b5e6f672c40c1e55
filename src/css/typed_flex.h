#pragma once
// Flex layout, box alignment, gaps and grid placement.
#include <cstdint>
#include <optional>
#include <string>

#include "css/tokenizer.h"
#include "css/typed_common.h"
#include "css/typed_sizes.h"

namespace vellumdex::css {

enum class FlexDirection : std::uint8_t { Row, RowReverse, Column, ColumnReverse };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap, WrapReverse };

// flex-flow: both parts present (row and nowrap when omitted).
struct FlexFlow {
  FlexDirection direction = FlexDirection::Row;
  FlexWrap wrap = FlexWrap::NoWrap;
  bool operator==(const FlexFlow&) const = default;
};

// The flex shorthand expanded: none is 0 0 auto, auto is 1 1 auto, a lone number n is n 1 0%.
struct FlexValue {
  float grow = 0;
  float shrink = 1;
  SizeValue basis;  // auto, content or a size
  bool operator==(const FlexValue&) const = default;
};

enum class AlignKeyword : std::uint8_t {
  Auto, Normal, Stretch, Baseline, LastBaseline,
  Start, End, FlexStart, FlexEnd, SelfStart, SelfEnd, Center, Left, Right,
  SpaceBetween, SpaceAround, SpaceEvenly,
  Legacy, LegacyLeft, LegacyRight, LegacyCenter,  // justify-items
};
enum class OverflowPosition : std::uint8_t { None, Safe, Unsafe };

// One box-alignment value (align-content, justify-content, align-self, align-items, justify-self, justify-items);
// "first baseline" reads as Baseline.
struct Alignment {
  OverflowPosition overflow = OverflowPosition::None;
  AlignKeyword keyword = AlignKeyword::Normal;
  bool operator==(const Alignment&) const = default;
};

// The place- shorthands: the align value and the justify value (the second repeats the first when omitted).
struct PlaceAlignment {
  Alignment align;
  Alignment justify;
  bool operator==(const PlaceAlignment&) const = default;
};

enum class AlignmentProperty : std::uint8_t { AlignContent, JustifyContent, AlignSelf, JustifySelf, AlignItems,
                                              JustifyItems };

// row-gap, column-gap: normal | a non-negative length-percentage.
struct Gap {
  bool is_normal = true;
  LengthPercentage length;
  bool operator==(const Gap&) const = default;
};

// gap: row then column (one value gives both).
struct GapPair {
  Gap row, column;
  bool operator==(const GapPair&) const = default;
};

// A grid line: auto, a name, a line number with an optional name, or a span.
struct GridLine {
  bool is_auto = true;
  bool span = false;
  std::int32_t integer = 0;  // 0: none written
  std::string name;          // empty: none written
  bool operator==(const GridLine&) const = default;
};

// grid-row, grid-column: start and end, the end filled in as CSS does when omitted.
struct GridLinePair {
  GridLine start, end;
  bool operator==(const GridLinePair&) const = default;
};

// grid-area: the four lines, the omitted ones filled in as CSS does.
struct GridArea {
  GridLine row_start, column_start, row_end, column_end;
  bool operator==(const GridArea&) const = default;
};

std::optional<FlexDirection> parse_flex_direction(const TokenStream& ts, TokenRange r);
std::optional<FlexWrap> parse_flex_wrap(const TokenStream& ts, TokenRange r);
std::optional<FlexFlow> parse_flex_flow(const TokenStream& ts, TokenRange r);
std::optional<FlexValue> parse_flex(const TokenStream& ts, TokenRange r);
std::optional<Alignment> parse_alignment(const TokenStream& ts, TokenRange r, AlignmentProperty property);
// place-content, place-self, place-items: the align property of the pair is given.
std::optional<PlaceAlignment> parse_place_alignment(const TokenStream& ts, TokenRange r, AlignmentProperty align);
std::optional<Gap> parse_gap(const TokenStream& ts, TokenRange r);
std::optional<GapPair> parse_gap_pair(const TokenStream& ts, TokenRange r);
std::optional<GridLine> parse_grid_line(const TokenStream& ts, TokenRange r);
std::optional<GridLinePair> parse_grid_line_pair(const TokenStream& ts, TokenRange r);
std::optional<GridArea> parse_grid_area(const TokenStream& ts, TokenRange r);
// grid-template-columns, grid-template-rows: none, a track list, subgrid or masonry, checked and kept as tokens.
std::optional<RawValue> parse_grid_template_tracks(const TokenStream& ts, TokenRange r);
// grid-auto-columns, grid-auto-rows: track sizes, checked and kept as tokens.
std::optional<RawValue> parse_grid_auto_tracks(const TokenStream& ts, TokenRange r);
// grid-auto-flow: [row | column] || dense.
std::optional<RawValue> parse_grid_auto_flow(const TokenStream& ts, TokenRange r);
// grid-template-areas: none | strings.
std::optional<RawValue> parse_grid_template_areas(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, FlexDirection v);
void append_css(std::string& out, FlexWrap v);
void append_css(std::string& out, const FlexFlow& v);
void append_css(std::string& out, const FlexValue& v);
void append_css(std::string& out, const Alignment& v);
void append_css(std::string& out, const PlaceAlignment& v);
void append_css(std::string& out, const Gap& v);
void append_css(std::string& out, const GapPair& v);
void append_css(std::string& out, const GridLine& v);
// "start / end", or the start alone when the end is the one CSS would fill in.
void append_css(std::string& out, const GridLinePair& v);
void append_css(std::string& out, const GridArea& v);

}  // namespace vellumdex::css

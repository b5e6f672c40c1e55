// Flex, alignment, gap and grid declarations.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "style/deferred_declaration.h"
#include "style/declarations/decl_flex_grid.h"
#include "style/values/value_grid_lines.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Checks how flex, alignment, gap and grid declarations become StyleDelta fields. A test feeds a
// CSS block to delta_of and compares the resulting fields with values built by small helpers such
// as pt, kw, side and track. One property can fill several fields, for example a track count, line
// names and track sizes, and later declarations in a block replace what earlier ones wrote. Some
// values with var() are also checked by text: dump_substituted must print the same as dump_css
// does for the block with the reference written out.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }

// Expected lengths are in points, at 0.75pt to the CSS pixel: 10px is pt(7.5) and 200px is
// pt(150).
LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }

// T is deduced from the argument, so a literal must have the field's exact type: kw(2.0f) for a
// float, kw(3u) for a uint32_t count, and an explicit std::string for a name, since a bare string
// literal would deduce a pointer.
template <typename T>
DeclaredKeyword<T> kw(T v) {
  return DeclaredKeyword<T>::of(v);
}

template <typename Kind>
std::string kind_name(Kind k) {
  return k == Kind::Inherit ? "inherit" : k == Kind::Initial ? "initial" : "value";
}

TEST(FlexDeclarations, DirectionWrapFlow) {
  EXPECT_EQ(*delta_of("flex-direction: column-reverse").flex_direction(), kw(FlexDirectionMode::Column));
  EXPECT_EQ(*delta_of("flex-wrap: wrap-reverse").flex_wrap(), kw(FlexWrapMode::Wrap));
  // flex-flow sets both fields even when one word is given: wrap also records the direction Row,
  // and column also records NoWrap.
  StyleDelta d = delta_of("flex-flow: wrap");
  EXPECT_EQ(*d.flex_direction(), kw(FlexDirectionMode::Row));
  EXPECT_EQ(*d.flex_wrap(), kw(FlexWrapMode::Wrap));
  d = delta_of("flex-flow: column");
  EXPECT_EQ(*d.flex_direction(), kw(FlexDirectionMode::Column));
  EXPECT_EQ(*d.flex_wrap(), kw(FlexWrapMode::NoWrap));
}

// A CSS-wide keyword gives every field its property sets the inherit marker (inherit) or the initial one (the
// others: none of these properties is inherited), over an earlier value in the block.
TEST(FlexDeclarations, WideKeywordsMarkEveryFieldOfTheProperty) {
  struct Case {
    // A printf format with one %s for the CSS-wide keyword; a literal percent sign in a new row
    // would have to be written as %%. The first declaration in the row plants a concrete value, so
    // the check shows that the keyword really replaced it.
    const char* css;
    std::vector<StyleDeltaField> fields;
  };
  using F = StyleDeltaField;
  const Case cases[] = {
      {"flex-direction: column; flex-direction: %s", {F::flex_direction}},
      {"flex-wrap: wrap; flex-wrap: %s", {F::flex_wrap}},
      {"flex-flow: column wrap; flex-flow: %s", {F::flex_direction, F::flex_wrap}},
      {"flex-grow: 2; flex-grow: %s", {F::flex_grow}},
      {"flex-shrink: 2; flex-shrink: %s", {F::flex_shrink}},
      {"flex: 2 2 5px; flex: %s", {F::flex_grow, F::flex_shrink, F::flex_basis}},
      {"order: 3; order: %s", {F::order}},
      {"justify-content: center; justify-content: %s", {F::justify_content}},
      {"place-content: center; place-content: %s", {F::align_content, F::justify_content}},
      {"align-items: center; align-items: %s", {F::align_items}},
      {"align-self: center; align-self: %s", {F::align_self}},
      {"grid-template-columns: [a] 1fr 1fr; grid-template-columns: %s",
       {F::grid_columns, F::grid_column_lines, F::grid_column_tracks}},
      {"grid-template-rows: 10px; grid-template-rows: %s", {F::grid_rows, F::grid_row_lines, F::grid_row_tracks}},
      {"grid-template: [a] 'x' / [b] 1fr; grid-template: %s",
       {F::grid_rows, F::grid_columns, F::grid_template_areas, F::grid_row_lines, F::grid_column_lines,
        F::grid_row_tracks, F::grid_column_tracks}},
      {"grid-area: 2 / 3; grid-area: %s", {F::grid_row_start, F::grid_column_start}},
  };
  // Dereferences the field without a check, so it may be called only after d.has(f) has been
  // asserted. A field used in the table but not listed in the switch returns a question mark and
  // fails the comparison, so a row with a new field needs its case here.
  const auto kind_of = [](const StyleDelta& d, StyleDeltaField f) -> std::string {
    switch (f) {
      case F::flex_direction: return kind_name(d.flex_direction()->kind);
      case F::flex_wrap: return kind_name(d.flex_wrap()->kind);
      case F::flex_grow: return kind_name(d.flex_grow()->kind);
      case F::flex_shrink: return kind_name(d.flex_shrink()->kind);
      // flex_basis is compared as a LengthSpec and not through a DeclaredKeyword kind, so its
      // markers are found by equality with LengthSpec's own Inherit and Initial values.
      case F::flex_basis:
        return *d.flex_basis() == LengthSpec::Inherit()   ? "inherit"
               : *d.flex_basis() == LengthSpec::Initial() ? "initial"
                                                          : "value";
      case F::order: return kind_name(d.order()->kind);
      case F::justify_content: return kind_name(d.justify_content()->kind);
      case F::align_content: return kind_name(d.align_content()->kind);
      case F::align_items: return kind_name(d.align_items()->kind);
      case F::align_self: return kind_name(d.align_self()->kind);
      case F::grid_columns: return kind_name(d.grid_columns()->kind);
      case F::grid_rows: return kind_name(d.grid_rows()->kind);
      case F::grid_template_areas: return kind_name(d.grid_template_areas()->kind);
      case F::grid_column_lines: return kind_name(d.grid_column_lines()->kind);
      case F::grid_row_lines: return kind_name(d.grid_row_lines()->kind);
      case F::grid_column_tracks: return kind_name(d.grid_column_tracks()->kind);
      case F::grid_row_tracks: return kind_name(d.grid_row_tracks()->kind);
      case F::grid_row_start: return kind_name(d.grid_row_start()->kind);
      case F::grid_column_start: return kind_name(d.grid_column_start()->kind);
      default: return "?";
    }
  };
  for (const Case& c : cases) {
    // Spelling out the first std::pair fixes the element type of the braced list; the remaining
    // pairs convert to it. Only inherit maps to the inherit marker, and the other three words must
    // give initial.
    for (const auto& [word, marker] : {std::pair{"inherit", "inherit"}, {"initial", "initial"}, {"unset", "initial"},
                                       {"revert", "initial"}}) {
      char css[160];
      // snprintf stops at the buffer size, so a template too long for 160 characters would be cut
      // short without a compile error and tested as different CSS.
      std::snprintf(css, sizeof css, c.css, word);
      const StyleDelta d = delta_of(css);
      for (StyleDeltaField f : c.fields) {
        ASSERT_TRUE(d.has(f)) << css;
        EXPECT_EQ(kind_of(d, f), marker) << css;
      }
    }
  }
}

TEST(FlexDeclarations, GrowShrinkBasisOrder) {
  StyleDelta d = delta_of("flex: 2 3 10px");
  EXPECT_EQ(*d.flex_grow(), kw(2.0f));
  EXPECT_EQ(*d.flex_shrink(), kw(3.0f));
  EXPECT_EQ(*d.flex_basis(), pt(7.5));
  // The shorthand with var() waits for substitution: nothing is read from the number beside the reference.
  d = delta_of("flex-shrink: 4; flex: 2 var(--b)");
  EXPECT_FALSE(d.flex_grow());
  EXPECT_EQ(*d.flex_shrink(), kw(4.0f));
  ASSERT_TRUE(d.deferred());
  EXPECT_EQ(testing::dump_substituted("flex: 2 var(--b)", {{"--b", "3 10px"}}), testing::dump_css("flex: 2 3 10px"));
  // content is not ignored: it takes away the 10px recorded before it and leaves the field empty.
  d = delta_of("flex-basis: 10px; flex-basis: content");
  EXPECT_FALSE(d.flex_basis());
  d = delta_of("flex-basis: var(--B)");
  ASSERT_TRUE(d.flex_basis_var());
  EXPECT_EQ(*d.flex_basis_var(), "var(--b)");
  EXPECT_EQ(*delta_of("flex-basis: inherit").flex_basis(), LengthSpec::Inherit());
  EXPECT_EQ(*delta_of("flex-basis: var(--b); flex-basis: auto").flex_basis(), LengthSpec::Auto());

  // A value holding var() waits for substitution: nothing is read from the numbers around the reference.
  for (const char* value : {"2.5 var(--x)", "calc(2 + var(--x))"}) {
    const StyleDelta o = delta_of(std::string("order: ") + value);
    EXPECT_FALSE(o.order()) << value;
    ASSERT_TRUE(o.deferred()) << value;
  }
  EXPECT_EQ(*delta_of("flex-order: 4").order(), kw(4));
}

TEST(FlexDeclarations, Alignment) {
  EXPECT_EQ(*delta_of("justify-content: right").justify_content(), kw(AlignContentMode::FlexStart));
  EXPECT_EQ(*delta_of("justify-content: safe center").justify_content(), kw(AlignContentMode::Center));
  EXPECT_EQ(*delta_of("align-content: space-evenly").align_content(), kw(AlignContentMode::SpaceEvenly));
  EXPECT_EQ(*delta_of("align-items: self-end").align_items(), kw(AlignItemsMode::FlexStart));
  EXPECT_EQ(*delta_of("align-self: self-end").align_self(), kw(AlignSelfMode::FlexEnd));
  StyleDelta d = delta_of("place-content: space-between center");
  EXPECT_EQ(*d.align_content(), kw(AlignContentMode::SpaceBetween));
  EXPECT_EQ(*d.justify_content(), kw(AlignContentMode::Center));
  EXPECT_FALSE(delta_of("place-content: baseline").align_content());
  EXPECT_EQ(*delta_of("place-self: last baseline").align_self(), kw(AlignSelfMode::FlexStart));
  EXPECT_FALSE(delta_of("place-items: self-end").align_items());
}

TEST(FlexDeclarations, Gaps) {
  // There is one gap field for both axes. With two longhands the later one wins: 10px then 20px
  // leaves 20px, which is 15pt. With a two-value gap the first value is taken: 10px 20px leaves
  // 10px, which is 7.5pt.
  EXPECT_EQ(*delta_of("row-gap: 10px; column-gap: 20px").gap(), pt(15));
  EXPECT_EQ(*delta_of("gap: 10px 20px").gap(), pt(7.5));
  EXPECT_EQ(*delta_of("gap: 5px; gap: normal").gap(), pt(0));
  // The reference and the plain length exclude each other here: row-gap with var() clears the 5px
  // and puts its text in gap_var, so a stale length cannot be read alongside it.
  StyleDelta d = delta_of("gap: 5px; row-gap: var(--G)");
  EXPECT_FALSE(d.gap());
  EXPECT_EQ(*d.gap_var(), "var(--g)");
  EXPECT_EQ(*delta_of("column-gap: unset").gap(), LengthSpec::Initial());
}

TEST(GridDeclarations, TrackCountsAndLines) {
  // none removes the earlier count of 2, but the line-name field of the same property is still
  // set, as an empty list; the LineNames cases check that side.
  EXPECT_FALSE(delta_of("grid-template-columns: 1fr 1fr; grid-template-columns: none").grid_columns());
  EXPECT_EQ(*delta_of("grid-template-columns: repeat(3, 100px)").grid_columns(), kw(3u));
  // Tracks holding var() are counted once substituted.
  EXPECT_FALSE(delta_of("grid-template-rows: [a] 10px [b] var(--r)").grid_rows());
  EXPECT_EQ(testing::dump_substituted("grid-template-rows: [a] 10px [b] var(--r)", {{"--r", "1fr 2fr"}}),
            testing::dump_css("grid-template-rows: [a] 10px [b] 1fr 2fr"));

  // A span or a negative number replaces the number before it, and end lines are kept as written.
  const auto initial_line = DeclaredKeyword<uint32_t>::Initial();
  // Builds an expected grid line. Zero in line or span means that part was not given, so span 2 is
  // side(0, 2), the number -1 is side(-1, 0) and a bare name is side(0, 0, name).
  const auto side = [](int32_t line, uint32_t span, std::string name = {}) {
    return DeclaredKeyword<GridLineSide>::of(GridLineSide{line, span, std::move(name)});
  };
  // A number with a name is which line of that name: the name is the start's, the number beside it.
  StyleDelta named = delta_of("grid-row-start: 2 header");
  EXPECT_EQ(*named.grid_row_start(), initial_line);
  EXPECT_EQ(*named.grid_row_name(), kw(std::string("header")));
  EXPECT_EQ(*named.grid_row_start_side(), side(2, 0));
  // The two sides store names differently: the start's name has a field of its own next to its
  // side, while the end's name sits inside its GridLineSide, with the case kept, so the end 3 Col
  // holds both the 3 and the name Col.
  named = delta_of("grid-column: col -1 / 3 Col");
  EXPECT_EQ(*named.grid_column_name(), kw(std::string("col")));
  EXPECT_EQ(*named.grid_column_start_side(), side(-1, 0));
  EXPECT_EQ(*named.grid_column_end(), side(3, 0, "Col"));
  EXPECT_EQ(testing::dump_substituted("grid-column: var(--c)", {{"--c", "2 col / end"}}),
            testing::dump_css("grid-column: 2 col / end"));
  // A plain positive start number goes to grid_row_start; a span goes to the side field, and
  // grid_row_start is reset to Initial so the earlier 2 does not linger.
  StyleDelta d = delta_of("grid-row-start: 2; grid-row-start: span 2");
  EXPECT_EQ(*d.grid_row_start(), initial_line);
  EXPECT_EQ(*d.grid_row_start_side(), side(0, 2));
  d = delta_of("grid-column: 3; grid-column: span 2 / 4");
  EXPECT_EQ(*d.grid_column_start(), initial_line);
  EXPECT_EQ(*d.grid_column_start_side(), side(0, 2));
  EXPECT_EQ(*d.grid_column_end(), side(4, 0));
  d = delta_of("grid-column: 1 / -1; grid-row-end: span 3");
  EXPECT_EQ(*d.grid_column_start(), kw(1u));
  EXPECT_EQ(*d.grid_column_end(), side(-1, 0));
  EXPECT_EQ(*d.grid_row_end(), side(0, 3));
  EXPECT_EQ(*delta_of("grid-column-start: -2").grid_column_start_side(), side(-2, 0));
  EXPECT_EQ(*delta_of("grid-column: 2 / auto").grid_column_start(), kw(2u));
  EXPECT_EQ(*delta_of("grid-column: 2 / auto").grid_column_end(), DeclaredKeyword<GridLineSide>::Initial());
  d = delta_of("grid-column-start: 7; grid-area: 2 / span 3");
  EXPECT_EQ(*d.grid_row_start(), kw(2u));
  EXPECT_EQ(*d.grid_column_start(), initial_line);
  EXPECT_EQ(*d.grid_column_start_side(), side(0, 3));
  // The four values run row start, column start, row end, column end, which makes 4 the row end
  // and 5 the column end.
  d = delta_of("grid-area: 2 / 3 / 4 / 5");
  EXPECT_EQ(*d.grid_column_start(), kw(3u));
  EXPECT_EQ(*d.grid_row_end(), side(4, 0));
  EXPECT_EQ(*d.grid_column_end(), side(5, 0));
  EXPECT_EQ(*delta_of("grid-area: main").grid_column_end(), side(0, 0, "main"));
  // Written as tokens (through var()), the end lines read alike.
  EXPECT_EQ(testing::dump_substituted("grid-column: var(--c)", {{"--c", "span 2 / -1"}}),
            testing::dump_css("grid-column: span 2 / -1"));
  // The readable 4 in grid-area is not picked out, because a declaration with var() waits as a
  // whole. The two declarations make two deferred entries.
  d = delta_of("grid-row: var(--r); grid-area: 4 / var(--c)");
  EXPECT_FALSE(d.grid_row_start());
  ASSERT_TRUE(d.deferred());
  EXPECT_EQ(d.deferred()->size(), 2u);
}

// The names a track list gives its lines, each with its line from 0: in brackets, in repeat(), in the shorthands.
TEST(GridDeclarations, LineNames) {
  using Names = std::vector<GridNamedLine>;
  struct Case {
    const char* css;
    // Chooses the axis to check: true reads the column field, false the row field, so one
    // shorthand can appear in two rows of the table.
    bool columns;
    Names expected;
  };
  // Lines are numbered by the tracks before them. In repeat(2, [col] 1fr 10px) [end] a round has
  // two tracks, so col falls on 0 and 2 and end on 4. In an area template a name after one row and
  // a name before the next meet on the same line, which is why mid and m2 are both 1.
  const Case cases[] = {
      {"grid-template-columns: [full-start] 1fr [content-start] 3fr [content-end] 1fr [full-end]", true,
       {{"full-start", 0}, {"content-start", 1}, {"content-end", 2}, {"full-end", 3}}},
      {"grid-template-columns: [a b] minmax(0, 1fr) [C]", true, {{"a", 0}, {"b", 0}, {"C", 1}}},
      {"grid-template-columns: repeat(2, [col] 1fr 10px) [end]", true, {{"col", 0}, {"col", 2}, {"end", 4}}},
      {"grid-template-columns: 1fr repeat(2, 1fr) [after]", true, {{"after", 3}}},
      // An auto-fill repeat() counts as one track and names nothing, as the track count reads it.
      {"grid-template-columns: repeat(auto-fill, [x] 100px) [last]", true, {{"last", 1}}},
      {"grid-template-rows: [top] 10px [bottom]", false, {{"top", 0}, {"bottom", 1}}},
      {"grid-template-columns: 1fr 1fr", true, {}},
      {"grid-template-columns: [a] 1fr; grid-template-columns: none", true, {}},
      {"grid-template: [top] 'a a' 40px [mid] [m2] 'b c' [end] / [l] 1fr [r] 2fr", false,
       {{"top", 0}, {"mid", 1}, {"m2", 1}, {"end", 2}}},
      {"grid-template: [top] 'a a' 40px [mid] 'b c' / [l] 1fr [r] 2fr", true, {{"l", 0}, {"r", 1}}},
      {"grid: [r1] 10px [r2] / [c1] 1fr [c2]", false, {{"r1", 0}, {"r2", 1}}},
      {"grid: [r1] 10px [r2] / [c1] 1fr [c2]", true, {{"c1", 0}, {"c2", 1}}},
      {"grid: auto-flow / [c1] 1fr [c2]", false, {}},
  };
  for (const Case& c : cases) {
    const StyleDelta d = delta_of(c.css);
    const auto* names = c.columns ? d.grid_column_lines() : d.grid_row_lines();
    // An empty expected list still needs the field to be set: no names is a recorded value, not an
    // absent one.
    ASSERT_TRUE(names) << c.css;
    EXPECT_EQ(*names, kw(GridLineNames{c.expected})) << c.css;
  }
  EXPECT_EQ(testing::dump_substituted("grid-template-columns: var(--t)", {{"--t", "[a] 1fr [b]"}}),
            testing::dump_css("grid-template-columns: [a] 1fr [b]"));
  // A repeat() of many named tracks keeps the first names up to the cap; the lines after keep their numbers.
  const StyleDelta many = delta_of("grid-template-columns: repeat(1000000, [x] 1fr) [end]");
  ASSERT_TRUE(many.grid_column_lines());
  const Names& lines = many.grid_column_lines()->value.lines;
  ASSERT_EQ(lines.size(), kMaxGridLineNames);
  EXPECT_EQ(lines.back(), (GridNamedLine{"x", static_cast<uint32_t>(kMaxGridLineNames - 1)}));
  const StyleDelta unnamed = delta_of("grid-template-columns: repeat(1000000, 1fr) [end]");
  EXPECT_EQ(unnamed.grid_column_lines()->value.lines, (Names{{"end", 1000000}}));
}

// The sizes a track list gives its tracks, in the longhands and the shorthands; a list that cannot be read whole
// (or is too long) gives none, and the engine lays it out in equal columns.
TEST(GridDeclarations, TrackSizes) {
  using flowable::GridBreadth;
  using flowable::GridBreadthKind;
  // A default GridBreadth stands for auto. It is also the minimum of a bare fr track: 1fr is
  // expected as track(automatic, fr(1)), whereas minmax(0, 1fr) has an explicit zero minimum,
  // len(0).
  const GridBreadth automatic{};
  const auto len = [](double v) { return GridBreadth{GridBreadthKind::Length, pt(v), 0}; };
  const auto pct = [](float f) { return GridBreadth{GridBreadthKind::Length, LengthSpec::Percent(f), 0}; };
  const auto fr = [](float f) { return GridBreadth{GridBreadthKind::Flex, pt(0), f}; };
  const GridBreadth min_c{GridBreadthKind::MinContent, pt(0), 0};
  const GridBreadth max_c{GridBreadthKind::MaxContent, pt(0), 0};
  // The third member is the fit-content limit, empty for other tracks. fit-content(200px) is the
  // one case that fills it, with pt(150), so that row is written out without this helper.
  const auto track = [](GridBreadth min, GridBreadth max) { return GridTrackSize{min, max, std::nullopt}; };
  struct Case {
    const char* css;
    bool columns;
    std::vector<GridTrackSize> expected;
  };
  // A single fixed size serves as both minimum and maximum: 200px is track(len(150), len(150)). A
  // counted repeat() is unrolled in order, so repeat(2, [c] 10px 1fr) 5px gives five tracks. A
  // template row without a size of its own, such as 'b c', gets an automatic track.
  const std::vector<Case> cases = {
      {"grid-template-columns: [full-start] 200px [main] 1fr", true,
       {track(len(150), len(150)), track(automatic, fr(1))}},
      {"grid-template-columns: minmax(0, 1fr) auto 25% 2.5fr", true,
       {track(len(0), fr(1)), track(automatic, automatic), track(pct(0.25f), pct(0.25f)), track(automatic, fr(2.5f))}},
      {"grid-template-columns: min-content max-content minmax(100px, max-content)", true,
       {track(min_c, min_c), track(max_c, max_c), track(len(75), max_c)}},
      {"grid-template-columns: fit-content(200px)", true, {GridTrackSize{automatic, max_c, pt(150)}}},
      {"grid-template-columns: repeat(2, [c] 10px 1fr) 5px", true,
       {track(len(7.5), len(7.5)), track(automatic, fr(1)), track(len(7.5), len(7.5)), track(automatic, fr(1)),
        track(len(3.75), len(3.75))}},
      // An auto-fill repeat() is one track that takes the room, as the engine counts it.
      {"grid-template-columns: 100px repeat(auto-fill, minmax(200px, 1fr))", true,
       {track(len(75), len(75)), track(automatic, fr(1))}},
      {"grid-template-rows: 40px auto", false, {track(len(30), len(30)), track(automatic, automatic)}},
      {"grid-template: 'a a' 40px 'b c' / 1fr 100px", false, {track(len(30), len(30)), track(automatic, automatic)}},
      {"grid-template: 'a a' 40px 'b c' / 1fr 100px", true, {track(automatic, fr(1)), track(len(75), len(75))}},
      {"grid: auto-flow / 1fr 2fr", true, {track(automatic, fr(1)), track(automatic, fr(2))}},
      {"grid: 10px 1fr / auto-flow", false, {track(len(7.5), len(7.5)), track(automatic, fr(1))}},
      // Unreadable (by the engine or already by the CSS parser): an fr minimum, a word that is no size, too many
      // tracks.
      {"grid-template-columns: minmax(1fr, 2fr) 10px", true, {}},
      {"grid-template-columns: 1fr bogus", true, {}},
      {"grid-template-columns: repeat(100000, 1fr)", true, {}},
  };
  for (const Case& c : cases) {
    const StyleDelta d = delta_of(c.css);
    const auto* tracks = c.columns ? d.grid_column_tracks() : d.grid_row_tracks();
    // A list the CSS parser refuses sets nothing at all.
    if (c.expected.empty() && !tracks) continue;
    ASSERT_TRUE(tracks) << c.css;
    // For an unreadable list that does set the field, this requires the list to be empty as a
    // whole: in minmax(1fr, 2fr) 10px the good 10px must not survive alone.
    EXPECT_EQ(tracks->value.tracks, c.expected) << c.css;
  }
  EXPECT_EQ(testing::dump_substituted("grid-template-columns: var(--t)", {{"--t", "200px minmax(0,1fr)"}}),
            testing::dump_css("grid-template-columns: 200px minmax(0,1fr)"));
}

TEST(GridDeclarations, TemplateAreas) {
  using Area = GridNamedArea;
  struct Case {
    const char* value;
    std::optional<GridTemplateAreas> expected;  // none: the declaration is dropped
  };
  // An Area is a name, then row, column, rows covered and columns covered, counted from 0: head
  // over two cells of the first row is 0, 0, 1, 2. A run of dots is one empty cell, so Foot lands
  // in row 2, column 1. A dot needs no spaces around it: a.b is three columns, with b in column 2.
  const Case cases[] = {
      {"\"toc\" \"content\"", GridTemplateAreas{2, 1, {Area{"toc", 0, 0, 1, 1}, Area{"content", 1, 0, 1, 1}}}},
      {"'head head' 'nav main' '... Foot'",
       GridTemplateAreas{3, 2, {Area{"head", 0, 0, 1, 2}, Area{"nav", 1, 0, 1, 1}, Area{"main", 1, 1, 1, 1},
                                Area{"Foot", 2, 1, 1, 1}}}},
      {"'a.b'", GridTemplateAreas{1, 3, {Area{"a", 0, 0, 1, 1}, Area{"b", 0, 2, 1, 1}}}},
      {"none", GridTemplateAreas{}},
      {"'a b' 'c'", std::nullopt},      // rows of unequal length
      {"'a a' 'a b'", std::nullopt},    // not a rectangle
      {"'a b a'", std::nullopt},        // two pieces
      {"'a #b'", std::nullopt},         // no name
      {"''", std::nullopt},
      {"none 'a'", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string css = std::string("grid-template-areas: ") + c.value;
    const StyleDelta d = delta_of(css);
    // A dropped template must leave the field unset, which differs from none, recorded as an empty
    // GridTemplateAreas.
    if (!c.expected) {
      EXPECT_FALSE(d.grid_template_areas()) << css;
      continue;
    }
    ASSERT_TRUE(d.grid_template_areas()) << css;
    EXPECT_EQ(*d.grid_template_areas(), kw(*c.expected)) << css;
  }
  // Read the same once var() is substituted; a template past the cell cap is dropped.
  EXPECT_EQ(testing::dump_substituted("grid-template-areas: var(--t)", {{"--t", "'a b'"}}),
            testing::dump_css("grid-template-areas: 'a b'"));
  std::string huge = "'";
  // The row consists of 10001 cells with the same name, a valid rectangle in shape, so only its
  // size can be the reason for refusal.
  for (int i = 0; i < 10001; ++i) huge += "x ";
  EXPECT_FALSE(delta_of("grid-template-areas: " + huge + "'").grid_template_areas());
}

TEST(GridDeclarations, TemplateShorthands) {
  using Area = GridNamedArea;
  constexpr uint32_t kNone = 0;  // the field's initial marker: no tracks
  struct Case {
    const char* css;
    std::optional<GridTemplateAreas> areas;  // none: the declaration is dropped
    // Rows and columns default to no tracks, so a table row may leave them out; a template of
    // strings alone has rows but no column list.
    uint32_t rows = kNone;
    uint32_t columns = kNone;
  };
  const GridTemplateAreas stack{3, 1, {Area{"head", 0, 0, 1, 1}, Area{"main", 1, 0, 1, 1}, Area{"foot", 2, 0, 1, 1}}};
  const GridTemplateAreas sized{2, 2, {Area{"a", 0, 0, 1, 2}, Area{"b", 1, 0, 1, 1}, Area{"c", 1, 1, 1, 1}}};
  // With strings, the row count comes from their number, but the column count comes from the list
  // after the slash and not from the areas: 'a a' 'b c' / repeat(3, 1fr) has areas two columns
  // wide and three column tracks. A size after a string belongs to that string's row.
  const Case cases[] = {
      {"grid-template: 'head' 'main' 'foot'", stack, 3},
      {"grid: \"head\" \"main\" \"foot\"", stack, 3},
      {"grid-template: [top] 'a a' 40px [mid] 'b c' minmax(2em, 60px) [end] / [l] 1fr 2fr", sized, 2, 2},
      {"grid-template: 'a a' 'b c' / repeat(3, 1fr)", sized, 2, 3},
      {"grid-template: 100px 1fr auto / 1fr 1fr", GridTemplateAreas{}, 3, 2},
      {"grid-template: none / 1fr 1fr", GridTemplateAreas{}, kNone, 2},
      {"grid: auto-flow dense / 1fr 1fr 1fr", GridTemplateAreas{}, kNone, 3},
      {"grid: 40px 40px / auto-flow 10px", GridTemplateAreas{}, 2, kNone},
      // A shorthand resets what it leaves out, whatever came before.
      {"grid-template-columns: 1fr 1fr; grid-template-areas: 'x'; grid-template: none", GridTemplateAreas{}},
      {"grid-template-areas: 'x'; grid: 1fr / 1fr", GridTemplateAreas{}, 1, 1},
      {"grid-template: 'a b' 'c'", std::nullopt},               // rows of unequal length
      {"grid-template: 10px 'a'", std::nullopt},                // a size before the first string
      {"grid-template: 'a' 10px 20px", std::nullopt},           // two sizes for one row
      {"grid-template: 'a' repeat(2, 10px)", std::nullopt},
      {"grid-template: 'a' / none", std::nullopt},
      {"grid-template: 1fr 1fr", std::nullopt},                 // no columns
      {"grid-template: auto-flow / 1fr", std::nullopt},         // grid's form only
      {"grid: auto-flow / auto-flow", std::nullopt},
      {"grid-template: 'a' / 1fr / 1fr", std::nullopt},
  };
  for (const Case& c : cases) {
    const StyleDelta d = delta_of(c.css);
    // A refused shorthand must not be applied in part, so both the areas and the row count are
    // checked for absence.
    if (!c.areas) {
      EXPECT_FALSE(d.grid_template_areas()) << c.css;
      EXPECT_FALSE(d.grid_rows()) << c.css;
      continue;
    }
    ASSERT_TRUE(d.grid_template_areas() && d.grid_rows() && d.grid_columns()) << c.css;
    EXPECT_EQ(*d.grid_template_areas(), kw(*c.areas)) << c.css;
    const auto count = [](uint32_t n) { return n == kNone ? DeclaredKeyword<uint32_t>::Initial() : kw(n); };
    EXPECT_EQ(*d.grid_rows(), count(c.rows)) << c.css;
    EXPECT_EQ(*d.grid_columns(), count(c.columns)) << c.css;
  }
  // CSS-wide keywords mark all three fields; var() is read once substituted.
  const StyleDelta inherit = delta_of("grid: inherit");
  EXPECT_EQ(inherit.grid_template_areas()->kind, DeclaredKeyword<GridTemplateAreas>::Kind::Inherit);
  EXPECT_EQ(inherit.grid_columns()->kind, DeclaredKeyword<uint32_t>::Kind::Inherit);
  EXPECT_EQ(testing::dump_substituted("grid-template: var(--t) / 1fr", {{"--t", "'a' 'b'"}}),
            testing::dump_css("grid-template: 'a' 'b' / 1fr"));
}

TEST(GridDeclarations, NamedStartLines) {
  const auto initial_name = DeclaredKeyword<std::string>::Initial();
  const auto initial_line = DeclaredKeyword<uint32_t>::Initial();
  // A name alone is kept as written, and fills in the column an area leaves out.
  StyleDelta d = delta_of("grid-area: Sidebar");
  EXPECT_EQ(*d.grid_row_name(), kw(std::string("Sidebar")));
  EXPECT_EQ(*d.grid_column_name(), kw(std::string("Sidebar")));
  EXPECT_EQ(*d.grid_row_start(), initial_line);
  // The last declaration decides between a number and a name.
  d = delta_of("grid-area: main; grid-area: 2 / 3");
  EXPECT_EQ(*d.grid_row_start(), kw(2u));
  // Setting 2 / 3 also resets the names, otherwise main would remain beside the new number.
  EXPECT_EQ(*d.grid_column_name(), initial_name);
  // footer is the end line, so it does not touch grid_row_name, which holds the start's name.
  d = delta_of("grid-row: 2; grid-row: header / footer; grid-column: 2 nav");
  EXPECT_EQ(*d.grid_row_name(), kw(std::string("header")));
  EXPECT_EQ(*d.grid_row_start(), initial_line);
  // A number beside a name is which line of that name: `2 nav` is the second line named nav.
  EXPECT_EQ(*d.grid_column_start(), initial_line);
  EXPECT_EQ(*d.grid_column_name(), kw(std::string("nav")));
  EXPECT_EQ(*d.grid_column_start_side(), kw(GridLineSide{2, 0, {}}));
  EXPECT_EQ(*delta_of("grid-row-start: header").grid_row_name(), *d.grid_row_name());
  // A name after span is no start name here: grid_row_name is set to Initial.
  EXPECT_EQ(*delta_of("grid-row-start: span header").grid_row_name(), initial_name);
  EXPECT_EQ(delta_of("grid-area: inherit").grid_column_name()->kind, DeclaredKeyword<std::string>::Kind::Inherit);
  // Through var() the names read alike.
  EXPECT_EQ(testing::dump_substituted("grid-area: var(--a)", {{"--a", "side / Main"}}),
            testing::dump_css("grid-area: side / Main"));
}

}  // namespace
}  // namespace vellumdex::style

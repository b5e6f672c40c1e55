// Typed values that the declaration arms convert directly must give the same delta as their CSS text read by
// the text grammars (the road token lists and custom properties take).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "css/typed_value.h"
#include "style/declarations/decl_display.h"
#include "style/declarations/decl_effects.h"
#include "style/declarations/decl_text.h"
#include "style/declarations/decl_text_decoration.h"
#include "style/values/value_number.h"
#include "style/values/value_text_keywords.h"
#include "style/declarations/decl_transforms.h"
#include "style/values/value_effects.h"
#include "style/values/value_fonts.h"
#include "style/values/value_layout.h"
#include "style/values/value_shadows_filters.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

using TextRoad = std::function<void(StyleDelta&, const std::string&)>;

// Text the parser refuses clears the weight here, whereas box_shadow_road and opacity_road leave
// the delta as it was.
void font_weight_road(StyleDelta& d, const std::string& text) {
  if (const auto w = parse_font_weight_spec_str(text)) d.set_font_weight(*w);
  else d.clear_font_weight();
}
// The parsed list is moved into the delta, so nothing may read *s after the call. Refused text
// stores no shadow field at all.
void box_shadow_road(StyleDelta& d, const std::string& text) {
  if (auto s = parse_box_shadow_list_str(text)) set_delta_box_shadows(d, std::move(*s));
}
void opacity_road(StyleDelta& d, const std::string& text) {
  if (const auto o = parse_opacity_spec_str(text)) d.set_opacity(*o);
}

// The parser returns both halves together, direction first and wrap second, and both longhands are
// stored even when the text names only one. For "flex-flow: wrap" the direct arm must therefore
// store a direction as well, or the deltas differ.
void flex_flow_road(StyleDelta& d, const std::string& text) {
  if (const auto f = parse_flex_flow_str(text)) {
    d.set_flex_direction(DeclaredKeyword<FlexDirectionMode>::of(f->first));
    d.set_flex_wrap(DeclaredKeyword<FlexWrapMode>::of(f->second));
  }
}
// The first half goes to align-content and the second to justify-content. Both use
// AlignContentMode, so the compiler would not notice a swap; a case with unequal halves such as
// "space-between center" is what catches it.
void place_content_road(StyleDelta& d, const std::string& text) {
  if (const auto p = parse_place_content_str(text)) {
    d.set_align_content(DeclaredKeyword<AlignContentMode>::of(p->first));
    d.set_justify_content(DeclaredKeyword<AlignContentMode>::of(p->second));
  }
}
// Only align-self is written. A case with two halves, such as "last baseline center", thus passes
// only if the direct arm stores nothing for the second half either.
void place_self_road(StyleDelta& d, const std::string& text) {
  if (const auto m = parse_place_self_align_str(text)) d.set_align_self(DeclaredKeyword<AlignSelfMode>::of(*m));
}
// As with place-self, only the align half reaches the delta, so "center legacy left" is compared
// through align-items alone.
void place_items_road(StyleDelta& d, const std::string& text) {
  if (const auto m = parse_place_items_align_str(text)) d.set_align_items(DeclaredKeyword<AlignItemsMode>::of(*m));
}
// The "/"-separated parts of a grid line text, trimmed.
std::vector<std::string> line_parts(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  // The added "/" closes the last part, so no flush is needed after the loop. It also means the
  // result is never empty: an empty text still gives one empty part, and callers may read parts[0]
  // unchecked.
  for (const char c : text + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    // A blank part becomes an empty string. Otherwise a and b are the first and last kept
    // positions, hence the + 1: " 3 " has a = b = 1 and gives one character.
    parts.push_back(a == std::string::npos ? "" : part.substr(a, b - a + 1));
    part.clear();
  }
  return parts;
}
// A part that is one name: a word that is no number, auto or span.
std::optional<std::string> name_alone(const std::string& part) {
  // Any space rules the part out, so "span 2" and "2 a" are not names. An empty part is refused
  // here too, which must happen before part[0] is read below.
  if (part.empty() || part.find(' ') != std::string::npos || part == "auto" || part == "span") return std::nullopt;
  // The cast matters because std::isdigit is undefined for negative char values, which bytes above
  // 127 can be. A leading sign counts as the start of a number.
  if (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '-' || part[0] == '+') return std::nullopt;
  return part;
}
// A part that is a number and a name, in either order: the name and which of its lines.
std::optional<std::pair<std::string, int>> named_number(const std::string& part) {
  const size_t space = part.find(' ');
  // rfind with position 0 tests only the start of the part, so "span 2" is left for line_side to
  // read as a span.
  if (space == std::string::npos || part.rfind("span", 0) == 0) return std::nullopt;
  const std::string a = part.substr(0, space), b = part.substr(space + 1);
  // This looks at the first character only. It runs before std::stoi, which throws on a word that
  // has no number at its start.
  const auto number = [](const std::string& w) {
    return !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-');
  };
  // Both orders give the name first: "2 header" becomes {header, 2} and "a -1" becomes {a, -1}. A
  // second word that itself holds a space fails name_alone, so longer parts give nothing.
  if (number(a) && name_alone(b)) return std::pair{b, std::stoi(a)};
  if (number(b) && name_alone(a)) return std::pair{a, std::stoi(b)};
  return std::nullopt;
}
// A line part as a span, a number (at the start only a negative one: a positive start is a number of its own),
// a name's line with its number or, at the end, a name.
GridLineSide line_side(const std::string& part, bool end) {
  GridLineSide side;
  // The default side stands for auto, and side_value turns it into the initial marker.
  if (part.empty() || part == "auto") return side;
  // This test must come before the plain number below: std::stoi would read "2 a" as 2 and
  // silently lose the name.
  if (const auto named = named_number(part)) {
    side.line = named->second;
    // A start name has its own field in the delta, filled by row_line or column_line, so only an
    // end side carries the name itself.
    if (end) side.name = named->first;
    return side;
  }
  if (part.rfind("span", 0) == 0) {
    const std::string rest = part.size() > 5 ? part.substr(5) : "";
    // Position 5 is just past "span ". So "span 2" gives 2, while a bare "span" or one followed by
    // a word gives 1.
    side.span = !rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0])) ? std::stoul(rest) : 1u;
    return side;
  }
  if (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '-' || part[0] == '+') {
    const int v = std::stoi(part);
    if (v < 0 || end) side.line = v;
    return side;
  }
  // For a start, a lone name leaves the side auto and is passed on by the caller through
  // name_alone.
  if (end) side.name = part;
  return side;
}
// An auto side is stored as an explicit initial marker rather than left out, so it still
// overwrites a side stored earlier in the same delta.
DeclaredKeyword<GridLineSide> side_value(const GridLineSide& side) {
  return side.is_auto() ? DeclaredKeyword<GridLineSide>::Initial() : DeclaredKeyword<GridLineSide>::of(side);
}
// A start line read as a number, a name, or a span or a negative number; each resets the others.
void row_line(StyleDelta& d, std::optional<int32_t> n, std::optional<std::string> name, const GridLineSide& side) {
  // When nothing was read the delta stays untouched. Without this return, a start that yields no
  // number, name or side would store three initial markers.
  if (!n && !name && side.is_auto()) return;
  d.set_grid_row_start(n ? DeclaredKeyword<uint32_t>::of(static_cast<uint32_t>(*n))
                         : DeclaredKeyword<uint32_t>::Initial());
  d.set_grid_row_name(name ? DeclaredKeyword<std::string>::of(*name) : DeclaredKeyword<std::string>::Initial());
  d.set_grid_row_start_side(side_value(side));
}
// The same rule as row_line, applied to the column fields; only grid_area_road needs it.
void column_line(StyleDelta& d, std::optional<int32_t> n, std::optional<std::string> name, const GridLineSide& side) {
  if (!n && !name && side.is_auto()) return;
  d.set_grid_column_start(n ? DeclaredKeyword<uint32_t>::of(static_cast<uint32_t>(*n))
                            : DeclaredKeyword<uint32_t>::Initial());
  d.set_grid_column_name(name ? DeclaredKeyword<std::string>::of(*name) : DeclaredKeyword<std::string>::Initial());
  d.set_grid_column_start_side(side_value(side));
}
void row_start_road(StyleDelta& d, const std::string& text) {
  const std::vector<std::string> parts = line_parts(text);
  // A number with a name must skip the plain number reader: its 2 belongs to the lines called
  // header and goes into the side, so the start number is passed as absent.
  if (const auto named = named_number(parts[0])) {
    return row_line(d, std::nullopt, named->first, line_side(parts[0], false));
  }
  // The number reader gets the whole text, including any "/ end", while the name and the side are
  // taken from the first part only.
  row_line(d, parse_grid_track_start(text), name_alone(parts[0]), line_side(parts[0], false));
}
// grid-row: the start, and the end as written, else the start's name, else auto.
void row_road(StyleDelta& d, const std::string& text) {
  row_start_road(d, text);
  const std::vector<std::string> parts = line_parts(text);
  // With no end written, "a" ends at a too, but "2" or "span 2" is no lone name and falls back to
  // an empty part, which is auto. The end field is stored in every case.
  const std::string end = parts.size() > 1 ? parts[1] : name_alone(parts[0]).value_or("");
  d.set_grid_row_end(side_value(line_side(end, true)));
}
void grid_area_road(StyleDelta& d, const std::string& text) {
  const auto s = parse_grid_area_starts(text);
  std::vector<std::string> parts = line_parts(text);
  // The order of these three lines matters, because the column end copies parts[1], which the
  // first line may just have added. "a" fills out to a, a, a, a and "a / b" to a, b, a, b, while
  // "6" gets three empty parts, read as auto.
  if (parts.size() < 2) parts.push_back(name_alone(parts[0]).value_or(""));
  if (parts.size() < 3) parts.push_back(name_alone(parts[0]).value_or(""));
  if (parts.size() < 4) parts.push_back(name_alone(parts[1]).value_or(""));
  row_line(d, s.row, name_alone(parts[0]), line_side(parts[0], false));
  column_line(d, s.column, name_alone(parts[1]), line_side(parts[1], false));
  // The ends are stored without a guard, so "1 / 2 / auto / auto" leaves initial markers in both
  // end fields rather than nothing.
  d.set_grid_row_end(side_value(line_side(parts[2], true)));
  d.set_grid_column_end(side_value(line_side(parts[3], true)));
}

// The shorthand reader takes the text first and the delta second, so it needs this wrapper to fit
// TextRoad. apply_visibility_from_raw stands in the case table directly.
void container_road(StyleDelta& d, const std::string& text) { apply_container_shorthand_from_raw(text, d); }

// The whole text must equal one keyword. "capitalize full-width" matches none and leaves the delta
// empty, so the direct arm has to store nothing for it as well.
void text_transform_road(StyleDelta& d, const std::string& text) {
  const std::string k = ascii_lower(text);
  static const std::pair<const char*, TextTransformMode> kModes[] = {{"none", TextTransformMode::None},
                                                                     {"uppercase", TextTransformMode::Uppercase},
                                                                     {"lowercase", TextTransformMode::Lowercase},
                                                                     {"capitalize", TextTransformMode::Capitalize}};
  for (const auto& [name, mode] : kModes) {
    if (k == name) d.set_text_transform(DeclaredKeyword<TextTransformMode>::of(mode));
  }
}
// One setter takes whatever form the parser returns, so plain numbers, lengths and calc() cases
// all go through this road.
void tab_size_road(StyleDelta& d, const std::string& text) {
  if (const auto t = parse_tab_size_str(text)) d.set_tab_size(*t);
}
void letter_spacing_road(StyleDelta& d, const std::string& text) {
  if (const auto l = parse_letter_spacing_str(text)) d.set_letter_spacing(*l);
}
void word_break_road(StyleDelta& d, const std::string& text) { apply_word_break_from_raw(d, text); }
// This road also serves the "word-wrap" case, so that declaration must end in the same field as
// overflow-wrap.
void overflow_wrap_road(StyleDelta& d, const std::string& text) { apply_overflow_wrap_from_raw(d, text); }
void line_break_road(StyleDelta& d, const std::string& text) { apply_line_break_from_raw(d, text); }
void hyphens_road(StyleDelta& d, const std::string& text) { apply_hyphens_from_raw(d, text); }
void text_justify_road(StyleDelta& d, const std::string& text) { apply_text_justify_from_raw(d, text); }
void text_align_last_road(StyleDelta& d, const std::string& text) {
  if (const auto m = parse_text_align_last_str(text)) d.set_text_align_last(DeclaredKeyword<TextAlignLastMode>::of(*m));
}
// The parsed lines form one TextDecorationLines value, so "underline overline" is stored by a
// single call and not line by line.
void decoration_line_road(StyleDelta& d, const std::string& text) {
  if (const auto l = parse_text_decoration_str(text)) d.set_text_decoration_line(DeclaredKeyword<TextDecorationLines>::of(*l));
}
void decoration_style_road(StyleDelta& d, const std::string& text) { apply_text_decoration_style_from_raw(d, text); }
void decoration_thickness_road(StyleDelta& d, const std::string& text) {
  apply_text_decoration_thickness_from_raw(d, text);
}
void text_shadow_road(StyleDelta& d, const std::string& text) { apply_text_shadow_from_raw(d, text); }

// Each row pairs a declaration with the road that reads its text. To cover a new directly
// converted property, add a road that sets exactly the fields its arm sets, then rows for its
// plain, mixed and refused values.
TEST(TypedDifferential, DirectEqualsWrittenBackText) {
  const struct {
    const char* declaration;
    TextRoad road;
  } cases[] = {
      {"font-weight: bold", font_weight_road},
      {"font-weight: normal", font_weight_road},
      {"font-weight: bolder", font_weight_road},
      {"font-weight: lighter", font_weight_road},
      {"font-weight: 550.5", font_weight_road},
      {"font-weight: +700", font_weight_road},
      {"font-weight: 1", font_weight_road},
      {"font-weight: 1000", font_weight_road},
      {"box-shadow: 2px 2px red, 4px 4px blue", box_shadow_road},
      {"box-shadow: none", box_shadow_road},
      {"box-shadow: inset 0 0 4px 2px red", box_shadow_road},
      {"box-shadow: red 2px 3px inset", box_shadow_road},
      {"box-shadow: 1px 2px 3px -4px rgba(0, 0, 255, 0.25)", box_shadow_road},
      {"box-shadow: 1em 2rem currentcolor", box_shadow_road},
      {"box-shadow: calc(1px + 1em) 0 transparent", box_shadow_road},
      {"box-shadow: 1px 2px 3px hsl(120 50% 50%)", box_shadow_road},
      {"opacity: 50%", opacity_road},
      {"opacity: -1", opacity_road},
      {"opacity: 2", opacity_road},
      {"opacity: 0.25", opacity_road},
      {"visibility: collapse", apply_visibility_from_raw},
      {"visibility: hidden", apply_visibility_from_raw},
      {"visibility: visible", apply_visibility_from_raw},
      {"flex-flow: wrap", flex_flow_road},
      {"flex-flow: column", flex_flow_road},
      {"flex-flow: column-reverse wrap-reverse", flex_flow_road},
      {"flex-flow: nowrap row-reverse", flex_flow_road},
      {"place-content: center", place_content_road},
      {"place-content: baseline", place_content_road},
      {"place-content: space-between center", place_content_road},
      {"place-content: safe center", place_content_road},
      {"place-content: normal stretch", place_content_road},
      {"place-content: start left", place_content_road},
      {"place-self: last baseline", place_self_road},
      {"place-self: last baseline center", place_self_road},
      {"place-self: safe end", place_self_road},
      {"place-self: auto stretch", place_self_road},
      {"place-self: self-end", place_self_road},
      {"place-items: self-end", place_items_road},
      {"place-items: baseline center", place_items_road},
      {"place-items: center legacy left", place_items_road},
      {"place-items: stretch", place_items_road},
      {"grid-row-start: span 2", row_start_road},
      {"grid-row-start: 2 header", row_start_road},
      {"grid-row-start: header", row_start_road},
      {"grid-row-start: -3", row_start_road},
      {"grid-row-start: auto", row_start_road},
      {"grid-row: 1 / -1", row_road},
      {"grid-row: a", row_road},
      {"grid-area: a", grid_area_road},
      {"grid-row: 1 / 3", row_road},
      {"grid-row: span 2 / 4", row_road},
      {"grid-row: a / a", row_road},
      {"grid-row: 2 a / a -1", row_road},
      {"grid-row: 2 / auto", row_road},
      {"grid-area: 2 / span 3", grid_area_road},
      {"grid-area: 2 / 3 / 4 / 5", grid_area_road},
      {"grid-area: a / b", grid_area_road},
      {"grid-area: 1 / 2 / auto / auto", grid_area_road},
      {"grid-area: 6", grid_area_road},
      {"container: card / size", container_road},
      {"container: none", container_road},
      {"container: a b / scroll-state", container_road},
      {"container: Sidebar", container_road},
      {"container: none / inline-size", container_road},
      {"text-transform: uppercase", text_transform_road},
      {"text-transform: none", text_transform_road},
      {"text-transform: capitalize full-width", text_transform_road},
      {"tab-size: 4", tab_size_road},
      {"tab-size: 0", tab_size_road},
      {"tab-size: 2.5em", tab_size_road},
      {"tab-size: 10px", tab_size_road},
      {"tab-size: calc(1em + 2px)", tab_size_road},
      {"letter-spacing: normal", letter_spacing_road},
      {"letter-spacing: -1px", letter_spacing_road},
      {"letter-spacing: 0.1em", letter_spacing_road},
      {"letter-spacing: calc(1em - 2px)", letter_spacing_road},
      {"word-break: break-all", word_break_road},
      {"word-break: break-word", word_break_road},
      {"word-break: keep-all", word_break_road},
      {"overflow-wrap: anywhere", overflow_wrap_road},
      {"word-wrap: break-word", overflow_wrap_road},
      {"line-break: strict", line_break_road},
      {"line-break: anywhere", line_break_road},
      {"hyphens: manual", hyphens_road},
      {"hyphens: none", hyphens_road},
      {"text-justify: inter-character", text_justify_road},
      {"text-justify: distribute", text_justify_road},
      {"text-align-last: match-parent", text_align_last_road},
      {"text-align-last: center", text_align_last_road},
      {"text-decoration-line: underline overline", decoration_line_road},
      {"text-decoration-line: none", decoration_line_road},
      {"text-decoration-line: line-through blink", decoration_line_road},
      {"text-decoration-style: wavy", decoration_style_road},
      {"text-decoration-style: double", decoration_style_road},
      {"text-decoration-thickness: auto", decoration_thickness_road},
      {"text-decoration-thickness: from-font", decoration_thickness_road},
      {"text-decoration-thickness: 2px", decoration_thickness_road},
      {"text-decoration-thickness: 10%", decoration_thickness_road},
      {"text-shadow: 1px 1px 2px red", text_shadow_road},
      {"text-shadow: none", text_shadow_road},
      {"text-shadow: 1px 2px, red 0 0 3px", text_shadow_road},
  };
  for (const auto& c : cases) {
    const auto block = css::parse_declaration_list(c.declaration);
    ASSERT_TRUE(block.ok()) << c.declaration;
    // The value must have been parsed into a typed form. One kept as tokens would not exercise the
    // direct conversion, so the row would prove nothing; the assertion then ends the test at that
    // row.
    const auto* typed = std::get_if<css::TypedDeclaration>(&block->normal.at(0).value);
    ASSERT_TRUE(typed) << c.declaration;
    StyleDelta direct;
    apply_properties(block->normal, direct);
    StyleDelta text_road;
    // The road gets the value written back by to_css, not the text of the table row, so a mistake
    // in the writer shows up here as well.
    c.road(text_road, css::to_css(typed->value));
    // Whole deltas are compared, so a missing or an extra field on either side fails. Two empty
    // deltas are equal too: a value both roads refuse passes.
    EXPECT_EQ(direct, text_road) << c.declaration << " written as " << css::to_css(typed->value);
  }
}

}  // namespace
}  // namespace vellumdex::style

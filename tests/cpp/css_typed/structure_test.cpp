// The structures the declaration arms read from typed values: the parts of shorthands with their filled-in
// omissions, display pairs, family entries, transform functions, origins, shapes, list styles and paints, and the
// edge cases where the engine pins what a typed value gives.
#include <gtest/gtest.h>

#include <string>

#include "css/typed_value.h"

using namespace vellumdex::css;

namespace {

// Parses the text and returns a copy of the alternative T, so the result outlives the local parsed
// value. A refusal or a different alternative records a failure and yields a default T. The checks
// are non-fatal because ASSERT macros cannot be used in a function that returns a value; T must
// therefore be default-constructible.
template <class T>
T typed(PropertyKind kind, const char* text) {
  const auto v = parse_typed_value(kind, text);
  EXPECT_TRUE(v.has_value()) << text;
  if (!v) return T{};
  const T* t = v->get<T>();
  EXPECT_NE(t, nullptr) << text;
  return t ? *t : T{};
}

// Returns the serialized form, which lets the tests compare a length or percentage with its CSS
// text instead of its fields.
std::string css(const LengthPercentage& v) {
  std::string out;
  append_css(out, v);
  return out;
}

// A display value is read as an outer and an inner type plus a list-item flag. Legacy single
// keywords map to the same pairs, and a missing half is filled in: "run-in" alone gets the inner
// type Flow.
TEST(TypedStructure, DisplayPairs) {
  using PK = PropertyKind;
  struct Case {
    const char* text;
    DisplayOutside outside;
    DisplayInside inside;
    bool list_item;
  } cases[] = {
      {"inline flow-root", DisplayOutside::Inline, DisplayInside::FlowRoot, false},
      {"run-in", DisplayOutside::RunIn, DisplayInside::Flow, false},
      {"inline list-item", DisplayOutside::Inline, DisplayInside::Flow, true},
      // A list item whose inner display is a table: block-level, so the engine lays it out as a list item.
      {"list-item inline-table", DisplayOutside::Block, DisplayInside::Table, true},
      {"inline-table", DisplayOutside::Inline, DisplayInside::Table, false},
      {"ruby", DisplayOutside::Inline, DisplayInside::Ruby, false},
      {"flow-root list-item", DisplayOutside::Block, DisplayInside::FlowRoot, true},
      {"-webkit-inline-box", DisplayOutside::Inline, DisplayInside::LegacyBox, false},
  };
  // The kind is checked first because the pair fields carry the meaning only when the value is a
  // Pair.
  for (const auto& c : cases) {
    const auto d = typed<Display>(PK::Display, c.text);
    EXPECT_EQ(d.kind, Display::Kind::Pair) << c.text;
    EXPECT_EQ(d.outside, c.outside) << c.text;
    EXPECT_EQ(d.inside, c.inside) << c.text;
    EXPECT_EQ(d.list_item, c.list_item) << c.text;
  }
  // The prefixed spelling gives the same inner type as plain flex, and the prefix is recorded
  // separately so that it is not lost.
  const auto ms = typed<Display>(PK::Display, "-ms-flexbox");
  EXPECT_EQ(ms.inside, DisplayInside::Flex);
  EXPECT_EQ(ms.prefix, VendorPrefix::Ms);
  // Internal ruby boxes have no outer and inner split, so they are held as a keyword.
  const auto rt = typed<Display>(PK::Display, "ruby-text-container");
  EXPECT_EQ(rt.kind, Display::Kind::Keyword);
  EXPECT_EQ(rt.keyword, DisplayKeyword::RubyTextContainer);
}

// A shorthand resets each part it leaves out, so the typed value holds the initial values and
// readers need no test for absence.
TEST(TypedStructure, BorderShorthandsFillOmittedParts) {
  const auto b = typed<BorderValue>(PropertyKind::Border, "solid");
  EXPECT_EQ(b.width.kind, LineWidth::Kind::Medium);
  EXPECT_EQ(b.style, LineStyle::Solid);
  EXPECT_TRUE(b.color.is_current_color());
  // With no style given the side has style None, although a width and a colour are present.
  const auto side = typed<BorderValue>(PropertyKind::BorderTop, "2px red");
  EXPECT_EQ(side.style, LineStyle::None);
  EXPECT_EQ(side.width.to_px(), 2.0f);
  EXPECT_EQ(*side.color.rgba8(), (Rgba8{255, 0, 0, 255}));
  // Widths convert to CSS pixels only when absolute.
  EXPECT_EQ(typed<LineWidth>(PropertyKind::BorderTopWidth, "thin").to_px(), 1.0f);
  EXPECT_EQ(typed<LineWidth>(PropertyKind::BorderTopWidth, "medium").to_px(), 3.0f);
  EXPECT_EQ(typed<LineWidth>(PropertyKind::BorderTopWidth, "thick").to_px(), 5.0f);
  // An inch is 96 CSS pixels by definition.
  EXPECT_EQ(typed<LineWidth>(PropertyKind::BorderTopWidth, "1in").to_px(), 96.0f);
  EXPECT_FALSE(typed<LineWidth>(PropertyKind::BorderTopWidth, "1em").to_px());
  // Even a sum of two absolute lengths has no pixel width here, because calc() is not evaluated;
  // callers must handle the empty result.
  EXPECT_FALSE(typed<LineWidth>(PropertyKind::BorderTopWidth, "calc(1px + 1px)").to_px());
  // The outline style is a flag plus a line style: auto sets the flag, and an omitted style leaves
  // it clear with None.
  const auto o = typed<OutlineValue>(PropertyKind::Outline, "1px");
  EXPECT_FALSE(o.style.is_auto);
  EXPECT_EQ(o.style.style, LineStyle::None);
  EXPECT_TRUE(typed<OutlineStyle>(PropertyKind::OutlineStyle, "auto").is_auto);
  // Three values mean top, left and right together, then bottom, so left takes the second and
  // bottom the third.
  const auto sides = typed<Sides<LineStyle>>(PropertyKind::BorderStyle, "dotted dashed solid");
  EXPECT_EQ(sides.left, LineStyle::Dashed);
  EXPECT_EQ(sides.bottom, LineStyle::Solid);
  // Corners are indexed clockwise from top-left. Three horizontal radii give 1px, 2px, 3px and a
  // repeated 2px; the single radius after the slash serves all four corners.
  const auto r = typed<BorderRadius>(PropertyKind::BorderRadius, "1px 2px 3px / 4px");
  EXPECT_EQ(css(r.horizontal[3]), "2px");  // bottom-left repeats top-right
  EXPECT_EQ(css(r.vertical[2]), "4px");
}

TEST(TypedStructure, ColorsConvertForTheArms) {
  // transparent flattens to white in the arms: its bytes are 0, 0, 0 with alpha 0.
  const auto t = typed<CssColor>(PropertyKind::BorderTopColor, "transparent");
  EXPECT_EQ(*t.rgba8(), (Rgba8{0, 0, 0, 0}));
  const auto p = typed<Paint>(PropertyKind::Fill, "#ff000080");
  EXPECT_EQ(p.kind, Paint::Kind::Color);
  // The last two hex digits are alpha: 0x80 is 128 of 255.
  EXPECT_EQ(p.color.rgba8()->a, 128);
  // currentcolor depends on the element, so there is no colour to convert at parse time.
  EXPECT_FALSE(typed<CssColor>(PropertyKind::Color, "currentcolor").to_srgba());
  const auto lab = typed<CssColor>(PropertyKind::Color, "lab(50% 0 0)");
  ASSERT_TRUE(lab.to_srgba());
  // Lightness 50 with no chroma is a neutral grey: ((50 + 16) / 116) cubed is about 0.184 linear
  // light, which the sRGB curve turns into about 0.466.
  EXPECT_NEAR(lab.to_srgba()->r, 0.466f, 0.01f);
}

// Width, height and max-width share one SizeValue type, where the kind says whether the length
// field is in use.
TEST(TypedStructure, SizesAndSides) {
  using K = SizeValue::Kind;
  EXPECT_EQ(typed<SizeValue>(PropertyKind::Width, "min-content").kind, K::MinContent);
  EXPECT_EQ(typed<SizeValue>(PropertyKind::MaxWidth, "none").kind, K::None);
  // The function's argument lands in the same length field that a plain length uses, so the kind
  // must be read to tell them apart.
  const auto fit = typed<SizeValue>(PropertyKind::Height, "fit-content(10px)");
  EXPECT_EQ(fit.kind, K::FitContentFunction);
  EXPECT_EQ(css(fit.length), "10px");
  const auto ex = typed<SizeValue>(PropertyKind::Width, "10ex");
  EXPECT_EQ(ex.kind, K::LengthPercentage);
  // The first length is the length-percentage and the second is the plain length inside it. The
  // unit stays Ex, since its pixel size depends on the font.
  EXPECT_EQ(ex.length.length.unit, LengthUnit::Ex);
  // calc() is kept as written, never folded across units.
  const auto c = typed<SizeValue>(PropertyKind::Width, "calc(10px)");
  EXPECT_EQ(c.length.kind, LengthPercentage::Kind::Calc);
  // The second of three margins serves both right and left, so one auto sets both flags.
  const auto m = typed<Sides<LengthPercentageOrAuto>>(PropertyKind::Margin, "1px auto 3px");
  EXPECT_TRUE(m.right.is_auto);
  EXPECT_TRUE(m.left.is_auto);
  EXPECT_EQ(css(m.bottom.length), "3px");
  const auto se = typed<StartEnd<LengthPercentage>>(PropertyKind::PaddingInline, "5%");
  EXPECT_EQ(se.start, se.end);
  // Percentages are stored as fractions, so 5% is 0.05, not 5.
  EXPECT_EQ(se.start.fraction, 0.05f);
  // One value stands for both the horizontal and the vertical spacing.
  const auto spacing = typed<LengthPercentagePair>(PropertyKind::BorderSpacing, "2px");
  EXPECT_EQ(spacing.first, spacing.second);
}

// Family entries record whether a name was quoted, because a quoted generic name is an ordinary
// family while the bare word is a generic one.
TEST(TypedStructure, FontValues) {
  const auto list = typed<FontFamilyList>(PropertyKind::FontFamily, "Foo, 'Open Sans', serif, cursive, default");
  // Fatal, as the lines below index up to the fifth entry.
  ASSERT_EQ(list.families.size(), 5u);
  EXPECT_EQ(list.families[0].kind, FontFamily::Kind::Name);
  EXPECT_FALSE(list.families[0].quoted);
  EXPECT_EQ(list.families[1].name, "Open Sans");
  EXPECT_TRUE(list.families[1].quoted);
  EXPECT_EQ(list.families[2].generic, GenericFamily::Serif);
  EXPECT_EQ(list.families[3].generic, GenericFamily::Cursive);
  // "default" stands for the whole list, as the CSS-wide keywords would.
  EXPECT_EQ(list.families[4].kind, FontFamily::Kind::Generic);
  EXPECT_EQ(list.families[4].generic, GenericFamily::Default);
  // The family list read directly (as the arms may) keeps CSS-wide keywords as entries too.
  const auto wide = typed<FontFamilyList>(PropertyKind::FontFamily, "Foo, inherit");
  EXPECT_EQ(wide.families[1].generic, GenericFamily::Inherit);
  // Runs of spaces between the words of an unquoted name collapse to one, so differently spaced
  // spellings name the same family.
  EXPECT_EQ(typed<FontFamilyList>(PropertyKind::FontFamily, "Times  New   Roman").families[0].name,
            "Times New Roman");

  // The four optional keywords come before the size, the line height follows the slash, and all
  // that remains is the family list. The comma therefore starts a second family, not a second
  // font.
  const auto f = typed<FontValue>(PropertyKind::Font, "italic small-caps bold condensed 12px/1.5 'Open Sans', serif");
  EXPECT_EQ(f.style.kind, FontStyle::Kind::Italic);
  EXPECT_TRUE(f.small_caps);
  EXPECT_EQ(f.weight.kind, FontWeight::Kind::Bold);
  EXPECT_EQ(f.stretch, FontStretchKeyword::Condensed);
  EXPECT_EQ(css(f.size.length), "12px");
  EXPECT_EQ(f.line_height.kind, LineHeight::Kind::Number);
  // A bare 1.5 is kept as a multiplier, which is not the same as a fixed length when it is
  // inherited.
  EXPECT_EQ(f.line_height.number, 1.5f);
  ASSERT_EQ(f.family.families.size(), 2u);
  // Leading parts that are left out, and the line height, return to normal.
  const auto plain = typed<FontValue>(PropertyKind::Font, "12px Arial");
  EXPECT_EQ(plain.weight.kind, FontWeight::Kind::Normal);
  EXPECT_EQ(plain.line_height.kind, LineHeight::Kind::Normal);
  // The sign and the unit survive: the angle is kept in gradians and not converted to degrees.
  const auto oblique = typed<FontStyle>(PropertyKind::FontStyle, "oblique -10grad");
  ASSERT_TRUE(oblique.angle);
  EXPECT_EQ(oblique.angle->unit, AngleUnit::Grad);
  // A bare oblique leaves the angle empty, so the reader picks the default slant itself.
  EXPECT_FALSE(typed<FontStyle>(PropertyKind::FontStyle, "oblique").angle);
  EXPECT_EQ(typed<FontSize>(PropertyKind::FontSize, "xxx-large").kind, FontSize::Kind::XxxLarge);
  // A bare 0 could be read as a number or as a length; the number reading wins for line-height.
  EXPECT_EQ(typed<LineHeight>(PropertyKind::LineHeight, "0").kind, LineHeight::Kind::Number);
}

TEST(TypedStructure, TextValues) {
  // The length may stand between the two keywords, as the parts are accepted in this order too.
  const auto indent = typed<TextIndent>(PropertyKind::TextIndent, "each-line 2em hanging");
  EXPECT_TRUE(indent.hanging);
  EXPECT_TRUE(indent.each_line);
  EXPECT_EQ(css(indent.length), "2em");
  const auto deco = typed<TextDecoration>(PropertyKind::TextDecoration, "underline dotted red");
  EXPECT_TRUE(deco.line.underline);
  EXPECT_EQ(deco.style, TextDecorationStyle::Dotted);
  // The shorthand gave no thickness, so it is filled in as Auto.
  EXPECT_EQ(deco.thickness.kind, TextDecorationThickness::Kind::Auto);
  // With only a line given, the colour falls back to currentcolor and the style to Solid.
  const auto lt = typed<TextDecoration>(PropertyKind::TextDecoration, "line-through");
  EXPECT_TRUE(lt.color.is_current_color());
  EXPECT_EQ(lt.style, TextDecorationStyle::Solid);
  const auto lines = typed<TextDecorationLine>(PropertyKind::TextDecorationLine, "blink underline");
  // Lines are separate flags because several may be set at once; a single enum could not hold this
  // value.
  EXPECT_TRUE(lines.blink && lines.underline && !lines.overline);
  const auto va = typed<VerticalAlign>(PropertyKind::VerticalAlign, "10px");
  EXPECT_EQ(va.kind, VerticalAlign::Kind::LengthPercentage);
  // distribute is a legacy name for inter-character, so both end up as one enum value.
  EXPECT_EQ(typed<TextJustify>(PropertyKind::TextJustify, "distribute"), TextJustify::InterCharacter);
  // The case change and the width change are independent, hence one enum for the first and a flag
  // for the second.
  const auto tt = typed<TextTransform>(PropertyKind::TextTransform, "full-width capitalize");
  EXPECT_EQ(tt.text_case, TextTransform::Case::Capitalize);
  EXPECT_TRUE(tt.full_width);
}

TEST(TypedStructure, FlexAndGrid) {
  // The keyword none stands for 0 0 auto, so the item neither grows nor shrinks.
  const auto none = typed<FlexValue>(PropertyKind::Flex, "none");
  EXPECT_EQ(none.grow, 0);
  EXPECT_EQ(none.shrink, 0);
  EXPECT_EQ(none.basis.kind, SizeValue::Kind::Auto);
  // A lone number is the grow factor. The omitted shrink becomes 1 and the basis becomes 0%, not
  // the auto that the flex-basis longhand starts with.
  const auto one = typed<FlexValue>(PropertyKind::Flex, "1");
  EXPECT_EQ(one.grow, 1);
  EXPECT_EQ(one.shrink, 1);
  EXPECT_EQ(css(one.basis.length), "0%");
  // The basis may come before the number; it is recognized by its kind and not by its position.
  const auto basis = typed<FlexValue>(PropertyKind::Flex, "content 2");
  EXPECT_EQ(basis.grow, 2);
  EXPECT_EQ(basis.basis.kind, SizeValue::Kind::Content);

  // The overflow prefix and the position are stored apart, so code that ignores overflow can read
  // the keyword alone.
  const auto safe = typed<Alignment>(PropertyKind::JustifyContent, "unsafe flex-end");
  EXPECT_EQ(safe.overflow, OverflowPosition::Unsafe);
  EXPECT_EQ(safe.keyword, AlignKeyword::FlexEnd);
  // The two words merge into one keyword, which keeps it distinct from a plain baseline.
  EXPECT_EQ(typed<Alignment>(PropertyKind::AlignItems, "last baseline").keyword, AlignKeyword::LastBaseline);
  const auto place = typed<PlaceAlignment>(PropertyKind::PlaceSelf, "center");
  EXPECT_EQ(place.align, place.justify);
  // The row gap comes first and the column gap second.
  const auto gap = typed<GapPair>(PropertyKind::Gap, "10px 20px");
  EXPECT_EQ(css(gap.row.length), "10px");
  EXPECT_EQ(css(gap.column.length), "20px");

  // The same integer field holds a count when span is set and a line number when it is not: 2 is a
  // span here and 4 is a line.
  const auto span = typed<GridLinePair>(PropertyKind::GridColumn, "span 2 / 4");
  EXPECT_TRUE(span.start.span);
  EXPECT_EQ(span.start.integer, 2);
  EXPECT_EQ(span.end.integer, 4);
  const auto named = typed<GridLinePair>(PropertyKind::GridRow, "header");
  EXPECT_EQ(named.end.name, "header");  // a lone name is also the end line
  // Only a name is copied to an omitted end line. A number leaves the end auto, so the item covers
  // a single track.
  const auto numbered = typed<GridLinePair>(PropertyKind::GridRow, "2");
  EXPECT_TRUE(numbered.end.is_auto);
  // The order is row start, column start, row end, column end. Two values thus fill both starts,
  // and because neither is a name both ends stay auto.
  const auto area = typed<GridArea>(PropertyKind::GridArea, "2 / span 3");
  EXPECT_EQ(area.row_start.integer, 2);
  EXPECT_TRUE(area.column_start.span);
  EXPECT_EQ(area.column_start.integer, 3);
  EXPECT_TRUE(area.row_end.is_auto);
  EXPECT_TRUE(area.column_end.is_auto);
  // A single name spreads to all four lines; the last one in order is checked.
  const auto names = typed<GridArea>(PropertyKind::GridArea, "a");
  EXPECT_EQ(names.column_end.name, "a");
}

// Functions keep their written order, which matters because transforms do not commute. Each one
// stores its arguments in arrays by type, with counts for those actually given.
TEST(TypedStructure, Transforms) {
  using K = TransformFunction::Kind;
  const auto list = typed<TransformList>(
      PropertyKind::Transform, "translate(10px) scaleX(50%) rotate(0.25turn) skew(1rad) matrix3d(1,0,0,0,0,1,0,0,0,0,1,0,10,20,0,1)");
  ASSERT_EQ(list.functions.size(), 5u);
  EXPECT_EQ(list.functions[0].kind, K::Translate);
  // The count stays 1 because the y argument was omitted, although an omitted y means zero.
  EXPECT_EQ(list.functions[0].length_count, 1);
  // A percentage scale is stored as a plain factor: 50% is 0.5.
  EXPECT_EQ(list.functions[1].numbers[0], 0.5f);
  // Angles keep their unit; the arms convert each unit their own way.
  EXPECT_EQ(list.functions[2].angles[0].unit, AngleUnit::Turn);
  EXPECT_EQ(list.functions[2].angles[0].value, 0.25f);
  EXPECT_EQ(list.functions[3].angles[0].unit, AngleUnit::Rad);
  EXPECT_EQ(list.functions[3].angle_count, 1);
  // The 16 arguments run column by column, so the 13th and 14th are the x and y translation. In
  // the six-entry 2D form they move to indexes 4 and 5.
  const auto m2 = list.functions[4].to_2d();
  ASSERT_TRUE(m2);
  EXPECT_EQ((*m2)[4], 10.0f);
  EXPECT_EQ((*m2)[5], 20.0f);
  const auto not2d = typed<TransformList>(PropertyKind::Transform, "matrix3d(1,0,0,0,0,1,0,0,0,0,2,0,0,0,0,1)");
  // The 11th argument scales z by 2, which a 2D matrix cannot express, so the conversion gives
  // nothing.
  EXPECT_FALSE(not2d.functions[0].to_2d());
  // none parses to a present but empty list, not to a refusal.
  EXPECT_TRUE(typed<TransformList>(PropertyKind::Transform, "none").functions.empty());

  // The translate property fills in the missing y, unlike the translate() function above, which
  // records how many lengths were given.
  const auto tr = typed<TranslateValue>(PropertyKind::Translate, "10px");
  EXPECT_FALSE(tr.none);
  EXPECT_EQ(css(tr.y), "0px");
  EXPECT_TRUE(typed<RotateValue>(PropertyKind::Rotate, "none").none);
  // An axis letter is turned into a unit vector: y becomes 0, 1, 0.
  const auto rot = typed<RotateValue>(PropertyKind::Rotate, "y 30deg");
  EXPECT_EQ(rot.y, 1);
  EXPECT_EQ(rot.z, 0);
  // A single factor applies to x and y alike, while z stays at 1 and leaves depth unchanged.
  const auto sc = typed<ScaleValue>(PropertyKind::Scale, "2");
  EXPECT_EQ(sc.y, 2);
  EXPECT_EQ(sc.z, 1);
}

// Two-part origins can name a side on either axis, so keywords are sorted to their axis first and
// lengths take the axis that is left.
TEST(TypedStructure, TransformOrigin) {
  using K = PositionComponent::Kind;
  // No edge offsets in transform-origin: a length after "right" is the y position.
  const auto right = typed<TransformOrigin>(PropertyKind::TransformOrigin, "right 10px");
  EXPECT_EQ(right.x.kind, K::Side);
  EXPECT_EQ(right.x.side, PositionSide::Right);
  EXPECT_FALSE(right.x.has_offset);
  EXPECT_EQ(right.y.kind, K::LengthPercentage);
  EXPECT_EQ(css(right.y.length), "10px");
  const auto left = typed<TransformOrigin>(PropertyKind::TransformOrigin, "left 25%");
  EXPECT_EQ(left.x.side, PositionSide::Left);
  EXPECT_EQ(css(left.y.length), "25%");
  // A single vertical keyword leaves x at the centre.
  const auto top = typed<TransformOrigin>(PropertyKind::TransformOrigin, "top");
  EXPECT_EQ(top.x.kind, K::Center);
  EXPECT_EQ(top.y.side, PositionSide::Top);
  // The keywords are swapped into x and y order, and the third value is the z length.
  const auto swapped = typed<TransformOrigin>(PropertyKind::TransformOrigin, "bottom left 3px");
  EXPECT_EQ(swapped.x.side, PositionSide::Left);
  EXPECT_EQ(swapped.y.side, PositionSide::Bottom);
  EXPECT_EQ(css(swapped.z), "3px");
  // Three values are the standard x, y and z.
  const auto three = typed<TransformOrigin>(PropertyKind::TransformOrigin, "right 10px 5px");
  EXPECT_FALSE(three.x.has_offset);
  EXPECT_EQ(css(three.y.length), "10px");
}

TEST(TypedStructure, ContainersShapesAndLists) {
  const auto names = typed<ContainerName>(PropertyKind::ContainerName, "Sidebar  main");
  // The double space separates two names and adds no empty one. Names keep their case because they
  // are identifiers chosen by the author.
  ASSERT_EQ(names.names.size(), 2u);
  EXPECT_EQ(names.names[0], "Sidebar");
  // In the container shorthand the part after the slash is the type.
  const auto container = typed<ContainerValue>(PropertyKind::Container, "card / scroll-state");
  EXPECT_EQ(container.type, ContainerType::ScrollState);

  // A clip path can hold a shape, a reference box or both, so each is optional and must be checked
  // before use.
  const auto circle = typed<ClipPath>(PropertyKind::ClipPath, "circle() padding-box");
  ASSERT_TRUE(circle.shape);
  EXPECT_EQ(circle.shape->rx.kind, ShapeRadius::Kind::ClosestSide);  // the default radius
  EXPECT_EQ(*circle.box, GeometryBox::PaddingBox);
  // An ellipse takes its radii in x, y order, and each may be a length or a keyword on its own.
  const auto ellipse = typed<ClipPath>(PropertyKind::ClipPath, "ellipse(10% farthest-side)");
  EXPECT_EQ(ellipse.shape->rx.kind, ShapeRadius::Kind::LengthPercentage);
  EXPECT_EQ(ellipse.shape->ry.kind, ShapeRadius::Kind::FarthestSide);
  EXPECT_EQ(typed<ClipPath>(PropertyKind::ClipPath, "url(#c)").url, "#c");

  using LK = ListStyleType::Kind;
  // Built-in counter names match in any case. A name that is not built in is kept as custom with
  // its letters untouched, since it has to match an author's definition.
  EXPECT_EQ(typed<ListStyleType>(PropertyKind::ListStyleType, "Upper-Roman").predefined,
            PredefinedCounterStyle::UpperRoman);
  const auto custom = typed<ListStyleType>(PropertyKind::ListStyleType, "My-Style");
  EXPECT_EQ(custom.kind, LK::Custom);
  EXPECT_EQ(custom.text, "My-Style");
  // The type before the symbols was left out, so it becomes symbolic. Strings and images share one
  // list, told apart by a flag.
  const auto symbols = typed<ListStyleType>(PropertyKind::ListStyleType, "symbols(\"*\" url(a.png))");
  EXPECT_EQ(symbols.symbols_type, SymbolsType::Symbolic);
  ASSERT_EQ(symbols.symbols.size(), 2u);
  EXPECT_TRUE(symbols.symbols[1].is_image);
  // A single none leaves both the marker type and the marker image off.
  const auto ls = typed<ListStyleValue>(PropertyKind::ListStyle, "none inside");
  EXPECT_EQ(ls.type.kind, LK::None);
  EXPECT_EQ(ls.image.kind, Image::Kind::None);
  EXPECT_EQ(ls.position, ListStylePosition::Inside);
  // The parts left out reset to outside and no image.
  const auto sq = typed<ListStyleValue>(PropertyKind::ListStyle, "square");
  EXPECT_EQ(sq.position, ListStylePosition::Outside);
  EXPECT_EQ(sq.image.kind, Image::Kind::None);
  // The two entry points the engine calls with texts.
  EXPECT_TRUE(parse_list_style_type("decimal"));
  // A CSS-wide keyword is not a counter style, so this entry point refuses it instead of returning
  // a custom style of that name.
  EXPECT_FALSE(parse_list_style_type("inherit"));
  EXPECT_FALSE(parse_image("none"));
  // Spaces around the text are ignored. Unlike this url, none above yields no image at all.
  EXPECT_EQ(parse_image(" url(a.png) ")->url, "a.png");
}

// Every comma-separated layer carries a full set of parts, while the colour belongs to the whole
// value and is written in the last layer.
TEST(TypedStructure, BackgroundLayers) {
  const auto bg = typed<BackgroundValue>(PropertyKind::Background, "url(a.png) right 5px top / 10px auto, red");
  ASSERT_EQ(bg.layers.size(), 2u);
  EXPECT_EQ(bg.layers[0].image.url, "a.png");
  // Here the length after "right" is an offset from that side, in contrast to transform-origin.
  EXPECT_EQ(bg.layers[0].position.x.side, PositionSide::Right);
  EXPECT_TRUE(bg.layers[0].position.x.has_offset);
  EXPECT_TRUE(bg.layers[0].size.height.is_auto);
  EXPECT_EQ(*bg.color.rgba8(), (Rgba8{255, 0, 0, 255}));
  // The last layer held only the colour, yet it still counts as a layer, with no image.
  EXPECT_EQ(bg.layers[1].image.kind, Image::Kind::None);
  // One box keyword sets both the origin and the clip.
  const auto boxes = typed<BackgroundValue>(PropertyKind::Background, "content-box");
  EXPECT_EQ(boxes.layers[0].origin, BackgroundBox::ContentBox);
  EXPECT_EQ(boxes.layers[0].clip, BackgroundBox::ContentBox);
  const auto defaults = typed<BackgroundValue>(PropertyKind::Background, "none");
  // An omitted colour is transparent, alpha 0, not opaque black.
  EXPECT_EQ(*defaults.color.rgba8(), (Rgba8{0, 0, 0, 0}));

  const auto images = typed<ImageList>(PropertyKind::BackgroundImage, "linear-gradient(0.5turn, red, blue 50%)");
  // The reference points into images, so that local must stay alive while g is used.
  const Gradient& g = *images.images[0].gradient;
  EXPECT_EQ(g.direction, Gradient::Direction::Angle);
  // Half a turn is 180 degrees; the unit is converted on request.
  EXPECT_EQ(g.angle.degrees(), 180.0f);
  ASSERT_EQ(g.stops.size(), 2u);
  // Each stop counts its positions, since a stop may have none, one or two: red has no position,
  // blue has one.
  EXPECT_EQ(g.stops[1].position_count, 1);
}

TEST(TypedStructure, SvgValues) {
  // The word after the url is the paint used when the reference cannot be resolved, so it is
  // stored as a fallback beside the url.
  const auto url = typed<Paint>(PropertyKind::Stroke, "url(#g) none");
  EXPECT_EQ(url.kind, Paint::Kind::Url);
  EXPECT_EQ(url.url, "#g");
  EXPECT_EQ(url.fallback, Paint::Fallback::None);
  const auto dashes = typed<DashArray>(PropertyKind::StrokeDasharray, "5 50%, 3mm");
  // Commas and spaces both separate dashes, so this text gives three entries. A bare 5 is flagged
  // as a number, whereas 50% and 3mm are lengths or percentages.
  ASSERT_EQ(dashes.entries.size(), 3u);
  EXPECT_TRUE(dashes.entries[0].is_number);
  EXPECT_FALSE(dashes.entries[1].is_number);
  EXPECT_EQ(dashes.entries[2].length.length.unit, LengthUnit::Mm);
  // An opacity percentage is reduced to a number between 0 and 1: 25% is 0.25.
  EXPECT_EQ(typed<NumberValue>(PropertyKind::StrokeOpacity, "25%").value, 0.25f);
  // Keywords match in any case.
  EXPECT_EQ(typed<StrokeLinejoin>(PropertyKind::StrokeLinejoin, "ARCS"), StrokeLinejoin::Arcs);
}

}  // namespace

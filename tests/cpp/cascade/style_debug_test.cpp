// Debug text forms of style values and the computed-style record.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "style/cascade/computed_style_debug.h"
#include "style/cascade/style_debug.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;
// Builds a fixed-point length from a count of points, so the cases below can write lengths as
// plain numbers.
Pt P(double v) { return Pt::from_f64(v); }

TEST(StyleDebug, NumbersLengthsAndLists) {
  EXPECT_EQ(dec3(12), "12.000");
  // The sign of a negative zero survives, and so does that of a small negative value that three
  // decimals round to zero.
  EXPECT_EQ(dec3(-0.0f), "-0.000");
  EXPECT_EQ(dec3(-0.0001f), "-0.000");
  // Whole-number rounding sends ties to the even neighbour: 0.5 gives 0, while 1.5 gives 2 and
  // 127.5 gives 128.
  EXPECT_EQ(dec0(0.5f), "0");
  EXPECT_EQ(dec0(1.5f), "2");
  EXPECT_EQ(dec0(127.5f), "128");
  // Channels are fractions of 255: 0.5 becomes 127.5, which rounds to 128, or 80 in hex.
  EXPECT_EQ(hex_color({1, 0.5f, 0}), "#ff8000");
  // Channels out of range are clamped before scaling, so 2 counts as 1 and -1 as 0; NaN also ends
  // up as 00.
  EXPECT_EQ(hex_color({2, -1, NAN}), "#ff0000");

  EXPECT_EQ(length_spec_debug(LengthSpec::Points(Pt{})), "0.000pt");
  // Percentages are held as fractions and multiplied by 100 only for the text.
  EXPECT_EQ(length_spec_debug(LengthSpec::Percent(-0.25f)), "-25.000%");
  EXPECT_EQ(length_spec_debug(LengthSpec::Em(1.5f)), "1.500em");
  EXPECT_EQ(length_spec_debug(LengthSpec::Rem(2)), "2.000rem");
  EXPECT_EQ(length_spec_debug(LengthSpec::Auto()), "auto");
  EXPECT_EQ(length_spec_debug(LengthSpec::Inherit()), "inherit");
  // All four terms of a calc are written, even those that are zero, so the text has one fixed
  // shape.
  EXPECT_EQ(length_spec_debug(LengthSpec::Calc({P(5), 0, 0, 0})), "calc(5.000pt + 0.000% + 0.000em + 0.000rem)");
  EXPECT_EQ(json_array({}), "[]");
  // Elements are quoted and escaped here, so callers pass raw text; the separator is a comma with
  // no space.
  EXPECT_EQ(json_array({"a\"b", "c"}), R"(["a\"b","c"])");
  // An absent string becomes the bare word null, which keeps it distinct from a present string
  // holding "null".
  EXPECT_EQ(json_opt_string(std::nullopt), "null");
  EXPECT_EQ(json_opt_string("x"), "\"x\"");

  ElementInfo e;
  e.tag = "li";
  // A sibling count of zero means the position is unknown, and the segment then carries no
  // nth-child part.
  e.sibling_count = 0;
  EXPECT_EQ(format_element_segment(e), "li");
  e.id = "main";
  e.classes = {"a", "b"};
  e.sibling_index = 3;
  e.sibling_count = 4;
  // The parts follow selector order: tag, id, classes in their stored order, then the one-based
  // position among the siblings.
  EXPECT_EQ(format_element_segment(e), "li#main.a.b:nth-child(3)");
}

TEST(StyleDebug, FiltersTransformsShadows) {
  PaintFilterSpec f;
  EXPECT_EQ(filter_spec_debug(f), "none");
  // As a float this is slightly above 1, yet it still counts as neutral: the comparison has a
  // tolerance, so rounding noise prints no filter.
  f.brightness = 1.0000005f;
  EXPECT_EQ(filter_spec_debug(f), "none");
  // The angle is stored in radians and printed in degrees, so pi reads as 180.
  f.hue_rotate = static_cast<float>(M_PI);
  f.blur_radius = P(2);
  f.saturate = 0.5f;
  f.drop_shadows.push_back({P(1), P(2), P(3), {2, 0.5f, 0}, 0.5f, true});
  // The functions come out in a fixed order, not the order of assignment: blur was set after
  // hue-rotate but leads. The near-neutral brightness is still left out, and the shadow's channels
  // are clamped and rounded as in hex_color, giving 255 and 128.
  EXPECT_EQ(filter_spec_debug(f),
            "blur(2.000pt) drop-shadow(1.000pt 2.000pt 3.000pt rgba(255,128,0,0.500)) hue-rotate(180.000deg) "
            "saturate(0.500)");

  using T = flowable::TransformOp;
  EXPECT_EQ(transform_op_debug({T::Translate{LengthSpec::Points(P(10)), LengthSpec::Percent(0.5f)}}),
            "translate(10.000pt, 50.000%)");
  // Unlike the hue-rotate filter, a rotation stays in radians and has six decimals.
  EXPECT_EQ(transform_op_debug({T::Rotate{1.5f}}), "rotate(1.500000rad)");
  // The four coefficients are bare numbers with six decimals; the two offsets are lengths and keep
  // three decimals and their unit.
  EXPECT_EQ(transform_op_debug({T::Matrix{1, 0, 0, 1, P(5), P(-6)}}),
            "matrix(1.000000, 0.000000, 0.000000, 1.000000, 5.000pt, -6.000pt)");

  flowable::BoxShadowSpec s;
  s.offset_x = LengthSpec::Points(P(1));
  s.color = {1, 0, 0};
  // Lengths that were not set print as zero instead of being dropped, and a shadow whose alpha was
  // left alone gets the short hex colour.
  EXPECT_EQ(text_shadow_debug(s), "1.000pt 0.000pt 0.000pt #ff0000");
  s.alpha = 0.5f;
  // A partly transparent colour switches to the rgba form, here with spaces after the commas,
  // which the drop-shadow text above does not have.
  EXPECT_EQ(text_shadow_debug(s), "1.000pt 0.000pt 0.000pt rgba(255, 0, 0, 0.500)");
}

TEST(StyleDebug, ClipPaths) {
  using S = flowable::ClipPathShapeSpec;
  auto pt = [](double v) { return LengthSpec::Points(P(v)); };
  // Each axis lists its four corners, shortened as in CSS: the third value equals the first and
  // the fourth the second, so two remain. Both axes are equal, so no slash part is written.
  flowable::BorderRadiiSpec radii{{pt(10), pt(20), pt(10), pt(20)}, {pt(10), pt(20), pt(10), pt(20)}};
  EXPECT_EQ(clip_path_radius_debug(radii), "10.000pt 20.000pt");
  // Once the axes differ, the vertical one follows a slash, and its four equal values shrink to
  // one.
  radii.vertical = {pt(5), pt(5), pt(5), pt(5)};
  EXPECT_EQ(clip_path_radius_debug(radii), "10.000pt 20.000pt / 5.000pt");
  // Only the fourth value repeats its opposite corner, so just that one is dropped.
  EXPECT_EQ(clip_path_radius_axis_debug({pt(10), pt(20), pt(30), pt(20)}), "10.000pt 20.000pt 30.000pt");
  EXPECT_EQ(clip_path_radius_axis_debug({pt(10), pt(20), pt(30), pt(40)}), "10.000pt 20.000pt 30.000pt 40.000pt");

  EXPECT_EQ(clip_path_shape_debug({S::Circle{LengthSpec::Percent(0.5f), LengthSpec::Percent(0.5f),
                                             flowable::ShapeRadius::of_length(pt(10))}}),
            "circle(10.000pt at 50.000% 50.000%)");
  // The two flags say that the rule is not even-odd and that it was given explicitly.
  S::Polygon poly{{{pt(0), pt(1)}, {pt(2), pt(3)}}, false, true};
  EXPECT_EQ(clip_path_shape_debug({poly}), "polygon(nonzero, 0.000pt 1.000pt, 2.000pt 3.000pt)");
  // A fill rule that was not given is omitted, so the text tells a default from a written nonzero.
  poly.fill_rule_given = false;
  EXPECT_EQ(clip_path_shape_debug({poly}), "polygon(0.000pt 1.000pt, 2.000pt 3.000pt)");
  // The path data is escaped as a CSS string: the quote and the backslash each gain a backslash,
  // and the newline becomes the escape \a, whose trailing space ends the hex digits.
  EXPECT_EQ(clip_path_shape_debug({S::Path{"M0 0\"\\\nZ", {}, true, true}}), "path(evenodd, \"M0 0\\\"\\\\\\a Z\")");
  using C = flowable::ShapeCommand;
  S::Shape shape;
  shape.from_x = pt(0);
  shape.from_y = pt(0);
  // A relative command prints "by" and an absolute one "to". The arc's equal radii are written
  // once, and its 0.0004, which would round to 0.000, leaves no trace.
  shape.commands = {C{C::Line{pt(1), pt(2), true}}, C{C::Arc{pt(3), pt(4), pt(5), pt(5), 0.0004f, false, true, true}},
                    C{C::Close{}}};
  EXPECT_EQ(clip_path_shape_debug({shape}),
            "shape(from 0.000pt 0.000pt, line by 1.000pt 2.000pt, arc to 3.000pt 4.000pt of 5.000pt large cw, close)");
}

// The whole object of the root default style, byte for byte.
const char* const kRootDefaultStyleJson =
      R"x({"display":"Inline","visibility":"Visible","position":"Static","font_name":"Helvetica","font_size":1)x"
      R"x(2.000,"line_height":14.400,"font_weight":400,"font_style":"Normal","text_transform":"None","letter_s)x"
      R"x(pacing":0.000,"word_spacing":0.000,"tab_size":"8.000","text_indent":"0.000pt","text_indent_hanging":)x"
      R"x(false,"text_indent_each_line":false,"transform":"none","transform_origin":"50.000% 50.000%","text_de)x"
      R"x(coration":"none","text_decoration_color":"#000000","text_decoration_thickness":"auto","text_decorati)x"
      R"x(on_style":"solid","text_underline_offset":"auto","text_underline_position":"auto","text_shadow":"non)x"
      R"x(e","text_overflow":"Clip","word_break":"Normal","overflow_wrap":"Normal","line_break":"Auto","object)x"
      R"x(_fit":"Fill","object_position":"center center","text_align":"Start","text_align_last":"Auto","text_j)x"
      R"x(ustify":"Auto","hyphens":"Manual","hyphenate_character":"auto","direction":"Ltr","writing_mode":"Hor)x"
      R"x(izontalTb","vertical_align":"Baseline","white_space":"Normal","text_wrap_mode":"Wrap","text_wrap_sty)x"
      R"x(le":"Auto","list_style_type":"Auto","list_style_marker":null,"list_style_symbols":null,"list_style_i)x"
      R"x(mage":null,"list_style_position":"Outside","color":"#000000","background":null,"background_paint_cou)x"
      R"x(nt":0,"background_size_count":0,"background_position_count":0,"background_repeat_count":0,"backgroun)x"
      R"x(d_blend_mode_count":0,"background_origin_count":0,"background_clip_count":0,"clip_path_inset":null,")x"
      R"x(clip_path":null,"paint_filter":null,"backdrop_filter":null,"will_change_backdrop_root":false,"mask_b)x"
      R"x(ackdrop_root":false,"mix_blend_mode":"Normal","isolation":false,"opacity":1.000,"border_width":"0.00)x"
      R"x(0pt 0.000pt 0.000pt 0.000pt","border_style":"None None None None","border_color":null,"border_top_co)x"
      R"x(lor":null,"border_right_color":null,"border_bottom_color":null,"border_left_color":null,"border_coll)x"
      R"x(apse":"Separate","caption_side":"Top","border_spacing":"0.000pt 0.000pt","table_layout":"Auto","empt)x"
      R"x(y_cells":"Show","border_radius":"0.000pt 0.000pt 0.000pt 0.000pt","outline_width":"1.500pt","outline)x"
      R"x(_offset":"0.000pt","outline_style":"Solid","outline_color":"#000000","outline_visible":false,"margin)x"
      R"x(":"0.000pt 0.000pt 0.000pt 0.000pt","padding":"0.000pt 0.000pt 0.000pt 0.000pt","width":"auto","max_)x"
      R"x(width":"auto","min_width":"auto","height":"auto","min_height":"auto","max_height":"auto","box_sizing)x"
      R"x(":"ContentBox","inset_left":"auto","inset_top":"auto","inset_right":"auto","inset_bottom":"auto","ga)x"
      R"x(p":"0.000pt","grid_columns":null,"grid_rows":null,"grid_column_start":null,"grid_row_start":null,"fl)x"
      R"x(ex_direction":"Row","flex_wrap":"NoWrap","justify_content":"FlexStart","align_items":"Stretch","alig)x"
      R"x(n_self":"Auto","align_content":"FlexStart","flex_basis":"auto","order":0,"flex_grow":0.000,"flex_shr)x"
      R"x(ink":1.000,"overflow":"Vi)x"
      R"x(sible","break_before":"Auto","break_after":"Auto","break_inside":"Auto","orphans":2,"widows":2})x";

TEST(StyleDebug, RootDefaultRecord) {
  const ComputedStyle s = ComputedStyle::root_default();
  const std::string text = debug_style_json(s);
  // Key order, spacing and number formats are all compared, so adding, moving or reformatting a
  // field means updating the expected string too.
  EXPECT_EQ(text, kRootDefaultStyleJson);
  const auto j = nlohmann::json::parse(text);
  // The parsed object holds one entry per distinct key, so this also catches a key written twice
  // in place of another.
  EXPECT_EQ(j.size(), 116u);
  EXPECT_FALSE(j.contains("background_paint"));
  EXPECT_TRUE(text.starts_with(R"({"display":"Inline","visibility":"Visible","position":"Static",)"));
  EXPECT_TRUE(text.ends_with(R"("orphans":2,"widows":2})"));
  // Values are raw JSON text: quoted entries must be strings and bare ones numbers or null. Thus
  // tab_size is a string while font_size is a number.
  const std::pair<const char*, const char*> expected[] = {
      {"font_name", "\"Helvetica\""},      {"font_size", "12.000"},
      {"line_height", "14.400"},           {"font_weight", "400"},
      {"font_style", "\"Normal\""},        {"tab_size", "\"8.000\""},
      {"transform", "\"none\""},           {"transform_origin", "\"50.000% 50.000%\""},
      {"text_decoration", "\"none\""},     {"text_decoration_color", "\"#000000\""},
      {"text_decoration_thickness", "\"auto\""}, {"text_underline_offset", "\"auto\""},
      {"text_underline_position", "\"auto\""},   {"hyphenate_character", "\"auto\""},
      {"background", "null"},              {"clip_path", "null"},
      {"opacity", "1.000"},                {"border_style", "\"None None None None\""},
      {"border_radius", "\"0.000pt 0.000pt 0.000pt 0.000pt\""}, {"outline_width", "\"1.500pt\""},
      {"outline_color", "\"#000000\""},    {"empty_cells", "\"Show\""},
      {"object_position", "\"center center\""}, {"grid_columns", "null"},
      {"order", "0"},                      {"flex_shrink", "1.000"},
  };
  for (const auto& [key, value] : expected) {
    // The opening quote and the colon pin the whole key; without that quote, a search for order
    // could match the end of a longer key such as border.
    const std::string piece = "\"" + std::string(key) + "\":" + value;
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }
  // One key per line of the documented order: check a few neighbours.
  EXPECT_NE(text.find(R"("background":null,"background_paint_count":0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("break_inside":"Auto","orphans":2)"), std::string::npos);
}

TEST(StyleDebug, RecordValues) {
  ComputedStyle s = ComputedStyle::root_default();
  s.color = {1, 0, 0};
  s.font_style = FontStyleSpec::oblique(1250);
  s.text_decoration_underline = s.text_decoration_line_through = true;
  // A clip path that is only a reference box has no shape function to print, so its text comes
  // from clip_path_box, set next.
  s.clip_path = flowable::ClipPathShapeSpec{flowable::ClipPathShapeSpec::ReferenceBox{}};
  s.clip_path_box = ClipPathBoxMode::ContentBox;
  s.background_paint = flowable::BackgroundPaint{flowable::BackgroundPaint::Image{"a.png"}};
  // The layer list, not the single paint, supplies background_paint_count, hence the 2 expected
  // below.
  s.background_layers = {*s.background_paint, *s.background_paint};
  s.font_name = make_font_name("A\"B");
  const std::string text = debug_style_json(s);
  // The outline colour was never set here; it follows the text colour, which is now red.
  EXPECT_NE(text.find(R"("outline_color":"#ff0000")"), std::string::npos);
  // The oblique angle is given in hundredths of a degree, so 1250 reads 12.50. The raw string
  // needs its x delimiter because the text itself contains a parenthesis followed by a quote.
  EXPECT_NE(text.find(R"x("font_style":"Oblique(12.50deg)")x"), std::string::npos);
  EXPECT_NE(text.find(R"("text_decoration":"underline line-through")"), std::string::npos);
  EXPECT_NE(text.find(R"("clip_path":"content-box")"), std::string::npos);
  EXPECT_NE(text.find(R"("font_name":"A\"B")"), std::string::npos);
  // The background_paint key appears only when a paint is set, right after background, which stays
  // null because no plain colour was given.
  const auto bg = text.find("\"background\":null,\"background_paint\":");
  EXPECT_NE(bg, std::string::npos);
  EXPECT_NE(text.find(R"("background_paint_count":2)"), std::string::npos);

  // The expected prefix is 54 characters long, ending with the quote that opens the first style
  // key; the cut must change with the node name.
  EXPECT_EQ(css_computed_record("html > body", ComputedStyle::root_default(), {"var(--x)"}).substr(0, 54),
            R"({"type":"css.computed","node":"html > body","style":{")");
  // The unresolved variables come after the closed style object, as a sibling key of it.
  EXPECT_TRUE(css_computed_record("p", s, {"var(--x)"}).ends_with(R"x("widows":2},"vars_unresolved":["var(--x)"]})x"));
}

}  // namespace
}  // namespace vellumdex::style

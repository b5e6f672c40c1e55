// Decoration lines in every style and text shadows: the exact command sequences.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text/text_decoration.h"
#include "paragraph_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using flowable::TextDecorationStyleMode;

// Checks the canvas commands recorded for decoration lines and text shadows by comparing their
// printed form, so a changed number, an extra command or another order fails a test. This helper
// runs the whole decoration step, another picks the underline's width and position out of its
// result, and a third draws a single styled line without the surrounding save and restore. The
// shadow and text-run tests call the paragraph's own drawing methods instead. Each helper call
// starts on a new canvas, because a value the canvas state already holds is not recorded again.
std::vector<std::string> decorations(const TextStyle& s, Pt width = pt(50)) {
  auto c = new_canvas();
  draw_text_decorations(c, s, nullptr, pt(10), pt(100), width);
  return command_texts(c);
}

// Heights are shares of the 12 pt font size measured down from y = 100: overline 0.1 (101.2), line
// through 0.7 (108.4), underline 1.1 (113.2). The automatic thickness is 0.05 of it, 0.6 pt. The
// lines come in that order, not in the order of the flags. The width is recorded once, because the
// canvas then holds it, while the dash pattern is sent again before each line.
TEST(TextDecorations, AllThreeSolidLinesAtTwelvePoints) {
  TextStyle s;
  s.underline = s.overline = s.line_through = true;
  s.text_decoration_color = Color{0, 0, 1};
  EXPECT_THAT(decorations(s),
              ElementsAre("SaveState", "SetStrokeColor(Color { r: 0.0, g: 0.0, b: 1.0 })",
                          "SetDash { pattern: [], phase: Pt(0) }", "SetLineWidth(Pt(0.6))",
                          "MoveTo { x: Pt(10), y: Pt(101.2) }", "LineTo { x: Pt(60), y: Pt(101.2) }", "Stroke",
                          "SetDash { pattern: [], phase: Pt(0) }", "MoveTo { x: Pt(10), y: Pt(108.4) }",
                          "LineTo { x: Pt(60), y: Pt(108.4) }", "Stroke", "SetDash { pattern: [], phase: Pt(0) }",
                          "MoveTo { x: Pt(10), y: Pt(113.2) }", "LineTo { x: Pt(60), y: Pt(113.2) }", "Stroke",
                          "RestoreState"));
}

// Even the SaveState and RestoreState pair must be missing here, so a style without lines, or a
// line of zero or negative width, leaves the canvas untouched.
TEST(TextDecorations, NothingWithoutLinesOrWidth) {
  TextStyle s;
  EXPECT_TRUE(decorations(s).empty());
  s.underline = true;
  EXPECT_TRUE(decorations(s, Pt{}).empty());
  EXPECT_TRUE(decorations(s, pt(-1)).empty());
}

// The underline's line width and height for a style.
std::pair<std::string, std::string> underline_of(const TextStyle& s) {
  const auto cmds = decorations(s);
  // This value survives when no width command was recorded, which is how a thickness equal to the
  // canvas default shows up.
  std::string width = "unchanged", move;
  for (const std::string& c : cmds) {
    if (c.rfind("SetLineWidth", 0) == 0) width = c;
    // The last MoveTo wins; the callers switch on a solid underline alone, so there is just one.
    if (c.rfind("MoveTo", 0) == 0) move = c;
  }
  return {width, move};
}

// Each case changes one or two inputs of the same underline. The plain height at 12 pt is 100 +
// 1.1 x 12 = 113.2, and thickness changes must leave it there; position and offset move it.
TEST(TextDecorations, ThicknessAndUnderlinePlacement) {
  struct Case {
    const char* name;
    double font_size;
    flowable::TextDecorationThicknessSpec thickness;
    // Both an empty optional and an explicit Auto length leave the underline at its plain height;
    // a length is added to it, downwards when positive.
    std::optional<LengthSpec> offset;
    flowable::UnderlineVertical position;
    std::pair<std::string, std::string> expected;
  };
  using T = flowable::TextDecorationThicknessSpec;
  // Some sums: Under adds 0.18 of the font size, 113.2 + 2.16 = 115.36, and an offset of 2 pt
  // comes on top of that. Percentages and em count against the 12 pt font size, so the calc case
  // is 1 + 1.2 + 1.2 = 3.4. The 0.5 pt minimum holds for automatic (8 x 0.05 = 0.4) and percentage
  // (12 x 0.02 = 0.24) thicknesses but not for points, where 0 stays 0 and negative values become
  // 0.
  const Case cases[] = {
      {"8 pt: minimum automatic thickness", 8, T::Auto(), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0.5))", "MoveTo { x: Pt(10), y: Pt(108.8) }"}},
      {"under", 12, T::Auto(), {}, flowable::UnderlineVertical::Under,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(115.36) }"}},
      {"under with offset", 12, T::Auto(), LengthSpec::Points(pt(2)), flowable::UnderlineVertical::Under,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(117.36) }"}},
      {"negative offset", 12, T::Auto(), LengthSpec::Points(pt(-2)), flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(111.2) }"}},
      {"em offset", 12, T::Auto(), LengthSpec::Em(0.5f), flowable::UnderlineVertical::FromFont,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(119.2) }"}},
      {"auto offset adds nothing", 12, T::Auto(), LengthSpec::Auto(), flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"10 %", 12, T::Length(LengthSpec::Percent(0.1f)), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(1.2))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"2 %: percentage minimum", 12, T::Length(LengthSpec::Percent(0.02f)), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0.5))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"0 pt", 12, T::Length(LengthSpec::Points(Pt{})), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"negative points", 12, T::Length(LengthSpec::Points(pt(-3))), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"rem", 12, T::Length(LengthSpec::Rem(0.25f)), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(4))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"calc", 12, T::Length(LengthSpec::Calc(CalcLength{pt(1), 0.1f, 0.1f, 0.0f})), {},
       flowable::UnderlineVertical::Auto, {"SetLineWidth(Pt(3.4))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"from-font", 12, T::FromFont(), {}, flowable::UnderlineVertical::Auto,
       {"SetLineWidth(Pt(0.6))", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
      {"1 pt thickness: the default width records nothing", 12, T::Length(LengthSpec::Points(pt(1))), {},
       flowable::UnderlineVertical::Auto, {"unchanged", "MoveTo { x: Pt(10), y: Pt(113.2) }"}},
  };
  for (const Case& tc : cases) {
    TextStyle s;
    s.underline = true;
    s.font_size = pt(tc.font_size);
    // Differs from the font size on purpose of the rem case: 0.25 x 16 gives 4 pt, where the 12 pt
    // font size would give 3.
    s.root_font_size = pt(16);
    s.text_decoration_thickness = tc.thickness;
    s.text_underline_offset = tc.offset;
    s.text_underline_position.vertical = tc.position;
    EXPECT_EQ(underline_of(s), tc.expected) << tc.name;
  }
}

// Draws from x = 0 at y = 20, so offsets of the style show as distances from 20. No state is saved
// around the line, which leaves a changed cap or dash visible in the result.
std::vector<std::string> line_commands(TextDecorationStyleMode mode, double t, double width = 50) {
  auto c = new_canvas();
  draw_styled_text_decoration_line(c, mode, pt(0), pt(20), pt(width), pt(t));
  return command_texts(c);
}

TEST(TextDecorations, LineStyles) {
  // The two lines of a double decoration lie 1.2 pt above and below y = 20, twice the 0.6 pt
  // thickness.
  EXPECT_THAT(line_commands(TextDecorationStyleMode::Double, 0.6),
              ElementsAre("SetDash { pattern: [], phase: Pt(0) }", "SetLineWidth(Pt(0.6))",
                          "MoveTo { x: Pt(0), y: Pt(18.8) }", "LineTo { x: Pt(50), y: Pt(18.8) }", "Stroke",
                          "SetDash { pattern: [], phase: Pt(0) }", "MoveTo { x: Pt(0), y: Pt(21.2) }",
                          "LineTo { x: Pt(50), y: Pt(21.2) }", "Stroke"));
  // Twice 0.3 pt would be 0.6, but the distance from the centre does not go below 1 pt, so thin
  // double lines stay apart: 19 and 21. The wildcards skip what the case before has already pinned
  // down.
  EXPECT_THAT(line_commands(TextDecorationStyleMode::Double, 0.3),
              ElementsAre(::testing::_, ::testing::_, "MoveTo { x: Pt(0), y: Pt(19) }", ::testing::_, "Stroke",
                          ::testing::_, "MoveTo { x: Pt(0), y: Pt(21) }", ::testing::_, "Stroke"));
  // Dots are dashes of almost no length, 0.01 pt, which the round cap turns into discs as wide as
  // the line. Without the cap they would be slivers. No width is recorded, since 1 pt is the
  // canvas default.
  EXPECT_THAT(line_commands(TextDecorationStyleMode::Dotted, 1),
              ElementsAre("SetLineCap(1)", "SetDash { pattern: [Pt(0.01), Pt(2)], phase: Pt(0) }",
                          "MoveTo { x: Pt(0), y: Pt(20) }", "LineTo { x: Pt(50), y: Pt(20) }", "Stroke"));
  EXPECT_THAT(line_commands(TextDecorationStyleMode::Dashed, 1),
              ElementsAre("SetDash { pattern: [Pt(3), Pt(2)], phase: Pt(0) }", "MoveTo { x: Pt(0), y: Pt(20) }",
                          "LineTo { x: Pt(50), y: Pt(20) }", "Stroke"));
  // A wave is a chain of half-waves 3 pt long whose control points sit in the middle, alternately
  // 1 pt above and below the line. The width of 10 cuts the fourth one short: it runs from 9 to
  // 10, and its control points, which would fall at 10.5 and 8.5, are held within that range.
  EXPECT_THAT(line_commands(TextDecorationStyleMode::Wavy, 0.6, 10),
              ElementsAre("SetDash { pattern: [], phase: Pt(0) }", "SetLineWidth(Pt(0.6))",
                          "MoveTo { x: Pt(0), y: Pt(20) }",
                          "CurveTo { x1: Pt(1.5), y1: Pt(19), x2: Pt(1.5), y2: Pt(19), x: Pt(3), y: Pt(20) }",
                          "CurveTo { x1: Pt(4.5), y1: Pt(21), x2: Pt(4.5), y2: Pt(21), x: Pt(6), y: Pt(20) }",
                          "CurveTo { x1: Pt(7.5), y1: Pt(19), x2: Pt(7.5), y2: Pt(19), x: Pt(9), y: Pt(20) }",
                          "CurveTo { x1: Pt(10), y1: Pt(21), x2: Pt(9), y2: Pt(21), x: Pt(10), y: Pt(20) }",
                          "Stroke"));
}

TEST(TextDecorations, DottedCapIsRestoredAndWaveIsBounded) {
  TextStyle s;
  s.underline = s.overline = true;
  s.text_decoration_style = TextDecorationStyleMode::Dotted;
  auto c = new_canvas();
  draw_text_decorations(c, s, nullptr, pt(0), pt(0), pt(50));
  // The round cap is set once, then the canvas is back to butt caps.
  const auto cmds = command_texts(c);
  // Two lines are drawn, but the second finds the round cap already in the state and records
  // nothing.
  EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "SetLineCap(1)"), 1);
  // The restore at the end of the decoration step brings this back; otherwise later strokes on the
  // page would get round ends.
  EXPECT_EQ(c.state().line_cap, 0);
  // An absurdly wide wavy line stops after a bounded number of half-waves.
  auto w = new_canvas();
  // At 3 pt a half-wave this width would take over 300 million curves, so the bound keeps time and
  // memory in hand for extreme input.
  draw_styled_text_decoration_line(w, TextDecorationStyleMode::Wavy, Pt{}, Pt{}, pt(1e9), pt(1));
  EXPECT_LE(w.current_commands().size(), 70'000u);
}

// The sharp shadow is drawn at the text position plus its offset, (10 + 1, 20 + 2), with its alpha
// applied to fill and stroke alike. The blurred one imitates softness by spreading faint copies
// around that same point.
TEST(TextShadows, OneCopyWithoutBlurNineWithBlur) {
  Paragraph p = para("");
  BoxShadowSpec sharp;
  sharp.offset_x = LengthSpec::Points(pt(1));
  sharp.offset_y = LengthSpec::Points(pt(2));
  sharp.color = Color{1, 0, 0};
  sharp.alpha = 0.5f;
  p.style.text_shadow = {sharp};
  auto c = new_canvas();
  p.draw_text_shadows_for_line(c, pt(10), pt(20), "hi", pt(14.4));
  // The copies are painting, not text: bracketed so that text extraction passes them by.
  EXPECT_THAT(command_texts(c), ElementsAre("BeginArtifact { subtype: None, not_text: true }", "SaveState",
                                            "SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })",
                                            "SetOpacity { fill: 0.5, stroke: 0.5 }",
                                            "DrawString { x: Pt(11), y: Pt(22), text: \"hi\" }", "RestoreState",
                                            "EndMarkedContent"));

  BoxShadowSpec blurred = sharp;
  blurred.blur = LengthSpec::Points(pt(4));
  blurred.alpha = 2;  // drawn as 1
  p.style.text_shadow = {blurred};
  auto b = new_canvas();
  p.draw_text_shadows_for_line(b, pt(10), pt(20), "hi", pt(14.4));
  std::vector<std::string> got;
  // Opacity and string commands are kept together, so the comparison also fixes which copy gets
  // which share of the alpha.
  for (const std::string& t : command_texts(b)) {
    if (t.rfind("DrawString", 0) == 0 || t.rfind("SetOpacity", 0) == 0) got.push_back(t);
  }
  auto at = [](const char* x, const char* y) {
    return std::string("DrawString { x: Pt(") + x + "), y: Pt(" + y + "), text: \"hi\" }";
  };
  // The copies lie 0.45 of the blur away from the centre: 0.45 x 4 = 1.8, hence 12.8 and 9.2
  // around x = 11. The shares are 0.36 for the centre, 0.1 for each of the four sides and 0.06 for
  // each of the four corners. They add up to 1, so the shadow's alpha is divided among the copies,
  // not multiplied by them.
  EXPECT_THAT(got, ElementsAreArray({std::string("SetOpacity { fill: 0.36, stroke: 0.36 }"), at("11", "22"),
                                     std::string("SetOpacity { fill: 0.1, stroke: 0.1 }"), at("12.8", "22"),
                                     std::string("SetOpacity { fill: 0.1, stroke: 0.1 }"), at("9.2", "22"),
                                     std::string("SetOpacity { fill: 0.1, stroke: 0.1 }"), at("11", "23.8"),
                                     std::string("SetOpacity { fill: 0.1, stroke: 0.1 }"), at("11", "20.2"),
                                     std::string("SetOpacity { fill: 0.06, stroke: 0.06 }"), at("12.8", "23.8"),
                                     std::string("SetOpacity { fill: 0.06, stroke: 0.06 }"), at("9.2", "23.8"),
                                     std::string("SetOpacity { fill: 0.06, stroke: 0.06 }"), at("12.8", "20.2"),
                                     std::string("SetOpacity { fill: 0.06, stroke: 0.06 }"), at("9.2", "20.2")}));
}

TEST(TextShadows, BlurDistanceAlphaOrderAndLengths) {
  Paragraph p = para("");
  BoxShadowSpec small;
  small.blur = LengthSpec::Points(pt(0.5));  // 0.225 pt is raised to 0.5 pt
  BoxShadowSpec invisible;
  invisible.alpha = 0;
  BoxShadowSpec percent;
  percent.offset_x = LengthSpec::Percent(0.5f);  // a plain percentage counts as 0
  percent.offset_y = LengthSpec::Em(0.5f);
  percent.color = Color{0, 1, 0};
  // Drawing runs through this list backwards, so the first entry ends up on top of the others.
  p.style.text_shadow = {percent, invisible, small};
  auto c = new_canvas();
  p.draw_text_shadows_for_line(c, pt(0), pt(0), "x", pt(7.2));
  const auto strings = drawn_strings(c);
  // Nine copies of the blurred shadow, none of the one with alpha 0, and one of the sharp one.
  ASSERT_EQ(strings.size(), 10u);
  EXPECT_EQ(strings[1], "x@500,0");    // the last shadow first
  EXPECT_EQ(strings[9], "x@0,6000");   // the first shadow last, on top
  // Nothing for an empty text.
  auto e = new_canvas();
  // The shadows are still set, yet not even the artifact bracket may be recorded.
  p.draw_text_shadows_for_line(e, pt(0), pt(0), "", pt(0));
  EXPECT_TRUE(e.current_commands().empty());
  // The arguments are the font size, the root font size and the length. Inside a calc length the
  // percentage does count, against the font size: 0.5 x 10 = 5, next to 1 pt, 0.1 em = 1 and 0.1
  // rem = 2.
  EXPECT_EQ(Paragraph::text_shadow_length_to_pt(pt(10), pt(20), LengthSpec::Calc(CalcLength{pt(1), 0.5f, 0.1f, 0.1f})),
            pt(1 + 5 + 1 + 2));
  EXPECT_EQ(Paragraph::text_shadow_length_to_pt(pt(10), pt(20), LengthSpec::Rem(2)), pt(40));
  EXPECT_EQ(Paragraph::text_shadow_length_to_pt(pt(10), pt(20), LengthSpec::Auto()), Pt{});
}

// The underline belongs to the shadow as much as the letters do. Its own save and restore nest
// inside the shadow's, so it also takes on the shadow's opacity, and it is 14.4 pt long, the text
// width handed in.
TEST(TextShadows, UnderlinedShadowDrawsItsLineInTheShadowColour) {
  Paragraph p = para("");
  p.style.underline = true;
  BoxShadowSpec sh;
  sh.color = Color{0, 1, 0};
  p.style.text_shadow = {sh};
  auto c = new_canvas();
  p.draw_text_shadows_for_line(c, pt(0), pt(0), "ab", pt(14.4));
  EXPECT_THAT(command_texts(c),
              ElementsAre("BeginArtifact { subtype: None, not_text: true }", "SaveState",
                          "SetFillColor(Color { r: 0.0, g: 1.0, b: 0.0 })",
                          "SetOpacity { fill: 1.0, stroke: 1.0 }", "DrawString { x: Pt(0), y: Pt(0), text: \"ab\" }",
                          "SaveState", "SetStrokeColor(Color { r: 0.0, g: 1.0, b: 0.0 })",
                          "SetDash { pattern: [], phase: Pt(0) }", "SetLineWidth(Pt(0.6))",
                          "MoveTo { x: Pt(0), y: Pt(13.2) }", "LineTo { x: Pt(14.4), y: Pt(13.2) }", "Stroke",
                          "RestoreState", "RestoreState", "EndMarkedContent"));
}

TEST(TextRuns, SoftHyphensAndTabsWithoutRegistry) {
  Paragraph p = para("");
  auto c = new_canvas();
  // The soft hyphen vanishes from the drawn text without splitting the run.
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "co\xC2\xAD" "op");
  // A whole number of spaces replaces the tab by that many characters, whatever column it starts
  // in: four here, not the three that would lead to a stop at column 4.
  p.style.tab_size = flowable::TabSizeSpec::Spaces(4);
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "a\tb");
  // A fraction cannot be written as characters, so the run is cut in two and the second piece is
  // moved: 7.2 for the "a" plus 18 gives 25.2.
  p.style.tab_size = flowable::TabSizeSpec::Spaces(2.5f);  // not whole: a fixed advance of 2.5 spaces (18 pt)
  // A new cache keeps widths measured with the former tab size out of this run.
  p.width_cache = new_text_width_cache();
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "a\tb");
  EXPECT_THAT(drawn_strings(c), ElementsAre("coop@0,0", "a    b@0,0", "a@0,0", "b@25200,0"));
  // Bold italic without registry: the standard face is set.
  p.style.font_weight = 700;
  p.style.font_style = flowable::FontStyleSpec::italic();
  auto d = new_canvas();
  p.draw_text_with_fallbacks(d, pt(0), pt(0), "x");
  EXPECT_THAT(command_texts(d), ElementsAre("SetFontName(\"Helvetica-BoldOblique\")",
                                            "DrawString { x: Pt(0), y: Pt(0), text: \"x\" }"));
}

}  // namespace
}  // namespace vellumdex::flowable

// clip-path path() and shape().
#include <gtest/gtest.h>

#include "style/values/value_clip_path.h"
#include "style/values/value_clip_path_commands.h"

namespace vellumdex::style {
namespace {

using flowable::ClipPathSegment;
using flowable::ClipPathShapeSpec;
using flowable::ControlPointAnchor;
using flowable::LengthSpec;
using flowable::ShapeCommand;
using flowable::ShapeControlPoint;

// A CSS pixel is 0.75 points, so px(10) is 7.5 points.
LengthSpec px(float v) { return LengthSpec::Points(Pt::from_f32(v * 0.75f)); }
// Takes a fraction, not a percentage: pct(0.5f) is 50%.
LengthSpec pct(float f) { return LengthSpec::Percent(f); }

// A copy, so that the result of a parse may be passed straight in.
std::optional<ClipPathShapeSpec::Path> path_of(const std::optional<ClipPathSpec>& spec) {
  // A missing spec and a shape of another kind both end as nullopt, so one ASSERT_TRUE in a test
  // covers both.
  const auto* path = spec ? std::get_if<ClipPathShapeSpec::Path>(&spec->shape.value) : nullptr;
  if (!path) return std::nullopt;
  return *path;
}
// Takes the text between the parentheses of shape(). Refused text gives nullopt, but a result of
// another kind makes std::get throw, so the two failures cannot be confused.
std::optional<ClipPathShapeSpec::Shape> shape_of(std::string_view args) {
  std::optional<ClipPathShapeSpec> s = parse_clip_path_shape_args(args);
  if (!s) return std::nullopt;
  return std::get<ClipPathShapeSpec::Shape>(s->value);
}
// The one command of shape(from 0 0, <command>).
std::optional<ShapeCommand> command_of(const std::string& command) {
  // The fixed start point makes the text a complete shape. Only the first command is handed back,
  // so a case should hold just one.
  std::optional<ClipPathShapeSpec::Shape> s = shape_of("from 0 0, " + command);
  if (!s) return std::nullopt;
  return s->commands.at(0);
}

TEST(ClipPathPath, FillRuleAndQuoting) {
  // The rule may be followed by a comma or a space, its letter case is free, and after a comma the
  // path data may stand without quotes. All four spellings must give the same data.
  for (const char* text : {"path(evenodd, 'M0 0 H10 V10 Z')", "path(evenodd 'M0 0 H10 V10 Z')",
                           "path(EVENODD,'M0 0 H10 V10 Z')", "path(evenodd,M0 0 H10 V10 Z)"}) {
    const auto p = path_of(parse_clip_path_spec_str(text));
    ASSERT_TRUE(p) << text;
    EXPECT_TRUE(p->evenodd) << text;
    EXPECT_TRUE(p->fill_rule_given) << text;
    EXPECT_EQ(p->data, "M0 0 H10 V10 Z") << text;
    // M, H, V and Z each give one segment.
    EXPECT_EQ(p->commands.size(), 4u) << text;
  }
  const auto p = path_of(parse_clip_path_spec_str("path(nonzero 'M 0 0 L 100 0')"));
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->evenodd);
  // evenodd alone cannot tell a written nonzero from the default, so this flag records that a rule
  // was given.
  EXPECT_TRUE(p->fill_rule_given);
  // Path units are CSS pixels: 100 becomes 75 points.
  EXPECT_EQ(p->commands[1], (ClipPathSegment{ClipPathSegment::LineTo{Pt::from_f32(75), Pt::from_f32(0)}}));

  // A word that only begins with a rule name is path data, not a rule.
  EXPECT_EQ(parse_clip_path_path_args("evenodd-x"), std::nullopt);
  // In order: a rule without data, a word after the data, empty data, text that is no path, and a
  // quote that is never closed.
  for (const char* bad : {"path(evenodd)", "path('M 0 0' junk)", "path('')", "path(hello)", "path('M 0 0 L 1 1)"}) {
    EXPECT_EQ(parse_clip_path_spec_str(bad), std::nullopt) << bad;
  }
}

TEST(ClipPathPath, CurvesAndArcsArriveAsCubics) {
  // Q is a quadratic curve, and the arc from 20 to 30 with radius 5 is a half circle. Both have to
  // come out as cubic segments.
  std::optional<ClipPathShapeSpec> s = parse_clip_path_path_args("M 0 0 Q 10 10 20 0 A 5 5 0 0 1 30 0 z");
  ASSERT_TRUE(s);
  const auto& cmds = std::get<ClipPathShapeSpec::Path>(s->value).commands;
  // The least is one move, one cubic for Q, one for the arc and the close. An arc may take more
  // cubics, so the count is left open, and the indexes below depend on this minimum.
  ASSERT_GE(cmds.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<ClipPathSegment::CubicTo>(cmds[1].value));
  EXPECT_TRUE(std::holds_alternative<ClipPathSegment::Close>(cmds.back().value));
  // The segment before the close is the last piece of the arc. It ends at 30 pixels, which is 22.5
  // points.
  const auto& last_curve = std::get<ClipPathSegment::CubicTo>(cmds[cmds.size() - 2].value);
  EXPECT_EQ(last_curve.x, Pt::from_f32(22.5f));
}

TEST(ClipPathShape, HeadAndCommandList) {
  // No comma stands between the fill rule and "from"; the commas separate the start point and the
  // commands.
  std::optional<ClipPathShapeSpec::Shape> s = shape_of("evenodd from 10px 10px, line to 50% 0, close");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->evenodd);
  EXPECT_TRUE(s->fill_rule_given);
  EXPECT_EQ(s->from_x, px(10));
  ASSERT_EQ(s->commands.size(), 2u);
  // The bare 0 is read as a zero length, and the last field is false because "to" gives an
  // absolute point.
  EXPECT_EQ(s->commands[0], (ShapeCommand{ShapeCommand::Line{pct(0.5f), px(0), false}}));
  EXPECT_EQ(s->commands[1], (ShapeCommand{ShapeCommand::Close{}}));
  // Through the whole value, with a reference box.
  std::optional<ClipPathSpec> whole = parse_clip_path_spec_str("shape(from left top, move by 1px 2px) padding-box");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->reference_box, ClipPathBoxMode::PaddingBox);

  // A shape needs a start point and at least one command, and a comma after the fill rule is
  // refused. One unreadable command refuses the whole shape, even after a valid one: "close, jump
  // to 1px 1px" gives nothing.
  for (const char* bad : {"from 0 0", "nonzero, from 0 0, close", "evenodd, from 0 0, close", "from, close",
                          "to 0 0, close", "from 0 0, close, jump to 1px 1px", "from 0 0, close now"}) {
    EXPECT_EQ(parse_clip_path_shape_args(bad), std::nullopt) << bad;
  }
}

TEST(ClipPathShape, Commands) {
  struct Case {
    const char* command;
    std::optional<ShapeCommand> expected;
  };
  // The anchor depends on how the control point is written. A pair of lengths without "from" is
  // measured from the start of the curve, a keyword position such as left bottom from the origin
  // of the box.
  const ShapeControlPoint c1{pct(0.5f), px(0), ControlPointAnchor::Start};
  const ShapeControlPoint c2{pct(0), pct(1), ControlPointAnchor::Origin};
  // The final flag is true for "by" and false for "to". hline and vline take exactly one value. A
  // curve needs "with" and one or two control points, and smooth may leave "with" out, but once
  // written it must be followed by a point.
  const Case cases[] = {
      {"move to right bottom", ShapeCommand{ShapeCommand::Move{pct(1), pct(1), false}}},
      {"line by 5px -5px", ShapeCommand{ShapeCommand::Line{px(5), px(-5), true}}},
      {"line by left top", std::nullopt},  // a relative end point is two lengths
      {"hline to right", ShapeCommand{ShapeCommand::HLine{pct(1), false}}},
      {"vline by 10px", ShapeCommand{ShapeCommand::VLine{px(10), true}}},
      {"hline by 10px 5px", std::nullopt},
      {"curve to 100% 100% with 50% 0 / left bottom", ShapeCommand{ShapeCommand::Curve{pct(1), pct(1), c1, c2, false}}},
      {"curve by 10px 10px with 5px 0 from end",
       ShapeCommand{ShapeCommand::Curve{px(10), px(10), ShapeControlPoint{px(5), px(0), ControlPointAnchor::End},
                                        std::nullopt, true}}},
      {"curve by 10px 10px with 5px 0 from middle", std::nullopt},
      {"curve to 1px 1px 1px with 1px", std::nullopt},
      {"curve to with 1px 1px 1px", std::nullopt},  // "with" before any end point word
      {"smooth to 10px 10px", ShapeCommand{ShapeCommand::Smooth{px(10), px(10), std::nullopt, false}}},
      {"smooth by 1px 2px with 3px 4px",
       ShapeCommand{ShapeCommand::Smooth{px(1), px(2), ShapeControlPoint{px(3), px(4), ControlPointAnchor::Start}, true}}},
      {"smooth to 10px 10px with", std::nullopt},
      {"close", ShapeCommand{ShapeCommand::Close{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(command_of(c.command), c.expected) << c.command;
}

TEST(ClipPathShape, ArcOptions) {
  std::optional<ShapeCommand> a = command_of("arc to 10px 10px of 5px cw large rotate 90deg");
  ASSERT_TRUE(a);
  const auto& arc = std::get<ShapeCommand::Arc>(a->value);
  // A single radius is used for both axes.
  EXPECT_EQ(arc.radius_x, px(5));
  EXPECT_EQ(arc.radius_y, px(5));
  EXPECT_TRUE(arc.sweep);
  EXPECT_TRUE(arc.large);
  // The angle is kept in degrees; the tolerance allows for float rounding.
  EXPECT_NEAR(arc.rotation, 90.0f, 1e-4f);
  a = command_of("arc by 10px 10px of 5px 8px");
  ASSERT_TRUE(a);
  EXPECT_EQ(std::get<ShapeCommand::Arc>(a->value).radius_y, px(8));
  // Without cw and large both flags stay false, so the arc runs counter-clockwise and takes the
  // small way round.
  EXPECT_FALSE(std::get<ShapeCommand::Arc>(a->value).sweep);
  EXPECT_FALSE(std::get<ShapeCommand::Arc>(a->value).large);
  EXPECT_TRUE(std::get<ShapeCommand::Arc>(a->value).relative);
  // Opposite or repeated options are refused instead of letting the last one win. So are rotate
  // without an angle, a third radius, an unknown word, and radii without "of".
  for (const char* bad : {"arc to 10px 10px of 5px cw ccw", "arc to 10px 10px of 5px rotate",
                          "arc to 10px 10px of 5px small large", "arc to 10px 10px of 5px rotate 1deg rotate 2deg",
                          "arc to 10px 10px of 5px 6px 7px", "arc to 10px 10px of wide", "arc to 10px 10px 5px 5px"}) {
    EXPECT_EQ(command_of(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace vellumdex::style

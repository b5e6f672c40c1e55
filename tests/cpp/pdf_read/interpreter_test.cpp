/*
 * Feeds short content streams to the interpreter and compares the canvas commands, the final state
 * and the result with expected values. `interpret` sets up the target for each run with a page
 * height of 792, so a PDF y comes out as 792 - y. Commands are compared where output matters, and
 * the text state where an operator changes only that. The last two tests cover how errors from the
 * drawer and from deep nesting end a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finalize/pdf_interpreter.h"

namespace vellumdex::finalize {
namespace {

namespace cmd = canvas::cmd;
using canvas::Command;

Pt pt(float v) { return Pt::from_f32(v); }

// Keeps the output and state beside the result, so a test can see what was emitted before an error
// stopped the run.
struct Run {
  Result<void> result;
  std::vector<Command> out;
  ParseState state;
};

Run interpret(std::string_view content, const PdfResources& resources = {}, XObjectDrawer draw = {}) {
  Run run{Result<void>(), {}, {}};
  const PdfResourceScope scope{&resources};
  // The target holds pointers to `scope` and `run.out`, so both must live until the call below
  // returns.
  InterpretTarget target{nullptr, &scope, 792, &run.out, std::move(draw)};
  run.result = interpret_content_stream(content, target, run.state);
  return run;
}

TEST(Interpreter, PathsAreMappedThroughTheMatrixAndFlipped) {
  EXPECT_EQ(interpret("1 0 0 RG 10 20 m 30 40 l S").out,
            (std::vector<Command>{cmd::SetStrokeColor{{1, 0, 0}}, cmd::MoveTo{pt(10), pt(772)},
                                  cmd::LineTo{pt(30), pt(752)}, cmd::Stroke{}}));
  // A `re` becomes a move, three lines and a close. The scale of 2 turns the 10-unit side into 20,
  // so the far edge lands at 792 - 20 = 772.
  EXPECT_EQ(interpret("2 0 0 2 0 0 cm 0 0 10 10 re f").out,
            (std::vector<Command>{cmd::MoveTo{pt(0), pt(792)}, cmd::LineTo{pt(20), pt(792)},
                                  cmd::LineTo{pt(20), pt(772)}, cmd::LineTo{pt(0), pt(772)}, cmd::ClosePath{},
                                  cmd::Fill{}}));
  // v takes the current point as its first control point, y its end point as the second.
  EXPECT_EQ(interpret("0 0 m 1 1 2 2 v 3 3 4 4 y S").out,
            (std::vector<Command>{cmd::MoveTo{pt(0), pt(792)},
                                  cmd::CurveTo{pt(0), pt(792), pt(1), pt(791), pt(2), pt(790)},
                                  cmd::CurveTo{pt(3), pt(789), pt(4), pt(788), pt(4), pt(788)}, cmd::Stroke{}}));
}

TEST(Interpreter, ClipsApplyAfterThePaintAndNDropsThePath) {
  const std::vector<Command> square{cmd::MoveTo{pt(0), pt(792)}, cmd::LineTo{pt(1), pt(792)},
                                    cmd::LineTo{pt(1), pt(791)}, cmd::LineTo{pt(0), pt(791)}, cmd::ClosePath{}};
  // Builds the expected list. With `twice`, the first tail command follows the square, then the
  // square is repeated before the rest, because a paint and a clip each need the path in front of
  // them.
  auto with = [&](std::vector<Command> tail, bool twice) {
    std::vector<Command> v = square;
    if (twice) v.insert(v.end(), tail.begin(), tail.begin() + 1), v.insert(v.end(), square.begin(), square.end());
    v.insert(v.end(), tail.begin() + (twice ? 1 : 0), tail.end());
    return v;
  };
  // W f keeps the fill, then clips to the same path.
  EXPECT_EQ(interpret("0 0 1 1 re W f").out, with({cmd::Fill{}, cmd::ClipPath{false}}, true));
  // Here n paints nothing, so the path appears once, and the star selects the other fill rule,
  // passed as true.
  EXPECT_EQ(interpret("0 0 1 1 re W* n").out, with({cmd::ClipPath{true}}, false));
  // A path ended by n is not painted by the next fill.
  EXPECT_EQ(interpret("0 0 1 1 re n f").out, (std::vector<Command>{cmd::Fill{}}));
}

TEST(Interpreter, LineStyleOperators) {
  // Widths and dashes follow the matrix scale: 5 under a scale of 2 strokes 10 wide.
  EXPECT_EQ(interpret("2 0 0 2 0 0 cm 5 w").out, (std::vector<Command>{cmd::SetLineWidth{pt(10)}}));
  // A negative width is clamped to 0.
  EXPECT_EQ(interpret("-3 w").out, (std::vector<Command>{cmd::SetLineWidth{pt(0)}}));
  // The style is set at scale 1 and the scale then doubles, so width and dash must be sent again:
  // 5 becomes 10, and [2 1] becomes [4 2]. Indexes 2 and 3 are these second copies.
  auto later = interpret("5 w [2 1] 0 d 2 0 0 2 0 0 cm 0 0 m 1 1 l S").out;
  ASSERT_GE(later.size(), 4u);
  EXPECT_EQ(later[2], Command(cmd::SetLineWidth{pt(10)}));
  EXPECT_EQ(later[3], Command(cmd::SetDash{{pt(4), pt(2)}, pt(0)}));
  // A real such as 1.5 is no style number, so J emits nothing. Out-of-range integers are clamped
  // to 0..2: 9 gives 2 and -4 gives 0.
  EXPECT_EQ(interpret("1.5 J 9 j -4 j").out,
            (std::vector<Command>{cmd::SetLineJoin{2}, cmd::SetLineJoin{0}}));
  // Dash lengths lose their sign, and entries that aren't numbers are dropped.
  EXPECT_EQ(interpret("[3 -2 /N] 1 d").out,
            (std::vector<Command>{cmd::SetDash{{pt(3), pt(2)}, pt(1)}}));
  // Without an array operand the result is an empty dash at phase 0, and the numbers are ignored.
  EXPECT_EQ(interpret("5 0 d").out, (std::vector<Command>{cmd::SetDash{{}, pt(0)}}));
}

TEST(Interpreter, StateOperators) {
  PdfResources res;
  res.ext_gstates["G"] = ExtGStateAlpha{0.5f, 2};
  // An alpha of 2 is clamped to 1, and an unknown state name emits nothing.
  EXPECT_EQ(interpret("/G gs /Missing gs", res).out, (std::vector<Command>{cmd::SetOpacity{0.5f, 1}}));
  // A Q with no matching q still emits its command and does not fail.
  EXPECT_EQ(interpret("Q").out, (std::vector<Command>{cmd::RestoreState{}}));
  auto restored = interpret("q 2 0 0 2 0 0 cm 150 Tz Q");
  EXPECT_EQ(restored.state.text.ctm, Matrix{});
  // Tz is a percentage, so 150 is stored as 1.5; negative values are held at 0.
  EXPECT_EQ(interpret("150 Tz").state.text.horizontal_scale, 1.5f);
  EXPECT_EQ(interpret("-20 Tz").state.text.horizontal_scale, 0.0f);
  // A font missing from the resources keeps its resource name as font name, and the size loses its
  // sign.
  auto font = interpret("/Nope -14 Tf");
  EXPECT_EQ(font.out, (std::vector<Command>{cmd::SetFontName{"Nope"}, cmd::SetFontSize{pt(14)}}));
  EXPECT_EQ(interpret("0 0 1 0 k").out, (std::vector<Command>{cmd::SetFillColor{cmyk_to_rgb(0, 0, 1, 0)}}));
}

TEST(Interpreter, TextMovesAndShowingOperators) {
  // Td moves to (10, 20), then T* goes down by the leading: 20 - 14 = 6.
  auto td = interpret("BT 14 TL 10 20 Td T* ET");
  EXPECT_EQ(td.state.text.text_matrix, (Matrix{1, 0, 0, 1, 10, 6}));
  // ' moves to the next line, " also sets word and character spacing; both draw their string.
  auto quote = interpret("BT /F1 10 Tf 12 TL 0 100 Td (a) ' 3 1 (b) \" ET");
  EXPECT_EQ(quote.state.text.word_spacing, 3.0f);
  EXPECT_EQ(quote.state.text.char_spacing, 1.0f);
  // Both quote operators drop one line of 12: 100 - 12 - 12 = 76.
  EXPECT_EQ(quote.state.text_line_matrix.f, 76.0f);
  int strings = 0;
  for (const auto& c : quote.out) strings += c.is<cmd::DrawString>() || c.is<cmd::DrawStringTransformed>();
  EXPECT_EQ(strings, 2);
  // A -500 TJ adjustment moves the next string half the font size further.
  auto plain = interpret("BT /F1 10 Tf [(a)(b)] TJ ET").state.text.text_matrix.e;
  auto spaced = interpret("BT /F1 10 Tf [(a) -500 (b)] TJ ET").state.text.text_matrix.e;
  EXPECT_FLOAT_EQ(spaced - plain, 5.0f);
}

TEST(Interpreter, DoGoesToTheDrawerAndItsErrorStops) {
  std::vector<std::string> seen;
  // The drawer adds no commands itself, so the one command comes from `1 g`. The error from Bad
  // ends the run before `0 g` is reached.
  auto run = interpret("/Im1 Do 1 g /Bad Do 0 g", {}, [&](std::string_view name, const ParseState&) -> Result<void> {
    seen.emplace_back(name);
    if (name == "Bad") return VellumDexError::invalid_configuration("pdf raster error: bad");
    return {};
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"Im1", "Bad"}));
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.out.size(), 1u);
}

TEST(Interpreter, DeepSavesEndWithAClearError) {
  std::string deep;
  // The `<=` makes one save more than the limit allows.
  for (size_t i = 0; i <= kMaxSaveDepth; ++i) deep += "q ";
  auto run = interpret(deep);
  ASSERT_FALSE(run.result);
  EXPECT_NE(run.result.error().payload().find("pdf raster error:"), std::string::npos);
  // Each q is closed at once, so the depth never passes one: the limit is on open saves, not on
  // their total.
  std::string balanced;
  for (size_t i = 0; i < 1000; ++i) balanced += "q Q ";
  EXPECT_TRUE(interpret(balanced).result);
}

}  // namespace
}  // namespace vellumdex::finalize

/*
 * Checks the rectangle on the page that a list of commands marks, or that there is none when
 * nothing shows. A table of command lists runs without a font registry and covers transforms,
 * saved states, clips, forms and text. A separate test supplies a registry and checks that text
 * width then comes from the font's own measurements.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/drawn_extent.h"

namespace vellumdex::canvas {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// One row of the table; the name is printed when its comparison fails.
struct ExtentCase {
  const char* name;
  std::vector<Command> commands;
  std::optional<Rect> expected;  // none: nothing shows
};

// Where commands draw, on a page reached through a translation of (10, 20).
TEST(DrawnExtent, MarksFollowTransformsClipsAndForms) {
  // Every expected rectangle is shifted by this. In the first row the marks span 0 to 50 across
  // and 0 to 9 down, giving (10, 20) with size 50 by 9; the stroke adds nothing for its line
  // width.
  const PageMatrix to_page = PageMatrix::translation(10, 20);
  // Drawn at 20 by 20, the 10 by 10 form doubles in size. Uncut, the second rectangle would start
  // at 100 - 2 * 50 = 0 and pull the left edge from 110 to 10.
  std::vector<Command> form_content{cmd::DrawRect{pt(0), pt(0), pt(10), pt(10)},
                                    cmd::DrawRect{pt(-50), pt(0), pt(5), pt(5)}};  // outside the form's box
  const ExtentCase cases[] = {
      {"rectangle and path", {cmd::DrawRect{pt(0), pt(0), pt(5), pt(5)}, cmd::MoveTo{pt(40), pt(1)},
                              cmd::LineTo{pt(50), pt(9)}, cmd::Stroke{}},
       Rect{pt(10), pt(20), pt(50), pt(9)}},
      {"scaled inside a saved state, then restored",
       {cmd::SaveState{}, cmd::Translate{pt(100), pt(0)}, cmd::Scale{2, 3}, cmd::DrawRect{pt(0), pt(0), pt(5), pt(5)},
        cmd::RestoreState{}, cmd::DrawImage{pt(0), pt(0), pt(1), pt(1), SharedText("x.png")}},
       Rect{pt(10), pt(20), pt(110), pt(15)}},
      {"clipped to a rectangle", {cmd::ClipRect{pt(0), pt(0), pt(20), pt(20)}, cmd::DrawRect{pt(-30), pt(5), pt(40), pt(5)}},
       Rect{pt(10), pt(25), pt(10), pt(5)}},
      {"clipped away wholly", {cmd::ClipRect{pt(0), pt(0), pt(20), pt(20)}, cmd::DrawRect{pt(30), pt(5), pt(40), pt(5)}},
       std::nullopt},
      {"a form followed inside, cut by its box",
       {cmd::DefineForm{"f", pt(10), pt(10), form_content}, cmd::DrawForm{pt(100), pt(0), pt(20), pt(20), "f"}},
       Rect{pt(110), pt(20), pt(20), pt(20)}},
      {"a form defined elsewhere counts as its rectangle", {cmd::DrawForm{pt(0), pt(0), pt(30), pt(40), "elsewhere"}},
       Rect{pt(10), pt(20), pt(30), pt(40)}},
      // Without a registry a character counts an em, so that the line's far end is never short.
      {"text from where it starts", {cmd::SetFontSize{pt(10)}, cmd::DrawString{pt(-5), pt(0), "abc"}},
       Rect{pt(5), pt(20), pt(30), pt(10)}},
      {"records and tags make no mark", {cmd::Meta{"k", "v"}, cmd::EndTag{}, cmd::SetFillColor{Color{1, 0, 0}}},
       std::nullopt},
  };
  for (const ExtentCase& c : cases) {
    EXPECT_EQ(drawn_extent(c.commands, to_page, nullptr), c.expected) << c.name;
  }
}

TEST(DrawnExtent, TextIsMeasuredWithTheRegistryGiven) {
  font::FontRegistry fonts;
  const std::vector<Command> commands{cmd::SetFontName{"Helvetica"}, cmd::SetFontSize{pt(10)},
                                      cmd::DrawString{pt(0), pt(0), "iiii"}};
  // Only the width is checked below, so the case does not depend on where the text is placed.
  const std::optional<Rect> r = drawn_extent(commands, PageMatrix{}, &fonts);
  // Stops the test before an empty result is dereferenced.
  ASSERT_TRUE(r);
  // Helvetica's i is 222/1000 of an em: four are 8.88pt, not the 40pt of an em each.
  EXPECT_EQ(r->width, fonts.measure_text_width("Helvetica", pt(10), "iiii"));
  // The literal holds the measurement itself in place, since the check above would still pass if
  // both sides changed together.
  EXPECT_EQ(r->width, pt(8.88));
}

}  // namespace
}  // namespace vellumdex::canvas

// Fixed boxes on every page: recorded on the pages while the document's budget lasts, then drawn from one form.
#include "layout/pagination/fixed_replay.h"

#include <gtest/gtest.h>

#include "core/canvas.h"
#include "fake_flowables.h"

namespace vellumdex::flowable {
namespace {

using canvas::Command;
namespace cmd = canvas::cmd;

std::vector<std::string> texts(const std::vector<Command>& commands) {
  std::vector<std::string> out;
  for (const Command& c : commands) out.push_back(c.to_text());
  return out;
}

TEST(FixedReplay, PagesRecordTheBoxesUntilTheBudgetThenDrawOneForm) {
  constexpr size_t kBoxes = 1000;
  std::vector<FlowableBox> boxes;
  for (size_t i = 0; i < kBoxes; ++i) {
    boxes.push_back(std::make_unique<test::Positioned>("f" + std::to_string(i), 0, true));
  }
  const size_t inline_pages = kFixedInlineCommandBudget / kBoxes + 1;

  canvas::Canvas c(Size{test::pt(200), test::pt(300)});
  FixedReplay replay;
  for (size_t page = 0; page < inline_pages + 2; ++page) {
    c.set_fill_color(Color{1, 0, 0});  // what the page's content left behind
    replay.draw(c, {}, FixedSide::Below);      // nothing to draw records nothing
    replay.draw(c, boxes, FixedSide::Above);
    c.show_page();
  }
  const canvas::Document doc = c.finish();
  ASSERT_EQ(doc.pages.size(), inline_pages + 2);

  const std::vector<Command>& first = doc.pages.front().commands;
  // Drawn with no structure slots (again, not the first page's drawing): as an artifact.
  ASSERT_EQ(first.size(), 3 + kBoxes);
  cmd::BeginArtifact artifact;
  artifact.tagged_only = true;
  EXPECT_EQ(first[1], Command(artifact));
  EXPECT_EQ(first[2].get<cmd::Meta>().value, "f0@0,0,200000,300000");
  EXPECT_EQ(first.back().kind(), canvas::CommandKind::EndMarkedContent);
  const std::vector<Command> drawn(first.begin() + 2, first.end() - 1);
  EXPECT_EQ(doc.pages[inline_pages - 1].commands, first);

  // The first page past the budget defines the form from the boxes' own commands, inside the artifact it is
  // drawn in (so tagged output makes no structure of it); every page after draws it as that artifact. The
  // page's fill is left alone: a form starts from the defaults by itself.
  const std::vector<Command>& defining = doc.pages[inline_pages].commands;
  ASSERT_EQ(defining.size(), 5u);
  const auto& form = defining[2].get<cmd::DefineForm>();
  EXPECT_EQ(form.commands, drawn);
  EXPECT_EQ(form.resource_id.rfind("fixed:", 0), 0u);
  const std::vector<std::string> drawing = {
      "BeginArtifact { subtype: None, tagged_only: true }",
      "DrawForm { x: Pt(0), y: Pt(0), width: Pt(200), height: Pt(300), resource_id: \"" + form.resource_id + "\" }",
      "EndMarkedContent",
  };
  std::vector<std::string> after_define = texts(defining);
  after_define.erase(after_define.begin() + 2);
  after_define.erase(after_define.begin());
  EXPECT_EQ(after_define, drawing);
  std::vector<std::string> next = texts(doc.pages[inline_pages + 1].commands);
  next.erase(next.begin());
  EXPECT_EQ(next, drawing);
}

}  // namespace
}  // namespace vellumdex::flowable

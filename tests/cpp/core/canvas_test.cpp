#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/canvas.h"

using namespace vellumdex;
namespace cmd = vellumdex::canvas::cmd;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }
const std::nullopt_t none = std::nullopt;

// Three pages: repeats to elide, opacity twice, tags on every page, nested forms on the second page.
// `text_x` moves one DrawString so that a milli-point change can be seen in the text form.
Document record_three_pages(Pt text_x) {
  Canvas c(Size{pt(200), pt(100)});
  c.set_font_name("Helvetica");  // the default: elided
  c.set_font_name("Times-Roman");
  c.set_font_name("Times-Roman");
  c.set_fill_color(Color{1, 0, 0});
  c.set_fill_color(Color{1, 0, 0});
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(0));
  c.push_command(cmd::DrawString{text_x, pt(20), "a\"b"});
  c.end_tag();
  c.set_opacity(0.5f, 2.0f);
  c.set_opacity(0.5f, 2.0f);
  c.record_flowable_bounds(pt(10), pt(10.5), pt(50), pt(0.0005));
  c.show_page();

  EXPECT_EQ(c.begin_tag("Figure", std::string("logo"), none, none, none, false), std::optional<uint32_t>(0));
  Canvas inner(Size{pt(10), pt(10)});
  inner.draw_rect(pt(0), pt(0), pt(10), pt(10));
  Canvas outer(Size{pt(20), pt(20)});
  outer.set_line_width(pt(1));  // the default: elided
  outer.push_command(cmd::DefineForm{"inner", pt(10), pt(10), inner.finish().pages[0].commands});
  outer.push_command(cmd::DrawForm{pt(5), pt(5), pt(10), pt(10), "inner"});
  c.define_isolated_form("outer", pt(20), pt(20), outer.finish().pages[0].commands);
  c.push_command(cmd::DrawForm{pt(0), pt(0), pt(20), pt(20), "outer"});
  c.end_tag();
  c.set_fill_color(Color{1, 0, 0});  // the page break reset the state: recorded again
  c.show_page();

  c.save_state();
  c.set_line_width(pt(2));
  c.restore_state();
  c.set_line_width(pt(1));  // restored: elided
  c.restore_state();        // unbalanced: ignored
  EXPECT_EQ(c.begin_tag("Table", none, none, 7u, none, true), std::nullopt);
  EXPECT_EQ(c.begin_tag("TH", none, std::string("Column"), 7u, uint16_t{2}, false), std::optional<uint32_t>(0));
  EXPECT_EQ(c.begin_tag("TD", none, none, 7u, uint16_t{3}, false), std::optional<uint32_t>(1));
  return c.finish();
}

}  // namespace

TEST(Canvas, ThreePageRecordingGolden) {
  const std::string golden =
      "Document { page_size: Size { width: Pt(200), height: Pt(100) }, pages: ["
      "Page { commands: [SetFontName(\"Times-Roman\"), SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 }), "
      "BeginTag { role: \"P\", mcid: Some(0), alt: None, scope: None, table_id: None, col_index: None, "
      "group_only: false }, DrawString { x: Pt(10), y: Pt(20), text: \"a\\\"b\" }, EndTag, "
      "SetOpacity { fill: 0.5, stroke: 1.0 }, SetOpacity { fill: 0.5, stroke: 1.0 }, "
      "Meta { key: \"__vd_bbox\", value: \"10000,10500,50000,1\" }] }, "
      "Page { commands: [BeginTag { role: \"Figure\", mcid: Some(0), alt: Some(\"logo\"), scope: None, "
      "table_id: None, col_index: None, group_only: false }, "
      "DefineIsolatedForm { resource_id: \"outer\", width: Pt(20), height: Pt(20), commands: ["
      "DefineForm { resource_id: \"inner\", width: Pt(10), height: Pt(10), commands: ["
      "DrawRect { x: Pt(0), y: Pt(0), width: Pt(10), height: Pt(10) }] }, "
      "DrawForm { x: Pt(5), y: Pt(5), width: Pt(10), height: Pt(10), resource_id: \"inner\" }] }, "
      "DrawForm { x: Pt(0), y: Pt(0), width: Pt(20), height: Pt(20), resource_id: \"outer\" }, EndTag, "
      "SetFillColor(Color { r: 1.0, g: 0.0, b: 0.0 })] }, "
      "Page { commands: [SaveState, SetLineWidth(Pt(2)), RestoreState, "
      "BeginTag { role: \"Table\", mcid: None, alt: None, scope: None, table_id: Some(7), col_index: None, "
      "group_only: true }, "
      "BeginTag { role: \"TH\", mcid: Some(0), alt: None, scope: Some(\"Column\"), table_id: Some(7), "
      "col_index: Some(2), group_only: false }, "
      "BeginTag { role: \"TD\", mcid: Some(1), alt: None, scope: None, table_id: Some(7), col_index: Some(3), "
      "group_only: false }] }] }";
  Document doc = record_three_pages(pt(10));
  EXPECT_EQ(doc.to_text(), golden);
  EXPECT_EQ(record_three_pages(pt(10)).to_text(), golden);

  Document moved = record_three_pages(pt(10.001));
  EXPECT_NE(moved.to_text(), golden);
  EXPECT_NE(moved, doc);
}

TEST(Canvas, SettersRecordOnlyChanges) {
  struct Case {
    const char* what;
    void (*record)(Canvas&);
    size_t recorded;
  } cases[] = {
      {"default font name", [](Canvas& c) { c.set_font_name("Helvetica"); }, 0},
      {"new font name once", [](Canvas& c) { c.set_font_name("Courier"); c.set_font_name("Courier"); }, 1},
      {"font name back and forth", [](Canvas& c) { c.set_font_name("A"); c.set_font_name("Helvetica"); }, 2},
      {"default font size", [](Canvas& c) { c.set_font_size(Pt::new_pt(12)); }, 0},
      {"font size change", [](Canvas& c) { c.set_font_size(Pt::from_millis(12001)); }, 1},
      {"default fill colour", [](Canvas& c) { c.set_fill_color(Color::black()); }, 0},
      {"one component differs", [](Canvas& c) { c.set_fill_color(Color{0, 0, 0.01f}); }, 1},
      {"NaN colour never equal",
       [](Canvas& c) { c.set_fill_color(Color{std::nanf(""), 0, 0}); c.set_fill_color(Color{std::nanf(""), 0, 0}); },
       2},
      {"stroke colour", [](Canvas& c) { c.set_stroke_color(Color::black()); c.set_stroke_color(Color::white()); }, 1},
      {"line width", [](Canvas& c) { c.set_line_width(Pt::new_pt(1)); c.set_line_width(Pt::new_pt(3)); }, 1},
      {"line cap", [](Canvas& c) { c.set_line_cap(0); c.set_line_cap(1); c.set_line_cap(1); }, 1},
      {"line join", [](Canvas& c) { c.set_line_join(0); c.set_line_join(2); }, 1},
      {"blend mode", [](Canvas& c) { c.set_blend_mode(MixBlendMode::Normal); c.set_blend_mode(MixBlendMode::Hue); }, 1},
      {"opacity always", [](Canvas& c) { c.set_opacity(1, 1); c.set_opacity(1, 1); }, 2},
      {"restore without save", [](Canvas& c) { c.restore_state(); }, 0},
      {"restored width",
       [](Canvas& c) {
         c.save_state();
         c.set_line_width(Pt::new_pt(2));
         c.restore_state();
         c.set_line_width(Pt::new_pt(1));
       },
       3},
      {"push_command leaves the state alone",
       [](Canvas& c) {
         c.push_command(cmd::SetFillColor{Color::white()});
         c.set_fill_color(Color::black());
       },
       1},
  };
  for (const auto& k : cases) {
    Canvas c(Size{pt(100), pt(100)});
    k.record(c);
    EXPECT_EQ(c.current_commands().size(), k.recorded) << k.what;
  }
}

TEST(Canvas, OpacityIsClamped) {
  Canvas c(Size{pt(100), pt(100)});
  c.set_opacity(1.5f, -0.2f);
  c.set_opacity(std::nanf(""), 0.25f);
  const auto& first = c.current_commands()[0].get<cmd::SetOpacity>();
  EXPECT_EQ(first.fill, 1.0f);
  EXPECT_EQ(first.stroke, 0.0f);
  const auto& second = c.current_commands()[1].get<cmd::SetOpacity>();
  EXPECT_TRUE(std::isnan(second.fill));
  EXPECT_EQ(second.stroke, 0.25f);
}

TEST(Canvas, PageBreakResetsStateAndIds) {
  Canvas c(Size{pt(100), pt(100)});
  c.save_state();
  c.set_font_name("Courier");
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(0));
  EXPECT_EQ(c.begin_tag("Div", none, none, none, none, true), std::nullopt);
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(1));
  c.push_containing_block(pt(1), pt(2), pt(3), pt(4));
  c.show_page();
  EXPECT_EQ(c.current_font_name(), "Helvetica");
  c.restore_state();  // the stack was emptied by the page break
  EXPECT_TRUE(c.current_commands().empty());
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(0));
  // The containing-block stack survives the break.
  EXPECT_EQ(c.containing_block(), (Rect{pt(1), pt(2), pt(3), pt(4)}));
}

TEST(Canvas, FinishVariants) {
  Size size{pt(100), pt(50)};
  {
    Canvas c(size);
    Document d = c.finish();
    EXPECT_EQ(d.page_size, size);
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_TRUE(d.pages[0].commands.empty());
  }
  {
    Canvas c(size);
    c.fill();
    c.show_page();
    c.fill();
    c.show_page();
    EXPECT_EQ(c.finish().pages.size(), 2u);  // no trailing empty page
  }
  {
    Canvas c(size);
    c.fill();
    c.show_page();
    c.draw_rect(pt(0), pt(0), pt(1), pt(1));
    Document d = c.finish();
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_TRUE(d.pages[1].commands[0].is<cmd::DrawRect>());
  }
  {
    Canvas c(size);
    c.fill();
    c.show_page();
    c.draw_rect(pt(0), pt(0), pt(1), pt(1));
    Document d = c.finish_without_show();
    ASSERT_EQ(d.pages.size(), 1u);
    EXPECT_EQ(d.pages[0].commands.size(), 1u);
  }
  {
    Canvas c(size);
    c.fill();
    EXPECT_TRUE(c.finish_without_show().pages.empty());
  }
}

TEST(Canvas, BoundsRecordInMilliPoints) {
  Canvas c(Size{pt(100), pt(100)});
  c.record_flowable_bounds(pt(0.5), pt(0.25), pt(0.125), pt(0.0625));
  c.record_flowable_bounds(pt(-0.0005), Pt::from_raw(Pt::kOne / 2000 + 1), pt(523.28), Pt::zero());
  const auto& a = c.current_commands()[0].get<cmd::Meta>();
  EXPECT_EQ(a.key, "__vd_bbox");
  EXPECT_EQ(a.value, "500,250,125,63");
  EXPECT_EQ(c.current_commands()[1].get<cmd::Meta>().value, "-1,1,523280,0");
}

TEST(Canvas, ContainingBlockStack) {
  Canvas c(Size{pt(595.28), pt(841.89)});
  EXPECT_EQ(c.containing_block(), (Rect{pt(0), pt(0), pt(595.28), pt(841.89)}));
  c.push_containing_block(pt(10), pt(20), pt(30), pt(40));
  c.push_containing_block(pt(1), pt(2), pt(3), pt(4));
  EXPECT_EQ(c.containing_block(), (Rect{pt(1), pt(2), pt(3), pt(4)}));
  c.pop_containing_block();
  EXPECT_EQ(c.containing_block(), (Rect{pt(10), pt(20), pt(30), pt(40)}));
  c.pop_containing_block();
  c.pop_containing_block();  // popping an empty stack is harmless
  EXPECT_EQ(c.containing_block(), (Rect{pt(0), pt(0), pt(595.28), pt(841.89)}));
}

// The map to the page follows every transform recorded, by the inside rule, through saves and restores, page
// breaks and the scratch canvases that draw part of a page.
TEST(Canvas, MapToThePageFollowsTransforms) {
  Canvas c(Size{pt(200), pt(100)});
  EXPECT_TRUE(c.to_page().is_identity());
  c.save_state();
  c.translate(pt(10), pt(20));
  c.push_command(cmd::Rotate{static_cast<float>(std::acos(-1.0) / 2)});  // a quarter turn, clockwise on the page
  c.push_command(Command(cmd::Scale{2, 2}));
  // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 22).
  EXPECT_NEAR(c.to_page().x_of(1, 0), 10, 1e-6);
  EXPECT_NEAR(c.to_page().y_of(1, 0), 22, 1e-6);
  const Rect r = c.to_page().bounds_of(Rect{pt(0), pt(0), pt(3), pt(1)});
  EXPECT_EQ(r, (Rect{pt(8), pt(20), pt(2), pt(6)}));
  const auto back = c.to_page().inverted();
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->x_of(10, 22), 1, 1e-6);
  EXPECT_NEAR(back->y_of(10, 22), 0, 1e-6);

  Canvas part(Size{pt(200), pt(100)});
  part.copy_containing_blocks_from(c);
  EXPECT_NEAR(part.to_page().x_of(1, 0), 10, 1e-6);

  c.restore_state();
  EXPECT_TRUE(c.to_page().is_identity());
  c.translate(pt(5), pt(0));
  EXPECT_TRUE(c.to_page().is_translation());
  c.show_page();
  EXPECT_TRUE(c.to_page().is_identity());
  c.push_command(cmd::Scale{0, 1});
  EXPECT_FALSE(c.to_page().inverted().has_value());  // flattened: nothing drawn through it shows
}

TEST(Canvas, MetaTakesOwnedOrBorrowedText) {
  Canvas c(Size{pt(10), pt(10)});
  std::string owned = "value";
  std::string_view borrowed = owned;
  c.meta("k", borrowed);
  c.meta("k", std::move(owned));
  c.meta("k", "value");
  EXPECT_EQ(c.current_commands()[0], c.current_commands()[1]);
  EXPECT_EQ(c.current_commands()[1], c.current_commands()[2]);
}

TEST(Canvas, DecorationBracketsAreDroppedWhenEmpty) {
  Canvas c(Size{pt(20), pt(20)});
  c.end_decoration(c.begin_decoration());  // a box that paints nothing records nothing
  EXPECT_TRUE(c.current_commands().empty());
  const size_t open = c.begin_decoration();
  c.draw_rect(pt(0), pt(0), pt(5), pt(5));
  c.end_decoration(open);
  const auto& commands = c.current_commands();
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands.front(), Command(cmd::BeginArtifact{std::nullopt, true}));
  EXPECT_EQ(commands.back(), Command(cmd::EndMarkedContent{}));
}

TEST(MergeBackgroundCommands, LaysBackgroundsUnderPages) {
  auto page = [](std::vector<Command> cmds) { return Page{std::move(cmds)}; };
  std::vector<Page> pages = {page({cmd::Fill{}}), page({cmd::Stroke{}})};
  std::vector<Page> backgrounds = {page({cmd::SaveState{}, cmd::RestoreState{}}), page({})};
  merge_background_commands(pages, backgrounds);
  EXPECT_EQ(pages[0], page({cmd::SaveState{}, cmd::RestoreState{}, cmd::Fill{}}));
  EXPECT_EQ(pages[1], page({cmd::Stroke{}}));

  std::vector<Page> three = {page({cmd::Fill{}}), page({}), page({})};
  const std::vector<Page> before = three;
  merge_background_commands(three, backgrounds);
  EXPECT_EQ(three, before);
  std::vector<Page> empty;
  merge_background_commands(empty, {});
  EXPECT_TRUE(empty.empty());
}

TEST(CanvasTags, AGroupOfRunningTextHoldingOnlyNotesIsTakenBack) {
  Canvas c(Size{pt(100), pt(100)});
  const auto group = [&](std::string role) {
    cmd::BeginTag tag;
    tag.role = std::move(role);
    tag.group_only = true;
    return tag;
  };
  // A paragraph holding notes and a clip alone (a box clipped away), and a Div around it: both go, what they
  // held stays.
  c.begin_tag(group("Div"));
  c.begin_tag(group("P"));
  c.meta("note", "x");
  c.push_command(cmd::SaveState{});
  c.push_command(cmd::ClipRect{pt(1), pt(1), pt(0), pt(0)});
  c.push_command(cmd::RestoreState{});
  c.end_tag();
  c.end_tag();
  // A heading, a table cell and a paragraph that draws keep their tags.
  c.begin_tag(group("H1"));
  c.end_tag();
  c.begin_tag("TD", none, none, 3u, static_cast<uint16_t>(0), true);
  c.end_tag();
  c.begin_tag(group("P"));
  c.push_command(cmd::DrawString{pt(1), pt(1), "a"});
  c.end_tag();
  const std::vector<Command> commands = c.finish().pages[0].commands;
  std::vector<std::string> tags;
  for (const Command& command : commands) {
    if (const auto* tag = command.get_if<cmd::BeginTag>()) tags.push_back(tag->role);
    if (command.kind() == CommandKind::EndTag) tags.push_back("end");
    if (command.kind() == CommandKind::Meta) tags.push_back("note");
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"note", "H1", "end", "TD", "end", "P", "end"}));
  EXPECT_EQ(commands[1], Command(cmd::SaveState{}));
}

namespace {

cmd::BeginTag group_tag(std::string role) {
  cmd::BeginTag tag;
  tag.role = std::move(role);
  tag.group_only = true;
  return tag;
}

// The roles of the tags recorded, "end" for each EndTag, with the slot a tag names after a colon.
std::vector<std::string> tag_outline(const std::vector<Command>& commands) {
  std::vector<std::string> out;
  for (const Command& command : commands) {
    if (const auto* tag = command.get_if<cmd::BeginTag>()) {
      out.push_back(tag->role + (tag->slot ? ":" + std::to_string(*tag->slot) : std::string()));
    }
    if (command.kind() == CommandKind::EndTag) out.push_back("end");
  }
  return out;
}

}  // namespace

TEST(CanvasTags, WhatShowsOnlyDecorationsOrIsClippedAwayAtAnyLengthIsTakenBack) {
  Canvas c(Size{pt(100), pt(100)});
  // A paragraph drawing its border (an artifact) around a hundred boxes clipped to nothing.
  c.begin_tag(group_tag("P"));
  const size_t decoration = c.begin_decoration();
  c.draw_rect(pt(1), pt(1), pt(50), pt(10));
  c.fill();
  c.end_decoration(decoration);
  for (int i = 0; i < 100; ++i) {
    c.save_state();
    c.clip_rect(pt(1), pt(1), pt(0), pt(0));
    c.restore_state();
  }
  c.end_tag();
  // A paragraph of its own marked content that draws nothing gives its id back; the next one takes it.
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(0));
  c.end_tag();
  EXPECT_EQ(c.begin_tag("P", none, none, none, none, false), std::optional<uint32_t>(0));
  c.push_command(cmd::DrawString{pt(1), pt(1), "a"});
  c.end_tag();
  // An item holding a heading that shows nothing keeps its element around the heading's.
  c.begin_tag(group_tag("LI"));
  c.begin_tag(group_tag("H2"));
  c.end_tag();
  c.end_tag();
  // A caption and a label holding only an artifact go.
  c.begin_tag(group_tag("Caption"));
  c.begin_tag("Lbl", none, none, none, none, false);
  const size_t shadow = c.begin_decoration();
  c.draw_rect(pt(1), pt(1), pt(5), pt(5));
  c.fill();
  c.end_decoration(shadow);
  c.end_tag();
  c.end_tag();
  const std::vector<Command> commands = c.finish().pages[0].commands;
  EXPECT_EQ(tag_outline(commands), (std::vector<std::string>{"P", "end", "LI", "H2", "end", "end"}));
  EXPECT_LT(c.tag_scan_steps(), 2 * commands.size());
}

TEST(CanvasTags, WhatAClipTakesOutLeavesTheTagAroundItToBeReadAgain) {
  Canvas c(Size{pt(100), pt(100)});
  // A paragraph whose only text lies below its clip: the clip takes the text out, the paragraph goes too.
  c.begin_tag(group_tag("P"));
  const Canvas::ClipRun run = c.begin_clip_run();
  c.save_state();
  c.clip_rect(pt(0), pt(0), pt(100), pt(10));
  c.push_command(cmd::DrawString{pt(1), pt(50), "gone"});
  c.end_clip_run(run);
  c.restore_state();
  c.end_tag();
  // The same with a word the clip shows: kept.
  c.begin_tag(group_tag("P"));
  const Canvas::ClipRun kept = c.begin_clip_run();
  c.save_state();
  c.clip_rect(pt(0), pt(0), pt(100), pt(100));
  c.push_command(cmd::DrawString{pt(1), pt(50), "gone"});
  c.push_command(cmd::DrawString{pt(1), pt(2), "shown"});
  c.end_clip_run(kept);
  c.restore_state();
  c.end_tag();
  EXPECT_EQ(tag_outline(c.finish().pages[0].commands), (std::vector<std::string>{"P", "end"}));
}

TEST(CanvasTags, TagsBegunInAnOpenSlotNameIt) {
  Canvas c(Size{pt(100), pt(100)});
  const uint32_t held = c.note_tag_slot();
  const uint32_t later = c.new_tag_slot();
  EXPECT_NE(held, later);
  c.begin_tag("P", none, none, none, none, false);  // tagged after the note: the slot stands apart
  c.push_command(cmd::DrawString{pt(1), pt(1), "x"});
  c.end_tag();
  {
    const canvas::TagSlotScope scope(c, held);
    c.begin_tag(group_tag("Div"));
    c.begin_tag("P", none, none, none, none, false);  // inside the element that names the slot: none of its own
    c.push_command(cmd::DrawString{pt(1), pt(1), "a"});
    c.end_tag();
    c.end_tag();
    // A box drawn apart inside the one drawn apart, with no element between: its own slot, whose note made while
    // the outer box is drawn names the outer one too.
    c.note_tag_slot(later);
    c.begin_tag("P", none, none, none, none, false);  // tagged between: "later" stands apart
    c.push_command(cmd::DrawString{pt(1), pt(1), "x"});
    c.end_tag();
    const canvas::TagSlotScope inner(c, later);
    c.begin_tag("P", none, none, none, none, false);
    c.push_command(cmd::DrawString{pt(1), pt(1), "b"});
    c.end_tag();
  }
  c.begin_tag("P", none, none, none, none, false);
  c.push_command(cmd::DrawString{pt(1), pt(1), "c"});
  c.end_tag();
  const std::vector<Command> commands = c.finish().pages[0].commands;
  const std::string s = std::to_string(held);
  const std::string l = std::to_string(later);
  EXPECT_EQ(tag_outline(commands), (std::vector<std::string>{"P", "end", "Div:" + s, "P", "end", "end", "P:" + s, "end",
                                                             "P:" + l, "end", "P", "end"}));
  EXPECT_EQ(commands[0], Command(cmd::Meta{std::string(cmd::kTagSlotMetaKey), s}));
  EXPECT_NE(std::find(commands.begin(), commands.end(),
                      Command(cmd::Meta{std::string(cmd::kTagSlotMetaKey), l + "/" + s})),
            commands.end());
}

// A box opening its place right where it was noted stands as drawn; what of it is drawn later (a piece on the next
// page) stands after what it drew there, at a place noted where that drawing ended.
TEST(CanvasTags, ABoxDrawnAtItsPlaceGoesOnAfterItself) {
  Canvas c(Size{pt(100), pt(100)});
  const uint32_t place = c.note_tag_slot();
  {
    const canvas::TagSlotScope at(c, place, true);
    c.begin_tag("P", none, none, none, none, false);
    c.push_command(cmd::DrawString{pt(1), pt(1), "a"});
    c.end_tag();
  }
  c.show_page();
  {
    const canvas::TagSlotScope at(c, place, true);
    c.begin_tag("P", none, none, none, none, false);
    c.push_command(cmd::DrawString{pt(1), pt(1), "b"});
    c.end_tag();
  }
  const auto doc = c.finish();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(tag_outline(doc.pages[0].commands), (std::vector<std::string>{"P", "end"}));
  const std::vector<Command>& first = doc.pages[0].commands;
  const auto* after = first.back().get_if<cmd::Meta>();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->key, cmd::kTagSlotMetaKey);
  EXPECT_EQ(tag_outline(doc.pages[1].commands), (std::vector<std::string>{"P:" + after->value, "end"}));
}

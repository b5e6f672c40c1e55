/*
 * Checks that drawing wholly hidden by a clip is removed from a command list while the structure
 * around it survives where it is still needed. The first test works on plain lists: command_sights
 * judges the commands, drop_unseen_drawing edits the list in place from those judgements, and the
 * result is compared as text. The second drives the same behaviour through a Canvas, where a clip
 * run is opened and closed around the drawing. Both read the outcome through text_of, which shows
 * the order, strings, roles and ids of commands but not their geometry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/drawn_extent.h"
#include "core/unseen_drawing.h"

namespace vellumdex::canvas {
namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// Joins the command kinds with "; " and adds a string's text or a tag's role and id. The role "P"
// is left out, so tag(3) reads "BeginTag 3" and part("TR") reads "BeginTag TR". Positions, colours
// and widths never appear, so a change to those alone would not fail a test.
std::string text_of(const std::vector<Command>& commands) {
  std::string out;
  for (const Command& c : commands) {
    if (!out.empty()) out += "; ";
    out += command_kind_name(c.kind());
    if (const auto* s = c.get_if<cmd::DrawString>()) out += " " + s->text;
    if (const auto* t = c.get_if<cmd::BeginTag>(); t && t->role != "P") out += " " + t->role;
    if (const auto* t = c.get_if<cmd::BeginTag>(); t && t->mcid) out += " " + std::to_string(*t->mcid);
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Command> commands;  // drawn inside a clip of the box (0, 0) - (100, 20) unless they set their own
  // Written without the leading "Meta; ", which the loop adds to each expectation.
  const char* kept;
};

// A paragraph tag that carries an id of its own. The ids in a case matter: when a hidden tag goes,
// those after it are renumbered to close the gap.
Command tag(uint32_t mcid) {
  cmd::BeginTag t;
  t.role = "P";
  t.mcid = mcid;
  return t;
}

// A group element of a table's grid (a row, a cell), which holds no id of its own.
Command part(const char* role) {
  cmd::BeginTag t;
  t.role = role;
  t.group_only = true;
  return t;
}

// What a clip hides wholly goes, with the path it paints and the brackets it leaves empty; what shows partly stays.
TEST(UnseenDrawing, DropsWhatTheClipHidesWholly) {
  // The box ends at y = 20, and y grows downwards. A string at y = 40 is past that edge, while a
  // stroke of width 4 along y = 21 covers 19 to 23 and so reaches one point inside.
  const Command clip = cmd::ClipRect{pt(0), pt(0), pt(100), pt(20)};
  const Command shadow = cmd::BeginArtifact{std::nullopt, false, false, true};  // a text shadow's copies
  // In the first case tag 3 goes and tag 4 takes its number. An emptied "Div" is dropped, but an
  // emptied Table, TR or TD stays, so the grid keeps its rows and cells. A shadow that shows saves
  // only the text right after it: in the last case "Other" comes between, so the later "Word" goes
  // too.
  const Case cases[] = {
      {"a line below the clip, with its tag; the next tag's id closes up",
       {clip, tag(3), cmd::DrawString{pt(0), pt(40), "Hidden"}, cmd::EndTag{}, tag(4),
        cmd::DrawString{pt(0), pt(0), "Shown"}, cmd::EndTag{}},
       "ClipRect; BeginTag 3; DrawString Shown; EndTag"},
      {"a line partly inside stays", {clip, cmd::DrawString{pt(0), pt(15), "Cut"}}, "ClipRect; DrawString Cut"},
      {"a filled path outside goes with its points; the colour set between stays",
       {clip, cmd::MoveTo{pt(0), pt(30)}, cmd::SetFillColor{Color{1, 0, 0}}, cmd::LineTo{pt(10), pt(40)},
        cmd::Fill{}},
       "ClipRect; SetFillColor"},
      {"a stroke its width brings inside stays",
       {clip, cmd::SetLineWidth{pt(4)}, cmd::MoveTo{pt(0), pt(21)}, cmd::LineTo{pt(50), pt(21)}, cmd::Stroke{}},
       "ClipRect; SetLineWidth; MoveTo; LineTo; Stroke"},
      {"a clip of no height shows nothing, an artifact left empty goes",
       {cmd::ClipRect{pt(0), pt(0), pt(100), pt(0)}, cmd::BeginArtifact{}, cmd::DrawRect{pt(0), pt(0), pt(5), pt(5)},
        cmd::EndMarkedContent{}},
       "ClipRect"},
      {"a group holding only hidden content goes with it",
       {clip, cmd::BeginTag{"Div", std::nullopt, {}, {}, {}, {}, true}, tag(0),
        cmd::DrawImage{pt(0), pt(50), pt(5), pt(5), SharedText("x.png")}, cmd::EndTag{}, cmd::EndTag{}},
       "ClipRect"},
      {"a cell the clip empties stays in its row while its table shows something",
       {clip, part("Table"), part("TR"), part("TD"), tag(0), cmd::DrawString{pt(0), pt(0), "Shown"}, cmd::EndTag{},
        cmd::EndTag{}, cmd::EndTag{}, part("TR"), part("TD"), tag(1), cmd::DrawString{pt(0), pt(40), "Hidden"},
        cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}},
       "ClipRect; BeginTag Table; BeginTag TR; BeginTag TD; BeginTag 0; DrawString Shown; EndTag; EndTag; EndTag; "
       "BeginTag TR; BeginTag TD; EndTag; EndTag; EndTag"},
      // It may show on another page or past another clip: kept, clipped away, for the structure to decide.
      {"a table hidden wholly keeps its parts, what they held goes",
       {clip, part("Table"), part("TR"), part("TD"), tag(0), cmd::DrawString{pt(0), pt(40), "Hidden"}, cmd::EndTag{},
        cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}},
       "ClipRect; BeginTag Table; BeginTag TR; BeginTag TD; EndTag; EndTag; EndTag"},
      {"an empty cell of a table hidden wholly stays in its row",
       {clip, part("Table"), part("TR"), part("TD"), tag(0), cmd::DrawString{pt(0), pt(40), "Hidden"}, cmd::EndTag{},
        cmd::EndTag{}, part("TD"), cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}},
       "ClipRect; BeginTag Table; BeginTag TR; BeginTag TD; EndTag; BeginTag TD; EndTag; EndTag; EndTag"},
      {"a nested table hidden wholly keeps its cells that never drew; the cell holding it stays",
       {clip, part("Table"), part("TR"), part("TD"), tag(0), cmd::DrawString{pt(0), pt(0), "Shown"}, cmd::EndTag{},
        cmd::EndTag{}, cmd::EndTag{}, part("TR"), part("TD"), part("Table"), cmd::BeginArtifact{},
        cmd::DrawRect{pt(0), pt(40), pt(5), pt(5)}, cmd::EndMarkedContent{}, part("TR"), part("TD"), cmd::EndTag{},
        cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}, cmd::EndTag{}},
       "ClipRect; BeginTag Table; BeginTag TR; BeginTag TD; BeginTag 0; DrawString Shown; EndTag; EndTag; EndTag; "
       "BeginTag TR; BeginTag TD; BeginTag Table; BeginTag TR; BeginTag TD; EndTag; EndTag; EndTag; EndTag; EndTag; "
       "EndTag"},
      {"cells of a table opened before the run stay",
       {clip, part("TR"), part("TD"), tag(0), cmd::DrawString{pt(0), pt(40), "Hidden"}, cmd::EndTag{}, cmd::EndTag{},
        cmd::EndTag{}},
       "ClipRect; BeginTag TR; BeginTag TD; EndTag; EndTag"},
      {"brackets that do not pair up in the run stay", {clip, cmd::DrawString{pt(0), pt(40), "Hidden"}, cmd::EndTag{}},
       "ClipRect; EndTag"},
      {"marks before the clip show", {cmd::DrawString{pt(0), pt(40), "Before"}, clip}, "DrawString Before; ClipRect"},
      {"a word whose shadow shows keeps its text",
       {clip, shadow, cmd::DrawString{pt(0), pt(0), "Word"}, cmd::EndMarkedContent{},
        cmd::DrawString{pt(0), pt(40), "Word"}},
       "ClipRect; BeginArtifact; DrawString Word; EndMarkedContent; DrawString Word"},
      {"a shadow hidden too goes with its word",
       {clip, shadow, cmd::DrawString{pt(0), pt(45), "Word"}, cmd::EndMarkedContent{},
        cmd::DrawString{pt(0), pt(40), "Word"}},
       "ClipRect"},
      {"text after a shown shadow that it does not copy goes",
       {clip, shadow, cmd::DrawString{pt(0), pt(0), "Word"}, cmd::EndMarkedContent{},
        cmd::DrawString{pt(0), pt(40), "Other"}, cmd::DrawString{pt(0), pt(40), "Word"}},
       "ClipRect; BeginArtifact; DrawString Word; EndMarkedContent"},
  };
  for (const Case& c : cases) {
    // One command is placed before the run so that the run starts at index 1. It must survive in
    // each case, which shows that nothing ahead of the given start is touched.
    std::vector<Command> commands{cmd::Meta{"k", "v"}};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    // The sights are taken from the unedited list and cover the tail from index 1. The start
    // passed to drop_unseen_drawing must be the same, or the judgements would be applied to the
    // wrong commands.
    const std::vector<CommandSight> sights = command_sights(std::span(commands).subspan(1), PageMatrix{}, nullptr,
                                                            kDefaultFontName, pt(12), pt(1));
    drop_unseen_drawing(commands, 1, sights);
    EXPECT_EQ(text_of(commands), std::string("Meta; ") + c.kept) << c.name;
  }
}

// The canvas drops what a clip run hides and gives back the ids its tags took: the next tag takes the first free one.
TEST(UnseenDrawing, ClipRunGivesBackTheIdsOfDroppedTags) {
  Canvas canvas(Size{pt(200), pt(200)});
  canvas.begin_tag("P", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  // Drawn before the run begins, so its tag keeps id 0 whatever the later clip hides.
  canvas.push_command(cmd::DrawString{pt(0), pt(150), "Shown"});
  canvas.end_tag();
  // The returned value marks where the run starts and has to be handed back to end_clip_run, which
  // works on what was recorded since.
  const Canvas::ClipRun run = canvas.begin_clip_run();
  canvas.save_state();
  canvas.translate(pt(0), pt(100));
  // The clip is 50 wide but has no height, so it shows nothing. The translation applies to clip
  // and string alike, so the string sits at the clip's own corner and is hidden by the missing
  // height, not by its position.
  canvas.clip_rect(pt(0), pt(0), pt(50), pt(0));
  // This tag takes id 1 for the moment; the run's end removes it together with its string and
  // frees the id.
  canvas.begin_tag("P", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  canvas.push_command(cmd::DrawString{pt(0), pt(0), "Preheader"});
  canvas.end_tag();
  // The run ends before the state is restored. SaveState, Translate and ClipRect lie inside it and
  // are kept although the drawing goes, so the RestoreState recorded next still has its partner.
  canvas.end_clip_run(run);
  canvas.restore_state();
  // Id 0 belongs to the paragraph that shows, so the first free id is 1. Without the give-back it
  // would be 2, leaving a gap in the numbering.
  EXPECT_EQ(canvas.begin_tag("P", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false), 1u);
  EXPECT_EQ(text_of(canvas.current_commands()),
            "BeginTag 0; DrawString Shown; EndTag; SaveState; Translate; ClipRect; RestoreState; BeginTag 1");
}

}  // namespace
}  // namespace vellumdex::canvas

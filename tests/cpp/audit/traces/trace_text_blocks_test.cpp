/*
 * Checks how a flat list of canvas commands becomes text blocks with boxes, owners, tag roles and
 * font notes. The collector walks the commands in order, so transforms, fonts, open tags and
 * metadata seen earlier shape the blocks that follow. A fixed text width replaces real font
 * measuring, which lets the expected boxes be worked out by hand. The owner context and the text
 * statistics are also tested directly, without a command list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audit/traces/trace_owner.h"
#include "audit/traces/trace_text_blocks.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::types::Pt;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// Every text measures 30 pt, whatever its font.
au::TracePageTextCollection collect(const std::vector<Command>& commands) {
  return au::collect_render_time_text_blocks_with_width(
      commands, [](std::string_view, Pt, std::string_view) { return Pt::new_pt(30); });
}

Command meta(const char* k, const char* v) { return cmd::Meta{k, v}; }
// At the default position and the 12 pt default font, the untransformed box runs from (10, 20) to
// (40, 32): 30 pt wide and one font size high.
Command text(const char* t, double x = 10, double y = 20) { return cmd::DrawString{pt(x), pt(y), t}; }

}  // namespace

TEST(TraceOwner, ApplyMetaKeysAndDerivedNames) {
  au::TraceOwnerContext o;
  // Classes alone give neither a stable key nor a label, and the owner's value is then none.
  o.apply_meta("vd.owner.classes", "a b");
  EXPECT_FALSE(o.stable_key());
  EXPECT_FALSE(o.label());
  EXPECT_TRUE(au::trace_owner_value(o).is_none());

  // Trimming covers the ideographic space U+3000 as well as ASCII blanks.
  o.apply_meta("vd.owner.role", " \t main\u3000");
  EXPECT_EQ(o.role, "main");
  // Keys must match exactly: another case, a trailing space or an unknown name leaves the owner
  // unchanged.
  for (const char* key : {"vd.owner.Role", "vd.owner.role ", "vd.owner.page"}) o.apply_meta(key, "x");
  EXPECT_EQ(o.role, "main");
  // A value that is blank after trimming clears the field; it does not keep the earlier "main".
  o.apply_meta("vd.owner.role", "   ");
  EXPECT_FALSE(o.role);

  o.apply_meta("vd.owner.component", "Card");
  o.apply_meta("vd.owner.selector", "div.card");
  EXPECT_EQ(o.stable_key(), "div.card");
  EXPECT_EQ(o.label(), "Card");
  o.apply_meta("vd.owner.selector", "div.other");  // the last value wins
  EXPECT_EQ(o.stable_key(), "div.other");

  // With no selector the stable key comes from the id, and with no component the label comes from
  // the tag, even though an id is set.
  au::TraceOwnerContext idtag;
  idtag.apply_meta("vd.owner.id", "x1");
  idtag.apply_meta("vd.owner.tag", "p");
  EXPECT_EQ(idtag.stable_key(), "x1");
  EXPECT_EQ(idtag.label(), "p");
  EXPECT_EQ(au::to_json_text(au::trace_owner_value(idtag)),
            R"({"selector": null, "dom_path": null, "role": null, "component": null, "tag": "p", "id": "x1", )"
            R"("classes": null, "label": "p"})");
}

TEST(TraceTextBlocks, BoxesUnderTransforms) {
  // Expected boxes are the axis-aligned bounds of the transformed text box. Translate then scale
  // maps x = 10 to 10 * 2 + 100 = 120 and y = 20 to 20 * 2 + 50 = 90. The quarter turn maps (x, y)
  // to (-y, x), so a 30 by 12 box at the origin spans -12 to 0 across and 0 to 30 down.
  const struct {
    const char* name;
    std::vector<Command> commands;
    float x0, y0, x1, y1;
  } cases[] = {
      {"translate", {cmd::Translate{pt(100), pt(50)}, text("t")}, 110, 70, 140, 82},
      {"scale", {cmd::Scale{2, 2}, text("t")}, 20, 40, 80, 64},
      {"rotate", {cmd::Rotate{static_cast<float>(M_PI / 2)}, text("t", 0, 0)}, -12, 0, 0, 30},
      {"concat", {cmd::ConcatMatrix{1, 0, 0, 1, pt(5), pt(7)}, text("t")}, 15, 27, 45, 39},
      // Inside rule: the scale acts in the translated system.
      {"translate then scale", {cmd::Translate{pt(100), pt(50)}, cmd::Scale{2, 2}, text("t")}, 120, 90, 180, 114},
      {"restore on an empty stack resets",
       {cmd::Scale{2, 2}, cmd::SetFontSize{Pt::new_pt(20)}, cmd::RestoreState{}, text("t")}, 10, 20, 40, 32},
      {"save and restore",
       {cmd::SaveState{}, cmd::Translate{pt(100), pt(50)}, cmd::RestoreState{}, text("t")}, 10, 20, 40, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = collect(c.commands);
    ASSERT_EQ(r.blocks.size(), 1u);
    const auto& b = r.blocks[0];
    // A tolerance is needed because the cosine of a float quarter turn is not exactly 0.
    EXPECT_NEAR(b.x0, c.x0, 1e-4);
    EXPECT_NEAR(b.y0, c.y0, 1e-4);
    EXPECT_NEAR(b.x1, c.x1, 1e-4);
    EXPECT_NEAR(b.y1, c.y1, 1e-4);
  }
  // Restoring with nothing saved also puts the font name and size back to their defaults.
  const auto reset = collect({cmd::SetFontName{"Courier"}, cmd::RestoreState{}, text("t")});
  EXPECT_EQ(reset.blocks[0].font_name, "Helvetica");
  EXPECT_EQ(reset.blocks[0].font_size, 12.0f);
}

TEST(TraceTextBlocks, ArtifactsTagsOwnersNotesAndForms) {
  const auto r = collect({
      meta("font.requested_name", " Fancy "),
      cmd::BeginArtifact{},
      text("header"),
      cmd::DrawForm{pt(0), pt(0), pt(1), pt(1), "f"},
      cmd::EndMarkedContent{},
      cmd::BeginArtifact{},
      cmd::BeginOptionalContent{"oc"},
      cmd::EndMarkedContent{},
      text("after one end"),  // the first end already closed the artifact
      cmd::EndMarkedContent{},
      cmd::EndMarkedContent{},  // never below zero
      cmd::BeginTag{"P", {}, {}, {}, {}, {}},
      meta("vd.owner.tag", "p"),
      meta("__vd_diag_scope_begin", "flowable"),
      meta("vd.owner.tag", "span"),
      text("inside"),
      meta("__vd_diag_scope_end", "flowable"),
      cmd::DrawStringTransformed{pt(0), pt(0), "outside"},
      cmd::EndTag{},
      cmd::EndTag{},
      meta("__vd_diag_scope_end", "flowable"),
      text(""),
  });
  EXPECT_EQ(r.artifact_text_blocks_excluded, 1u);
  // The form is drawn inside an artifact and is still counted; only the text there is excluded.
  EXPECT_EQ(r.draw_form_count, 1u);
  ASSERT_EQ(r.blocks.size(), 4u);
  EXPECT_EQ(r.blocks[0].text, "after one end");
  EXPECT_EQ(r.blocks[0].requested_font_name, " Fancy ");  // kept pending across the artifact, untrimmed
  EXPECT_FALSE(r.blocks[1].requested_font_name);         // notes move into one block only
  EXPECT_EQ(r.blocks[0].command_index, 8u);
  // The scope begin saves the owner "p" and the matching end brings it back, so "span" holds for
  // the inside block only.
  EXPECT_EQ(r.blocks[1].owner.tag, "span");
  EXPECT_EQ(r.blocks[1].top_role, "P");
  EXPECT_EQ(r.blocks[2].owner.tag, "p");
  EXPECT_STREQ(r.blocks[2].kind, "draw_string_transformed");
  EXPECT_FALSE(r.blocks[3].owner.tag);  // scope end with nothing saved empties the owner
  EXPECT_EQ(r.blocks[3].block_index, 3u);
  // Blocks 0 and 3 lie outside the P tag. The second EndTag finds nothing open and must not upset
  // the depth.
  EXPECT_EQ(r.untagged_text_blocks, 2u);
}

TEST(TraceTextBlocks, SampleAndTokenStats) {
  EXPECT_EQ(au::trace_text_sample("\tab"), " ab");
  EXPECT_EQ(au::trace_text_sample(std::string(60, 'x')), std::string(48, 'x') + "...");
  EXPECT_EQ(au::trace_text_sample(std::string(48, 'x')), std::string(48, 'x'));
  // The limit of 48 counts characters, not bytes. Here the 48th character is a two-byte one, and a
  // cut at 48 bytes would split it.
  EXPECT_EQ(au::trace_text_sample(std::string(47, 'x') + "\u00e9\u00e9"), std::string(47, 'x') + "\u00e9...");

  const auto a = au::trace_text_token_stats("a b c d");
  EXPECT_EQ(a.token_count, 4u);
  EXPECT_EQ(a.single_char_token_count, 4u);
  EXPECT_EQ(a.char_count, 7u);
  EXPECT_EQ(a.whitespace_char_count, 3u);
  const auto b = au::trace_text_token_stats("Hello\tW\u00d6rld\u00a0\u0391");
  EXPECT_EQ(b.token_count, 3u);
  EXPECT_EQ(b.max_token_chars, 5u);
  EXPECT_EQ(b.char_count, 12u);  // the tab counts nowhere
  EXPECT_EQ(b.whitespace_char_count, 1u);
  EXPECT_EQ(b.alpha_char_count, 11u);
  EXPECT_EQ(b.uppercase_char_count, 4u);
}

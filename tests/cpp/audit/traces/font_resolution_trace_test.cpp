/*
 * Checks how font use is gathered from page commands and turned into a trace that says, for the
 * PDF and the raster preview, where each font comes from. Usage is collected per page: the form
 * definitions first, then a walk that carries the current font and any pending requested name or
 * fallback reason, and adds to one map shared by the pages. The trace builder then gives each key
 * of that map an entry with two targets. A font entry is deterministic only if both of its targets
 * are. Lookups are passed in so that the host's installed fonts cannot change the results.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audit/traces/font_resolution_trace.h"
#include "core/font.h"
#include "core/form_nesting.h"
#include "../../common/test_paths.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Page;
using vellumdex::font::FontRegistry;
using vellumdex::types::Pt;

namespace {

Command text(const char* t) { return cmd::DrawString{Pt::new_pt(0), Pt::new_pt(0), t}; }
Command font(const char* name) { return cmd::SetFontName{name}; }
Command meta(const char* k, const char* v) { return cmd::Meta{k, v}; }
// One glyph id is enough, since the tests count glyph runs and not glyphs.
Command glyphs() {
  cmd::DrawGlyphRun g;
  g.glyph_ids = {1};
  return g;
}
Command draw(const char* id) { return cmd::DrawForm{Pt::new_pt(0), Pt::new_pt(0), Pt::new_pt(1), Pt::new_pt(1), id}; }
Command define(const char* id, std::vector<Command> body) {
  return cmd::DefineForm{id, Pt::new_pt(1), Pt::new_pt(1), std::move(body)};
}

// This lookup finds nothing, so a font that is not registered stays unresolved for the raster
// target on any machine.
au::SystemFontLookup no_system_fonts() {
  return [](std::string_view) { return std::optional<vellumdex::raster::SystemFontResolutionTrace>(); };
}

au::RenderTimeFontUsageMap usage_of(const std::vector<Page>& pages) {
  au::RenderTimeFontUsageMap usage;
  for (const Page& page : pages) {
    // Definitions are gathered before the walk, so the table is complete when the first draw looks
    // up a form. The table and the walk state are new for each page, while usage carries on, which
    // is why a font or a form does not leak into the next page but the counts add up.
    au::TraceFormTable forms;
    au::collect_form_definitions(page.commands, forms);
    au::FontUsageWalkState state;
    au::collect_font_usage_in_commands(page.commands, forms, state, usage);
  }
  return usage;
}

using Key = au::RenderTimeFontUsageKey;

TEST(FontResolutionTrace, UsageKeysFollowFontsAndPendingRecords) {
  // "B" replaces "A" before any draw, and "x" uses up both pending records, so "y" falls back to
  // the font's own name as the requested one. "z" does the same after the glyph run, which puts
  // two draws under Courier.
  const std::vector<Page> pages = {
      Page{{text("  "), text(" first "), font("Courier"), meta("font.requested_name", "A"),
            meta("font.requested_name", "B"), meta("font.fallback_reason", "missing"), text("x"), text("y"),
            meta("font.requested_name", "C"), meta("font.fallback_reason", "r"), glyphs(), text("z"),
            meta("other", "ignored")}},
      // A new page starts again with Helvetica.
      Page{{text("second")}},
  };
  const au::RenderTimeFontUsageMap usage = usage_of(pages);
  ASSERT_EQ(usage.size(), 4u);
  // The map iterates in key order, requested name first: B, C, Courier, Helvetica. That is not the
  // order of drawing.
  auto it = usage.begin();
  EXPECT_EQ(it->first, (Key{"B", "Courier", "missing"}));
  EXPECT_EQ(it->second.text_draw_count, 1u);
  ++it;
  // The glyph run used up "C" and "r"; it never sets a sample.
  EXPECT_EQ(it->first, (Key{"C", "Courier", "r"}));
  // With no sample and no text draws, the final 1 is the glyph run itself.
  EXPECT_EQ(it->second, (au::RenderTimeFontUsage{std::nullopt, 0, 0, 1}));
  ++it;
  EXPECT_EQ(it->first, (Key{"Courier", "Courier", std::nullopt}));
  EXPECT_EQ(it->second.sample_text, "y");
  EXPECT_EQ(it->second.text_draw_count, 2u);
  ++it;
  // Blank text does not set the sample; the first non-blank draw does, trimmed.
  EXPECT_EQ(it->first, (Key{"Helvetica", "Helvetica", std::nullopt}));
  EXPECT_EQ(it->second.sample_text, "first");
  // The blank draw still counts: two texts on the first page and one on the second.
  EXPECT_EQ(it->second.text_draw_count, 3u);
}

TEST(FontResolutionTrace, KeysWithoutAReasonSortFirst) {
  // "a" uses up the reason and "b" has none, so the two keys differ only there. An empty optional
  // compares less than one with a value, which puts the key without a reason first.
  const auto usage = usage_of({Page{{meta("font.fallback_reason", "r"), text("a"), text("b")}}});
  ASSERT_EQ(usage.size(), 2u);
  EXPECT_FALSE(usage.begin()->first.fallback_reason);
  EXPECT_EQ(usage.rbegin()->first.fallback_reason, "r");
}

TEST(FontResolutionTrace, FormsCountPerDrawAndKeepTheirStateToThemselves) {
  // F sets a font and draws itself; G draws F. Forms defined only on page 1 are unknown on page 2.
  cmd::DefineIsolatedForm g{"G", Pt::new_pt(1), Pt::new_pt(1), {draw("F")}};
  // The first page defines F with N nested inside it, and G through the isolated form command, so
  // the collector has to look into form bodies and handle both kinds of definition. Drawing
  // "missing" has no effect, and the second page's draw of F adds nothing.
  const std::vector<Page> pages = {
      Page{{define("F", {font("Times-Roman"), text("in form"), draw("F"), define("N", {text("nested")})}), g,
            meta("font.requested_name", "Wanted"), draw("F"), draw("F"), draw("G"), font("Courier"), draw("N"),
            draw("missing"), text("after")}},
      Page{{draw("F")}},
  };
  const auto usage = usage_of(pages);
  // F counts once per draw (twice directly, once through G); its self-draw is not followed; the pending
  // request is seen (as a copy) inside each form and still by "after"; the font F sets stays inside F, and N
  // draws in the default font whatever the page's font.
  ASSERT_EQ(usage.size(), 3u);
  // The at calls throw if a key is absent, so a wrong font or a lost request fails the test
  // instead of adding an empty entry, as operator[] would.
  EXPECT_EQ(usage.at(Key{"Wanted", "Times-Roman", std::nullopt}).text_draw_count, 3u);
  EXPECT_EQ(usage.at(Key{"Wanted", "Helvetica", std::nullopt}).sample_text, "nested");
  EXPECT_EQ(usage.at(Key{"Wanted", "Helvetica", std::nullopt}).text_draw_count, 1u);
  EXPECT_EQ(usage.at(Key{"Wanted", "Courier", std::nullopt}).sample_text, "after");
}

TEST(FontResolutionTrace, DeepFormChainsStopAtTheNestingCap) {
  // A chain of 10,000 forms, each drawing the next: walked to the cap, without exhausting the stack.
  std::vector<Command> page;
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    std::vector<Command> body = {text("t")};
    // Each form holds one text and a draw of the next form, except the last, so the final count
    // equals the number of forms the walk entered.
    if (i + 1 < n) body.push_back(draw(std::to_string(i + 1).c_str()));
    page.push_back(define(std::to_string(i).c_str(), std::move(body)));
  }
  page.push_back(draw("0"));
  const auto usage = usage_of({Page{std::move(page)}});
  const std::uint64_t count = usage.at(Key{"Helvetica", "Helvetica", std::nullopt}).text_draw_count;
  // The lower bound shows that the chain is really followed; the upper one is tied to the shared
  // nesting constants, so it moves with them.
  EXPECT_GT(count, 10u);
  EXPECT_LE(count, vellumdex::kMaxFormNestingDepth + vellumdex::kMaxDrawnFormNesting);
}

TEST(FontResolutionTrace, NormalisedNamesAndPdfOutcomes) {
  // Outer blanks go first, including the no-break space, then one pair of quotes. The inner double
  // quotes stay, as does a blank inside the quotes in the next check, because nothing is trimmed
  // or unquoted a second time.
  EXPECT_EQ(au::normalize_traced_font_name(" \u00a0'\"Times-Roman\"' "), "\"Times-Roman\"");
  EXPECT_EQ(au::normalize_traced_font_name(" ' Times-Roman' "), " Times-Roman");

  FontRegistry fonts;
  struct Case {
    const char* requested;
    const char* resolved;
    const char* outcome;
  };
  // The requested name is normalised before it is judged. A base-14 name in another letter case is
  // still recognised, but is reported as base14_fallback where an exact match gives base14. "Times
  // Roman" lacks the hyphen, so it matches nothing and is left to the PDF viewer.
  for (const Case& c : {Case{" 'Times-Roman' ", "times-roman", "base14_fallback"},
                        Case{"Times-Roman", "Times-Roman", "base14"}, Case{"Times Roman", "Times Roman", "viewer_fallback"},
                        Case{"ZapfDingbats", "ZAPFDINGBATS", "base14_fallback"}}) {
    const std::vector<Page> pages = {
        Page{{meta("font.requested_name", c.requested), font(c.resolved), text("x")}}};
    // One draw makes one entry, so index 0 is the case under test. The registry is empty, which
    // leaves base-14 or the viewer for the PDF target.
    const au::Value trace = au::build_render_time_font_resolution_trace_with_lookup(pages, fonts, no_system_fonts());
    const au::Value& entry = trace.find("fonts")->as_array().at(0);
    EXPECT_EQ(entry.find("pdf_target")->find("outcome")->as_text(), c.outcome) << c.requested;
    // The entry keeps the requested name as it was written, quotes and blanks included;
    // normalising serves the lookup only.
    EXPECT_EQ(entry.find("requested_name")->as_text(), c.requested);
    EXPECT_FALSE(entry.find("deterministic")->as_bool());  // the raster target is unresolved
  }
}

TEST(FontResolutionTrace, WholeTraceWithSystemFallbackAndUnresolved) {
  FontRegistry fonts;
  // Only Helvetica is known, so one trace covers both a system fallback and an unresolved font.
  // The path holds the byte 0xFF, which is not valid UTF-8 and must come out as U+FFFD in the
  // JSON.
  const au::SystemFontLookup lookup = [](std::string_view name) -> std::optional<vellumdex::raster::SystemFontResolutionTrace> {
    if (name != "Helvetica") return std::nullopt;
    return vellumdex::raster::SystemFontResolutionTrace{"helvetica", "/fonts/Helv\xff.ttf", "Helv.ttf", {"a.ttf", "b.ttf"}};
  };
  const std::vector<Page> pages = {Page{{text("Hi"), font("Fancy"), text("There")}}};
  // Fancy is listed first because entries follow key order, though it is drawn second. Helvetica
  // is deterministic as a base-14 font in the PDF but not in the raster preview, so both fonts
  // count as nondeterministic. Target keys vary: the base14 target has no warning, and
  // matched_family, candidate_file_names and debug appear only for the system fallback.
  EXPECT_EQ(au::to_json_text(au::build_render_time_font_resolution_trace_with_lookup(pages, fonts, lookup)),
            "{\"schema\": \"vellumdex.font_resolution_trace.v1\", \"schema_version\": 1, \"extractor\": "
            "\"render_time_commands\", \"source\": \"engine_render_time\", \"summary\": {\"font_count\": 2, "
            "\"deterministic_font_count\": 0, \"nondeterministic_font_count\": 2, \"pdf_viewer_fallback_count\": 1, "
            "\"raster_system_fallback_count\": 1, \"unresolved_target_count\": 1}, \"fonts\": ["
            "{\"requested_name\": \"Fancy\", \"resolved_name\": \"Fancy\", \"fallback_reason\": null, "
            "\"text_draw_count\": 1, \"transformed_text_draw_count\": 0, \"glyph_run_count\": 0, \"sample_text\": "
            "\"There\", \"pdf_target\": {\"target\": \"pdf\", \"outcome\": \"viewer_fallback\", \"source\": "
            "\"pdf_viewer\", \"deterministic\": false, \"requested_name\": \"Fancy\", \"resolved_name\": \"Fancy\", "
            "\"resolved_file_name\": null, \"program_kind\": null, \"warning\": \"Non-base14 font is not registered; "
            "PDF output will rely on viewer substitution.\"}, \"raster_target\": {\"target\": \"raster_preview\", "
            "\"outcome\": \"unresolved\", \"source\": \"unresolved\", \"deterministic\": false, \"requested_name\": "
            "\"Fancy\", \"resolved_name\": \"Fancy\", \"resolved_file_name\": null, \"program_kind\": null, "
            "\"warning\": \"Raster preview could not resolve a font for this logical family.\"}, \"deterministic\": "
            "false}, "
            "{\"requested_name\": \"Helvetica\", \"resolved_name\": \"Helvetica\", \"fallback_reason\": null, "
            "\"text_draw_count\": 1, \"transformed_text_draw_count\": 0, \"glyph_run_count\": 0, \"sample_text\": "
            "\"Hi\", \"pdf_target\": {\"target\": \"pdf\", \"outcome\": \"base14\", \"source\": \"base14\", "
            "\"deterministic\": true, \"requested_name\": \"Helvetica\", \"resolved_name\": \"Helvetica\", "
            "\"resolved_file_name\": null, \"program_kind\": null}, \"raster_target\": {\"target\": "
            "\"raster_preview\", \"outcome\": \"system_fallback\", \"source\": \"system\", \"deterministic\": false, "
            "\"requested_name\": \"Helvetica\", \"resolved_name\": \"Helvetica\", \"matched_family\": \"helvetica\", "
            "\"resolved_file_name\": \"Helv.ttf\", \"candidate_file_names\": [\"a.ttf\", \"b.ttf\"], \"debug\": "
            "{\"resolved_path\": \"/fonts/Helv\uFFFD.ttf\"}, \"warning\": \"Raster preview is using a host system "
            "font fallback; output may drift across machines.\"}, \"deterministic\": false}], "
            "\"warnings\": [\"pdf viewer fallback detected for 1 font request(s)\", \"host system raster fallback "
            "detected for 1 font request(s)\", \"unresolved raster font target detected for 1 font request(s)\"]}");
}

TEST(FontResolutionTrace, RegisteredFontIsDeterministicInBothTargets) {
  FontRegistry fonts;
  // The font comes from the test data directory, so this test needs that file to be present.
  fonts.register_file_with_source(std::filesystem::path(VD_TEST_DATA) / "fonts" / "alpha.ttf",
                                  vellumdex::font::FontSourceKind::File);
  // The expected name and source are taken from the registry's own answer, so the test does not
  // repeat what the font file calls itself.
  const auto reg = fonts.resolve_trace("alpha");
  ASSERT_TRUE(reg);
  // No requested name is recorded, so the quoted text serves as both names and must still lead to
  // the registered font.
  const std::vector<Page> pages = {Page{{font(" 'alpha' "), text("x")}}};
  const au::Value trace = au::build_render_time_font_resolution_trace_with_lookup(pages, fonts, no_system_fonts());
  const au::Value& entry = trace.find("fonts")->as_array().at(0);
  EXPECT_TRUE(entry.find("deterministic")->as_bool());
  // A registered font wins in both targets, so the same expectations hold for each, even with a
  // system lookup that finds nothing.
  for (const char* target : {"pdf_target", "raster_target"}) {
    const au::Value& t = *entry.find(target);
    EXPECT_EQ(t.find("outcome")->as_text(), "registered");
    EXPECT_EQ(t.find("source")->as_text(), "file");
    EXPECT_EQ(t.find("resolved_name")->as_text(), reg->name);
    EXPECT_EQ(t.find("program_kind")->as_text(), "truetype");
    EXPECT_EQ(t.find("debug")->find("source_identifier")->as_text(), reg->source);
  }
  EXPECT_TRUE(trace.find("warnings")->as_array().empty());
  EXPECT_EQ(trace.find("summary")->find("deterministic_font_count")->as_uint(), 1u);
  // The rasterizer's own lookup is never asked about a registered font.
  EXPECT_EQ(au::build_render_time_font_resolution_trace(pages, fonts), trace);

  const au::Value empty = au::build_render_time_font_resolution_trace_with_lookup({}, fonts, no_system_fonts());
  EXPECT_TRUE(empty.find("fonts")->as_array().empty());
  EXPECT_EQ(empty.find("summary")->find("font_count")->as_uint(), 0u);
}

}  // namespace

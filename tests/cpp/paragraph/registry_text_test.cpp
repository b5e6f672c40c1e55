// Paragraph text with a real font registry: fallback runs and their notes, bold faces, spacing per character,
// widths, line height and decorations from font metrics, and a long DejaVu paragraph.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/font.h"
#include "layout/text/text_decoration.h"
#include "layout/text/text_measure.h"
#include "layout/text/text_runs.h"
#include "paragraph_test_support.h"
#include "registry_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;

Paragraph with_font(std::string text, std::shared_ptr<const font::FontRegistry> reg, const char* family,
                    std::vector<std::string> fallbacks = {}) {
  Paragraph p = Paragraph(std::move(text)).with_font_registry(std::move(reg));
  p.style.font_name = make_shared_string(family);
  for (std::string& f : fallbacks) p.style.font_fallbacks.push_back(make_shared_string(std::move(f)));
  return p;
}

TEST(RegistryText, FallbackRunsRecordTheirNotes) {
  // Alpha has A, B, V and the space only; DejaVu Sans draws the rest.
  auto reg = registry_with({{"alpha.ttf", "alpha.ttf"}}, {"DejaVuSans.ttf"});
  Paragraph p = with_font("AxB", reg, "Alpha", {"DejaVu Sans"});
  auto c = new_canvas();
  p.draw(c, pt(0), pt(0), pt(200), pt(100));
  const Pt x_width = reg->measure_text_width("DejaVu Sans", pt(12), "x");
  const std::string b_at = (pt(7.2) + x_width).to_text();
  EXPECT_THAT(command_texts(c),
              ElementsAre("SetFontName(\"Alpha\")", "DrawString { x: Pt(0), y: Pt(0), text: \"A\" }",
                          "Meta { key: \"font.requested_name\", value: \"Alpha\" }",
                          "Meta { key: \"font.fallback_reason\", value: \"glyph_fallback\" }",
                          "SetFontName(\"DejaVu Sans\")", "DrawString { x: Pt(7.2), y: Pt(0), text: \"x\" }",
                          "SetFontName(\"Alpha\")", "DrawString { x: " + b_at + ", y: Pt(0), text: \"B\" }"));
  // The paragraph measures the text run by run.
  EXPECT_EQ(p.measure_text_width("AxB"), pt(7.2) + x_width + pt(8.4));
}

TEST(RegistryText, UnregisteredFamilyAndBoldFace) {
  auto reg = registry_with({}, {"DejaVuSans.ttf"});
  Paragraph p = with_font("hi", reg, "Nowhere");
  auto c = new_canvas();
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "hi");
  EXPECT_THAT(command_texts(c),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"Nowhere\" }",
                          "Meta { key: \"font.fallback_reason\", value: \"unregistered_primary_fallback\" }",
                          "DrawString { x: Pt(0), y: Pt(0), text: \"hi\" }"));

  Paragraph bold = with_font("hi", reg, "Helvetica");
  bold.style.font_weight = 700;
  auto b = new_canvas();
  bold.draw_text_with_fallbacks(b, pt(0), pt(0), "hi");
  EXPECT_THAT(command_texts(b),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"Helvetica\" }",
                          "Meta { key: \"font.fallback_reason\", value: \"variant_resolution\" }",
                          "SetFontName(\"Helvetica-Bold\")", "DrawString { x: Pt(0), y: Pt(0), text: \"hi\" }"));

  // A registered bold face of a registered family.
  auto dejavu = registry_with({}, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
  Paragraph db = with_font("hi", dejavu, "DejaVu Sans");
  db.style.font_weight = 700;
  auto d = new_canvas();
  db.draw_text_with_fallbacks(d, pt(0), pt(0), "hi");
  EXPECT_THAT(command_texts(d), ElementsAre(::testing::_, ::testing::_, "SetFontName(\"DejaVu Sans Bold\")",
                                            "DrawString { x: Pt(0), y: Pt(0), text: \"hi\" }"));
  EXPECT_EQ(db.measure_text_width("hi"), dejavu->measure_text_width("DejaVu Sans Bold", pt(12), "hi"));
}

TEST(RegistryText, RememberedFontChainFollowsStyleChanges) {
  auto reg = registry_with({}, {"DejaVuSans.ttf"});
  Paragraph p = with_font("", reg, "DejaVu Sans");
  auto c = new_canvas();
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "a");
  p.style.font_weight = 700;  // no bold DejaVu registered: the family stays
  p.style.font_name = make_shared_string("Helvetica");
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "b");
  p.font_registry = nullptr;
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "c");
  std::vector<std::string> fonts;
  for (const std::string& t : command_texts(c)) {
    if (t.rfind("SetFontName", 0) == 0) fonts.push_back(t);
  }
  EXPECT_THAT(fonts, ElementsAre("SetFontName(\"DejaVu Sans\")", "SetFontName(\"Helvetica-Bold\")"));
}

TEST(RegistryText, SpacedTextIsOneDrawPerRunWithItsCharactersWhereMeasured) {
  auto reg = registry_with({{"alpha.ttf", "alpha.ttf"}}, {"DejaVuSans.ttf"});
  Paragraph p = with_font("", reg, "Alpha");
  p.style.letter_spacing = pt(1);
  auto c = new_canvas();
  p.draw_text_with_fallbacks(c, pt(0), pt(0), "AB A");
  // One draw carrying the spacing, so that readers of the output see words; its characters stand as measured
  // (A 7.2, B 8.4, space 3) with a gap after every character but the last; no word spacing set.
  EXPECT_THAT(command_texts(c), ElementsAre("SetFontName(\"Alpha\")",
                                            "DrawString { x: Pt(0), y: Pt(0), text: \"AB A\", letter_spacing: Pt(1) }"));
  EXPECT_THAT(placed_characters(c, reg.get()), ElementsAre("A@0,0", "B@8200,0", " @17600,0", "A@21600,0"));
  p.style.word_spacing = pt(2);
  auto w = new_canvas();
  p.draw_text_with_fallbacks(w, pt(0), pt(0), "A A");
  EXPECT_THAT(placed_characters(w, reg.get()), ElementsAre("A@0,0", " @8200,0", "A@14200,0"));
  // Runs of a font chain: one draw each, the next starting where the spacing after the last one's character ends.
  Paragraph chain = with_font("", reg, "Alpha", {"DejaVu Sans"});
  chain.style.letter_spacing = pt(1);
  auto f = new_canvas();
  chain.draw_text_with_fallbacks(f, pt(0), pt(0), "AxB");
  const int64_t b_at = (pt(8.2) + reg->measure_text_width("DejaVu Sans", pt(12), "x") + pt(1)).to_millis();
  EXPECT_THAT(drawn_strings(f), ElementsAre("A@0,0", "x@8200,0", "B@" + std::to_string(b_at) + ",0"));
  // Right to left, the text is recorded as written and set right to left: the readers place its last character
  // first.
  Paragraph rtl = with_font("", reg, "DejaVu Sans");
  rtl.style.letter_spacing = pt(1);
  rtl.style.right_to_left = true;
  auto r = new_canvas();
  rtl.draw_text_with_fallbacks(r, pt(0), pt(0), "\u05D0\u05D1");
  EXPECT_THAT(drawn_strings(r), ElementsAre("\u05D0\u05D1@0,0"));
  const std::vector<std::string> placed = placed_characters(r, reg.get());
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0], "\u05D1@0,0");
  EXPECT_TRUE(placed[1].starts_with("\u05D0@")) << placed[1];
  // A standard font without a file is spaced as measured, by its published widths (Courier: 0.6 em, 7.2 at 12).
  Paragraph q = with_font("", reg, "Courier");
  q.style.letter_spacing = pt(1);
  auto u = new_canvas();
  q.draw_text_with_fallbacks(u, pt(0), pt(0), "abc");
  EXPECT_THAT(placed_characters(u, reg.get()), ElementsAre("a@0,0", "b@8200,0", "c@16400,0"));
}

TEST(RegistryText, LineJustifiedBetweenCharactersIsOneSpacedDrawEndingAtTheRightEdge) {
  // A 12, B 14 and the space 5 thousandths of the em below: at 12 pt A 7.2, B 8.4, space 3.
  auto reg = registry_with({{"alpha.ttf", "alpha.ttf"}}, {"DejaVuSans.ttf"});
  struct Case {
    const char* name;
    const char* text;
    double letter_spacing;
    double word_spacing;
    std::vector<std::string> placed;
  };
  // "AB A" is 25.8 pt wide: 14.2 pt of room between 3 pairs, 4.733 each. Word spacing counts once per space, and
  // a soft hyphen, drawn as nothing, gets no gap of its own.
  const Case cases[] = {
      {"plain", "AB A", 0, 0, {"A@0,0", "B@11933,0", " @25066,0", "A@32799,0"}},
      {"letter-spaced", "AB A", 1, 0, {"A@0,0", "B@11933,0", " @25066,0", "A@32799,0"}},
      {"word-spaced", "AB A", 0, 3, {"A@0,0", "B@10933,0", " @23066,0", "A@32799,0"}},
      {"soft hyphen", "A\u00ADB A", 0, 0, {"A@0,0", "B@11933,0", " @25066,0", "A@32799,0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Paragraph p = with_font(std::string(k.text) + "\nz", reg, "Alpha");
    p.text_align = kAlignJustify;
    p.text_align_last = kAlignJustify;
    p.style.text_justify = flowable::TextJustifyMode::InterCharacter;
    p.style.letter_spacing = pt(k.letter_spacing);
    p.style.word_spacing = pt(k.word_spacing);
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), pt(40), pt(100));
    // One draw for the line, so that text readers see its words; the last A ends at the room's edge.
    std::vector<std::string> texts;
    for (const std::string& t : command_texts(c)) {
      if (t.rfind("DrawString", 0) == 0) texts.push_back(t);
    }
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    std::vector<std::string> first_line = placed_characters(c, reg.get());
    first_line.pop_back();  // z
    EXPECT_EQ(first_line, k.placed);
  }
}

TEST(RegistryText, LineHeightFromFontMetrics) {
  auto reg = registry_with({{"typo.ttf", "typo.ttf"}}, {"DejaVuSans.ttf"});
  Paragraph p = with_font("", reg, "Typo");  // ascender 750, descender -250, line gap 200
  p.style.font_size = pt(10);
  p.style.line_height = pt(5);
  EXPECT_EQ(p.line_height(), pt(12));
  p.style.line_height = pt(13);
  EXPECT_EQ(p.line_height(), pt(13));
  p.style.line_height_normal = false;
  p.style.line_height = pt(5);
  EXPECT_EQ(p.line_height(), pt(5));
  Paragraph d = with_font("", reg, "DejaVu Sans");  // 928 + 236 = 1164 thousandths: below 1.2 em
  EXPECT_EQ(d.line_height(), pt(14.4));
  d.style.line_height = pt(1);
  EXPECT_EQ(d.line_height(), pt(13.968));
  Paragraph unknown = with_font("", reg, "Nowhere");
  unknown.style.line_height = pt(3);
  EXPECT_EQ(unknown.line_height(), pt(3));
}

TEST(RegistryText, DecorationsFromFontMetrics) {
  // Typo: underline -120 / 60, strikeout 300 / 50, cap height 700.
  auto reg = registry_with({{"typo.ttf", "typo.ttf"}});
  TextStyle s;
  s.font_name = make_shared_string("Typo");
  s.font_size = pt(10);
  s.underline = s.overline = s.line_through = true;
  auto c = new_canvas();
  draw_text_decorations(c, s, reg.get(), pt(0), pt(0), pt(20));
  std::vector<std::string> lines;
  for (const std::string& t : command_texts(c)) {
    if (t.rfind("MoveTo", 0) == 0 || t.rfind("SetLineWidth", 0) == 0) lines.push_back(t);
  }
  EXPECT_THAT(lines, ElementsAre("SetLineWidth(Pt(0.5))", "MoveTo { x: Pt(0), y: Pt(3) }",
                                 "MoveTo { x: Pt(0), y: Pt(7) }", "SetLineWidth(Pt(0.6))",
                                 "MoveTo { x: Pt(0), y: Pt(11.2) }"));
  // Under replaces the font's underline position.
  s.overline = s.line_through = false;
  s.text_underline_position.vertical = flowable::UnderlineVertical::Under;
  auto u = new_canvas();
  draw_text_decorations(u, s, reg.get(), pt(0), pt(0), pt(20));
  EXPECT_THAT(command_texts(u), ::testing::Contains("MoveTo { x: Pt(0), y: Pt(12.8) }"));
}

// Each piece rounds to whole milli-points on its own: at 9.5 pt the words and the space of "r r" add up to one
// milli-point more than the line measured whole. At that measured width the line still stays whole.
TEST(RegistryText, LineAtItsMeasuredWidthStaysWhole) {
  auto reg = registry_with({});
  for (const bool preserve : {false, true}) {
    Paragraph p = with_font("r r", reg, "Helvetica");
    p.style.font_size = pt(9.5);
    p.preserve_spaces = preserve;
    const Pt whole = reg->measure_text_width("Helvetica", pt(9.5), "r r");
    ASSERT_LT(whole, reg->measure_text_width("Helvetica", pt(9.5), "r") * 2 +
                         reg->measure_text_width("Helvetica", pt(9.5), " "));
    EXPECT_EQ(p.intrinsic_width(), whole);
    EXPECT_THAT(line_texts(p.layout_lines(whole)), ElementsAre("r r")) << preserve;
    EXPECT_THAT(line_texts(p.layout_lines(whole - Pt::from_millis(1))), ElementsAre(preserve ? "r " : "r", "r"))
        << preserve;
  }
}

// The reference: greedy breaking with the registry's own word and space widths.
std::vector<std::string> greedy_lines(const font::FontRegistry& reg, const std::vector<std::string>& words, Pt limit) {
  const Pt space = reg.measure_text_width("DejaVu Sans", pt(11), " ");
  std::vector<std::string> lines;
  std::string line;
  Pt w;
  for (const std::string& word : words) {
    const Pt ww = reg.measure_text_width("DejaVu Sans", pt(11), word);
    if (!line.empty() && w + space + ww <= limit) {
      line += " " + word;
      w = w + space + ww;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    w = ww;
  }
  lines.push_back(line);
  return lines;
}

TEST(RegistryText, LongDejaVuParagraphBreaksWhereTheWidthsSay) {
  auto reg = registry_with({}, {"DejaVuSans.ttf"});
  const std::string text =
      "Typography is the art and technique of arranging type to make written language legible, readable and "
      "appealing when displayed. Naïve café owners, Ωmega fans and WAVY AVATARS with kerning pairs (AV, To, Wa) "
      "mix with numbers like 1234567890, symbols — dashes, “quotes”, ellipses… — and long words such as "
      "incomprehensibilities, honorificabilitudinitatibus and antidisestablishmentarianism in one paragraph.";
  std::vector<std::string> words;
  for (size_t pos = 0; pos < text.size();) {
    const size_t sp = text.find(' ', pos);
    words.push_back(text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos));
    if (sp == std::string::npos) break;
    pos = sp + 1;
  }
  for (double width : {90.0, 150.0, 233.3, 400.0}) {
    SCOPED_TRACE(width);
    Paragraph p = with_font(text, reg, "DejaVu Sans");
    p.style.font_size = pt(11);
    const LaidOutLines lines = p.layout_lines(pt(width));
    EXPECT_EQ(line_texts(lines), greedy_lines(*reg, words, pt(width)));
    for (const LineLayout& l : *lines) {
      EXPECT_EQ(l.text_width, reg->measure_text_width("DejaVu Sans", pt(11), l.text));
    }
  }
}

TEST(RegistryText, JustifiedWordsRecordWhatDrawingEachWordRecords) {
  // A chain with a fallback the text never needs, and a bold request that resolves to another face (a note on
  // the font before every word).
  auto reg = registry_with({}, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"});
  const std::string text = "the marsh tide of and survey count bird channel mud grass a in water season report";
  for (const uint16_t weight : {uint16_t{400}, uint16_t{700}}) {
    SCOPED_TRACE(weight);
    Paragraph p = with_font(text, reg, "DejaVu Sans", {"DejaVu Serif"});
    p.style.font_weight = weight;
    p.text_align = kAlignJustify;
    auto drawn = new_canvas();
    p.draw(drawn, pt(3), pt(5), pt(150), pt(1000));
    // The same strings at the same places, each drawn on its own through the text road.
    auto each = new_canvas();
    each.set_fill_color(p.style.color);
    each.set_font_size(p.style.font_size);
    const auto chain = p.font_stack();
    TextStyleContext ctx = p.text_style_context();
    ctx.stack = &chain->stack;
    size_t strings = 0;
    for (const canvas::Command& c : drawn.current_commands()) {
      if (const auto* d = c.get_if<canvas::cmd::DrawString>()) {
        ctx.primary_draws_all = primary_draws_all(*reg, chain->stack, d->text);
        draw_plain_text_in_style(each, ctx, d->x, d->y, d->text);
        ++strings;
      }
    }
    EXPECT_GT(strings, 10u);
    const std::vector<std::string> texts = command_texts(drawn);
    const auto notes = std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
      return t.find("font.requested_name") != std::string::npos;
    });
    EXPECT_EQ(notes, weight == 700 ? static_cast<std::ptrdiff_t>(strings) : 0);
    EXPECT_EQ(texts, command_texts(each));
  }
}

}  // namespace
}  // namespace vellumdex::flowable

namespace vellumdex::flowable {
namespace {

using namespace ptest;

// The lines with their word widths dropped, as a layout that did not record them would give.
LaidOutLines without_word_widths(const LaidOutLines& lines) {
  std::vector<LineLayout> out = *lines;
  for (LineLayout& l : out) l.word_widths.clear();
  return std::make_shared<const std::vector<LineLayout>>(std::move(out));
}

TEST(RegistryText, JustifiedLinesDrawFromTheirRecordedWordWidths) {
  // Kerning pairs, a fallback font (Ω from DejaVu Serif), soft hyphens inside words and a word wider than the
  // narrow widths, cut at its soft hyphens onto lines of its own.
  auto reg = registry_with({{"alpha.ttf", "alpha.ttf"}}, {"DejaVuSans.ttf", "DejaVuSerif.ttf"});
  std::string text = "WAVY AVATARS To Wa naïve Ωmega co~op in~com~pre~hen~si~bil~i~ties and a b c dd eee ffff AV AV.";
  for (size_t at; (at = text.find('~')) != std::string::npos;) text.replace(at, 1, kSoftHyphenUtf8);
  size_t recorded_lines = 0;
  for (const char* family : {"DejaVu Sans", "Alpha"}) {
    for (double width : {40.0, 90.0, 151.3, 400.0}) {
      SCOPED_TRACE(std::string(family) + " at " + std::to_string(width));
      Paragraph p = with_font(text, reg, family, {"DejaVu Serif"});
      p.style.font_size = pt(11);
      p.style.hyphens = flowable::HyphensMode::Manual;
      p.text_align = kAlignJustify;
      const LaidOutLines lines = p.layout_lines(pt(width));
      // Recorded for lines of two or more words: the line is those words joined by single spaces.
      for (const LineLayout& l : *lines) {
        std::vector<std::string_view> words;
        append_words(l.text, words);
        if (l.word_widths.empty()) {
          EXPECT_LT(words.size(), 2u) << l.text;
          continue;
        }
        ASSERT_EQ(l.word_widths.size(), words.size()) << l.text;
        ++recorded_lines;
        std::string joined;
        for (size_t i = 0; i < words.size(); ++i) {
          joined += (i ? " " : "") + std::string(words[i]);
          EXPECT_EQ(l.word_widths[i], p.measure_text_width(words[i])) << words[i];
        }
        EXPECT_EQ(joined, l.text);
      }
      auto recorded = new_canvas();
      p.draw(recorded, pt(3), pt(5), pt(width), pt(1000));
      // The same lines without the widths: drawing measures every word again and must give the same commands.
      Paragraph q = with_font(text, reg, family, {"DejaVu Serif"});
      q.style = p.style;
      q.text_align = kAlignJustify;
      const int64_t key = pt(width).to_millis();
      q.layout_cache->with([&](TextLayoutCache& c) { c.insert(key, without_word_widths(lines)); });
      auto measured = new_canvas();
      q.draw(measured, pt(3), pt(5), pt(width), pt(1000));
      EXPECT_EQ(command_texts(recorded), command_texts(measured));
    }
  }
  EXPECT_GT(recorded_lines, 10u);
}

}  // namespace
}  // namespace vellumdex::flowable

// Spaced text shaped as a whole: which text is, where it is cut, and where its pieces stand.
#include <string>
#include <vector>

#include "core/spaced_text.h"
#include "font_test_support.h"

namespace vellumdex::canvas {
namespace {

using font::testing::kDejaVuDir;
using types::Pt;

const std::filesystem::path kLohit = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";

font::FontRegistry registry() {
  font::FontRegistry r;
  r.register_file_with_source(kDejaVuDir / "DejaVuSans.ttf", font::FontSourceKind::File);
  r.register_file_with_source(kLohit, font::FontSourceKind::File);
  EXPECT_EQ(r.fonts().size(), 2u);
  return r;
}

TEST(SpacedPieces, OnlyTextThatShapingJoinsIsShapedAsAWhole) {
  // Latin with its signs past Latin-1, Greek, Cyrillic, CJK and unpointed Hebrew stand character by character.
  for (const char* alone : {"AVATAR \u2014 \u201coffice\u201d \u20ac5 caf\u00e9", "\u03b1\u03b2 \u0436\u0438 \u4e2d",
                            "\u05e9\u05dc\u05d5\u05dd", ""}) {
    EXPECT_TRUE(set_character_by_character(alone)) << alone;
  }
  // Marks, a virama, Arabic letters and digits, a joiner, conjoining jamo, flags: shaped.
  for (const char* joined : {"e\u0302", "\u0915\u094d\u0937", "\u0645\u0631", "\u0661", "a\u200db", "\u1100\u1161",
                             "\U0001F1EB\U0001F1F7", "\u05e9\u05b8"}) {
    EXPECT_FALSE(set_character_by_character(joined)) << joined;
  }
  // Letter spacing follows no letter, mark or digit of a joining script; word spacing follows a space.
  const Pt ls = Pt::new_pt(2), ws = Pt::new_pt(5);
  EXPECT_EQ(spacing_after_text("ab", ls, ws), ls);
  EXPECT_EQ(spacing_after_text("a ", ls, ws), ls + ws);
  EXPECT_EQ(spacing_after_text("\u0645\u0631", ls, ws), Pt{});
  EXPECT_EQ(spacing_after_text("\u0645\u064e", ls, ws), Pt{});  // fatha on meem
  EXPECT_EQ(spacing_after_text("\u0661", ls, ws), Pt{});
  EXPECT_EQ(spacing_after_text("\u05e9\u05b8", ls, ws), ls);
  EXPECT_EQ(spacing_after_first_letter("\u0645a", ls, ws), Pt{});
  EXPECT_EQ(spacing_after_first_letter("a\u0645", ls, ws), ls);
}

TEST(SpacedPieces, CutBetweenClustersButNeverInsideAJoinedWord) {
  const font::FontRegistry r = registry();
  const Pt ls = Pt::new_pt(2), ws = Pt::new_pt(5);
  struct Case {
    const char* font;
    std::string text;
    bool right_to_left;
    std::vector<std::string> pieces;  // in the text's order
    std::vector<Pt> gaps;             // on each piece's right
  };
  const Case cases[] = {
      // A letter with its marks is one piece.
      {"DejaVu Sans", "Vie\u0323\u0302t", false, {"V", "i", "e\u0323\u0302", "t"}, {ls, ls, ls, ls}},
      // Conjuncts and a reordered vowel sign stay with their consonants; the space takes the word spacing too.
      {"Lohit Devanagari",
       "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f \u0939\u093f\u0928\u094d\u0926\u0940",
       false,
       {"\u0915\u094d\u0937", "\u0924\u094d\u0930\u093f", "\u092f", " ", "\u0939\u093f", "\u0928\u094d",
        "\u0926\u0940"},
       {ls, ls, ls, ls + ws, ls, ls, ls}},
      // Arabic words are whole; the spacing after the space stands on its right, before the word it follows.
      {"DejaVu Sans", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true,
       {"\u0645\u0631\u062d\u0628\u0627", " \u0628\u0627\u0644\u0639\u0627\u0644\u0645"}, {Pt{}, ls + ws}},
  };
  for (const Case& c : cases) {
    ShapedPieces shaped;
    ASSERT_TRUE(shaped_spaced_pieces(&r, c.font, c.text, ls, ws, shaped)) << c.text;
    EXPECT_EQ(shaped.right_to_left, c.right_to_left);
    std::vector<std::string> pieces;
    std::vector<Pt> gaps;
    for (const SpacedPiece& p : shaped.pieces) {
      pieces.push_back(c.text.substr(p.start, p.end - p.start));
      gaps.push_back(p.gap);
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
    EXPECT_EQ(gaps, c.gaps) << c.text;
    // As wide as the text measured whole, with the spacing on the right of every piece but the rightmost.
    const Pt size = Pt::new_pt(20);
    Pt between;
    for (size_t k = 0; k < gaps.size(); ++k) {
      if (k != (c.right_to_left ? 0 : gaps.size() - 1)) between = between + gaps[k];
    }
    EXPECT_EQ(shaped_pieces_width(shaped, size), r.measure_text_width(c.font, size, c.text) + between);
  }
  // Nothing to shape with: no pieces, and the walk goes character by character.
  ShapedPieces none;
  EXPECT_FALSE(shaped_spaced_pieces(&r, "Helvetica", "e\u0302", ls, ws, none));
  EXPECT_FALSE(shaped_spaced_pieces(nullptr, "DejaVu Sans", "e\u0302", ls, ws, none));
}

TEST(SpacedPieces, RightToLeftPiecesStandFromTheTextsEnd) {
  const font::FontRegistry r = registry();
  const Pt size = Pt::new_pt(20), ls = Pt::new_pt(3);
  const std::string text = "\u05e9\u05b8\u05dc";  // shin with qamats, lamed
  std::vector<std::string> pieces;
  std::vector<Pt> xs, gaps;
  for_each_spaced_piece(&r, "DejaVu Sans", size, Pt::new_pt(100), text, ls, Pt{}, false, [&](const SpacedPlace& place) {
    EXPECT_TRUE(place.shaped && place.reversed);
    pieces.push_back(std::string(place.piece));
    xs.push_back(place.x);
    gaps.push_back(place.gaps);
  });
  EXPECT_EQ(pieces, (std::vector<std::string>{"\u05dc", "\u05e9\u05b8"}));
  const Pt lamed = r.measure_text_width("DejaVu Sans", size, "\u05dc");
  EXPECT_EQ(xs, (std::vector<Pt>{Pt::new_pt(100), Pt::new_pt(100) + lamed + ls}));
  EXPECT_EQ(gaps, (std::vector<Pt>{Pt{}, ls}));
}

}  // namespace
}  // namespace vellumdex::canvas

// What a drawing past the compiler's caps is said to have lost.
#include "svg/capped_content.h"

#include <gtest/gtest.h>

#include "svg/svg_compiler.h"

namespace vellumdex::svg {
namespace {

// The drawing is thrown away and only the notes are kept, since they are all that the wording is
// built from.
SvgCompileNotes compiled(const std::string& markup) {
  SvgCompileNotes notes;
  compile_svg(markup, Pt::new_pt(100), Pt::new_pt(100), notes);
  return notes;
}

TEST(CappedContent, EachCapMetIsSaid) {
  const std::string open = "<svg xmlns='http://www.w3.org/2000/svg'>";
  std::string deep = open;
  // Ten levels past the constant make sure the rectangle lies beyond the cap. The expected
  // sentence spells out 256, so it has to be edited whenever the constant changes.
  for (size_t i = 0; i < kMaxSvgDepth + 10; ++i) deep += "<g>";
  deep += "<rect width='5' height='5'/>";
  for (size_t i = 0; i < kMaxSvgDepth + 10; ++i) deep += "</g>";
  deep += "</svg>";
  EXPECT_EQ(capped_content_words(compiled(deep)),
            "its SVG elements nest deeper than 256 levels, and what stands deeper is left out");
  EXPECT_EQ(capped_content_words(compiled(open + "<g id='a'><use href='#a'/></g></svg>")),
            "a use element of its SVG names an element it stands in and draws nothing");
  // With no cap met the result is an empty optional, not an empty string.
  EXPECT_FALSE(capped_content_words(compiled(open + "<rect width='5' height='5'/></svg>")).has_value());

  SvgCompileNotes many;
  // The flags are set by hand, so no huge drawing is needed. Two losses are joined by a semicolon.
  many.use_depth_capped = many.items_capped = true;
  many.degenerate_transform = true;  // the raster fallback's own: drawn as vectors, nothing lost
  EXPECT_EQ(capped_content_words(many),
            "its SVG use elements reach through more than 16 others, and the deeper ones draw nothing; its SVG draws "
            "more than 200000 shapes, and the rest is left out");
}

}  // namespace
}  // namespace vellumdex::svg

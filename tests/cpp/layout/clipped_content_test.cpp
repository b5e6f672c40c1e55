// The report of content drawn past a page's bottom edge: a line for people and a JSON event for the debug log.
#include <gtest/gtest.h>

#include "layout/pagination/clipped_content.h"

namespace vellumdex::flowable {
namespace {

TEST(ClippedContent, LineNamesTheElementAndEventTheContent) {
  const DiagnosticMetadata metadata{{"vd.owner.tag", "img"}, {"vd.owner.selector", "img.a\nb"}};
  ClippedContent c;
  c.doc_index = 2;
  c.page = 3;
  c.name = "vellumdex::flowable::ImageFlowable";
  c.metadata = &metadata;
  c.height = Pt::new_pt(1500);
  c.room = Pt::from_f64(769.9);
  EXPECT_EQ(clipped_content_line(c),
            "[vellumdex][layout] doc 2: page 3: img.a\\nb is 1500.0pt tall but the page offers 769.9pt: it cannot be "
            "split and is cut at the page's bottom edge");
  EXPECT_EQ(clipped_content_json(c),
            R"({"type":"layout.content_clipped","doc_id":2,"page":3,"flowable":"vellumdex::flowable::ImageFlowable",)"
            R"("height":1500.0,"room":769.9})");

  // Without a selector: the words the caller found, else the kind in plain words; never an engine type.
  c.doc_index.reset();
  c.metadata = nullptr;
  EXPECT_TRUE(clipped_content_line(c).starts_with("[vellumdex][layout] doc 0: page 3: an image is 1500.0pt"));
  c.element = "a box in div.note";
  EXPECT_TRUE(clipped_content_line(c).starts_with("[vellumdex][layout] doc 0: page 3: a box in div.note is "));
  c.name = "say \"hi\"";
  EXPECT_TRUE(clipped_content_json(c).starts_with(
      R"({"type":"layout.content_clipped","doc_id":null,"page":3,"flowable":"say \"hi\"",)"));
}

}  // namespace
}  // namespace vellumdex::flowable

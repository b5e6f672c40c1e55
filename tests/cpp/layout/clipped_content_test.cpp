// The report of content drawn past a page's bottom edge: a line for people and a JSON event for the debug log.
#include <gtest/gtest.h>

#include "layout/pagination/clipped_content.h"

namespace vellumdex::flowable {
namespace {

TEST(ClippedContent, LineAndEventNameTheContentAndItsSizes) {
  const DiagnosticMetadata metadata{{"tag", "img"}, {"src", "a\nb.png"}};
  ClippedContent c;
  c.doc_index = 2;
  c.page = 3;
  c.name = "vellumdex::flowable::ImageFlowable";
  c.metadata = &metadata;
  c.height = Pt::new_pt(1500);
  c.room = Pt::from_f64(769.9);
  EXPECT_EQ(clipped_content_line(c),
            "[vellumdex][layout] doc 2: page 3: vellumdex::flowable::ImageFlowable (tag=img, src=a\\nb.png) is "
            "1500.0pt tall but the page offers 769.9pt: it cannot be split and is cut at the page's bottom edge");
  EXPECT_EQ(clipped_content_json(c),
            R"({"type":"layout.content_clipped","doc_id":2,"page":3,"flowable":"vellumdex::flowable::ImageFlowable",)"
            R"("height":1500.0,"room":769.9})");

  // Without a document index the line says doc 0 and the event null; a quote in the name is escaped in JSON only.
  c.doc_index.reset();
  c.metadata = nullptr;
  c.name = "say \"hi\"";
  EXPECT_TRUE(clipped_content_line(c).starts_with("[vellumdex][layout] doc 0: page 3: say \"hi\" is 1500.0pt"));
  EXPECT_TRUE(clipped_content_json(c).starts_with(
      R"({"type":"layout.content_clipped","doc_id":null,"page":3,"flowable":"say \"hi\"",)"));
}

}  // namespace
}  // namespace vellumdex::flowable

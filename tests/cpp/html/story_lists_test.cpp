// Lists, definition lists, generated content and replaced elements through the story builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/number_text.h"
#include "html/counters.h"
#include "html/dom.h"
#include "html/generated_content.h"
#include "html/list_items.h"
#include "html/replaced_sizes.h"
#include "html/story_builder.h"
#include "html/svg_outside_references.h"
#include "html/svg_serialize.h"
#include "layout/paint/background_paint_flowable.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/image_flowable.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/boxes/list_item_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/spacer_flowable.h"
#include "svg/svg_flowable.h"
#include "../common/test_paths.h"

using namespace vellumdex;
using namespace vellumdex::html;
using flowable::FlowableBox;

namespace {

std::vector<FlowableBox> story_of(std::string_view html, std::string_view css = "",
                                  std::shared_ptr<const assets::AssetBundle> bundle = nullptr,
                                  bool raster_fallback = false) {
  const style::StyleResolver resolver = style::StyleResolver::new_with_debug_and_viewport(css, std::nullopt,
                                                                                          std::nullopt);
  flowable::TableIdCounter ids;
  return html_to_story_with_resolver_and_fonts_and_report(html, resolver, nullptr, std::move(bundle), nullptr, false,
                                                          raster_fallback, nullptr, std::nullopt, ids);
}

std::string pt(Pt v) { return number_text::format_f32(v.to_f32()); }

std::string role_of(const std::shared_ptr<const std::string>& role) { return role ? " role=" + *role : ""; }

// A compact outline: boxes by role, paragraphs by role and text, list items, images and SVGs with their sizes.
void dump(const flowable::Flowable& f, int depth, std::string& out) {
  const std::string pad(depth * 2, ' ');
  if (auto* para = dynamic_cast<const flowable::Paragraph*>(&f)) {
    out += pad + "P" + role_of(para->tag_role) + " [" + para->text + "]\n";
  } else if (auto* box = dynamic_cast<const flowable::ContainerFlowable*>(&f)) {
    out += pad + "Box" + role_of(box->tag_role) + "\n";
    for (const auto& child : box->children) dump(child, depth + 1, out);
  } else if (auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&f)) {
    // A box that adds nothing but its tag, which may continue the element before it.
    out += pad + "Box" + role_of(group->tag_role()) + (group->continues() ? " continues" : "") + "\n";
    dump(group->child(), depth + 1, out);
  } else if (auto* item = dynamic_cast<const flowable::ListItemFlowable*>(&f)) {
    out += pad + "Item\n";
    dump(*item->marker, depth + 1, out);
    dump(*item->body, depth + 1, out);
  } else if (auto* row = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(&f)) {
    out += pad + "Row\n";
    for (const auto& child : row->children) dump(*child.flowable, depth + 1, out);
  } else if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) {
    dump(*meta->inner, depth, out);
  } else if (auto* image = dynamic_cast<const flowable::ImageFlowable*>(&f)) {
    out += pad + "Image" + role_of(image->tag_role) + " " + image->source.str().substr(0, 22) + " " +
           pt(image->width) + "x" + pt(image->height) + "\n";
  } else if (auto* svg = dynamic_cast<const flowable::SvgFlowable*>(&f)) {
    const Size size = svg->wrap(Pt::new_pt(400), Pt::new_pt(1000));  // laid out 400 pt wide
    out += pad + "Svg " + pt(size.width) + "x" + pt(size.height) + "\n";
  } else if (auto* spacer = dynamic_cast<const flowable::Spacer*>(&f)) {
    out += pad + "Spacer " + pt(spacer->height) + "\n";
  } else if (dynamic_cast<const flowable::BackgroundPaintFlowable*>(&f)) {
    out += pad + "Paint\n";
  } else {
    out += pad + "?\n";
  }
}

std::string dump_story(const std::vector<FlowableBox>& story) {
  std::string out;
  for (const auto& f : story) dump(*f, 0, out);
  return out;
}

// The marker texts of every list item, in order.
void collect_markers(const flowable::Flowable& f, std::vector<std::string>& out) {
  if (auto* item = dynamic_cast<const flowable::ListItemFlowable*>(&f)) {
    if (auto* para = dynamic_cast<const flowable::Paragraph*>(item->marker.get())) out.push_back(para->text);
    collect_markers(*item->body, out);
  } else if (auto* box = dynamic_cast<const flowable::ContainerFlowable*>(&f)) {
    for (const auto& child : box->children) collect_markers(child, out);
  } else if (auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&f)) {
    collect_markers(group->child(), out);
  } else if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) {
    collect_markers(*meta->inner, out);
  }
}

std::vector<std::string> markers_of(std::string_view html, std::string_view css = "") {
  std::vector<std::string> out;
  for (const auto& f : story_of(html, css)) collect_markers(*f, out);
  return out;
}

// Every paragraph text, in order (with its font size in points when asked).
void collect_texts(const flowable::Flowable& f, std::vector<std::string>& out, bool sizes = false) {
  if (auto* para = dynamic_cast<const flowable::Paragraph*>(&f)) {
    out.push_back(sizes ? para->text + "@" + std::to_string(para->style.font_size.to_millis() / 1000) : para->text);
  } else if (auto* item = dynamic_cast<const flowable::ListItemFlowable*>(&f)) {
    collect_texts(*item->marker, out, sizes);
    collect_texts(*item->body, out, sizes);
  } else if (auto* box = dynamic_cast<const flowable::ContainerFlowable*>(&f)) {
    for (const auto& child : box->children) collect_texts(child, out, sizes);
  } else if (auto* group = dynamic_cast<const flowable::TaggedGroupFlowable*>(&f)) {
    collect_texts(group->child(), out, sizes);
  } else if (auto* row = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(&f)) {
    for (const auto& child : row->children) collect_texts(*child.flowable, out, sizes);
  } else if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) {
    collect_texts(*meta->inner, out, sizes);
  }
}

std::vector<std::string> texts_of(std::string_view html, std::string_view css = "", bool sizes = false) {
  std::vector<std::string> out;
  for (const auto& f : story_of(html, css)) collect_texts(*f, out, sizes);
  return out;
}

using Strings = std::vector<std::string>;

}  // namespace

// --- Lists

TEST(Lists, OrderedListStartValues) {
  struct Case {
    const char* start;
    Strings markers;
  };
  const Case cases[] = {
      {"5", {"5. ", "6. ", "7. "}},         {"0", {"1. ", "2. ", "3. "}},
      {"-2", {"1. ", "2. ", "3. "}},        {"abc", {"1. ", "2. ", "3. "}},
      {"+", {"1. ", "2. ", "3. "}},         {"18446744073709551616", {"1. ", "2. ", "3. "}},
      {"  +7 ", {"7. ", "8. ", "9. "}},
  };
  for (const Case& c : cases) {
    const std::string html = std::string("<ol start=\"") + c.start + "\"><li>a</li><li>b</li><li>c</li></ol>";
    EXPECT_EQ(markers_of(html), c.markers) << c.start;
  }
  EXPECT_EQ(list_start_ordinal("18446744073709551615"), UINT64_MAX);
  // The last ordinal saturates; the symbolic style falls back to decimal beyond its repetition limit.
  EXPECT_EQ(markers_of("<ol start=18446744073709551615><li>a<li>b</ol>"),
            (Strings{"18446744073709551615. ", "18446744073709551615. "}));
}

TEST(Lists, StructureOfAnUnorderedList) {
  // ul shows the disc and a space; each item is an LI box around marker (Lbl) and body (LBody).
  EXPECT_EQ(dump_story(story_of("<ul><li>one</li><li><p>two</p></li></ul>")),
            "Box role=L\n"
            "  Box role=LI\n"
            "    Item\n"
            "      P role=Lbl [\xE2\x80\xA2 ]\n"
            "      Box role=LBody\n"
            "        P role=P [one]\n"
            "  Box role=LI\n"
            "    Item\n"
            "      P role=Lbl [\xE2\x80\xA2 ]\n"
            "      Box role=LBody\n"
            "        Box\n"
            "          P role=P [two]\n");
}

TEST(Lists, WhatCountsAndWhatShows) {
  // An empty li still takes an ordinal; an li displayed inline is no list item and takes none.
  EXPECT_EQ(markers_of("<ol><li></li><li style='display:inline'>x</li><li>c</li></ol>"), (Strings{"2. "}));
  // li::before and ::after share the item's line; counter values of list-item do not renumber ul/ol items.
  EXPECT_EQ(texts_of("<ol><li>x</li><li>y</li></ol>",
                     "li::before{content:'B'} li{counter-increment:list-item 5}"),
            (Strings{"1. ", "Bx", "2. ", "By"}));
  // A ::marker whose content is none removes the marker; one without content keeps it; content replaces it.
  EXPECT_EQ(markers_of("<ol><li>x</li></ol>", "li::marker{content:none}"), Strings{});
  EXPECT_EQ(markers_of("<ol><li>x</li></ol>", "li::marker{color:red}"), Strings{"1. "});
  EXPECT_EQ(markers_of("<ol><li>x</li></ol>", "li::marker{content:'>> ';text-transform:uppercase}"),
            Strings{">> "});
}

TEST(Lists, TextWithInlineElementsIsOneParagraph) {
  // A link or an emphasised word inside an item stays on the item's line; a block child still stands alone.
  EXPECT_EQ(texts_of("<ul><li>Buy <b>milk</b>\n  <a href='#'>now</a>.</li><li>x<p>p</p></li></ul>"),
            (Strings{"\xE2\x80\xA2 ", "Buy milk now.", "\xE2\x80\xA2 ", "x", "p"}));
  EXPECT_EQ(texts_of("<div style='display:list-item'>a <em>b</em></div>"), (Strings{"\xE2\x80\xA2 ", "a b"}));
  EXPECT_EQ(texts_of("<ol><li>one<br>two <i>2</i></li></ol>"), (Strings{"1. ", "one\ntwo 2"}));
  // A lone inline element keeps the paragraph of its own style (a link, a bold word); so does one with a br.
  EXPECT_EQ(texts_of("<ul><li> <b>x</b> </li><li><b>y</b><br></li></ul>", "li{font-size:10pt} b{font-size:20pt}", true),
            (Strings{"\xE2\x80\xA2 @10", "x@20", "\xE2\x80\xA2 @10", "y@20"}));
  // Inline generated content shares the line of the text; the text runs beside block children are joined.
  EXPECT_EQ(texts_of("<div class=i>a <em>b</em></div>", ".i{display:list-item} .i::before{content:'>'}"),
            (Strings{"\xE2\x80\xA2 ", ">a b"}));
  EXPECT_EQ(texts_of("<ul><li>Top <b>item</b><ul><li>n</li></ul>after <i>it</i></li></ul>"),
            (Strings{"\xE2\x80\xA2 ", "Top item", "\xE2\x80\xA2 ", "n", "after it"}));
}

TEST(Lists, InsidePositionMakesOneParagraph) {
  EXPECT_EQ(dump_story(story_of("<ol style='list-style-position:inside'><li>x</li></ol>")),
            "Box role=L\n"
            "  Box role=LI\n"
            "    P role=LBody [1. x]\n");
  EXPECT_EQ(texts_of("<ol style='list-style:inside lower-alpha;text-transform:uppercase'><li>x</li></ol>"),
            Strings{"A. X"});
  // An empty li with an inside marker keeps the marker alone; an outside one vanishes.
  EXPECT_EQ(texts_of("<ul style='list-style-position:inside'><li></li></ul>"), Strings{"\xE2\x80\xA2 "});
  EXPECT_EQ(dump_story(story_of("<ul><li></li></ul>")), "");
}

TEST(Lists, ImageMarkerIsAFontSizeSquareAtLeastOnePoint) {
  const auto story = story_of("<ul><li style=\"list-style-image:url(dot.png);font-size:0.5pt\">x</li></ul>");
  EXPECT_EQ(dump_story(story),
            "Box role=L\n"
            "  Box role=LI\n"
            "    Item\n"
            "      Image role=Lbl dot.png 1.0x1.0\n"
            "      Box role=LBody\n"
            "        P role=P [x]\n");
}

TEST(Lists, ListItemOutsideListsKeepsItsMarkerWhenEmpty) {
  EXPECT_EQ(dump_story(story_of("<div style='display:list-item'></div>")),
            "Box role=LI\n"
            "  Item\n"
            "    P role=Lbl [\xE2\x80\xA2 ]\n"
            "    Spacer 0.0\n");
  // The element's padding and background belong to its LI box only, not to the body as well.
  const auto padded = story_of("<div style='display:list-item;padding:6pt;background:red'>x</div>");
  const auto* li = dynamic_cast<const flowable::ContainerFlowable*>(padded.at(0).get());
  ASSERT_NE(li, nullptr);
  const auto* item = dynamic_cast<const flowable::ListItemFlowable*>(&li->children[0]);
  ASSERT_NE(item, nullptr);
  // The body is a plain box: a group that adds nothing around its paragraph.
  const auto* body = dynamic_cast<const flowable::TaggedGroupFlowable*>(item->body.get());
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(li->background_color.has_value());
  EXPECT_EQ(body->wrap(Pt::new_pt(200), Pt::new_pt(500)).height + Pt::new_pt(12),
            li->wrap(Pt::new_pt(200), Pt::new_pt(500)).height);
  // Numbered by the list-item counter; its ::after sees the counter after its own increment.
  EXPECT_EQ(texts_of("<div class=i>a</div><div class=i>b</div>",
                     ".i{display:list-item;list-style-type:decimal} .i::after{content:counter(list-item)}"),
            (Strings{"1. ", "a1", "2. ", "b2"}));
}

TEST(Lists, EveryChildOfAListIsKept) {
  struct Case {
    const char* html;
    Strings texts;
  };
  const Case cases[] = {
      // White space between items is no content.
      {"<ul><li>a</li>\n  <!-- c -->\n  <li>b</li></ul>", {"\xE2\x80\xA2 ", "a", "\xE2\x80\xA2 ", "b"}},
      // A wrapper of display contents gives its items and its text to the list.
      {"<ul><span style='display:contents'><li>a</li>t <b>u</b></span></ul>", {"\xE2\x80\xA2 ", "a", "t u"}},
      // Items not displayed take no number; neither does anything inside a wrapper that is not displayed.
      {"<ol><li hidden>h</li><span style='display:none'><li>n</li></span><li>v</li></ol>", {"1. ", "v"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts_of(c.html), c.texts) << c.html;
  // The li of a table inside the list belong to the table's cell, not to the list.
  EXPECT_EQ(markers_of("<ul><table><tr><td><li>t</li></td></tr></table><li>x</li></ul>"), Strings{"\xE2\x80\xA2 "});
  // The items inside a wrapper sit in the list's own box: the wrapper draws no box of its own. The text after
  // them goes into the structure of the item before it, through groups that continue its elements.
  EXPECT_EQ(dump_story(story_of("<ul><div style='background:red'><li>x</li></div>y</ul>")),
            "Box role=L\n"
            "  Box role=LI\n"
            "    Item\n"
            "      P role=Lbl [\xE2\x80\xA2 ]\n"
            "      Box role=LBody\n"
            "        P role=P [x]\n"
            "  Box role=LI continues\n"
            "    Box role=LBody continues\n"
            "      P role=P [y]\n");
}

TEST(Lists, ItemCounterResetScopesCloseAfterTheItem) {
  // A later item's reset takes over its sibling's scope (one value per marker), and the scopes end with the list.
  const std::string css =
      "li{counter-reset:x 1} li::marker{content:counters(x, '.') ' '} p::before{content:counters(x, '.')}";
  EXPECT_EQ(markers_of("<ul><li>a</li><li>b</li><li>c</li></ul><p>t</p>", css), (Strings{"1 ", "1 ", "1 "}));
  EXPECT_EQ(texts_of("<ul><li>a</li></ul><p>t</p>", css).back(), "0t");
}

// --- Generated content

TEST(GeneratedContent, CounterTexts) {
  style::ComputedStyle s;
  CounterState counters;
  using Part = style::GeneratedContentPart;
  auto text_of = [&](std::vector<Part> parts) {
    s.content = std::move(parts);
    return generated_content_text(s, counters).value_or("<none>");
  };
  style::GeneratedCounterStyle decimal;
  EXPECT_EQ(text_of({Part{Part::Counter{"x", decimal}}}), "0");
  EXPECT_EQ(text_of({Part{Part::Counters{"x", ".", decimal}}}), "0");
  counters.push("item", 1, 1);
  counters.push("item", 2, 2);
  counters.push("item", 3, 3);
  EXPECT_EQ(text_of({Part{Part::Text{"("}}, Part{Part::Counters{"item", ".", decimal}}, Part{Part::Text{")"}}}),
            "(1.2.3)");
  s.content.reset();
  s.content_text = "plain";
  EXPECT_EQ(generated_content_text(s, counters), "plain");
  s.content_text.reset();
  EXPECT_EQ(generated_content_text(s, counters), std::nullopt);
}

TEST(GeneratedContent, BeforeAndAfterItems) {
  // Nested scopes in lower-roman; an inline-block ::before joins the row, a block ::after stands alone.
  EXPECT_EQ(texts_of("<section><section><section><div>t</div></section></section></section>",
                     "section{counter-reset:s} section{counter-increment:s}"
                     "div::before{content:counters(s,'.',lower-roman);display:inline-block}"
                     "div::after{content:'end';display:block}"),
            (Strings{"i.i.itend"}));
  // Their text is content of the element: a paragraph's role, so tagged output leaves none of it untagged.
  EXPECT_EQ(dump_story(story_of("<div><p>x</p></div>",
                                "div::before{content:'a';display:inline-block} div::after{content:'z';display:block}")),
            "Box\n"
            "  Row\n"
            "    P role=P [a]\n"
            "  Box\n"
            "    P role=P [x]\n"
            "  P role=P [z]\n");
  // Joined into the paragraph on the text paths: p, pre and the listed tags.
  EXPECT_EQ(texts_of("<p>x</p><pre>y</pre><span style='display:block'>z</span>",
                     "p::before,pre::before,span::before{content:'<'} p::after,pre::after,span::after{content:'>'}"),
            (Strings{"<x>", "<y>", "<z>"}));
  // Empty content adds nothing but its counters apply, for the element's content and the ::after too.
  EXPECT_EQ(texts_of("<div><p>x</p></div>",
                     "div::before{content:'';counter-increment:c 5} div::after{content:counter(c)}"
                     "p::before{content:counter(c)}"),
            (Strings{"5x", "5"}));
  EXPECT_EQ(texts_of("<div><p>x</p></div>", "div::before{content:counter(a,lower-alpha) 'q';text-transform:uppercase;"
                                            "counter-reset:a 2}"),
            (Strings{"BQ", "x"}));
}

// --- Definition lists

TEST(DefinitionLists, Grouping) {
  struct Case {
    const char* html;
    const char* dump;
  };
  const Case cases[] = {
      {"<dl><dt>a</dt><dd>1</dd><dt>b</dt><dd>2</dd></dl>",
       "Box role=L\n  Box role=LI\n    Box\n      P role=Lbl [a]\n    Box\n      P role=LBody [1]\n"
       "  Box role=LI\n    Box\n      P role=Lbl [b]\n    Box\n      P role=LBody [2]\n"},
      {"<dl><dt>a</dt><dt>b</dt><dd>1</dd><dd>2</dd></dl>",
       "Box role=L\n  Box role=LI\n    Box\n      P role=Lbl [a]\n    Box\n      P role=Lbl [b]\n"
       "    Box\n      P role=LBody [1]\n    Box\n      P role=LBody [2]\n"},
      // Indented markup still pairs the term with its description; a comment does not split them either.
      {"<dl>\n  <dt>a</dt>\n  <!-- c -->\n  <dd>1</dd>\n</dl>",
       "Box role=L\n  Box role=LI\n    Box\n      P role=Lbl [a]\n    Box\n      P role=LBody [1]\n"},
      // A div closes the group and stands between groups without a box.
      {"<dl><dd>1</dd><div><p>x</p></div><dt>a</dt></dl>",
       "Box role=L\n  Box role=LI\n    Box\n      P role=LBody [1]\n  Box\n    Box\n      P role=P [x]\n"
       "  Box role=LI\n    Box\n      P role=Lbl [a]\n"},
      // A dd with block content is an LBody box.
      {"<dl><dd><p>x</p></dd></dl>", "Box role=L\n  Box role=LI\n    Box role=LBody\n      Box\n        P role=P [x]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump_story(story_of(c.html, "dd,dt{margin:1pt}")), c.dump) << c.html;
}

// --- Replaced elements

// A PNG the engine draws, for cases about drawn images: one it cannot draw shows its alt text instead.
std::string with_drawn_png(std::string html) {
  const std::string png = std::string(VD_TEST_DATA) + "/painters/red_200x100.png";
  for (size_t at = html.find("a.png"); at != std::string::npos; at = html.find("a.png", at + png.size())) {
    html.replace(at, 5, png);
  }
  return html;
}

TEST(ReplacedSizes, SvgSizeMatrix) {
  struct Case {
    const char* attrs;
    const char* css;
    const char* size;
  };
  const Case cases[] = {
      {"", "", "225.0x112.5"},
      {"viewBox='0 0 200 100'", "", "400.0x200.0"},  // the available width at the view box's ratio
      {"viewBox='0 0 200 100' width=300", "", "225.0x112.5"},
      {"viewBox='0,0,40,20'", "", "400.0x200.0"},
      {"viewBox='0 0 40 20 word'", "", "400.0x200.0"},
      {"viewBox='0 0 40'", "", "225.0x112.5"},
      {"viewBox='0 0 -4 20'", "", "225.0x112.5"},
      {"width=12px", "", "9.0x112.5"},
      {"width=12pxpx", "", "9.0x112.5"},
      {"width=' 12px'", "", "9.0x112.5"},
      // The attribute reads as the width property would: spaces around the length, any unit, a percentage of
      // the available width; a percentage height without a definite containing height is auto.
      {"width='12px '", "", "9.0x112.5"},
      {"width='1in'", "", "72.0x112.5"},
      {"width='2em' height='1cm'", "", "24.0x28.346"},
      {"width='50%'", "", "200.0x112.5"},
      {"width='50%' viewBox='0 0 40 20'", "", "200.0x100.0"},
      {"height='50%'", "", "225.0x112.5"},
      {"style='width:1in' width=10", "", "72.0x112.5"},
      {"style='width:50%' width=10", "", "7.5x112.5"},
      {"style='width:10px !important; width:20px'", "", "7.5x112.5"},
      {"", "svg{width:0}", "225.0x112.5"},
      {"width=0", "", "1.0x112.5"},
      {"", "svg{width:50%}", "200.0x112.5"},
  };
  for (const Case& c : cases) {
    const std::string html = std::string("<svg ") + c.attrs + "><rect width='1' height='1'/></svg>";
    EXPECT_EQ(dump_story(story_of(html, std::string(c.css) + "svg{display:block}")), std::string("Svg ") + c.size + "\n") << c.attrs << " " << c.css;
  }
}

TEST(ReplacedSizes, ImageSizes) {
  style::ComputedStyle s;
  s.font_size = Pt::new_pt(12);
  const InlineDimensions none;
  ReplacedSize r = resolve_image_dimensions(none, std::nullopt, std::nullopt, std::nullopt, s);
  EXPECT_EQ((Size{r.width, r.height}), (Size{Pt::new_pt(48), Pt::new_pt(36)}));
  r = resolve_image_dimensions(none, std::nullopt, "30", std::pair<uint32_t, uint32_t>{200, 100}, s);
  EXPECT_EQ((Size{r.width, r.height}), (Size{Pt::from_millis(45000), Pt::from_millis(22500)}));
  ASSERT_TRUE(r.intrinsic);
  EXPECT_EQ(*r.intrinsic, (Size{Pt::new_pt(150), Pt::new_pt(75)}));
  r = resolve_image_dimensions(none, "40", std::nullopt, std::nullopt, s);
  EXPECT_EQ((Size{r.width, r.height}), (Size{Pt::new_pt(30), Pt::new_pt(36)}));
}

TEST(ReplacedSizes, SvgImagesTakeTheSizeTheirRootGives) {
  using O = std::optional<std::string>;
  struct Case {
    O width, height, view_box;
    std::pair<float, float> pixels;
  };
  const Case cases[] = {
      {"120", "30", O{}, {120, 30}},
      {"1in", "2cm", "0 0 10 10", {96, 75.590553f}},   // absolute units; both sides win over the box
      {"50", O{}, "0 0 100 25", {50, 12.5f}},          // one side and the box's ratio
      {O{}, "40", "0 0 100 50", {80, 40}},
      {"50%", "40", O{}, {300, 40}},                   // a percentage is no size of its own
      {"-5", "1em", O{}, {300, 150}},                  // nor a negative or a relative one
      {O{}, O{}, "0 0 100 25", {300, 75}},             // the default width, the height by the box
      {O{}, O{}, "0 0 0 25", {300, 150}},
  };
  for (const Case& c : cases) {
    const auto got = svg_image_intrinsic_pixels(svg::SvgRootSize{c.width, c.height, c.view_box});
    EXPECT_FLOAT_EQ(got.first, c.pixels.first) << c.width.value_or("-") << " " << c.height.value_or("-");
    EXPECT_FLOAT_EQ(got.second, c.pixels.second) << c.width.value_or("-") << " " << c.height.value_or("-");
  }
  EXPECT_EQ(svg::svg_root_size("<x:svg xmlns:x='http://www.w3.org/2000/svg' width='5'/>"),
            (svg::SvgRootSize{"5", O{}, O{}}));
  EXPECT_FALSE(svg::svg_root_size("<svg"));
  EXPECT_FALSE(svg::svg_root_size("<html/>"));
}

TEST(SvgSerialize, AttributesTextAndNamespaces) {
  const DomTree tree = DomTree::parse(
      "<svg><g a=\"&amp;&quot;'&lt;&gt;\">q\"'&amp;<!-- gone --></g><svg XMLNS='x'></svg><svg><rect/></svg></svg>");
  const NodeId svg = tree.first_element_named("svg");
  EXPECT_EQ(serialize_svg_node(tree, svg),
            "<svg xmlns=\"http://www.w3.org/2000/svg\"><g a=\"&amp;&quot;&apos;&lt;&gt;\">q\"'&amp;</g>"
            "<svg xmlns=\"x\"></svg><svg xmlns=\"http://www.w3.org/2000/svg\"><rect></rect></svg></svg>");
}

TEST(SvgSerialize, PrefixedAttributesDoNotCollide) {
  // Without prefixes href and xlink:href would both be written as href: a duplicate attribute, unreadable XML.
  const DomTree tree = DomTree::parse(
      "<svg xmlns:xlink='http://www.w3.org/1999/xlink'><a href='p' xlink:href='q' xlink:title='t' title='u' "
      "xml:lang='de' lang='en'></a><use xlink:href='#r'/></svg>");
  const std::string text = serialize_svg_node(tree, tree.first_element_named("svg"));
  EXPECT_NE(text.find("<a href=\"p\" lang=\"en\" title=\"u\"></a>"), std::string::npos) << text;
  EXPECT_NE(text.find("<use href=\"#r\"></use>"), std::string::npos) << text;
  // The markup compiles: an SVG with a link and a use still draws its items.
  const auto flow = flowable::SvgFlowable::new_pt(Pt::new_pt(10), Pt::new_pt(10),
                                                  "<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' "
                                                  "height='5'/></svg>");
  EXPECT_FALSE(flow.items().empty());
}

TEST(SvgSerialize, OutsideUseTargetsAreTakenIn) {
  // The sheet's symbol that a use names, and what that symbol's own use names, are written into the drawing once;
  // what the drawing holds itself, and ids nobody has, add nothing.
  const DomTree tree = DomTree::parse(
      "<svg id='sheet'><symbol id='a'><use href='#b'/></symbol><path id='b'/><path id='c'/></svg>"
      "<svg id='d'><rect id='own'/><use href='#own'/><use href='#a'/><use href='#a'/><use href='#none'/></svg>");
  const std::vector<NodeId> svgs = tree.elements_named("svg");
  SvgIdIndex index;
  std::string markup = serialize_svg_node(tree, svgs[1]);
  append_outside_references(tree, svgs[1], index, markup);
  ASSERT_NE(markup.find("<defs>"), std::string::npos) << markup;
  EXPECT_EQ(markup.substr(markup.find("<defs>")),
            "<defs><symbol id=\"a\"><use href=\"#b\"></use></symbol><path id=\"b\"></path></defs></svg>");
  markup = serialize_svg_node(tree, svgs[0]);
  append_outside_references(tree, svgs[0], index, markup);
  EXPECT_EQ(markup, serialize_svg_node(tree, svgs[0]));
  // A drawing naming thousands of outside elements takes in no more than the cap.
  std::string many = "<svg>";
  for (int i = 0; i < 300; ++i) many += "<path id='p" + std::to_string(i) + "'/>";
  many += "</svg><svg>";
  for (int i = 0; i < 300; ++i) many += "<use href='#p" + std::to_string(i) + "'/>";
  const DomTree wide = DomTree::parse(many + "</svg>");
  SvgIdIndex wide_index;
  markup = serialize_svg_node(wide, wide.elements_named("svg")[1]);
  append_outside_references(wide, wide.elements_named("svg")[1], wide_index, markup);
  size_t taken = 0;
  for (size_t at = markup.find("<path"); at != std::string::npos; at = markup.find("<path", at + 1)) ++taken;
  EXPECT_EQ(taken, kMaxSvgOutsideReferences);
}

TEST(ImageElements, SourcesAltAndRoles) {
  const auto story =
      story_of(with_drawn_png("<img><img src='a.png' alt='' title='t' width=20 height=10>"), "img{display:block}");
  const auto* first = dynamic_cast<const flowable::ImageFlowable*>(story.at(0).get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->source.str(), "image");
  EXPECT_EQ(first->width, Pt::new_pt(48));
  ASSERT_TRUE(first->tag_role);
  EXPECT_EQ(*first->tag_role, "Figure");
  const auto* second = dynamic_cast<const flowable::ImageFlowable*>(story.at(1).get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->alt, std::nullopt);  // the empty alt stops the search: no title
  EXPECT_EQ((Size{second->width, second->height}), (Size{Pt::new_pt(15), Pt::from_millis(7500)}));

  const auto hidden =
      story_of(with_drawn_png("<img src=a.png style='visibility:hidden;display:block' width=8 height=8>"));
  const auto* image = dynamic_cast<const flowable::ImageFlowable*>(hidden.at(0).get());
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->visible);
  EXPECT_EQ(image->width, Pt::new_pt(6));
}

TEST(ImageElements, ImagesWithoutMeaningAreDrawnAsArtifacts) {
  // How the one image of the fragment draws: the tag it opens with its alt text, or an artifact.
  const auto marking = [](std::string_view html) -> std::string {
    const auto story = story_of(html, "img,svg{display:block}");
    canvas::Canvas c(Size{Pt::new_pt(100), Pt::new_pt(100)});
    story.at(0)->draw(c, Pt(), Pt(), Pt::new_pt(100), Pt::new_pt(100));
    const canvas::Document d = c.finish();
    const canvas::Command& first = d.pages.at(0).commands.at(0);
    if (const auto* tag = first.get_if<canvas::cmd::BeginTag>()) return tag->role + " " + tag->alt.value_or("-");
    if (const auto* artifact = first.get_if<canvas::cmd::BeginArtifact>()) {
      return artifact->tagged_only ? "artifact" : "artifact in every output";
    }
    return "untagged";
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<img src=a.png alt='' title='t'>", "artifact"},
      {"<img src=a.png alt='  '>", "artifact"},
      {"<img src=a.png role=presentation alt=Logo>", "artifact"},
      {"<img src=a.png role=' NONE img'>", "artifact"},
      {"<img src=a.png role='img presentation' alt=Logo>", "Figure Logo"},
      {"<img src=a.png aria-hidden=' TRUE '>", "artifact"},
      {"<img src=a.png aria-hidden=false alt=Logo>", "Figure Logo"},
      {"<img src=a.png>", "Figure -"},  // no alt at all: a Figure the audits report
      {"<svg aria-hidden=true width=10 height=10><rect width=5 height=5 /></svg>", "artifact"},
      {"<svg role=img aria-label=Chart width=10 height=10><rect width=5 height=5 /></svg>", "Figure Chart"},
  };
  for (const auto& [html, want] : cases) EXPECT_EQ(marking(with_drawn_png(html)), want) << html;
}

TEST(ImageElements, SvgSourceBecomesAnSvgFlowableOrARasterWithFallback) {
  auto bundle = std::make_shared<assets::AssetBundle>();
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><filter id='f'><feGaussianBlur "
      "stdDeviation='1'/></filter><rect width='20' height='10' filter='url(#f)'/></svg>";
  bundle->assets.push_back(assets::Asset{"pic.svg", svg, std::nullopt, false, assets::AssetKind::Image});
  const std::string html = "<img src=pic.svg width=40 height=20 style='display:block'>";
  EXPECT_EQ(dump_story(story_of(html, "", bundle)), "Svg 30.0x15.0\n");
  EXPECT_EQ(dump_story(story_of(html, "", bundle, true)), "Image role=Figure data:image/png;base64, 30.0x15.0\n");
}

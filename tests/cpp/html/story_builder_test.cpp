#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "html/block_container.h"
#include "html/story_builder.h"
#include "html/story_items.h"
#include "html/story_text.h"
#include "layout/boxes/container_flowable.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/spacer_flowable.h"

using namespace vellumdex;
using namespace vellumdex::html;
using flowable::ContainerFlowable;
using flowable::FlowableBox;
using flowable::LengthSpec;
using style::ComputedStyle;
using style::WhiteSpaceMode;

namespace {

style::StyleResolver resolver_for(std::string_view css) {
  return style::StyleResolver::new_with_debug_and_viewport(css, std::nullopt, std::nullopt);
}

std::vector<FlowableBox> story_of(std::string_view html, std::string_view css = "",
                                  std::shared_ptr<const assets::AssetBundle> bundle = nullptr) {
  const style::StyleResolver resolver = resolver_for(css);
  flowable::TableIdCounter ids;
  return html_to_story_with_resolver_and_fonts_and_report(html, resolver, nullptr, std::move(bundle), nullptr, false,
                                                          false, nullptr, std::nullopt, ids);
}

std::string short_name(const flowable::Flowable& f) {
  std::string name(f.debug_name());
  return name.substr(name.rfind(':') + 1);
}

void dump(const flowable::Flowable& f, int depth, std::string& out) {
  out += std::string(depth * 2, ' ') + short_name(f);
  const flowable::Pagination p = f.pagination();
  if (p != flowable::Pagination{}) {
    out += " pagination=" + std::to_string(p.orphans) + "/" + std::to_string(p.widows) + "/" +
           std::to_string(static_cast<int>(p.break_before)) + "/" + std::to_string(static_cast<int>(p.break_after)) +
           "/" + std::to_string(static_cast<int>(p.break_inside));
  }
  if (auto* para = dynamic_cast<const flowable::Paragraph*>(&f)) {
    if (para->tag_role) out += " role=" + *para->tag_role;
    out += " text=[" + para->text + "]";
    if (para->preserve_spaces) out += " pre";
    if (para->no_wrap) out += " nowrap";
  } else if (auto* box = dynamic_cast<const ContainerFlowable*>(&f)) {
    if (box->tag_role) out += " role=" + *box->tag_role;
    out += "\n";
    for (const auto& child : box->children) dump(child, depth + 1, out);
    return;
  } else if (auto* row = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(&f)) {
    out += "\n";
    for (const auto& child : row->children) dump(*child.flowable, depth + 1, out);
    return;
  } else if (auto* meta = dynamic_cast<const flowable::MetaFlowable*>(&f)) {
    for (const auto& [k, v] : *meta->pairs) out += " " + k + "=" + v;
    out += "\n";
    dump(*meta->inner, depth + 1, out);
    return;
  } else if (auto* spacer = dynamic_cast<const flowable::Spacer*>(&f)) {
    out += " height=" + std::to_string(spacer->height.to_millis());
  }
  out += "\n";
}

std::string dump_story(const std::vector<FlowableBox>& story) {
  std::string out;
  for (const auto& f : story) dump(*f, 0, out);
  return out;
}

LayoutItem item_of(ItemKind kind, Pt height) {
  LayoutItem item;
  item.kind = kind;
  item.flowable = std::make_unique<flowable::Spacer>(height);
  return item;
}

}  // namespace

TEST(StoryBuilder, DumpOfHeadingsParagraphPreAndSpacers) {
  const auto story = story_of("<h2>Title</h2><p>a <b>b</b></p><pre>x  y</pre><br><hr>");
  // h2 and p carry the role on the paragraph, their boxes none (the UA margins make the boxes non-empty only
  // because they hold children); a pre is named for the right-edge line; br is a 14.4 pt spacer, hr half a line.
  EXPECT_EQ(dump_story(story),
            "ContainerFlowable\n"
            "  Paragraph role=H2 text=[Title]\n"
            "ContainerFlowable\n"
            "  Paragraph role=P text=[a b]\n"
            "MetaFlowable vd.owner.tag=pre vd.owner.selector=pre:nth-child(3) vd.owner.dom_path=html:nth-child(1) > "
            "body:nth-child(2) > pre:nth-child(3)\n"
            "  ContainerFlowable\n"
            "    Paragraph role=Code text=[x  y] pre nowrap\n"
            "Spacer height=14400\n"
            "Spacer height=7200\n");
}

TEST(StoryBuilder, LineBreaksAmongInlineContentStayInOneParagraph) {
  // Each br is a line feed of one paragraph, the lines normalized apart, a break at the end dropped; the pieces
  // do not become paragraphs with a line-high spacer (a blank line) between them.
  EXPECT_EQ(dump_story(story_of("<p>a <b>b</b><br>\n  c<br></p><div>x<br><br>y</div>")),
            "ContainerFlowable\n"
            "  Paragraph role=P text=[a b\nc]\n"
            "ContainerFlowable\n"
            "  Paragraph role=P text=[x\n\ny]\n");
  // A br inside an inline element breaks the line too; pre keeps its own line feeds.
  EXPECT_EQ(dump_story(story_of("<p>a <span>b<br> c</span></p><pre>x<br>y</pre>")),
            "ContainerFlowable\n"
            "  Paragraph role=P text=[a b\nc]\n"
            "MetaFlowable vd.owner.tag=pre vd.owner.selector=pre:nth-child(2) vd.owner.dom_path=html:nth-child(1) > "
            "body:nth-child(2) > pre:nth-child(2)\n"
            "  ContainerFlowable\n"
            "    Paragraph role=Code text=[x\ny] pre nowrap\n");
  // Beside block children, each run of text and inline elements is one paragraph in the block's style; a block
  // without text of its own builds each child alone (the span keeps its own style).
  EXPECT_EQ(dump_story(story_of("<div>Text <b>x</b><p>p</p> tail <i>y</i></div><div><span>T</span><p>q</p></div>",
                                "span{font-size:20pt}")),
            "ContainerFlowable\n"
            "  Paragraph role=P text=[Text x]\n"
            "  ContainerFlowable\n"
            "    Paragraph role=P text=[p]\n"
            "  Paragraph role=P text=[tail y]\n"
            "ContainerFlowable\n"
            "  Paragraph role=P text=[T]\n"
            "  ContainerFlowable\n"
            "    Paragraph role=P text=[q]\n");
  // A bare fragment, and an inline element flattened among blocks, read as one line each.
  EXPECT_EQ(dump_story(story_of("Hello <b>world</b>, <i>you</i>")), "Paragraph role=P text=[Hello world, you]\n");
  EXPECT_EQ(dump_story(story_of("<div><cite>Street<br>City</cite><p>q</p></div>")),
            "ContainerFlowable\n"
            "  Paragraph role=P text=[Street\nCity]\n"
            "  ContainerFlowable\n"
            "    Paragraph role=P text=[q]\n");
  // The block tags of a browser's own sheet (address, figure, form, center ...) are boxes of their own.
  EXPECT_EQ(dump_story(story_of("<div><address>Street<br>City</address><p>q</p></div>")),
            "ContainerFlowable\n"
            "  ContainerFlowable\n"
            "    Paragraph role=P text=[Street\nCity]\n"
            "  ContainerFlowable\n"
            "    Paragraph role=P text=[q]\n");
  // Blocks inside an inline-block that is read as text keep lines of their own: their words never run together.
  EXPECT_EQ(dump_story(story_of("<div><span style='display:inline-block'><p>alpha</p>\n <p>beta</p></span></div>"
                                "<div>x <span style='display:inline-block'><div>a<b>b</b></div>c<ul><li>d</li></ul>"
                                "</span> y</div>")),
            "ContainerFlowable\n"
            "  Paragraph role=P text=[alpha\nbeta]\n"
            "ContainerFlowable\n"
            "  Paragraph role=P text=[x\nab\nc\nd\ny]\n");
  // Without other text, or beside a block child, a br stays a spacer; one after the line's content only ends
  // that line.
  EXPECT_EQ(dump_story(story_of("<p><br></p>")), "ContainerFlowable role=P\n  Spacer height=14400\n");
  EXPECT_EQ(dump_story(story_of("<div>a<br><p>b</p></div>")),
            "ContainerFlowable\n  Paragraph role=P text=[a]\n  ContainerFlowable\n    Paragraph role=P text=[b]\n");
  EXPECT_EQ(dump_story(story_of("<div>a<br><br><p>b</p></div>")),
            "ContainerFlowable\n  Paragraph role=P text=[a]\n  Spacer height=14400\n  ContainerFlowable\n"
            "    Paragraph role=P text=[b]\n");
}

TEST(StoryBuilder, InlineRunsGroupIntoRows) {
  LayoutItems items;
  for (int i = 0; i < 3; ++i) items.push_back(item_of(ItemKind::Inline, Pt::new_pt(1)));
  items.push_back(item_of(ItemKind::Block, Pt::new_pt(2)));
  for (int i = 0; i < 2; ++i) items.push_back(item_of(ItemKind::Inline, Pt::new_pt(3)));
  const auto flowables = layout_children_to_flowables(std::move(items), std::nullopt);
  ASSERT_EQ(flowables.size(), 3u);
  auto* first = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(flowables[0].get());
  auto* last = dynamic_cast<const flowable::InlineBlockLayoutFlowable*>(flowables[2].get());
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->children.size(), 3u);
  EXPECT_EQ(last->children.size(), 2u);
  EXPECT_EQ(short_name(*flowables[1]), "Spacer");
  EXPECT_TRUE(layout_children_to_flowables({}, std::nullopt).empty());
}

TEST(StoryBuilder, DocumentShapes) {
  EXPECT_TRUE(story_of("").empty());
  // head content never reaches the story; a bare fragment is walked as the body's children.
  EXPECT_TRUE(story_of("<html><head><title>T</title><style>p{}</style></head><body></body></html>").empty());
  EXPECT_EQ(dump_story(story_of("plain text")), "Paragraph role=P text=[plain text]\n");
  // The body's own box (background, border, display) never reaches the story.
  EXPECT_EQ(dump_story(story_of("<p>x</p>", "body{display:none;background:red;border:2px solid}")),
            "ContainerFlowable\n  Paragraph role=P text=[x]\n");
  // An inline element's text is the paragraph of its text node, styled by the inline element.
  const auto em = story_of("<div><em>a</em><p>b</p></div>", "em{color:red}");
  EXPECT_EQ(dump_story(em), "ContainerFlowable\n  Paragraph role=P text=[a]\n  ContainerFlowable\n"
                            "    Paragraph role=P text=[b]\n");
  const auto& div = dynamic_cast<const ContainerFlowable&>(*em[0]);
  EXPECT_EQ(dynamic_cast<const flowable::Paragraph&>(div.children[0]).style.color, (Color{1, 0, 0}));
  // display:none and comments give nothing; keep-together (exact class) sets break-inside avoid.
  EXPECT_TRUE(story_of("<!-- c --><div style='display:none'>x</div>").empty());
  const auto kept = story_of("<div class='keep-together'>x</div><div class='keep-together-x'>y</div>");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->pagination().break_inside, flowable::BreakInside::Avoid);
  EXPECT_EQ(kept[1]->pagination().break_inside, flowable::BreakInside::Auto);
}

TEST(StoryBuilder, FinishingWrapsPositionedAndOwnedElements) {
  // An id makes the element an owner: its box is wrapped with the owner pairs; an empty owner gets a hairline.
  const auto owned = story_of("<section id='intro' class='lead'>x</section><div id='empty'></div>");
  ASSERT_EQ(owned.size(), 2u);
  const auto* meta = dynamic_cast<const flowable::MetaFlowable*>(owned[0].get());
  ASSERT_TRUE(meta);
  EXPECT_EQ(short_name(*meta->inner), "ContainerFlowable");
  const auto* hairline = dynamic_cast<const flowable::MetaFlowable*>(owned[1].get());
  ASSERT_TRUE(hairline);
  EXPECT_EQ(dynamic_cast<const flowable::Spacer&>(*hairline->inner).height, Pt::from_millis(10));

  const auto abs = story_of("<div style='position:absolute'><p>a</p><p>b</p></div><div style='position:relative'>c</div>");
  ASSERT_EQ(abs.size(), 2u);
  // Absolute positioning makes the element an owner too: the metadata wraps the positioned flowable.
  const auto* abs_meta = dynamic_cast<const flowable::MetaFlowable*>(abs[0].get());
  ASSERT_TRUE(abs_meta);
  EXPECT_EQ(short_name(*abs_meta->inner), "AbsolutePositionedFlowable");
  EXPECT_EQ(short_name(*dynamic_cast<const flowable::AbsolutePositionedFlowable&>(*abs_meta->inner).inner),
            "ContainerFlowable");
  EXPECT_EQ(short_name(*abs[1]), "RelativePositionedFlowable");
  // An inline-block element's items become inline: two of them share one row.
  const auto row = story_of("<div style='display:inline-block'>a</div><div style='display:inline-block'>b</div>");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(short_name(*row[0]), "InlineBlockLayoutFlowable");
}

TEST(StoryText, NormalizeByWhiteSpaceMode) {
  struct Case {
    const char* in;
    WhiteSpaceMode mode;
    const char* out;
  };
  const Case cases[] = {
      // A no-break space is no white space that collapses: it stays, beside the space after it.
      {"\n  Hello,\u00a0 world  \n", WhiteSpaceMode::Normal, "Hello,\u00a0 world"},
      // Under pre-line every line feed stays, one after another too, and the spaces around each go; a line feed at
      // either end stays (a text starting with one starts with an empty line).
      {"a  \n\n   b", WhiteSpaceMode::PreLine, "a\n\nb"},
      {"\n  One\n  Two \n", WhiteSpaceMode::PreLine, "\nOne\nTwo\n"},
      {"a  \n\n   b", WhiteSpaceMode::Normal, "a b"},
      // Every run of ASCII white-space bytes is one space; other control bytes are kept, and so is a no-break
      // space between two runs.
      {"\ta\x0b\x0c\r b\x08\x1f\x7f\r\nc \u00a0\t d\t", WhiteSpaceMode::Normal, "a b\x08\x1f\x7f c \u00a0 d"},
      {"  x\r\ny\rz", WhiteSpaceMode::Pre, "  x\ny\nz"},
      {"x\ty\nz  w", WhiteSpaceMode::PreserveSpaces, "x y z  w"},
      {" \t\n ", WhiteSpaceMode::NoWrap, ""},
      {" \t\n ", WhiteSpaceMode::PreLine, "\n"},
      {" \t ", WhiteSpaceMode::PreLine, ""},
      // Non-ASCII kept byte for byte, typographic spaces too: they keep their widths and never collapse.
      {"\u00e9 \u2003 \u00fc\u20ac", WhiteSpaceMode::Normal, "\u00e9 \u2003 \u00fc\u20ac"},
      {"\u00a0\u00a0x\u3000\u3000", WhiteSpaceMode::Normal, "\u00a0\u00a0x\u3000\u3000"},
      // Invalid bytes read as U+FFFD each, so the text grows past its input; a cut-off sequence at the end too.
      {"\xc0\xc0\xc0  ab\xe2\x82", WhiteSpaceMode::Normal, "\ufffd\ufffd\ufffd ab\ufffd"},
      {"\xff\n\n\xfe", WhiteSpaceMode::PreLine, "\ufffd\n\n\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_text(c.in, c.mode), c.out) << c.in;

  const DomTree tree = DomTree::parse("<p>x<br>y<script>w</script>z</p>");
  EXPECT_EQ(extract_text(tree, tree.first_element_named("p"), WhiteSpaceMode::Pre), "x\nyz");
  // Under pre the blocks below the node take lines of their own too; the node itself adds no break.
  const DomTree blocks = DomTree::parse("<div>a<p>b</p>\n<p>c</p>d</div>");
  EXPECT_EQ(extract_text(blocks, blocks.first_element_named("div"), WhiteSpaceMode::Pre), "a\nb\nc\nd");
}

TEST(StoryText, TextTransforms) {
  using style::TextTransformMode;
  EXPECT_EQ(apply_text_transform("hello world-wide web", TextTransformMode::Capitalize), "Hello World-wide Web");
  EXPECT_EQ(apply_text_transform("straße", TextTransformMode::Uppercase), "STRASSE");
  EXPECT_EQ(apply_text_transform("ΟΔΟΣ", TextTransformMode::Lowercase), "οδος");
  EXPECT_EQ(apply_text_transform("mIxed", TextTransformMode::Capitalize), "MIxed");
  EXPECT_EQ(apply_text_transform("as is", TextTransformMode::None), "as is");
}

TEST(StoryText, LastLineAlignment) {
  using style::DirectionMode;
  using style::TextAlignLastMode;
  using style::TextAlignMode;
  struct Case {
    TextAlignLastMode last;
    TextAlignMode align;
    DirectionMode dir;
    std::optional<uint8_t> out;
  };
  const Case cases[] = {
      {TextAlignLastMode::Start, TextAlignMode::Left, DirectionMode::Rtl, flowable::kAlignRight},
      {TextAlignLastMode::End, TextAlignMode::Left, DirectionMode::Ltr, flowable::kAlignRight},
      {TextAlignLastMode::Auto, TextAlignMode::Justify, DirectionMode::Ltr, flowable::kAlignLeft},
      {TextAlignLastMode::Auto, TextAlignMode::Justify, DirectionMode::Rtl, flowable::kAlignRight},
      {TextAlignLastMode::Auto, TextAlignMode::JustifyAll, DirectionMode::Ltr, flowable::kAlignJustify},
      {TextAlignLastMode::Auto, TextAlignMode::Center, DirectionMode::Ltr, std::nullopt},
  };
  for (const Case& c : cases) {
    ComputedStyle s;
    s.text_align_last = c.last;
    s.text_align = c.align;
    s.direction = c.dir;
    EXPECT_EQ(text_align_last_from_style(s), c.out);
  }
}

TEST(StoryText, InlineChildTests) {
  const style::StyleResolver resolver = resolver_for("");
  struct Case {
    const char* html;
    bool inline_only;
    bool inline_or_replaced;
  };
  const Case cases[] = {
      {"<div>text <span>s</span></div>", true, true},
      {"<div>text <span>s</span><img src=x></div>", false, true},
      // Not displayed: the line runs on past it (and the gathering passes over it, below).
      {"<div>a<span style='display:none'>s</span> b</div>", true, true},
      {"<div>  \n </div>", true, false},
      {"<div>a<p>b</p></div>", false, false},
  };
  for (const Case& c : cases) {
    const DomTree tree = DomTree::parse(c.html);
    WalkContext context;
    context.tree = &tree;
    context.resolver = &resolver;
    WalkState state;
    const ComputedStyle parent = resolver.default_style();
    const NodeId div = tree.first_element_named("div");
    EXPECT_EQ(inline_children_only(div, parent, state, context), c.inline_only) << c.html;
    EXPECT_EQ(inline_or_replaced_children_only(div, parent, state, context), c.inline_or_replaced) << c.html;
    if (c.inline_only && tree.first_element_named("span") != kNoNode) {
      EXPECT_EQ(extract_text(tree, div, style::WhiteSpaceMode::Normal, nullptr, &state),
                std::string(c.html).find("none") != std::string::npos ? "a b" : "text s");
    }
  }
}

TEST(BlockContainer, EmptyBoxTest) {
  ComputedStyle plain;
  plain.margin.top = LengthSpec::Points(Pt::new_pt(10));
  plain.padding.left = LengthSpec::Points(Pt::new_pt(10));
  EXPECT_FALSE(container_flowable_with_role({}, plain, std::nullopt));
  ComputedStyle nearly_opaque;
  nearly_opaque.opacity = 0.9999995f;
  EXPECT_FALSE(container_flowable_with_role({}, nearly_opaque, std::nullopt));

  ComputedStyle breaking;
  breaking.break_before = flowable::BreakAfter::Page;
  auto forced = container_flowable_with_role({}, breaking, "P");
  ASSERT_TRUE(forced);
  EXPECT_EQ(forced->pagination_record.break_before, flowable::BreakAfter::Page);
  EXPECT_EQ(*forced->tag_role, "P");

  std::vector<ComputedStyle> painting(5);
  painting[0].border_width.top = LengthSpec::Points(Pt::new_pt(1));
  painting[1].background = Color::black();
  painting[2].height = LengthSpec::Points(Pt::new_pt(5));
  painting[3].outline_visible = true;
  painting[4].opacity = 0.5f;
  for (const ComputedStyle& s : painting) EXPECT_TRUE(container_flowable_with_role({}, s, std::nullopt));

  // Vertical padding or a minimum height keeps an empty box: its room shows (spacers, aspect-ratio boxes).
  std::vector<ComputedStyle> spacing(3);
  spacing[0].padding.top = LengthSpec::Percent(0.5625f);
  spacing[1].padding.bottom = LengthSpec::Points(Pt::new_pt(4));
  spacing[2].min_height = LengthSpec::Points(Pt::new_pt(30));
  for (const ComputedStyle& s : spacing) EXPECT_TRUE(container_flowable_with_role({}, s, std::nullopt));
}

TEST(BlockContainer, BoxSettings) {
  ComputedStyle s;
  s.color = Color{1, 0, 0};
  s.border_top_color = Color{0, 0, 1};
  s.border_style = {style::BorderLineStyle::None, style::BorderLineStyle::Hidden, style::BorderLineStyle::Dashed,
                    style::BorderLineStyle::Solid};
  s.opacity = 3.0f;
  s.height = LengthSpec::Points(Pt::new_pt(20));
  s.position = style::PositionMode::Relative;
  LayoutItems kids;
  kids.push_back(item_of(ItemKind::Inline, Pt::new_pt(1)));
  auto box = container_flowable_with_role(std::move(kids), s, std::nullopt);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->border_color[0], (Color{0, 0, 1}));
  EXPECT_EQ(box->border_color[1], (Color{1, 0, 0}));
  EXPECT_EQ(box->border_style[0], flowable::OutlineLineStyle::Solid);
  EXPECT_EQ(box->border_style[1], flowable::OutlineLineStyle::Solid);
  EXPECT_EQ(box->border_style[2], flowable::OutlineLineStyle::Dashed);
  EXPECT_EQ(box->opacity, 1.0f);
  EXPECT_TRUE(box->containing_block);
  EXPECT_FALSE(box->tag_role);
  ASSERT_EQ(box->children.size(), 1u);
  // The box's height does not stretch its lines.
  const auto& row = dynamic_cast<const flowable::InlineBlockLayoutFlowable&>(box->children[0]);
  EXPECT_EQ(row.min_line_height, std::nullopt);

  s.opacity = -1.0f;
  s.height = LengthSpec::Percent(0.5f);
  s.position = style::PositionMode::Static;
  LayoutItems more;
  more.push_back(item_of(ItemKind::Inline, Pt::new_pt(1)));
  auto other = container_flowable_with_role(std::move(more), s, std::nullopt);
  EXPECT_EQ(other->opacity, 0.0f);
  EXPECT_FALSE(other->containing_block);
  EXPECT_EQ(dynamic_cast<const flowable::InlineBlockLayoutFlowable&>(other->children[0]).min_line_height,
            std::nullopt);
}

TEST(BlockContainer, BackgroundImagesFromTheBundleBecomeRenderable) {
  auto bundle = std::make_shared<assets::AssetBundle>();
  bundle->assets.push_back({"tile.png", "PNGDATA", std::nullopt, false, assets::AssetKind::Image});
  const auto story = story_of("<div>x</div>", "div{background-image:url(tile.png)}", bundle);
  ASSERT_EQ(story.size(), 1u);
  const auto& box = dynamic_cast<const ContainerFlowable&>(*story[0]);
  ASSERT_EQ(box.background_layers.size(), 1u);
  const auto& image = std::get<flowable::BackgroundPaint::Image>(box.background_layers[0].value);
  EXPECT_EQ(image.source.rfind("data:", 0), 0u) << image.source;
  ASSERT_TRUE(box.background_paint);
  EXPECT_EQ(std::get<flowable::BackgroundPaint::Image>(box.background_paint->value).source, image.source);
}

TEST(StoryBuilder, SiblingSelectorsReadSharedSiblingLists) {
  const DomTree tree = DomTree::parse("<p>a</p><p>b</p><p>c</p>");
  SiblingInfoCache cache;
  const auto ps = tree.elements_named("p");
  const auto second = element_info(tree, ps[1], true, &cache);
  const auto third = element_info(tree, ps[2], true, &cache);
  ASSERT_EQ(second.previous_siblings.size(), 1u);
  ASSERT_EQ(third.previous_siblings.size(), 2u);
  EXPECT_EQ(second.previous_siblings.begin(), third.previous_siblings.begin());  // one list, no copies
  EXPECT_EQ(third.previous_siblings.back().sibling_index, 2u);

  const auto story = story_of("<p>a</p><p>b</p>", "p + p{color:red}");
  ASSERT_EQ(story.size(), 2u);
  const auto color_of = [](const FlowableBox& f) {
    const auto& box = dynamic_cast<const ContainerFlowable&>(*f);
    return dynamic_cast<const flowable::Paragraph&>(box.children[0]).style.color;
  };
  EXPECT_EQ(color_of(story[0]), Color::black());
  EXPECT_EQ(color_of(story[1]), (Color{1, 0, 0}));
}

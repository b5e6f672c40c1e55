#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "core/debug.h"
#include "html/dom.h"
#include "html/flush_marks.h"
#include "html/nesting_cut.h"

#include <fstream>
#include <sstream>

using vellumdex::html::DomTree;
using vellumdex::html::ElementNamespace;
using vellumdex::html::kMaxDomDepth;
using vellumdex::html::kMaxParsedNesting;
using vellumdex::html::kNoNode;
using vellumdex::html::NodeId;
using vellumdex::html::NodeKind;

namespace {

std::vector<std::string> element_tags(const DomTree& t) {
  std::vector<std::string> tags;
  for (NodeId i = 0; i < t.size(); ++i) {
    if (t.is_element(i)) tags.push_back(t.tag(i));
  }
  return tags;
}

size_t element_depth(const DomTree& t, NodeId id) {
  size_t depth = 0;
  for (NodeId p = id; p != kNoNode && t.is_element(p); p = t.parent(p)) ++depth;
  return depth;
}

}  // namespace

TEST(DomTree, CreatesMissingDocumentElementsAndKeepsDocumentOrder) {
  const DomTree t = DomTree::parse("<p>a <b>b</b></p><P>c</P>");
  EXPECT_EQ(element_tags(t), (std::vector<std::string>{"html", "head", "body", "p", "b", "p"}));
  const NodeId body = t.first_element_named("BODY");
  ASSERT_NE(body, kNoNode);
  EXPECT_EQ(t.parent(body), t.first_element_named("html"));
  EXPECT_EQ(t.elements_named("p").size(), 2u);
  EXPECT_EQ(t.text_content(body), "a bc");
  EXPECT_EQ(t.subtree_end(t.document()), t.size());
}

TEST(DomTree, KeepsSvgAndUnknownElementNames) {
  const DomTree t = DomTree::parse(
      "<svg viewBox='0 0 2 1'><linearGradient/><foreignObject/><clipPath/><rect/></svg><My-Widget>x</My-Widget>");
  EXPECT_EQ(element_tags(t), (std::vector<std::string>{"html", "head", "body", "svg", "linearGradient",
                                                       "foreignObject", "clipPath", "rect", "my-widget"}));
  const NodeId svg = t.first_element_named("svg");
  EXPECT_EQ(t.element_namespace(svg), ElementNamespace::Svg);
  EXPECT_EQ(t.element_namespace(t.first_element_named("my-widget")), ElementNamespace::Html);
  ASSERT_EQ(t.attributes(svg).size(), 1u);
  EXPECT_EQ(t.attributes(svg)[0].name, "viewBox");
  ASSERT_NE(t.attribute(svg, "viewbox"), nullptr);
  EXPECT_EQ(*t.attribute(svg, "viewbox"), "0 0 2 1");
}

TEST(DomTree, OrdersAttributesByNamespaceThenNameAndFindsOnlyPlainOnesByName) {
  const DomTree t = DomTree::parse(
      R"(<svg><use z="1" xml:lang="en" xlink:href="#x" href="#plain" a="2"/></svg><p Data-X="v">)");
  const NodeId use = t.first_element_named("use");
  std::vector<std::string> got;
  for (const auto& a : t.attributes(use)) got.push_back(std::string(a.namespace_uri) + "|" + a.name + "=" + a.value);
  EXPECT_EQ(got, (std::vector<std::string>{"|a=2", "|href=#plain", "|z=1",
                                           "http://www.w3.org/1999/xlink|href=#x",
                                           "http://www.w3.org/XML/1998/namespace|lang=en"}));
  EXPECT_EQ(*t.attribute(use, "href"), "#plain");
  EXPECT_EQ(t.attribute(use, "lang"), nullptr);

  const DomTree only_xlink = DomTree::parse(R"(<svg><use xlink:href="#x"/></svg>)");
  EXPECT_EQ(only_xlink.attribute(only_xlink.first_element_named("use"), "href"), nullptr);

  const NodeId p = t.first_element_named("p");
  ASSERT_NE(t.attribute(p, "DATA-x"), nullptr);
  EXPECT_EQ(*t.attribute(p, "data-x"), "v");
}

TEST(DomTree, MergesAdjacentTextWhitespaceAndCdata) {
  const DomTree t = DomTree::parse("<svg><text>a<![CDATA[<b>]]> c</text></svg><div> <!--n--> </div>");
  const NodeId text = t.first_element_named("text");
  ASSERT_EQ(t.children(text).size(), 1u);
  EXPECT_EQ(t.kind(t.children(text)[0]), NodeKind::Text);
  EXPECT_EQ(t.text(t.children(text)[0]), "a<b> c");

  // A comment separates two whitespace texts; it is kept as a node of its own and is not text content.
  const NodeId div = t.first_element_named("div");
  ASSERT_EQ(t.children(div).size(), 3u);
  EXPECT_EQ(t.kind(t.children(div)[1]), NodeKind::Comment);
  EXPECT_EQ(t.text(t.children(div)[1]), "n");
  EXPECT_EQ(t.text_content(div), "  ");
}

TEST(DomTree, HidesTemplateContentsAndCountsScriptAndStyleAsText) {
  const DomTree t = DomTree::parse(
      "<div>a<template><p>hidden</p></template><script>s()</script><style>p{}</style>b</div>");
  const NodeId tpl = t.first_element_named("template");
  ASSERT_NE(tpl, kNoNode);
  EXPECT_TRUE(t.children(tpl).empty());
  EXPECT_TRUE(t.elements_named("p").empty());
  EXPECT_EQ(t.text_content(t.first_element_named("div")), "as()p{}b");
}

TEST(DomTree, FlattensNestingBeyondTheCapKeepingTextAndReportsIt) {
  // Far deeper than any recursive teardown survives, and deep enough that the parser only sees part of it.
  constexpr size_t kLevels = 200000;
  std::string html;
  html.reserve(kLevels * 6 + 8);
  for (size_t i = 0; i < kLevels; ++i) html += "<span>";
  html += "deep";

  vellumdex::testing_support::TempDir dir;
  auto logger = vellumdex::debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());
  const DomTree t = DomTree::parse(html, &*logger);
  logger->flush();

  // html and body hold the first two levels.
  const size_t flattened = kLevels - (kMaxDomDepth - 2);
  EXPECT_EQ(t.flattened_elements(), flattened);
  size_t deepest = 0;
  for (NodeId i = 0; i < t.size(); ++i) {
    if (t.is_element(i)) deepest = std::max(deepest, element_depth(t, i));
  }
  EXPECT_EQ(deepest, kMaxDomDepth);
  EXPECT_EQ(t.text_content(t.document()), "deep");

  std::ifstream in(dir / "debug.log");
  std::stringstream log;
  log << in.rdbuf();
  // Those nested past the parse's own limit lose their tags before the tree is built: counted apart, as their
  // styles no longer apply.
  const size_t unparsed = kLevels - kMaxParsedNesting;
  EXPECT_EQ(t.unparsed_elements(), unparsed);
  EXPECT_EQ(log.str(), R"({"type":"html.depth_cap","max_depth":128,"flattened_elements":)" +
                           std::to_string(flattened) + R"(,"unparsed_elements":)" + std::to_string(unparsed) +
                           "}\n");

  // Without a logger the flattening still happens, silently.
  EXPECT_EQ(DomTree::parse(html).flattened_elements(), flattened);
}

TEST(DomTree, ElementsPastTheCapFollowTheDeepestKeptOneInOrder) {
  std::string html;
  for (int i = 0; i < 300; ++i) html += "<div>";
  html += "top";
  for (int i = 0; i < 200; ++i) html += "<p>para " + std::to_string(i) + " <b>bold</b> tail</p>";
  html += "after";
  for (int i = 0; i < 300; ++i) html += "</div>";
  html += "<p>outside</p>";
  const DomTree t = DomTree::parse(html);

  const std::vector<NodeId> ps = t.elements_named("p");
  ASSERT_EQ(ps.size(), 201u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(element_depth(t, ps[i]), kMaxDomDepth);
    EXPECT_EQ(t.text_content(ps[i]), "para " + std::to_string(i) + " ") << i;
  }
  // The paragraphs' own children past the cap follow them as siblings; every text stays, in order.
  std::string expected = "top";
  for (int i = 0; i < 200; ++i) expected += "para " + std::to_string(i) + " bold tail";
  expected += "afteroutside";
  EXPECT_EQ(t.text_content(t.document()), expected);
  EXPECT_EQ(element_depth(t, ps[200]), 3u);
  // The tree's promises hold: parents come first, subtrees are contiguous.
  for (NodeId id = 1; id < t.size(); ++id) {
    EXPECT_LT(t.parent(id), id);
    EXPECT_LE(t.subtree_end(id), t.subtree_end(t.parent(id)));
  }
}

// Rows and cells are read only inside their table: past the cap they give way to their content, which follows
// the table, so no text is lost wherever the cap falls in the table.
TEST(DomTree, TablePartsPastTheCapGiveWayToTheirContent) {
  for (size_t divs = kMaxDomDepth - 8; divs <= kMaxDomDepth; ++divs) {
    SCOPED_TRACE(divs);
    std::string html;
    for (size_t i = 0; i < divs; ++i) html += "<div>";
    html += "<table><tr><td>a<p>b</p></td><td>c</td></tr></table>after";
    const DomTree t = DomTree::parse(html);
    // Where the cap falls on the first cell, its paragraph follows the table: after the second cell's text.
    EXPECT_EQ(t.text_content(t.document()), divs == kMaxDomDepth - 6 ? "acbafter" : "abcafter");
    for (NodeId id = 1; id < t.size(); ++id) {
      EXPECT_LT(t.parent(id), id);
      EXPECT_LE(t.subtree_end(id), t.subtree_end(t.parent(id)));
    }
    for (NodeId id = 0; id < t.size(); ++id) {
      if (!t.is_element(id)) continue;
      EXPECT_LE(element_depth(t, id), kMaxDomDepth);
      const std::string& parent = t.tag(t.parent(id));
      if (t.tag(id) == "td") {
        EXPECT_EQ(parent, "tr");
      } else if (t.tag(id) == "tr") {
        EXPECT_TRUE(parent == "tbody" || parent == "table") << parent;
      }
    }
  }
}

TEST(DomTree, ParsesAnyBytes) {
  const std::string bytes("<p\0a>\xff\xfe<b>x</p></b>&#0;", 24);
  const DomTree t = DomTree::parse(bytes);
  EXPECT_NE(t.first_element_named("body"), kNoNode);
  EXPECT_TRUE(DomTree::parse("").size() > 1);
}

namespace {

// Every node in document order: kind, name or text, attributes.
std::string dump(const DomTree& t) {
  std::string out;
  for (NodeId i = 1; i < t.size(); ++i) {
    switch (t.kind(i)) {
      case NodeKind::Element:
        out += "<" + t.tag(i);
        for (const auto& a : t.attributes(i)) out += " " + a.name + "=" + a.value;
        out += ">";
        break;
      case NodeKind::Text: out += "\"" + t.text(i) + "\""; break;
      case NodeKind::Comment: out += "<!" + t.text(i) + ">"; break;
      case NodeKind::Document: break;
    }
  }
  return out;
}

}  // namespace

// The parser library stops the process when a CDATA section's text is pending in a table's insertion mode and a
// character follows; these parse, with the text kept.
TEST(DomTree, CdataBeforeTextInATableIntegrationPointParses) {
  for (const char* html : {"<table><svg><title><![CDATA[c]]>t", "<table><svg><desc><![CDATA[c]]>t",
                           "<table><svg><foreignObject><![CDATA[c]]>t", "<table><math><mi><![CDATA[c]]>t",
                           "<table><tr><svg><title><![CDATA[cd]]> t<![CDATA[e]]>\nu"}) {
    SCOPED_TRACE(html);
    const DomTree t = DomTree::parse(html);
    const std::string text = t.text_content(t.document());
    EXPECT_NE(text.find('c'), std::string::npos);
    EXPECT_NE(text.find('t'), std::string::npos);
    EXPECT_EQ(text.find("vellumdex-flush"), std::string::npos);
  }
}

// Each tree as the parser gives it for the text itself (checked against the library without the markers that
// keep it from stopping): CDATA in foreign content is text, elsewhere a bogus comment, and "<![CDATA[" inside
// a comment, an attribute, raw text or a script is left as written.
TEST(DomTree, CdataEndsLeaveTheTreeAsWritten) {
  struct Case {
    const char* html;
    const char* body;  // the dump from <body> on
  };
  const Case cases[] = {
      {"<svg><style><![CDATA[a{b:c}]]></style></svg>x", "<body><svg><style>\"a{b:c}\"\"x\""},
      {"<p><![CDATA[x]]>y</p>", "<body><p><![CDATA[x]]>\"y\""},
      {"<p><![CDATA[a>b]]>c</p>", "<body><p><![CDATA[a>\"b]]>c\""},
      {"<p><!-- <![CDATA[ x ]]> --></p>", "<body><p><! <![CDATA[ x ]]> >"},
      {"<a title='<![CDATA[q]]>'>z</a>", "<body><a title=<![CDATA[q]]>>\"z\""},
      {"<textarea><![CDATA[t]]></textarea>", "<body><textarea>\"<![CDATA[t]]>\""},
      {"<p><script>//<![CDATA[\nx\n//]]></script>", "<body><p><script>\"//<![CDATA[\nx\n//]]>\""},
      {"<svg><![CDATA[a]]><![CDATA[b]]>c</svg>", "<body><svg>\"abc\""},
      {"<p>vellumdex-flush<?vellumdex-flush><svg><![CDATA[a]]></svg></p>",
       "<body><p>\"vellumdex-flush\"<!?vellumdex-flush><svg>\"a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const std::string d = dump(DomTree::parse(c.html));
    const size_t body = d.find("<body>");
    ASSERT_NE(body, std::string::npos) << d;
    EXPECT_EQ(d.substr(body), c.body);
  }
}

// The parser library takes a form off its stack at </form> before it inserts the text still pending: the text
// is the form's all the same, and "</form" in raw text or an attribute stays as written.
TEST(DomTree, TextThatEndsAFormIsTheForms) {
  struct Case {
    const char* html;
    const char* text;
    const char* parent;
  };
  const Case cases[] = {
      {"<form>Send us a note</form>", "Send us a note", "form"},
      {"<div><FORM id=f>x</FORM >y</div>", "x", "form"},
      {"<div><form>x</form\n>y</div>", "y", "div"},
      {"<form><p>a</p>tail</form>", "tail", "form"},
      {"<table><tr><td><form>cell</form></td></tr></table>", "cell", "form"},
      {"<textarea></form></textarea>", "</form>", "textarea"},
      {"<form title='</form>'>t</form>", "t", "form"},
      {"<formx>a</formx>b", "a", "formx"},
      {"<p>vellumdex-flush<?vellumdex-flush></p><form>f</form>", "f", "form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const DomTree t = DomTree::parse(c.html);
    NodeId found = kNoNode;
    for (NodeId i = 0; i < t.size(); ++i) {
      if (t.kind(i) == NodeKind::Text && t.text(i) == c.text) found = i;
    }
    ASSERT_NE(found, kNoNode);
    EXPECT_EQ(t.tag(t.parent(found)), c.parent);
  }
  const DomTree t = DomTree::parse("<form title='</form>'>t</form><p>vellumdex-flush<?vellumdex-flush></p>");
  EXPECT_EQ(*t.attribute(t.first_element_named("form"), "title"), "</form>");
  EXPECT_NE(dump(t).find("<!?vellumdex-flush>"), std::string::npos);
}

// The marker's name is one the source does not hold, also as the start of a longer name.
TEST(DomTree, FlushMarkerNameIsOneTheSourceLacks) {
  using vellumdex::html::unused_marker_name;
  struct Case {
    const char* source;
    const char* name;
  };
  const Case cases[] = {
      {"<form>a</form>", "vellumdex-flush"},
      {"vellumdex-flush", "vellumdex-flush-0"},
      {"vellumdex-flush-0 vellumdex-flush-2", "vellumdex-flush-1"},
      {"vellumdex-flush-05 vellumdex-flush-", "vellumdex-flush-1"},
      {"vellumdex-flush-0 vellumdex-flush-12", "vellumdex-flush-2"},
      {"vellumdex-flush-10vellumdex-flush-0", "vellumdex-flush-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(unused_marker_name(c.source).name, c.name);
  }
}

// A comment listing every name the search would try (hostile input) is read a bounded number of times however
// many names it lists: doubling the list (a little more than doubling the text: its numbers grow longer) at most
// doubles the work, give or take that tenth.
TEST(DomTree, FlushMarkerNameSearchIsLinear) {
  using vellumdex::html::unused_marker_name;
  const auto listing = [](size_t n) {
    std::string s = "<!-- vellumdex-flush";
    for (size_t i = 0; i <= n; ++i) s += " vellumdex-flush-" + std::to_string(i);
    return s + " --><form>x</form>";
  };
  const auto small = unused_marker_name(listing(2000));
  const auto large = unused_marker_name(listing(4000));
  EXPECT_EQ(small.name, "vellumdex-flush-2001");
  EXPECT_EQ(large.name, "vellumdex-flush-4001");
  EXPECT_LE(large.characters_read * 10, small.characters_read * 22);
  const DomTree t = DomTree::parse(listing(4000));
  EXPECT_EQ(t.text_content(t.first_element_named("form")), "x");
}

/*
 * Exercises the element descriptions built from a parsed tree and the owner metadata derived from
 * them. Each test parses a small snippet, looks elements up by tag, and compares the description,
 * or the list of key and value pairs made from it, with an exact expectation. The sibling tests
 * build descriptions with and without a cache and hold both to the same answers, the second by
 * running them through the selector matcher. Pair lists are compared in order, because position in
 * the list is part of the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/element_info.h"
#include "html/owner_metadata.h"
#include "style/selector_pattern.h"

using namespace vellumdex::html;
using vellumdex::style::ComputedStyle;
using vellumdex::style::ElementInfo;
using vellumdex::style::PositionMode;

namespace {

ElementInfo info_of(const DomTree& t, std::string_view tag, bool with_previous = false, size_t nth = 0) {
  return element_info(t, t.elements_named(tag).at(nth), with_previous);
}

// The descriptions of an element's element ancestors, outermost first.
std::vector<ElementInfo> ancestors_of(const DomTree& t, NodeId id) {
  // The walk climbs from the parent towards the root, so each find goes in at the front and html
  // ends up first. The element check drops the document node at the top.
  std::vector<ElementInfo> out;
  for (NodeId p = t.parent(id); p != kNoNode; p = t.parent(p)) {
    if (t.is_element(p)) out.insert(out.begin(), element_info(t, p, false));
  }
  return out;
}

// Only the position is set; the rest of the style stays at its defaults, so pairs come from markup
// and position alone.
OwnerPairs owner_pairs(const std::string& html, std::string_view tag, PositionMode position = PositionMode::Static) {
  const DomTree t = DomTree::parse(html);
  const NodeId id = t.first_element_named(tag);
  ComputedStyle style;
  style.position = position;
  // A null pointer means the attribute is absent and becomes nullopt, which keeps it apart from an
  // empty value.
  const std::string* data_vd = t.attribute(id, "data-vd");
  return authored_owner_metadata(element_info(t, id, false), ancestors_of(t, id), style,
                                 data_vd ? std::optional<std::string>(*data_vd) : std::nullopt);
}

}  // namespace

TEST(ElementInfo, ReadsNameIdClassesAndAttributes) {
  // The literal is split after \xA0 because a hex escape takes every hex digit that follows, and
  // the A of the class name would be read as part of it.
  const DomTree t = DomTree::parse(
      "<p ID=Main class='A  b\xC2\xA0" "A' Data-X=Keep>x</p><svg viewBox='0 0 1 1'><a xlink:href='#q'/></svg>");
  const ElementInfo p = info_of(t, "p");
  EXPECT_EQ(p.tag, "p");
  EXPECT_EQ(p.id, "main");
  EXPECT_EQ(p.classes, (std::vector<std::string>{"a", "b", "a"}));  // no-break space separates too
  // The name is lowercased but the value keeps its case, unlike the id and classes above.
  EXPECT_EQ(p.attributes.at("data-x"), "Keep");
  EXPECT_EQ(p.sibling_index, 1u);
  EXPECT_FALSE(p.is_root);
  EXPECT_EQ(selector_fragment(p), "p#main.a.b.a:nth-child(1)");

  const ElementInfo svg = info_of(t, "svg");
  EXPECT_EQ(svg.attributes.at("viewbox"), "0 0 1 1");
  EXPECT_TRUE(info_of(t, "a").attributes.empty());
  // The markup has no html tag; the parser supplies the element, and it alone counts as root.
  EXPECT_TRUE(info_of(t, "html").is_root);
  EXPECT_FALSE(info_of(t, "body").is_root);
}

TEST(ElementInfo, CountsOnlyElementSiblings) {
  const DomTree t = DomTree::parse("<div><i>1</i>text<!--c--><section id=Intro class='lead card wide extra'></section>"
                                   "<b></b></div>");
  const ElementInfo section = info_of(t, "section", true);
  // The text and the comment are skipped: i is 1, section 2 and b 3.
  EXPECT_EQ(section.sibling_index, 2u);
  EXPECT_EQ(section.sibling_count, 3u);
  // The fragment stops after three classes, so "extra" is missing.
  EXPECT_EQ(selector_fragment(section), "section#intro.lead.card.wide:nth-child(2)");
  ASSERT_EQ(section.previous_siblings.size(), 1u);
  EXPECT_EQ(section.previous_siblings[0].tag, "i");
  EXPECT_TRUE(info_of(t, "section", false).previous_siblings.empty());

  // The cache gives the same previous siblings.
  SiblingInfoCache cache;
  const NodeId b = t.first_element_named("b");
  const ElementInfo cached = element_info(t, b, true, &cache);
  ASSERT_EQ(cached.previous_siblings.size(), 2u);
  EXPECT_EQ(cached.previous_siblings[1].id, "intro");
  EXPECT_EQ(cached.previous_siblings[1].sibling_index, 2u);
  EXPECT_EQ(cached.previous_siblings[1].sibling_count, 3u);
  EXPECT_EQ(element_info(t, b, true).previous_siblings.size(), 2u);
}

TEST(ElementInfo, SiblingChainsMatchOnAParsedDocument) {
  const DomTree t = DomTree::parse("<div><h2></h2><p></p><h1></h1><p></p><p id=last></p></div>");
  const NodeId last = t.elements_named("p").at(2);
  SiblingInfoCache cache;
  const std::vector<ElementInfo> described = {element_info(t, last, true), element_info(t, last, true, &cache)};
  struct Case {
    const char* selector;
    bool match;
  };
  // The last p follows h2, p, h1, p. "h2 + p ~ p" holds through the first p, while "h2 + p + p"
  // fails because the p right before the last one follows h1. The final case needs three p
  // elements after h1, and there are two.
  const Case cases[] = {{"h1 + p + p", true},  {"h2 ~ p + p", true},     {"h2 + p ~ p", true},
                        {"h2 + p + p", false}, {"h2 ~ h1 + p + p", true}, {"p + h1 + p + p", true},
                        {"h1 + p + p + p", false}};
  for (const ElementInfo& info : described) {
    for (const Case& c : cases) {
      const auto pattern = vellumdex::style::parse_selector_pattern(c.selector);
      ASSERT_TRUE(pattern.has_value()) << c.selector;
      EXPECT_EQ(vellumdex::style::matches_with_pseudo(*pattern, info, ancestors_of(t, last),
                                                      vellumdex::style::PseudoElement::None),
                c.match)
          << c.selector;
    }
  }
}

TEST(OwnerMetadata, ParsesDataVdPairs) {
  // A piece without "=" or with an empty key is dropped, and the first "=" splits, so the note
  // keeps "a=b".
  EXPECT_EQ(parse_metadata_pairs(" total = 12 ;bad;=x;note=a=b;"),
            (OwnerPairs{{"total", "12"}, {"note", "a=b"}}));
  EXPECT_EQ(parse_metadata_pairs("k=;k=2"), (OwnerPairs{{"k", ""}, {"k", "2"}}));
  OwnerPairs pairs{{"a", "1"}};
  // Blank and absent values leave the list untouched; a known key is replaced where it stands,
  // trimmed, and a new key goes to the end.
  set_owner_pair(pairs, "a", std::string("  "));
  set_owner_pair(pairs, "b", std::nullopt);
  set_owner_pair(pairs, "a", std::string(" 2 "));
  set_owner_pair(pairs, "c", std::string("3"));
  EXPECT_EQ(pairs, (OwnerPairs{{"a", "2"}, {"c", "3"}}));
}

TEST(OwnerMetadata, OwnersAndTheirKeys) {
  EXPECT_TRUE(owner_pairs("<div>x</div>", "div").empty());
  // Absolute position alone makes this div an owner. The body is child 2 because the parser adds a
  // head before it.
  EXPECT_EQ(owner_pairs("<div>x</div>", "div", PositionMode::Absolute),
            (OwnerPairs{{"vd.owner.tag", "div"},
                        {"vd.owner.selector", "div:nth-child(1)"},
                        {"vd.owner.dom_path", "html:nth-child(1) > body:nth-child(2) > div:nth-child(1)"}}));
  // A section is an owner without id, class or positioning, and gets just the three basic pairs.
  EXPECT_EQ(owner_pairs("<p>a</p><section></section>", "section").size(), 3u);
  // The blank role yields no pair.
  EXPECT_EQ(owner_pairs("<div id=Y class='a b' data-vd-role='  ' data-vd-page=3></div>", "div"),
            (OwnerPairs{{"vd.owner.tag", "div"},
                        {"vd.owner.selector", "div#y.a.b:nth-child(1)"},
                        {"vd.owner.dom_path", "html:nth-child(1) > body:nth-child(2) > div#y.a.b:nth-child(1)"},
                        {"vd.owner.id", "y"},
                        {"vd.owner.classes", "a b"},
                        {"vd.owner.page", "3"}}));
}

TEST(OwnerMetadata, AuthorPairsComeFirstAndKeepUnderivedValues) {
  // The derived id overwrites the author's x but stays in the author's slot, so the tag comes only
  // after both author pairs.
  const OwnerPairs with_id = owner_pairs("<div id=y data-vd='vd.owner.id=x; total=4'></div>", "div");
  ASSERT_GE(with_id.size(), 2u);
  EXPECT_EQ(with_id[0], (std::pair<std::string, std::string>{"vd.owner.id", "y"}));
  EXPECT_EQ(with_id[1], (std::pair<std::string, std::string>{"total", "4"}));
  EXPECT_EQ(with_id[2].first, "vd.owner.tag");

  const OwnerPairs without_id = owner_pairs("<div data-vd='vd.owner.id=x'></div>", "div");
  EXPECT_EQ(without_id[0], (std::pair<std::string, std::string>{"vd.owner.id", "x"}));

  // The component key inside data-vd wins over the data-vd-component attribute, which serves as
  // the fallback below.
  const OwnerPairs component = owner_pairs("<div data-vd='component=card' data-vd-component=box></div>", "div");
  EXPECT_EQ(component.back(), (std::pair<std::string, std::string>{"vd.owner.component", "card"}));
  const OwnerPairs attribute_only = owner_pairs("<div data-vd-component=box></div>", "div");
  EXPECT_EQ(attribute_only.back(), (std::pair<std::string, std::string>{"vd.owner.component", "box"}));
}

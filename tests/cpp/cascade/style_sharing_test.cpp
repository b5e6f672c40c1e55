// Sharing computed styles between elements: a shared style is always the one the element would get alone, and
// elements that differ in anything the cascade reads never share.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../common/temp_dir.h"
#include "core/debug.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::style {
namespace {

ElementInfo el(std::string tag, std::vector<std::string> classes = {},
               std::map<std::string, std::string, std::less<>> attributes = {}, std::size_t index = 1,
               std::size_t count = 1) {
  ElementInfo e;
  e.tag = std::move(tag);
  e.classes = std::move(classes);
  e.attributes = std::move(attributes);
  e.sibling_index = index;
  e.sibling_count = count;
  return e;
}

struct Sibling {
  Sibling(ElementInfo i, std::optional<std::string> style = std::nullopt)
      : info(std::move(i)), inline_style(std::move(style)) {}
  ElementInfo info;
  std::optional<std::string> inline_style;
};

// Two siblings under one parent, styled through one cache. Each shared style must equal the style computed
// alone; whether the second reused the first's is what `shares` says.
struct Case {
  const char* name;
  const char* css;
  Sibling a;
  Sibling b;
  bool shares;
};

TEST(StyleSharing, SiblingsShareExactlyWhenNothingOfTheirOwnEntersTheCascade) {
  const Case cases[] = {
      {"plain siblings", "p { margin: 0 0 4pt 0; color: #123456 }", {el("p")}, {el("p")}, true},
      {"a class no rule names", ".x { color: red }", {el("p", {"a"})}, {el("p", {"b"})}, true},
      {"a class a rule names", ".x { color: red }", {el("p")}, {el("p", {"x"})}, false},
      {"the same rule by other classes", ".x, .y { color: red }", {el("p", {"x"})}, {el("p", {"y"})}, false},
      {"odd and even", "li:nth-child(odd) { color: blue }", {el("li", {}, {}, 1, 2)}, {el("li", {}, {}, 2, 2)},
       false},
      {"both odd", "li:nth-child(odd) { color: blue }", {el("li", {}, {}, 1, 3)}, {el("li", {}, {}, 3, 3)}, true},
      {"first child", "li:first-child { font-weight: bold }", {el("li", {}, {}, 1, 2)}, {el("li", {}, {}, 2, 2)},
       false},
      {"lang a rule reads", "[lang=fr] { font-style: italic }", {el("p", {}, {{"lang", "en"}})},
       {el("p", {}, {{"lang", "fr"}})}, false},
      {"lang no rule reads", "p { color: red }", {el("p", {}, {{"lang", "en"}})}, {el("p", {}, {{"lang", "fr"}})},
       true},
      {"an inline style", "p { color: red }", {el("p")}, {el("p"), "color: blue"}, false},
      {"the same inline style", "p { color: red }", {el("p"), "color: blue"}, {el("p"), "color: blue"}, false},
      {"content reading attributes", "p { content: attr(data-t) }", {el("p", {}, {{"data-t", "one"}})},
       {el("p", {}, {{"data-t", "two"}})}, false},
      {"var() over the shared parent", ":root { --g: 3pt } p { padding: var(--g); --h: var(--g) }", {el("p")},
       {el("p")}, true},
      {"a custom property of its own", ".w { --g: 6pt } p { padding: var(--g) }", {el("p")}, {el("p", {"w"})},
       false},
      {"important declarations", "p { color: red !important } .x { color: blue }", {el("p")},
       {el("p", {"x"})}, false},
  };
  for (const Case& c : cases) {
    const StyleResolver resolver = StyleResolver::new_with_debug_and_viewport(c.css, std::nullopt, std::nullopt);
    const ComputedStyle root = resolver.default_style();
    ElementInfo html = el("html");
    html.is_root = true;
    const std::vector<ElementInfo> top;
    StyleShareCache cache;
    const auto parent = resolver.compute_style_shared(cache, html, root, std::nullopt, top);
    EXPECT_TRUE(*parent == resolver.compute_style(html, root, std::nullopt, top)) << c.name;
    const std::vector<ElementInfo> ancestors{html};
    for (const Sibling* s : {&c.a, &c.b}) {
      const auto shared = resolver.compute_style_shared(cache, s->info, *parent, s->inline_style, ancestors);
      EXPECT_TRUE(*shared == resolver.compute_style(s->info, *parent, s->inline_style, ancestors)) << c.name;
    }
    EXPECT_EQ(cache.hits(), c.shares ? 1u : 0u) << c.name;
  }
}

TEST(StyleSharing, ParentsAreTheirOwnKey) {
  // The same rules under two parents whose custom properties differ: the children differ, so they must not share.
  const StyleResolver resolver = StyleResolver::new_with_debug_and_viewport(
      ".v { --g: 3pt } .w { --g: 6pt } span { padding-left: var(--g); font-size: 1.5em }", std::nullopt,
      std::nullopt);
  const ComputedStyle root = resolver.default_style();
  StyleShareCache cache;
  const std::vector<ElementInfo> none;
  const auto v = resolver.compute_style_shared(cache, el("div", {"v"}), root, std::nullopt, none);
  const auto w = resolver.compute_style_shared(cache, el("div", {"w"}), root, std::nullopt, none);
  const auto under_v = resolver.compute_style_shared(cache, el("span"), *v, std::nullopt, {el("div", {"v"})});
  const auto under_w = resolver.compute_style_shared(cache, el("span"), *w, std::nullopt, {el("div", {"w"})});
  EXPECT_NE(under_v->padding.left, under_w->padding.left);
  EXPECT_EQ(cache.hits(), 0u);
  // A second child of a shared parent takes the first one's style, in the same object.
  const auto again = resolver.compute_style_shared(cache, el("span"), *v, std::nullopt, {el("div", {"v"})});
  EXPECT_EQ(again.get(), under_v.get());
  EXPECT_EQ(cache.hits(), 1u);

  // A cache used with a second resolver shares nothing across the two: rule addresses belong to one resolver.
  const StyleResolver other = StyleResolver::new_with_debug_and_viewport("span { color: red }", std::nullopt,
                                                                         std::nullopt);
  const auto from_other = other.compute_style_shared(cache, el("span"), *v, std::nullopt, {el("div", {"v"})});
  EXPECT_TRUE(*from_other == other.compute_style(el("span"), *v, std::nullopt, {el("div", {"v"})}));
  EXPECT_EQ(from_other->color, (Color{1, 0, 0}));
}

TEST(StyleSharing, ADebugLogNamesEveryElement) {
  // With a logger each element writes its own match and computed records: nothing is shared.
  testing_support::TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());
  const StyleResolver resolver = StyleResolver::new_with_debug_and_viewport("p { color: red }", *logger,
                                                                            std::nullopt);
  const ComputedStyle root = resolver.default_style();
  StyleShareCache cache;
  const std::vector<ElementInfo> none;
  for (int i = 0; i < 3; ++i) resolver.compute_style_shared(cache, el("p"), root, std::nullopt, none);
  EXPECT_EQ(cache.hits(), 0u);
  logger->flush();
  std::ifstream in(dir / "debug.log");
  std::size_t records = 0;
  for (std::string line; std::getline(in, line);) records += line.find("\"css.computed\"") != std::string::npos;
  EXPECT_EQ(records, 3u);
}

}  // namespace
}  // namespace vellumdex::style

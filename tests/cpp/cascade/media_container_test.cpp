// @media on the print device, @container and @scope conditions against element descriptions.
#include <gtest/gtest.h>

#include <string>

#include "css/stylesheet.h"
#include "style/cascade/container_scope.h"
#include "style/computed_style.h"
#include "style/cascade/media_eval.h"

namespace vellumdex::style {
namespace {

const MediaViewport kA4{Pt::from_f32(595.28f), Pt::from_f32(841.89f)};
// The A4 sides swapped, so a width range from 400pt to 800pt that holds at 595.28pt fails at
// 841.89pt.
const MediaViewport kA4Landscape{Pt::from_f32(841.89f), Pt::from_f32(595.28f)};
// Equal sides are the edge case for orientation: a square counts as portrait.
const MediaViewport kSquare{Pt::new_pt(500), Pt::new_pt(500)};

// Runs the prelude through the real parser by wrapping it in an empty @media block. A failed
// EXPECT only records the failure and goes on, so the if below repeats the check and hands back an
// empty list.
css::MediaQueryList queries(const std::string& prelude) {
  const auto sheet = css::parse_stylesheet("@media " + prelude + " {}");
  EXPECT_TRUE(sheet.ok()) << prelude;
  if (!sheet.ok() || sheet->rules.empty() || !sheet->rules[0].get<css::MediaRule>()) return {};
  return sheet->rules[0].get<css::MediaRule>()->queries;
}

bool media(const std::string& prelude, MediaViewport vp, bool prefer_print = true) {
  return media_list_matches(queries(prelude), vp, prefer_print, nullptr);
}

// Skips the list and the media type to show the three-way result, which media() reduces to a bool.
// The prelude must hold exactly one query with a condition, because both are read even after a
// failed EXPECT.
Tri condition(const std::string& prelude, MediaViewport vp) {
  const css::MediaQueryList l = queries(prelude);
  EXPECT_EQ(l.queries.size(), 1u);
  EXPECT_TRUE(l.queries.at(0).condition.has_value()) << prelude;
  return media_condition_matches(*l.queries.at(0).condition, vp);
}

TEST(MediaEval, FeatureTable) {
  struct Case {
    const char* condition;
    MediaViewport vp;
    Tri want;
  };
  // With 16px per em, 40rem is 640px, below A4's 793.7px, while 50em is 800px, above it. The order
  // of operands matters: a false first member decides an and-list and a true first member decides
  // an or-list, whatever (foo) gives. With (foo) first, the or-list is Unsupported even though
  // (color) would hold. Negation leaves Unsupported as it is.
  const Case cases[] = {
      {"(400pt < width < 800pt)", kA4, Tri::True},
      {"(400pt < width < 800pt)", kA4Landscape, Tri::False},
      {"(min-width: 500pt)", kA4, Tri::True},
      {"(max-width: 500pt)", kA4, Tri::False},
      // em and rem are the initial 16px: A4 is 793.7px wide (49.6em).
      {"(max-width: 100rem)", kA4, Tri::True},
      {"(min-width: 40rem)", kA4, Tri::True},
      {"(min-width: 50em)", kA4, Tri::False},
      {"(49em < width < 50em)", kA4, Tri::True},
      {"(width: 10ex)", kA4, Tri::Unsupported},
      {"(width: 10vw)", kA4, Tri::Unsupported},
      {"(width: 595.28pt)", kA4, Tri::True},
      {"(width > 400px)", kA4, Tri::True},  // 300 pt
      {"(orientation: portrait)", kSquare, Tri::True},
      {"(orientation: landscape)", kA4Landscape, Tri::True},
      {"(orientation)", kA4, Tri::Unsupported},
      {"(resolution: 1dppx)", kA4, Tri::True},
      {"(resolution: 96dpi)", kA4, Tri::True},
      {"(min-resolution: 2dppx)", kA4, Tri::False},
      {"(color)", kA4, Tri::True},
      {"(grid)", kA4, Tri::False},
      {"(color: 8)", kA4, Tri::True},
      {"(min-color: 9)", kA4, Tri::False},
      {"(prefers-color-scheme: light)", kA4, Tri::True},
      {"(prefers-color-scheme: dark)", kA4, Tri::False},
      {"(prefers-color-scheme: LIGHT)", kA4, Tri::False},
      {"(prefers-color-scheme)", kA4, Tri::Unsupported},
      {"(overflow-block: paged)", kA4, Tri::True},
      {"(hover)", kA4, Tri::False},
      {"(aspect-ratio: 1/1)", kSquare, Tri::True},
      {"(min-aspect-ratio: 16/9)", kA4, Tri::False},
      {"(foo)", kA4, Tri::Unsupported},
      {"(--custom)", kA4, Tri::Unsupported},
      {"(shape: rect)", kA4, Tri::True},
      {"(-webkit-transform-3d)", kA4, Tri::False},
      {"(-webkit-min-device-pixel-ratio: 1)", kA4, Tri::True},
      {"(width < 1px) and (foo)", kA4, Tri::False},
      {"(foo) or (color)", kA4, Tri::Unsupported},
      {"(color) or (foo)", kA4, Tri::True},
      {"not (color)", kA4, Tri::False},
      {"not (foo)", kA4, Tri::Unsupported},
  };
  for (const Case& c : cases) EXPECT_EQ(condition(c.condition, c.vp), c.want) << c.condition;
}

TEST(MediaEval, ListsTypesAndCounters) {
  const MediaViewport none{};
  // With a default viewport the list matches although the print preference is on; for A4 the next
  // line rejects the same screen type.
  EXPECT_TRUE(media("screen and (max-width: 1px)", none));
  EXPECT_FALSE(media("screen", kA4));
  EXPECT_TRUE(media("screen", kA4, false));
  EXPECT_TRUE(media("screen, print", kA4));
  EXPECT_FALSE(media("not print", kA4));
  EXPECT_FALSE(media("not screen", kA4));
  EXPECT_TRUE(media("not screen", kA4, false) == false);
  EXPECT_FALSE(media("tv", kA4, false));
  // An unsupported condition counts as no match, but it spoils only its own query: with print
  // after the comma, the next line matches.
  EXPECT_FALSE(media("(foo)", kA4));
  EXPECT_TRUE(media("(foo), print", kA4));
  EXPECT_TRUE(media("only print and (color)", kA4));
  // The not covers the whole query and not just the type: print and (grid) is false because grid
  // is false, so its negation matches.
  EXPECT_TRUE(media("not print and (grid)", kA4));
}

TEST(MediaEval, PrintPreferenceFollowsMediaNestingOnly) {
  auto has_print = [](const char* css) {
    const auto s = css::parse_stylesheet(css);
    EXPECT_TRUE(s.ok()) << css;
    return stylesheet_has_print_media(s->rules);
  };
  // The search asks whether print is written in a query, not whether the query matches, so even
  // not print counts. It goes down into nested @media blocks but not into @supports.
  EXPECT_TRUE(has_print("@media not print { }"));
  EXPECT_TRUE(has_print("@media screen { @media print { p { color: red } } }"));
  EXPECT_FALSE(has_print("@supports (color: red) { @media print { } }"));
  EXPECT_FALSE(has_print("@media screen { } p { color: red }"));
  EXPECT_FALSE(has_print(""));
}

// ---- @container and @scope

ContainerConditionExpr container_expr(const std::string& prelude) {
  const auto sheet = css::parse_stylesheet("@container " + prelude + " {}");
  EXPECT_TRUE(sheet.ok()) << prelude;
  const auto* r = sheet.ok() && !sheet->rules.empty() ? sheet->rules[0].get<css::ContainerRule>() : nullptr;
  EXPECT_TRUE(r && r->condition) << prelude;
  if (!r || !r->condition) return {};
  return container_condition_expr_from_css(*r->condition);
}

// Type 1 is what inline-size computes to further down; type 2 goes with boxes whose two sides are
// both known. An absent size makes a question about that side not applicable instead of false.
// Width doubles as inline size and height as block size, as in horizontal writing.
ElementInfo container(uint8_t type, std::optional<Pt> w, std::optional<Pt> h) {
  ElementInfo e;
  e.tag = "div";
  e.container_type = type;
  e.container_width = e.container_inline_size = w;
  e.container_height = e.container_block_size = h;
  return e;
}

// Ancestors run from the outermost to the nearest, so the last pointer is the first container
// asked.
bool container_match(const std::string& prelude, const std::vector<const ElementInfo*>& ancestors,
                     std::optional<std::string> name = std::nullopt) {
  ContainerRuleCondition c;
  c.name = std::move(name);
  c.expression = container_expr(prelude);
  return container_conditions_match({c}, ancestors);
}

TEST(ContainerQuery, SizesTypesAndSearch) {
  const ElementInfo inline500 = container(1, Pt::new_pt(500), std::nullopt);
  const ElementInfo size300 = container(2, Pt::new_pt(300), Pt::new_pt(300));
  const ElementInfo none = container(1, std::nullopt, std::nullopt);  // width auto or a percentage
  EXPECT_TRUE(container_match("(min-width: 400pt)", {&inline500}));
  // The nearest container is not applicable, so a farther one decides.
  EXPECT_TRUE(container_match("(min-width: 400pt)", {&inline500, &none}));
  EXPECT_FALSE(container_match("(min-width: 400pt)", {&none}));
  EXPECT_FALSE(container_match("(height > 100pt)", {&inline500}));
  EXPECT_TRUE(container_match("(height > 100pt)", {&size300}));
  EXPECT_TRUE(container_match("(orientation: portrait)", {&size300}));
  // Keywords are compared without regard to case here, unlike LIGHT in the media table above.
  EXPECT_TRUE(container_match("(orientation: PORTRAIT)", {&size300}));
  EXPECT_TRUE(container_match("(aspect-ratio: 1/1)", {&size300}));
  EXPECT_TRUE(container_match("(width: 300pt)", {&size300}));
  EXPECT_TRUE(container_match("(width = 300pt)", {&size300}));
  EXPECT_TRUE(container_match("(100pt < width < 400pt)", {&size300}));
  const ElementInfo size450 = container(2, Pt::new_pt(450), Pt::new_pt(1));
  EXPECT_FALSE(container_match("(100pt < width < 400pt)", {&size450}));
  EXPECT_FALSE(container_match("(width)", {&size300}));
  // At a 12pt font 10em would be 120pt and the 300pt box would pass, so the false result shows
  // that em is not resolved for containers.
  EXPECT_FALSE(container_match("(width > 10em)", {&size300}));
  EXPECT_FALSE(container_match("style(--x: 1)", {&size300}));
  // An and-list with a not-applicable member moves on; an or-list only when every member is not applicable.
  EXPECT_TRUE(container_match("(width > 100pt) and (height > 100pt)", {&size300, &inline500}));
  // The nearest container has no height, but 500pt > 600pt is a plain false and settles the
  // or-list there, so size300, whose height would pass, has no say. On the next line the nearest
  // container knows no size at all, and the search goes on to size300.
  EXPECT_FALSE(container_match("(height > 100pt) or (width > 600pt)", {&size300, &inline500}));
  EXPECT_TRUE(container_match("(height > 100pt) or (inline-size > 600pt)", {&size300, &none}));
  EXPECT_FALSE(container_match("(width > 100pt)", {}));
  EXPECT_TRUE(container_conditions_match({}, {}));
}

TEST(ContainerQuery, NamesAndComputedState) {
  ElementInfo card = container(1, Pt::new_pt(500), std::nullopt);
  card.container_names = {"card"};
  const ElementInfo other = container(1, Pt::new_pt(100), std::nullopt);
  // The nearest container is 100pt wide and would fail, but it lacks the name, so the search
  // passes it by and reaches card at 500pt. Names are case-sensitive, as the next line shows.
  EXPECT_TRUE(container_match("(min-width: 400pt)", {&card, &other}, "card"));
  EXPECT_FALSE(container_match("(min-width: 400pt)", {&card, &other}, "Card"));
  ContainerRuleCondition name_only;
  name_only.name = "card";
  // A name without an expression asks only that such a container exists; a condition with neither
  // matches nothing.
  EXPECT_TRUE(container_conditions_match({name_only}, {&card}));
  EXPECT_FALSE(container_conditions_match({ContainerRuleCondition{}}, {&card}));

  ComputedStyle s = ComputedStyle::root_default();
  s.container_type = ContainerTypeMode::InlineSize;
  s.container_name = {"main"};
  s.width = flowable::LengthSpec::Em(10);  // 120 pt at 12 pt
  s.height = flowable::LengthSpec::Percent(0.5f);
  ElementInfo e;
  e.apply_computed_container_style(s);
  EXPECT_EQ(e.container_type, 1);
  EXPECT_EQ(e.container_names, std::vector<std::string>{"main"});
  EXPECT_EQ(e.container_width, Pt::new_pt(120));
  EXPECT_FALSE(e.container_height.has_value());
  EXPECT_EQ(e.container_inline_size, Pt::new_pt(120));
  s.writing_mode = WritingModeMode::VerticalRl;
  s.height = flowable::LengthSpec::Points(Pt::new_pt(80));
  e.apply_computed_container_style(s);
  // In vertical writing the inline axis runs along the height, so 80pt becomes the inline size and
  // the 120pt width the block size. Applying the style again replaces the values of the first
  // call.
  EXPECT_EQ(e.container_inline_size, Pt::new_pt(80));
  EXPECT_EQ(e.container_block_size, Pt::new_pt(120));
}

ScopeRuleCondition scope(const std::string& prelude) {
  const auto sheet = css::parse_stylesheet("@scope " + prelude + " { p { color: red } }");
  EXPECT_TRUE(sheet.ok()) << prelude;
  const auto* r = sheet.ok() && !sheet->rules.empty() ? sheet->rules[0].get<css::ScopeRule>() : nullptr;
  EXPECT_NE(r, nullptr) << prelude;
  auto c = r ? scope_rule_condition_from_css(*r) : std::nullopt;
  EXPECT_TRUE(c.has_value()) << prelude;
  return c.value_or(ScopeRuleCondition{});
}

TEST(ScopeCondition, RootsAndLimits) {
  const ScopeRuleCondition c = scope("(.card) to (.content)");
  auto e = [](const char* cls) {
    ElementInfo x;
    x.tag = "div";
    x.classes = {cls};
    return x;
  };
  const ElementInfo outer = e("card"), card = e("card"), content = e("content"), inner = e("x");
  // The element itself can be the scope root, with no ancestors needed. It can also be the limit:
  // content under card is already outside, and so is an element below content.
  EXPECT_TRUE(scope_conditions_match({c}, card, {}));
  EXPECT_FALSE(scope_conditions_match({c}, inner, {&card, &content}));
  EXPECT_FALSE(scope_conditions_match({c}, content, {&card}));
  EXPECT_TRUE(scope_conditions_match({c}, inner, {&card}));
  // A farther root with no limit in between still holds.
  EXPECT_TRUE(scope_conditions_match({c}, inner, {&outer, &content, &card}));
  EXPECT_FALSE(scope_conditions_match({c}, inner, {}));
  EXPECT_TRUE(scope_conditions_match({}, inner, {}));
}

}  // namespace
}  // namespace vellumdex::style

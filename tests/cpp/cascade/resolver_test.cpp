// Building the style resolver: rule entries and their cascade keys, conditional rules, layers, registrations and
// the construction lines of the debug log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "style/computed_style.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::style {
namespace {

const std::pair<Pt, Pt> kA4{Pt::from_f32(595.28f), Pt::from_f32(841.89f)};

// A resolver built with a debug log, and the log's lines (the counters in a final summary line).
struct Logged {
  // Declared first, so the directory exists before the constructor writes the log into it and is
  // destroyed after the other members.
  testing_support::TempDir dir;
  std::optional<StyleResolver> resolver;
  std::vector<std::string> lines;
  nlohmann::json counts;

  explicit Logged(std::string_view css, std::optional<std::pair<Pt, Pt>> vp = kA4) {
    auto logger = debug::DebugLogger::create(dir / "debug.log");
    EXPECT_TRUE(logger.ok());
    resolver = StyleResolver::new_with_debug_and_viewport(css, *logger, vp);
    // The counters are read from the summary line, so it must be written before the log is read.
    // The flush has to come before the file is opened, or buffered lines could be missing.
    logger->emit_summary("test");
    logger->flush();
    std::ifstream in(dir / "debug.log");
    for (std::string line; std::getline(in, line);) {
      // Only the summary is parsed. The other lines stay raw text, so that tests can compare key
      // order and escaping exactly.
      if (line.find("\"debug.summary\"") != std::string::npos) counts = nlohmann::json::parse(line)["counts"];
      else lines.push_back(line);
    }
  }
  // A counter missing from the summary reads as 0. This also holds when no summary was found,
  // since counts is then null and contains nothing.
  uint64_t count(const char* name) const { return counts.contains(name) ? counts[name].get<uint64_t>() : 0; }
  std::vector<std::string> of_type(std::string_view type) const {
    std::vector<std::string> out;
    // The closing quote belongs to the key: without it css.rule would also pick up
    // css.rule_dropped.
    const std::string key = "{\"type\":\"" + std::string(type) + "\"";
    for (const auto& l : lines)
      if (l.starts_with(key)) out.push_back(l);
    return out;
  }
};

StyleResolver build(std::string_view css, std::optional<std::pair<Pt, Pt>> vp = kA4) {
  return StyleResolver::new_with_debug_and_viewport(css, std::nullopt, vp);
}

// Style rules of the built-in sheet: the document's rules are numbered after them.
constexpr std::size_t kBuiltInRules = 22;

// Entries made from the document sheet.
std::vector<const RuleEntry*> document_entries(const std::vector<RuleEntry>& rules) {
  // The pointers refer to elements of the vector passed in, so the resolver must outlive their
  // use. Order alone tells document rules from built-in ones.
  std::vector<const RuleEntry*> out;
  for (const auto& e : rules)
    if (e.order >= kBuiltInRules) out.push_back(&e);
  return out;
}

TEST(StyleResolver, BuiltInSheet) {
  // Pins the length of the built-in sheet. The 22 rules and 95 entries expected in these tests
  // depend on its text, so they have to be updated together with it.
  EXPECT_EQ(user_agent_style_sheet().size(), 1943u);
  const Logged empty("   \n ");
  // Entries are made per selector, not per rule, which is how 22 rules can give 95 of them.
  EXPECT_EQ(empty.of_type("css.rule").size(), 95u);
  const StyleResolver& r = *empty.resolver;
  EXPECT_EQ(r.normal_rules.size(), 95u);
  EXPECT_TRUE(r.important_rules.empty());
  for (const auto& e : r.normal_rules) EXPECT_LT(e.order, kBuiltInRules);
  // Built-in rules weigh nothing against the document's: any document rule on the same property wins.
  for (const auto& e : r.normal_rules) EXPECT_EQ(e.specificity, Specificity{}) << e.selector_text;
  EXPECT_EQ(r.normal_rules.back().order, kBuiltInRules - 1);
  EXPECT_EQ(r.layer_count, 0u);
  EXPECT_EQ(r.base_font_size, Pt::new_pt(12));
  EXPECT_FALSE(r.has_positional_selectors || r.has_sibling_selectors || r.has_attribute_selectors);
  // The construction lines come last: flags, then the print preference.
  ASSERT_GE(empty.lines.size(), 2u);
  EXPECT_EQ(empty.lines[empty.lines.size() - 2],
            R"({"type":"css.flags","has_positional_selectors":false,"has_sibling_selectors":false})");
  EXPECT_EQ(empty.lines.back(), R"({"type":"css.media.prefer_print","enabled":false})");
}

TEST(StyleResolver, EntriesPerSelectorAndImportance) {
  const StyleResolver r = build("h1, .note { width: 1px }");
  const auto doc = document_entries(r.normal_rules);
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[0]->order, kBuiltInRules);
  EXPECT_EQ(doc[1]->order, kBuiltInRules);
  EXPECT_EQ(doc[0]->specificity, (Specificity{0, 0, 1}));
  EXPECT_EQ(doc[1]->specificity, (Specificity{0, 1, 0}));
  EXPECT_EQ(doc[0]->selector_text, "h1");
  EXPECT_EQ(doc[1]->selector_text, ".note");
  // One delta per rule, shared by its selectors.
  EXPECT_EQ(doc[0]->delta.get(), doc[1]->delta.get());
  EXPECT_FALSE(doc[0]->layer.has_value());

  // A rule with mixed importance is split into two entries with the same order, and each delta
  // holds just its own declarations: height in the normal one, width in the important one.
  const StyleResolver imp = build("p { width: 1px !important; height: 0 } p { } q { height: 2px }");
  const auto normal = document_entries(imp.normal_rules);
  const auto important = document_entries(imp.important_rules);
  ASSERT_EQ(normal.size(), 2u);
  ASSERT_EQ(important.size(), 1u);
  EXPECT_EQ(normal[0]->order, kBuiltInRules);
  EXPECT_EQ(important[0]->order, kBuiltInRules);
  EXPECT_EQ(normal[1]->order, kBuiltInRules + 2);  // the empty rule took the one between
  EXPECT_TRUE(normal[0]->delta->height());
  EXPECT_FALSE(normal[0]->delta->width());
  EXPECT_TRUE(important[0]->delta->width());
}

TEST(StyleResolver, ConditionalRulesAndOrders) {
  const StyleResolver r =
      build("@media print { p { width: 1px } } @media screen { q { width: 1px } } "
            "@supports (width: 1px) { s { width: 1px } } @supports not (width: 1px) { t { width: 1px } } "
            "u { width: 1px }");
  std::vector<std::pair<std::string, std::size_t>> got;
  for (const RuleEntry* e : document_entries(r.normal_rules)) got.emplace_back(e->selector_text, e->order);
  // Blocks that don't apply use up no order numbers, unlike an empty rule: q and t are left out,
  // so s follows p with 23 and u gets 24.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::size_t>>{{"p", kBuiltInRules}, {"s", kBuiltInRules + 1}, {"u", kBuiltInRules + 2}}));
  // Without a viewport every @media block applies.
  EXPECT_EQ(document_entries(build("@media screen { q { width: 1px } }", std::nullopt).normal_rules).size(), 1u);
}

TEST(StyleResolver, SupportsConditions) {
  struct Case {
    const char* condition;
    bool applies;
  };
  // An unknown property makes a test false, which not turns into true. It also sinks the and-list,
  // while the or-list still passes on its second member.
  const Case cases[] = {
      {"not (foo: bar)", true},         {"selector(a > b)", true},  {"selector(p:focus)", false},
      {"(width: 1px) and (foo: bar)", false}, {"(foo: bar) or (height: 2px)", true},
      {"(width: 1px)", true},           {"font-tech(color-COLRv1)", false},
  };
  for (const Case& c : cases) {
    const StyleResolver r = build(std::string("@supports ") + c.condition + " { p { width: 1px } }");
    EXPECT_EQ(document_entries(r.normal_rules).size(), c.applies ? 1u : 0u) << c.condition;
  }
}

TEST(StyleResolver, SelectorFlags) {
  struct Case {
    const char* selector;
    bool positional, sibling, attribute;
  };
  // The scan goes inside :not(), where nth-child still counts as positional. The child combinator
  // in ul > li sets none of the flags.
  const Case cases[] = {
      {"li:first-child", true, false, false}, {"h1 + p", false, true, false}, {"h1 ~ p", false, true, false},
      {"ul > li", false, false, false},       {"a[href]", false, false, true},
      {"p:not(:nth-child(2n))", true, false, false},
  };
  for (const Case& c : cases) {
    // A rule with nothing to apply still sets the flags.
    const StyleResolver r = build(std::string(c.selector) + " { }");
    EXPECT_EQ(r.has_positional_selectors, c.positional) << c.selector;
    EXPECT_EQ(r.has_sibling_selectors, c.sibling) << c.selector;
    EXPECT_EQ(r.has_attribute_selectors, c.attribute) << c.selector;
  }
}

TEST(StyleResolver, Layers) {
  const StyleResolver r = build(
      "@layer base, theme; @layer theme { p { width: 1px } } @layer base { q { width: 1px } } "
      "@layer a { @layer b { s { width: 1px } } } @layer a.b { t { width: 1px } } "
      "@layer { u { width: 1px } } @layer { @layer x { v { width: 1px } } } @layer x { w { width: 1px } } "
      "@media print { @layer a { y { width: 1px } } } z { width: 1px }");
  std::vector<std::pair<std::string, std::optional<std::size_t>>> got;
  for (const RuleEntry* e : document_entries(r.normal_rules)) got.emplace_back(e->selector_text, e->layer);
  using L = std::optional<std::size_t>;
  // Numbers are handed out at first mention: base gets 0 and theme 1 from the opening statement,
  // so q has 0 though its block comes after p's. Opening a gives 2 and the nested b gives 3, which
  // a.b finds again for t. The anonymous layer around u takes 4. Inside @media, a is still 2, and
  // z, outside the layers, has no number.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, L>>{{"p", 1}, {"q", 0}, {"s", 3}, {"t", 3}, {"u", 4},
                                                         {"v", 6}, {"w", 6}, {"y", 2}, {"z", std::nullopt}}));
  EXPECT_EQ(r.layer_count, 7u);  // base, theme, a, a.b, anonymous, anonymous, x
}

TEST(StyleResolver, PropertyAndCounterStyleRegistrations) {
  const Logged l(
      "@property --Brand-Color { syntax: '<color>'; inherits: false; initial-value: red; } "
      "@property --gap { syntax: '<length>'; inherits: true; } "
      "@counter-style thumbs { system: cyclic; symbols: '*' '+'; suffix: ' '; } "
      "@counter-style plain { symbols: a b; } "
      "@counter-style fixed3 { system: fixed 3; symbols: a b c; } "
      "@counter-style fixed0 { system: fixed -2; symbols: a; } "
      "@counter-style num1 { system: numeric; symbols: '0'; } "
      "@counter-style num2 { system: numeric; symbols: '0' '1'; } "
      "@counter-style additive { system: additive; symbols: a; } "
      "@counter-style bad { symbols: a 1; } "
      "@counter-style sys3 { system: 3; symbols: a; }");
  const StyleResolver& r = *l.resolver;
  // Property names are stored in lower case, so --Brand-Color has to be looked up as
  // --brand-color.
  ASSERT_TRUE(r.registered_properties.contains("--brand-color"));
  const RegisteredCustomProperty& brand = r.registered_properties.at("--brand-color");
  EXPECT_EQ(brand.syntax, "<color>");
  EXPECT_FALSE(brand.inherits);
  EXPECT_EQ(brand.initial_value, "red");
  // A missing initial-value doesn't stop the registration, but such a property isn't counted in
  // css.property.initial_values.
  EXPECT_FALSE(r.registered_properties.at("--gap").initial_value.has_value());
  EXPECT_EQ(l.count("css.property.rules"), 2u);
  EXPECT_EQ(l.count("css.property.rules_registered"), 2u);
  EXPECT_EQ(l.count("css.property.initial_values"), 1u);

  using S = AnonymousListStyleSymbolsSystem;
  // Returns a pointer into the resolver's map, or null for a style that was not registered.
  auto cs = [&](const char* name) { return r.counter_styles.contains(name) ? &r.counter_styles.at(name) : nullptr; };
  ASSERT_NE(cs("thumbs"), nullptr);
  EXPECT_EQ(*cs("thumbs"), (AnonymousListStyleSymbols{{"*", "+"}, " ", 1, S::Cyclic}));
  // With neither system nor suffix given, the style is symbolic, with a full stop and a space
  // after the marker.
  EXPECT_EQ(*cs("plain"), (AnonymousListStyleSymbols{{"a", "b"}, ". ", 1, S::Symbolic}));
  EXPECT_EQ(cs("fixed3")->fixed_start, 3);
  EXPECT_EQ(cs("fixed3")->system, S::Fixed);
  EXPECT_EQ(cs("fixed0")->fixed_start, 1);
  // A numeric system needs at least two symbols, since a single digit can't express place values.
  EXPECT_EQ(cs("num1"), nullptr);
  EXPECT_NE(cs("num2"), nullptr);
  EXPECT_EQ(cs("additive"), nullptr);
  // The bare 1 is neither an identifier nor a string, and it costs the whole style, not just that
  // symbol. An unusable system instead falls back to symbolic, as sys3 shows.
  EXPECT_EQ(cs("bad"), nullptr);
  EXPECT_EQ(cs("sys3")->system, S::Symbolic);

  ComputedStyle style = ComputedStyle::root_default();
  style.list_style_type = ListStyleTypeMode::CustomCounterStyleName;
  style.list_style_marker = "Thumbs";
  resolve_named_counter_style(style, r.counter_styles);
  // The lookup is case-sensitive, so Thumbs finds nothing and the symbols stay empty. The same
  // style is then resolved again under the exact name.
  EXPECT_FALSE(style.list_style_symbols.has_value());
  style.list_style_marker = "thumbs";
  resolve_named_counter_style(style, r.counter_styles);
  EXPECT_EQ(style.list_style_symbols, *cs("thumbs"));
}

TEST(StyleResolver, DebugLinesAndCounters) {
  const Logged l(
      "h1 + p, a[title=\"x\\\"y\"] { width: 1px; --Brand: #FF0000; made-up: 3px } "
      "@keyframes spin { from { width: 0 } 50% { width: 1px } to { width: 2px } } "
      "@starting-style { p { width: 1px } } @media (foo) { p { width: 1px } } @media screen { }");
  const auto rules = l.of_type("css.rule");
  // The 95 built-in entries plus one line for each of the two selectors. The rules in @keyframes,
  // @starting-style and the unsupported @media add none.
  ASSERT_EQ(rules.size(), 97u);
  EXPECT_EQ(std::vector<std::string>(rules.end() - 2, rules.end()), (std::vector<std::string>{
                                       R"({"type":"css.rule","selector":"h1 + p","parsed":true})",
                                       R"({"type":"css.rule","selector":"a[title=\"x\\\"y\"]","parsed":true})"}));
  const auto custom = l.of_type("css.custom");
  // The built-in sheet's break-inside is a name the CSS layer does not know: a line of its own comes first.
  ASSERT_EQ(custom.size(), 3u);
  EXPECT_EQ(custom[0], R"({"type":"css.custom","name":"break-inside","value":"avoid","tokens":"avoid"})");
  EXPECT_EQ(custom[1], R"({"type":"css.custom","name":"--Brand","value":"#ff0000","tokens":"#ff0000"})");
  // Values are logged in parsed form: 3px becomes 3 * 0.75 = 2.25pt and #FF0000 turns to lower
  // case, but the name --Brand keeps its capital.
  EXPECT_EQ(custom[2], R"({"type":"css.custom","name":"made-up","value":"2.250pt","tokens":"2.250pt"})");
  EXPECT_EQ(l.lines.back(), R"({"type":"css.media.prefer_print","enabled":false})");
  EXPECT_EQ(l.lines[l.lines.size() - 2],
            R"({"type":"css.flags","has_positional_selectors":false,"has_sibling_selectors":true})");
  EXPECT_EQ(l.count("css.keyframes.rules"), 1u);
  EXPECT_EQ(l.count("css.keyframes.rules_skipped"), 1u);
  EXPECT_EQ(l.count("css.keyframes.keyframes_skipped"), 3u);
  EXPECT_EQ(l.count("css.starting_style.rules_skipped"), 1u);
  EXPECT_EQ(l.count("css.media.rules"), 2u);
  EXPECT_EQ(l.count("css.media.rules_skipped"), 1u);
  // No print query is written in the sheet, so the print preference is off and the empty screen
  // block matches. The (foo) block accounts for both the skipped and the unsupported count.
  EXPECT_EQ(l.count("css.media.rules_matched"), 1u);
  EXPECT_EQ(l.count("css.media.unsupported"), 1u);
  EXPECT_EQ(l.count("css.selector_unparsed"), 0u);
}

TEST(StyleResolver, FlawedDocumentSheetKeepsItsOtherRules) {
  // Each flawed item is dropped alone and logged; the other rules keep the order numbers the sheet without the
  // flawed items gives them.
  const Logged l("p { width: 1px }\n$p { }\nq { width: 2px; *zoom: 1 }\nr { height: 1px } }");
  const auto doc = document_entries(l.resolver->normal_rules);
  ASSERT_EQ(doc.size(), 3u);
  // The expected entries come from a second build without the flaws. If a dropped rule used up an
  // order number, r would move from 24 to 25 and the comparison would fail.
  const StyleResolver clean = build("p { width: 1px }\nq { width: 2px }\nr { height: 1px }");
  const auto want = document_entries(clean.normal_rules);
  ASSERT_EQ(want.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(doc[i]->selector_text, want[i]->selector_text);
    EXPECT_EQ(doc[i]->order, want[i]->order);
  }
  EXPECT_EQ(doc[2]->order, kBuiltInRules + 2);
  EXPECT_EQ(l.of_type("css.rule_dropped"),
            (std::vector<std::string>{
                R"({"type":"css.rule_dropped","in":"stylesheet","reason":"invalid selector","line":2,"column":1})",
                R"({"type":"css.rule_dropped","in":"stylesheet","reason":"invalid declaration","line":3,"column":17})",
                R"({"type":"css.rule_dropped","in":"stylesheet","reason":"rule without a block","line":4,"column":19})"}));
  EXPECT_EQ(l.count("css.rules_dropped"), 3u);
  // Without a logger nothing is written, and the resolver is the same.
  EXPECT_EQ(build("p { width: 1px }\n$p { }").normal_rules.size(), clean.normal_rules.size() - 2);
}

TEST(StyleResolver, ContainerAndScopeConditionsTravelWithEntries) {
  const StyleResolver r = build(
      "@container card (min-width: 400pt) { @scope (.card) to (.content) { p { width: 1px } } } "
      "@scope (:not(.x, .y)) { q { width: 1px } }");
  const auto doc = document_entries(r.normal_rules);
  ASSERT_EQ(doc.size(), 2u);
  // Whether these conditions hold depends on an element's ancestors, so they are stored with the
  // entry instead of being decided during the build. Nesting leaves both kinds on p.
  ASSERT_EQ(doc[0]->container_conditions.size(), 1u);
  EXPECT_EQ(doc[0]->container_conditions[0].name, "card");
  EXPECT_EQ(doc[0]->container_conditions[0].expression->kind, ContainerConditionExpr::Kind::Range);
  ASSERT_EQ(doc[0]->scope_conditions.size(), 1u);
  EXPECT_EQ(doc[0]->scope_conditions[0].limits.size(), 1u);
  // The container block is closed before q, so its condition must not carry over to the second
  // entry. The comma inside :not(.x, .y) still gives a single scope condition.
  EXPECT_TRUE(doc[1]->container_conditions.empty());
  EXPECT_EQ(doc[1]->scope_conditions.size(), 1u);
}

}  // namespace
}  // namespace vellumdex::style

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "html/counters.h"

using namespace vellumdex::html;
using vellumdex::style::ComputedStyle;
using vellumdex::style::CounterMutation;
using vellumdex::style::DisplayMode;

namespace {

CounterMutation m(std::string name, int32_t value) { return {std::move(name), value, false, false}; }
CounterMutation reversed(std::string name) { return {std::move(name), 0, true, true}; }

std::vector<int32_t> values(const CounterState& s, std::string_view name) {
  const auto* v = s.values(name);
  return v ? *v : std::vector<int32_t>{};
}

// Styles by class name, standing in for the cascade: "dec" increments item by -1, "dec2" by -2, "reset" resets
// item, "set7" sets item to 7, "none" hides the element; "before"/"after" give the element a ::before / ::after
// that increments item by -5.
ComputedStyle style_for(const DomTree& t, NodeId id) {
  ComputedStyle s;
  s.display = DisplayMode::Block;
  const std::string* cls = t.attribute(id, "class");
  const std::string c = cls ? *cls : "";
  const auto has = [&](std::string_view word) { return (" " + c + " ").find(" " + std::string(word) + " ") != std::string::npos; };
  if (has("dec")) s.counter_increment.push_back(m("item", -1));
  if (has("dec2")) s.counter_increment.push_back(m("item", -2));
  if (has("reset")) s.counter_reset.push_back(m("item", 0));
  if (has("set7")) s.counter_set.push_back(m("item", 7));
  if (has("none")) s.display = DisplayMode::None;
  if (has("rev")) s.counter_reset.push_back(reversed("item"));
  return s;
}

struct Fixture {
  DomTree tree;
  CounterStyleLookup lookup;
  explicit Fixture(const std::string& body) : tree(DomTree::parse(body)) {
    lookup.child_style = [this](NodeId child, const ComputedStyle&) { return style_for(tree, child); };
    lookup.pseudo_style = [this](NodeId e, const ComputedStyle&, int kind) -> std::optional<ComputedStyle> {
      const std::string* cls = tree.attribute(e, "class");
      if (!cls || cls->find(kind == 1 ? "before" : "after") == std::string::npos) return std::nullopt;
      ComputedStyle p;
      p.display = DisplayMode::Inline;
      p.counter_increment.push_back(m("item", -5));
      return p;
    };
  }
  NodeId root() const { return tree.first_element_named("section"); }
  ReversedCounterScan scan() const {
    return scan_auto_reversed_counter_events(tree, root(), style_for(tree, root()), "item", true, lookup);
  }
};

}  // namespace

TEST(CounterState, ScopesIncrementsAndSets) {
  CounterState s;
  s.increment("c", 3);  // never reset: created at the outermost level with 0 + delta
  s.close_scopes_deeper_than(0);
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3}));

  s.set("fresh", 9);
  EXPECT_EQ(values(s, "fresh"), (std::vector<int32_t>{9}));

  ComputedStyle reset_twice;  // one element resetting a name twice: the second takes the scope over
  reset_twice.counter_reset = {m("c", 10), m("c", 20)};
  reset_twice.counter_increment = {m("c", 1)};
  reset_twice.counter_set = {m("fresh", 4)};
  apply_counter_mutations(reset_twice.counter_reset, reset_twice, s, 2);
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3, 21}));
  EXPECT_EQ(values(s, "fresh"), (std::vector<int32_t>{4}));

  // A later sibling (same level) takes the scope over; a child (deeper) nests inside it.
  ComputedStyle reset;
  reset.counter_reset = {m("c", 0)};
  apply_counter_mutations(reset.counter_reset, reset, s, 2);
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3, 0}));
  apply_counter_mutations(reset.counter_reset, reset, s, 3);
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3, 0, 0}));
  s.close_scopes_deeper_than(2);  // the element at depth 2 ended: its children's scopes go, its own stays
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3, 0}));
  s.close_scopes_deeper_than(1);
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{3}));

  s.push("d", 1, 4);
  s.close_scopes_deeper_than(3);
  EXPECT_EQ(s.values("d"), nullptr);

  s.push("w", INT32_MAX);
  s.increment("w", 1);
  EXPECT_EQ(s.innermost("w"), INT32_MIN);
}

TEST(CounterState, ATrialTakesItsChangesBack) {
  CounterState s;
  s.push("c", 1, 1);
  s.push("d", 5, 1);
  const CounterState held = s;
  {
    const CounterState::Trial trial(s);
    ComputedStyle pseudo;
    pseudo.counter_reset = {m("c", 7), m("new", 2)};
    pseudo.counter_increment = {m("d", 1), m("c", 1)};
    pseudo.counter_set = {m("d", 9), m("late", 3)};
    apply_counter_mutations(pseudo.counter_reset, pseudo, s, 2);
    EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{1, 8}));
    EXPECT_EQ(values(s, "d"), (std::vector<int32_t>{9}));
  }
  EXPECT_EQ(s, held);
  s.increment("c", 1);  // outside a trial a change stays
  EXPECT_EQ(values(s, "c"), (std::vector<int32_t>{2}));
  s.close_scopes_deeper_than(0);  // the trial's scopes left nothing behind to close
  EXPECT_EQ(s.values("c"), nullptr);
  EXPECT_EQ(s.values("d"), nullptr);
}

TEST(CounterState, ListItemCounter) {
  CounterState s;
  EXPECT_EQ(current_list_item_counter_index(s), 1u);
  ComputedStyle li;
  li.counter_set = {m("list-item", 5)};
  apply_counter_mutations(li.counter_reset, li, s, 1);
  apply_list_item_increment(li, s);
  EXPECT_EQ(current_list_item_counter_index(s), 6u);

  ComputedStyle own;  // increments list-item itself: no implicit increment on top
  own.counter_increment = {m("list-item", 3)};
  apply_counter_mutations(own.counter_reset, own, s, 1);
  apply_list_item_increment(own, s);
  EXPECT_EQ(current_list_item_counter_index(s), 9u);

  for (int32_t v : {0, -4}) {
    CounterState low;
    low.push("list-item", v);
    EXPECT_EQ(current_list_item_counter_index(low), 1u);
  }
}

TEST(ReversedCounters, ScanTable) {
  struct Case {
    const char* html;
    ReversedCounterScan want;
  };
  const Case cases[] = {
      {"<section class=rev><p class=dec></p><p class=dec></p><p class=dec></p></section>", {3, 1, false}},
      {"<section class=rev><p></p>text<p></p></section>", {0, 0, false}},
      // A nested reset keeps its items; the scan goes on with the next sibling.
      {"<section class=rev><div class=reset><p class=dec></p></div><p class=dec2></p></section>", {2, 2, false}},
      // A set on a descendant ends the scan, its value counted in place of its increments.
      {"<section class=rev><p class=dec></p><p class='dec set7'></p><p class=dec></p></section>", {8, 1, true}},
      {"<section class=rev><p class=dec></p><p class='dec none'></p><div><p class=dec2></p></div></section>",
       {3, 2, false}},
      {"<section class='rev before after'><p class=dec></p></section>", {11, 5, false}},
  };
  for (const Case& c : cases) {
    Fixture f(c.html);
    EXPECT_EQ(f.scan(), c.want) << c.html;
  }
}

TEST(ReversedCounters, ImplicitResetGetsSumPlusStep) {
  Fixture f("<section class=rev><p class=dec></p><p class=dec></p><p class=dec></p></section>");
  CounterState s;
  apply_style_counters_for_node(f.tree, f.root(), style_for(f.tree, f.root()), s, f.lookup, 1);
  EXPECT_EQ(s.innermost("item"), 4);

  // The sum saturates instead of wrapping.
  Fixture g("<section class=rev><p class=a></p><p class=a></p></section>");
  g.lookup.child_style = [](NodeId, const ComputedStyle&) {
    ComputedStyle s;
    s.display = DisplayMode::Block;
    s.counter_increment = {m("item", INT32_MIN)};
    return s;
  };
  CounterState t;
  apply_style_counters_for_node(g.tree, g.root(), style_for(g.tree, g.root()), t, g.lookup, 1);
  EXPECT_EQ(t.innermost("item"), INT32_MAX);
}

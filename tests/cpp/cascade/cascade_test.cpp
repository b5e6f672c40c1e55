// The cascade of an element and of its pseudo-elements over a built resolver.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "style/cascade/computed_style_debug.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;
using flowable::LengthSpec;

// Attributes, the root flag and the sibling position keep their defaults; tests that depend on
// them set them on the returned value.
ElementInfo el(std::string tag, std::vector<std::string> classes = {}, std::optional<std::string> id = {}) {
  ElementInfo e;
  e.tag = std::move(tag);
  e.classes = std::move(classes);
  e.id = std::move(id);
  return e;
}

// Styles a chain of elements (the last one is returned), each the child of the one before.
struct Doc {
  // One resolver serves any number of style() calls. The calls are const, which is what lets the
  // threaded test below share a Doc.
  StyleResolver resolver;
  explicit Doc(std::string_view css, std::optional<debug::DebugLogger> log = std::nullopt)
      : resolver(StyleResolver::new_with_debug_and_viewport(css, std::move(log), std::nullopt)) {}

  // Works from the outermost element inwards: each computed style becomes the parent of the next,
  // and the inline style goes to the last element only. The chain must not be empty, since its
  // last element is always read.
  ComputedStyle style(const std::vector<ElementInfo>& chain, std::optional<std::string_view> inline_style = {}) const {
    ComputedStyle parent = resolver.default_style();
    std::vector<ElementInfo> ancestors;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      // The ancestors hold only elements above chain[i], outermost first, so the element is pushed
      // after it has been styled. Pushing it earlier would let it count as its own ancestor in
      // selectors such as "div > p".
      parent = resolver.compute_style(chain[i], parent, std::nullopt, ancestors);
      ancestors.push_back(chain[i]);
    }
    return resolver.compute_style(chain.back(), parent, inline_style, ancestors);
  }
  // A single element is styled directly under the default style and without ancestors, so
  // selectors with a combinator cannot match it.
  ComputedStyle style(const ElementInfo& e, std::optional<std::string_view> inline_style = {}) const {
    return style(std::vector<ElementInfo>{e}, inline_style);
  }
};

Pt pt(double v) { return Pt::from_f64(v); }
LengthSpec L(double v) { return LengthSpec::Points(pt(v)); }

TEST(Cascade, DefaultStyleAndStartingStyleFollowTheModel) {
  // Registering a custom property with an initial value is enough for it to appear in the default
  // style; no rule has to set it.
  const Doc doc("@property --gap { syntax: '<length>'; inherits: false; initial-value: 4pt; }");
  const ComputedStyle d = doc.resolver.default_style();
  ComputedStyle expected = ComputedStyle::root_default(Pt::new_pt(12));
  EXPECT_EQ(debug_style_json(d), debug_style_json(expected));
  EXPECT_EQ(d.root_font_size, Pt::new_pt(12));
  EXPECT_TRUE(d.custom_raw_values().contains("--gap"));

  // A child that no rule styles starts from inherit_from(parent): inherited fields from the parent, the others
  // initial.
  const Doc flex("div { display: flex; flex-direction: column; justify-content: center; gap: 5pt; "
                 "align-self: center; width: 10pt; visibility: hidden; }");
  const ComputedStyle child = flex.style({el("div"), el("span")});
  // The flex settings are the container's own: its children start from the initial ones.
  EXPECT_EQ(child.flex_direction, FlexDirectionMode::Row);
  EXPECT_EQ(child.justify_content, AlignContentMode::FlexStart);
  EXPECT_EQ(child.gap, L(0));
  // Visibility is the one property of the div rule here that inherits, which shows that the
  // parent's style was really passed on.
  EXPECT_EQ(child.visibility, VisibilityMode::Hidden);
  EXPECT_EQ(child.display, DisplayMode::Inline);
  EXPECT_EQ(child.align_self, AlignSelfMode::Auto);
  EXPECT_EQ(child.width.kind(), LengthKind::Auto);
}

TEST(Cascade, LayersSpecificityOrderAndImportance) {
  struct Case {
    const char* css;
    // A width of 0 in the table means that no declaration is left and the width must be auto.
    double width;
  };
  // For normal declarations the later layer wins and unlayered rules beat both, giving 2 and then
  // 3. Importance turns this round: with three important widths the first layer's 1pt wins.
  // revert-layer drops back to what weaker layers gave, so 5 comes from layer a; for an unlayered
  // rule with nothing beneath it the width returns to auto.
  const Case cases[] = {
      {"@layer a, b; @layer b { p { width: 2pt } } @layer a { p { width: 1pt } }", 2},
      {"@layer a, b; @layer b { p { width: 2pt } } @layer a { p { width: 1pt } } p { width: 3pt }", 3},
      {"p { width: 3pt } @layer a { p { width: 1pt } }", 3},
      {"@layer a, b; @layer a { p { width: 1pt !important } } @layer b { p { width: 2pt !important } } "
       "p { width: 3pt !important }",
       1},
      {"p.x { width: 1pt } p { width: 2pt }", 1},
      {"p { width: 1pt } p { width: 2pt }", 2},
      {"p, p { width: 1pt } p { width: 2pt } p, p { width: 4pt }", 4},
      {"#i { width: 1pt } p { width: 2pt !important }", 2},
      {"@layer a { p { width: 5pt } } @layer b { p { width: 1pt } p { width: revert-layer } }", 5},
      {"p { width: 1pt } p { width: revert-layer }", 0},
  };
  for (const Case& c : cases) {
    // The element matches by tag, class and id at once, so each case is decided by the cascade and
    // not by which rules match.
    const ComputedStyle s = Doc(c.css).style(el("p", {"x"}, "i"));
    if (c.width == 0) {
      EXPECT_EQ(s.width.kind(), LengthKind::Auto) << c.css;
    } else {
      EXPECT_EQ(s.width, L(c.width)) << c.css;
    }
  }
}

// Origins are weighed before layers: a document rule inside @layer wins over the built-in sheet, as an unlayered
// one does; revert-layer in the first layer goes back to the built-in value.
TEST(Cascade, BuiltInSheetIsWeakerThanEveryLayer) {
  struct Case {
    const char* css;
    const char* tag;
    std::map<std::string, std::string, std::less<>> attributes;
    DisplayMode display;
  };
  // The utility cases use tags with different built-in displays, so the result cannot hang on one
  // built-in rule. In the revert-layer case both declarations sit in layer a, so the inline one is
  // dropped too and the paragraph falls back to the built-in block.
  const Case cases[] = {
      {"@layer utilities { .h { display: none } }", "p", {}, DisplayMode::None},
      {"@layer utilities { .h { display: none } }", "div", {}, DisplayMode::None},
      {"@layer utilities { .h { display: none } }", "section", {}, DisplayMode::None},
      {"@layer utilities { .h { display: none } }", "li", {}, DisplayMode::None},
      {"@layer utilities { .h { display: none } }", "img", {}, DisplayMode::None},
      {"@layer base { span { display: block } }", "span", {}, DisplayMode::Block},
      {"@layer base { [hidden] { display: block } }", "p", {{"hidden", ""}}, DisplayMode::Block},
      {"@layer a { .h { display: inline } .h { display: revert-layer } }", "p", {}, DisplayMode::Block},
      {"@layer a { .h { display: none } } .h { display: flex }", "p", {}, DisplayMode::Flex},
      // What the built-in sheet hides: a dialog nobody opened and a popover; an open dialog is a block.
      {"", "dialog", {}, DisplayMode::None},
      {"", "dialog", {{"open", ""}}, DisplayMode::Block},
      {"", "dialog", {{"open", ""}, {"popover", ""}}, DisplayMode::Block},
      {"", "div", {{"popover", "auto"}}, DisplayMode::None},
      {"@layer ui { dialog { display: flex } }", "dialog", {}, DisplayMode::Flex},
  };
  for (const Case& c : cases) {
    // Each element gets the class h, including those in cases whose sheet has no .h rule, where it
    // has no effect.
    ElementInfo e = el(c.tag, {"h"});
    e.attributes = c.attributes;
    EXPECT_EQ(Doc(c.css).style(e).display, c.display) << c.css << " on " << c.tag;
  }
}

TEST(Cascade, InlineStyleAndRootFallback) {
  // The id rule sets what a plain inline declaration must beat, and the important min-width sets
  // what it must not.
  const Doc doc("#i { width: 1pt; height: 1pt } p { min-width: 2pt !important }");
  const ElementInfo p = el("p", {}, "i");
  ComputedStyle s = doc.style(p, "width: 3pt; min-width: 3pt; height: 4pt !important");
  EXPECT_EQ(s.width, L(3));           // inline beats an id rule
  EXPECT_EQ(s.min_width, L(2));       // an important rule beats inline
  EXPECT_EQ(s.height, L(4));          // inline important beats all
  s = doc.style(p, "width: 3pt; $$$");  // an unreadable item goes alone; the declarations before it stay
  EXPECT_EQ(s.width, L(3));
  // A broken item at the front does not stop the height after it from being read. The malformed
  // url() sets no width, so the id rule's 1pt remains.
  s = doc.style(p, "$$$; height: 5pt; width: url(a b)");
  EXPECT_EQ(s.width, L(1));
  EXPECT_EQ(s.height, L(5));
}

TEST(Cascade, ValuesThatAreNoLengthSetNothing) {
  // A percentage is no border width, and a calc() whose value is infinite or NaN stores no length: the earlier
  // declaration stays.
  const Doc doc("div { border: 2pt solid; width: 5pt } "
                ".pct { border-width: 8%; border-top-width: 8%; border-left-width: calc(10% + 1pt) } "
                ".inf { width: calc(1px / 0) } .mixed { width: calc(1px / 0 + 10%) } "
                ".nan { width: calc(10% * (0 / 0)) } .zero { width: calc(0px / 0 + 4pt) }");
  // The div rule gives 2pt on each side and each percentage is dropped on its own. The left side
  // shows that a calc() mixing a percentage with a length is refused as well.
  const ComputedStyle pct = doc.style(el("div", {"pct"}));
  EXPECT_EQ(pct.border_width.top, L(2));
  EXPECT_EQ(pct.border_width.right, L(2));
  EXPECT_EQ(pct.border_width.left, L(2));
  for (const char* cls : {"inf", "mixed", "nan"}) EXPECT_EQ(doc.style(el("div", {cls})).width, L(5)) << cls;
  // A term the expression does not hold stays absent: 0px / 0 is no NaN.
  EXPECT_EQ(doc.style(el("div", {"zero"})).width, L(4));
  // An infinite inline calc() is dropped like one in a rule, so the 4pt of the .zero class shows
  // through instead of auto.
  EXPECT_EQ(doc.style(el("div", {"zero"}), "width: calc(2pt * (1 / 0))").width, L(4));
}

TEST(Cascade, LineHeightsAndRootFontSize) {
  // A percentage line height is resolved where it is declared: 150% of the div's 10pt is 15pt, and
  // the paragraph inherits that length despite its own 20pt font. A plain number inherits as a
  // number, so it applies to each element's own font size.
  const Doc doc("div { font-size: 10pt; line-height: 150% } p { font-size: 20pt } "
                "section { font-size: 10pt; line-height: 1.5 } html { font-size: 2rem }");
  ComputedStyle p = doc.style({el("div"), el("p")});
  EXPECT_EQ(p.line_height.kind, LineHeightSpec::Kind::Length);
  EXPECT_EQ(p.line_height.length, Pt::new_pt(15));
  p = doc.style({el("section"), el("p")});
  EXPECT_EQ(p.line_height.kind, LineHeightSpec::Kind::Number);

  ElementInfo html = el("html");
  // The root flag has to be set by hand, because el() only fills in tag, classes and id.
  html.is_root = true;
  const ComputedStyle root = doc.style(html);
  // On the root itself rem refers to the initial 12pt, so 2rem is 24pt. That result then becomes
  // the root font size which rem uses further down.
  EXPECT_EQ(root.font_size, Pt::new_pt(24));
  EXPECT_EQ(root.root_font_size, Pt::new_pt(24));
}

TEST(Cascade, PendingVariablesAndLaterPlainValues) {
  // A declaration with var() can only be resolved per element, yet it must keep its place in the
  // cascade. The a rules put the later plain values in a second rule and the i rule puts them in
  // the same block; in both the plain value has to win over the variable.
  const Doc doc(
      ":root { --w: 50%; --fg: #ff0000; --r: 45deg; --t: rotate(10deg) } "
      "p { width: var(--w); color: var(--fg) } "
      "q { width: var(--missing); } "
      "a { width: var(--w); margin-top: var(--w); transform: var(--t); background-color: var(--fg) } "
      "a { width: 10pt; margin-top: 3pt; transform: none; background-color: #0000ff } "
      "b { width: var(--w); width: 7pt; rotate: var(--r) } "
      "i { margin-top: var(--w); margin-top: 3pt; transform: var(--t); transform: none; "
      "background-color: var(--fg); background-color: #0000ff }");
  ElementInfo html = el("html");
  // The variables are declared on :root, so without this flag none of them would reach the child
  // elements.
  html.is_root = true;
  ComputedStyle s = doc.style({html, el("p")});
  // Percentages are stored as fractions, so 50% becomes 0.5.
  EXPECT_EQ(s.width, LengthSpec::Percent(0.5f));
  EXPECT_EQ(s.color, (Color{1, 0, 0}));
  // Once the variable has been substituted the pending entry must be gone. The same holds for q,
  // where the variable is missing and the width ends up auto.
  EXPECT_FALSE(s.width_var.has_value());
  s = doc.style({html, el("q")});
  EXPECT_EQ(s.width.kind(), LengthKind::Auto);
  EXPECT_FALSE(s.width_var.has_value());
  s = doc.style({html, el("a")});
  EXPECT_EQ(s.width, L(10));
  EXPECT_EQ(s.margin.top, L(3));
  EXPECT_TRUE(s.transform.empty());
  EXPECT_EQ(s.background, (Color{0, 0, 1}));
  s = doc.style({html, el("b")});
  // The plain width follows the var() one in the same block and wins, while the rotate variable of
  // that rule is still applied.
  EXPECT_EQ(s.width, L(7));
  EXPECT_EQ(s.transform.size(), 1u);  // rotate from a variable rebuilds the effective list
  s = doc.style({html, el("i")});  // within one block
  EXPECT_EQ(s.margin.top, L(3));
  EXPECT_TRUE(s.transform.empty());
  EXPECT_EQ(s.background, (Color{0, 0, 1}));
}

// Reads the log as it is on disk, so callers flush the logger first. If the file cannot be opened
// the result is an empty list.
std::vector<std::string> log_lines(const testing_support::TempDir& dir) {
  std::vector<std::string> out;
  std::ifstream in(dir / "debug.log");
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Styling a chain logs one match record and one computed record per element, parent first, so
// index 0 is the div and index 1 the paragraph.
TEST(Cascade, MatchAndComputedRecords) {
  testing_support::TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());
  const Doc doc("div > p.x { width: var(--missing) } p { height: 1pt }", *logger);
  ElementInfo div = el("div");
  // The node path in the records shows this div without an :nth-child part, while the paragraph,
  // with its sibling data filled in, is shown as p.x:nth-child(2).
  div.sibling_count = 0;
  ElementInfo p = el("p", {"x"});
  p.sibling_index = 2;
  p.sibling_count = 3;
  doc.style({div, p});
  logger->flush();
  std::vector<std::string> match, computed;
  for (const std::string& l : log_lines(dir)) {
    // Comparing the start of the line works because the type is the first key of a record; lines
    // of other types are passed over.
    if (l.starts_with(R"x({"type":"css.match")x")) match.push_back(l);
    if (l.starts_with(R"x({"type":"css.computed")x")) computed.push_back(l);
  }
  // The built-in rules match too ("div", and "p" of the display rule), weakest first.
  ASSERT_EQ(match.size(), 2u);
  // The list runs from weak to strong: the built-in p, then the document's p, then div > p.x,
  // which is more specific although it comes first in the sheet.
  EXPECT_EQ(match[1], R"x({"type":"css.match","node":"div > p.x:nth-child(2)","selectors":["p","p","div > p.x"]})x");
  ASSERT_EQ(computed.size(), 2u);
  EXPECT_TRUE(computed[1].starts_with(R"x({"type":"css.computed","node":"div > p.x:nth-child(2)","style":{)x"));
  // The unresolved variable is listed in the record of the element that used it; the div's list
  // stays empty.
  EXPECT_TRUE(computed[1].ends_with(R"x(,"vars_unresolved":["var(--missing)"]})x"));
  EXPECT_TRUE(computed[0].ends_with(R"x(,"vars_unresolved":[]})x"));
}

// Before and after boxes exist only if content is declared and is not none. Markers differ:
// content: none still yields a style, with its content unset.
TEST(Cascade, PseudoElements) {
  const Doc doc(
      "p::before { content: '' } p::after { color: red } div::before { content: none } "
      "li::marker { content: '-' } li.n::marker { content: none } li.c::marker { color: red } "
      "span::before { content: 'a' } @layer x { span::before { content: 'b' } } "
      "em::before { content: 'x' !important } em::before { content: 'y' }");
  const ComputedStyle parent = doc.resolver.default_style();
  // The element's own style is computed first because it is the parent style of the
  // pseudo-element. Both calls pass no ancestors, so the rules above use single compounds.
  auto pseudo = [&](const ElementInfo& e, PseudoElement which) {
    const ComputedStyle own = doc.resolver.compute_style(e, parent, std::nullopt, {});
    return doc.resolver.compute_pseudo_style(e, own, {}, which);
  };
  EXPECT_FALSE(pseudo(el("p"), PseudoElement::None));
  const auto before = pseudo(el("p"), PseudoElement::Before);
  ASSERT_TRUE(before);
  ASSERT_TRUE(before->content);
  EXPECT_EQ(before->content->size(), 1u);
  // The ::after rule sets only a color, and without content no box is generated.
  EXPECT_FALSE(pseudo(el("p"), PseudoElement::After));
  EXPECT_FALSE(pseudo(el("div"), PseudoElement::Before));
  EXPECT_TRUE(pseudo(el("li"), PseudoElement::Marker));
  // A caller has to look at the content of a marker style, not just at whether a style came back.
  const auto none_marker = pseudo(el("li", {"n"}), PseudoElement::Marker);
  ASSERT_TRUE(none_marker);
  EXPECT_FALSE(none_marker->content.has_value());
  EXPECT_TRUE(pseudo(el("li", {"c"}), PseudoElement::Marker));  // li::marker content '-' still applies
  ElementInfo p_marker = el("p");
  EXPECT_FALSE(pseudo(p_marker, PseudoElement::Marker));
  EXPECT_EQ(pseudo(el("span"), PseudoElement::Before)->content_text, "a");  // unlayered beats the layer
  // The important declaration wins although a later rule of equal specificity sets 'y'.
  EXPECT_EQ(pseudo(el("em"), PseudoElement::Before)->content_text, "x");

  // The flag reflects the document's rules here: a sheet with none leaves it false, even with the
  // built-in sheet present.
  const Doc plain("p { color: red }");
  EXPECT_FALSE(plain.resolver.has_pseudo_element_rules);
}

TEST(Cascade, KnownLossEvents) {
  testing_support::TempDir dir;
  auto logger = debug::DebugLogger::create(dir / "debug.log");
  ASSERT_TRUE(logger.ok());
  // The classes r, i, g, v and o are not used by the element styled below, so their events do not
  // depend on a match. The gradients, custom property, revert-layer values and supported effects
  // are there to show that they cause no event.
  const Doc doc(
      " .r { display: ruby-text; opacity: var(--o); grid-area: a; made-up: 1; --x: 1; Column-Count: 2 }"
      " .i { display: inline ruby !important; filter: revert-layer; clip-path: REVERT-LAYER; "
      "mix-blend-mode: nope; isolation: isolate; grid-template-columns: 1fr }"
      " .g { background: conic-gradient(red, blue) } .v { background: conic-gradient(var(--a), blue) }"
      " .o { opacity: 0.5; filter: blur(2px); clip-path: circle(10px); grid-area: nope nope nope }",
      *logger);
  // The inline declaration is the only loss tied to an element; its event names the element behind
  // "@inline" in place of a selector.
  doc.style(el("p"), "display: block ruby");
  // The summary has to be emitted before the flush, or the file read below would lack it.
  logger->emit_summary("t");
  logger->flush();
  std::vector<std::string> events;
  std::string summary;
  for (const std::string& l : log_lines(dir)) {
    if (l.starts_with(R"x({"type":"jit.known_loss")x")) events.push_back(l);
    if (l.starts_with(R"x({"type":"debug.summary")x")) summary = l;
  }
  // opacity: var(--o) is not reported: its value is only known once substituted for an element.
  const std::vector<std::string> expected = {
      R"x({"type":"jit.known_loss","code":"LAYOUT_MODE_NORMALIZED","property":"display","requested":"ruby-text","applied":"block","reason":"display_ruby_internal_not_supported","selector":".r"})x",
      R"x({"type":"jit.known_loss","code":"DECLARATION_PARSED_NO_EFFECT","property":"grid-area","selector":".r"})x",
      R"x({"type":"jit.known_loss","code":"DECLARATION_PARSED_NO_EFFECT","property":"made-up","selector":".r"})x",
      R"x({"type":"jit.known_loss","code":"MULTICOL_SINGLE_COLUMN_FALLBACK","property":"column-count","fallback":"single-column","selector":".r"})x",
      R"x({"type":"jit.known_loss","code":"FILTERS_EFFECTS_FALLBACK","property":"mix-blend-mode","fallback":"effect-ignored","selector":".i"})x",
      R"x({"type":"jit.known_loss","code":"LAYOUT_MODE_NORMALIZED","property":"display","requested":"ruby","applied":"inline","reason":"display_ruby_not_supported","selector":".i"})x",
      R"x({"type":"jit.known_loss","code":"DECLARATION_PARSED_NO_EFFECT","property":"grid-area","selector":".o"})x",
      R"x({"type":"jit.known_loss","code":"LAYOUT_MODE_NORMALIZED","property":"display","requested":"block ruby","applied":"block","reason":"display_ruby_not_supported","selector":"@inline p:nth-child(1)"})x",
  };
  // Order matters here. In .i the display declaration comes first in the source but is important,
  // and its event follows that of the normal mix-blend-mode. Column-Count is reported in lower
  // case.
  EXPECT_EQ(events, expected);
  // The three are ruby-text, inline ruby and the inline style's block ruby.
  EXPECT_NE(summary.find(R"x("jit.known_loss.layout_mode_normalized":3)x"), std::string::npos) << summary;
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// Four threads style the same fifty siblings through one resolver, and each result must equal a
// serial run character for character. Both element styles and ::before styles are included.
TEST(Cascade, ConcurrentStylingMatchesSerial) {
  const Doc doc(
      ":root { --w: 40pt } div > p.a { width: var(--w) } p:nth-child(2n) { height: 3pt } "
      "@layer l { p { min-width: 1pt } } p::before { content: 'x' } .a { color: #00ff00 }");
  // Styles fifty siblings with their own descriptions; any shared mutable state would show as a difference.
  const auto run = [&doc] {
    // The chain is local to each run, so threads share only the const Doc. Changing the sibling
    // index in place is safe for that reason.
    std::vector<ElementInfo> chain = {el("html"), el("div"), el("p", {"a"})};
    chain[0].is_root = true;
    std::string out;
    for (std::size_t i = 1; i <= 50; ++i) {
      // Positions count from 1. The :nth-child(2n) rule gives every second sibling a height, so
      // neighbouring results differ and a mix-up between elements would show.
      chain[2].sibling_index = i;
      chain[2].sibling_count = 50;
      const ComputedStyle s = doc.style(chain);
      out += debug_style_json(s);
      const auto before = doc.resolver.compute_pseudo_style(chain[2], s, {chain[0], chain[1]}, PseudoElement::Before);
      out += before ? *before->content_text : "-";
    }
    return out;
  };
  const std::string serial = run();
  // The vector has its final size before any thread starts, since each thread keeps a reference to
  // its own element and growth would invalidate it.
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results) threads.emplace_back([&r, &run] { r = run(); });
  // All threads are joined before the results are read; comparing earlier would race with the
  // writes.
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, serial);
}

// The quick test may answer yes too often but must not wrongly answer no. It sees just the
// element, so "p span" gives yes for a span without a p above it. Values that depend on a variable
// or on the parent give yes as well.
TEST(Cascade, DisplayOtherThanInlineIsToldWithoutTheCascade) {
  ElementInfo hidden = el("span");
  // The attribute alone matters; no document rule is needed for the built-in [hidden] to apply.
  hidden.attributes["hidden"] = "";
  struct Case {
    const char* css;
    ElementInfo element;
    bool may;
  };
  const Case cases[] = {
      {"", el("span"), false},               // the built-in inline rule
      {"", el("code"), false},               // no display rule at all
      {"", el("div"), true},                 // the built-in block rule
      {"", hidden, true},                    // the built-in [hidden]
      {".x { display: block }", el("span", {"x"}), true},
      {".x { display: block }", el("span", {"y"}), false},
      {"span { display: inline; color: red }", el("span"), false},
      {"#i { display: inline-block }", el("span", {}, "i"), true},
      {"[title] { display: block }", el("span"), false},  // one compound: decided on the element
      {"p span { display: block }", el("span"), true},    // reads the ancestors: may apply
      {"span { display: var(--d) }", el("span"), true},
      {"span { display: inherit }", el("span"), true},
      {"span::before { display: block }", el("span"), false},
      {"span { display: block !important }", el("span"), true},
      // Hidden inline text is not a plain part of a line either.
      {".x { visibility: hidden }", el("span", {"x"}), true},
      {"span { visibility: visible }", el("span"), false},
  };
  for (const Case& c : cases) {
    const Doc doc(c.css);
    EXPECT_EQ(doc.resolver.may_display_other_than_inline(c.element), c.may) << c.css << " " << c.element.tag;
    // Where it says no, the cascade agrees.
    if (!c.may) {
      // Only the no answers are compared with the cascade. A yes means "perhaps", and the real
      // display can still turn out to be inline.
      EXPECT_EQ(doc.style(c.element).display, DisplayMode::Inline) << c.css;
    }
  }
}

// The same one-sided question for ::before and ::after content. A rule with a single compound is
// decided exactly, by tag, class or attribute; one with a combinator counts as possible because
// the ancestors are not passed in.
TEST(Cascade, GeneratedContentIsToldWithoutTheCascade) {
  // Same tag as the plain el("a") in the next case but with an href, so only the attribute can
  // explain the different answers.
  ElementInfo link = el("a");
  link.attributes["href"] = "#";
  struct Case {
    const char* css;
    ElementInfo element;
    bool may;
  };
  const Case cases[] = {
      {"", el("a"), false},  // no pseudo-element rule at all
      {"a[href]::after { content: 'x' }", link, true},
      {"a[href]::after { content: 'x' }", el("a"), false},  // one compound: decided on the element
      {"a::after { content: 'x' }", el("span"), false},
      {".n::before { content: 'x' }", el("span", {"m"}), false},
      {"p a::before { content: 'x' }", el("a"), true},  // reads the ancestors: may apply
      {"a { color: red } li::marker { content: 'x' }", el("a"), false},
  };
  for (const Case& c : cases) {
    const Doc doc(c.css);
    EXPECT_EQ(doc.resolver.may_generate_content(c.element), c.may) << c.css << " " << c.element.tag;
  }
}

// Asks in advance whether a rule could reset, set or increment a counter on the element itself.
// Counters changed by its pseudo-elements are left to the question about generated content.
TEST(Cascade, CounterChangesAreToldWithoutTheCascade) {
  struct Case {
    const char* css;
    ElementInfo element;
    bool may;
  };
  const Case cases[] = {
      {"span { color: red }", el("span"), false},
      {"span { counter-increment: n }", el("span"), true},
      {".k { counter-reset: n 2 }", el("span", {"k"}), true},
      {".k { counter-set: n 2 }", el("span", {"m"}), false},  // one compound: decided on the element
      {"p span { counter-increment: n }", el("span"), true},  // reads the ancestors: may apply
      {"a { counter-increment: n }", el("span"), false},
      {"span { counter-increment: n !important }", el("span"), true},
      // Declarations after a var() one are kept with it.
      {"span { color: var(--c, red); counter-increment: n }", el("span"), true},
      // The pseudo-element's own counters are its generated content's business.
      {"span::before { counter-increment: n }", el("span"), false},
  };
  for (const Case& c : cases) {
    const Doc doc(c.css);
    EXPECT_EQ(doc.resolver.may_set_counters(c.element), c.may) << c.css << " " << c.element.tag;
    // The combined question must equal the two single ones joined by "or". The span::before case
    // separates them: it sets no counter on the element, so any yes there has to come from
    // generated content.
    EXPECT_EQ(doc.resolver.may_generate_content_or_set_counters(c.element),
              c.may || doc.resolver.may_generate_content(c.element))
        << c.css;
    // Where it says no, the cascade agrees.
    if (!c.may) {
      const ComputedStyle style = doc.style(c.element);
      // All three lists must be empty, as any one of them would change a counter and make the no
      // answer wrong.
      EXPECT_TRUE(style.counter_increment.empty() && style.counter_reset.empty() && style.counter_set.empty())
          << c.css;
    }
  }
  // Reading a counter in generated content does not change it, so such a sheet has no element
  // counter rules.
  const Doc plain("span::after { content: counter(n) }");
  EXPECT_FALSE(plain.resolver.has_element_counter_rules);
}

}  // namespace
}  // namespace vellumdex::style

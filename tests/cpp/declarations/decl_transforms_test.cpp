// Transform and container declarations.
#include <gtest/gtest.h>

#include <cmath>

#include "style/declarations/decl_transforms.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

using flowable::TransformOp;

// Feeds transform and container CSS into a StyleDelta and compares the resulting 2D operation
// lists, origins, container names and types. Three-dimensional functions are accepted only where
// they reduce exactly to two dimensions; otherwise the declaration yields nothing and an earlier
// value stays. A value with var() goes to the deferred list, and declarations that follow it are
// found in that entry's `after` delta. Table-driven cases substitute such values and require the
// same dump as the plain CSS. The container shorthand is also read directly from text, where it
// always sets name and type together in the listed cases.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }
// Takes fractions because pixels convert at 0.75: 10px is 7.5pt.
LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }
TransformSpec list(std::vector<TransformOp> ops) { return TransformSpec::of(std::move(ops)); }
TransformOp translate(LengthSpec x, LengthSpec y) { return TransformOp{TransformOp::Translate{x, y}}; }
TransformOp scale(float x, float y) { return TransformOp{TransformOp::Scale{x, y}}; }
// Returns the angle of the first operation in radians. The spec must not be null; an empty list or
// another kind of operation throws and so fails the test.
float rotation(const TransformSpec* s) { return std::get<TransformOp::Rotate>(s->value.at(0).value).angle; }

TEST(TransformDeclarations, TypedLists) {
  // none is a present but empty list, which can override an earlier transform; an absent field
  // could not.
  EXPECT_EQ(*delta_of("transform: none").transform(), list({}));
  EXPECT_EQ(*delta_of("transform: translate3d(10px, 0, 0)").transform(), list({translate(pt(7.5), pt(0))}));
  // Only the translation part is a length and gets converted: 100px becomes 75pt, while the four
  // linear entries stay as they are.
  EXPECT_EQ(*delta_of("transform: matrix(1, 0, 0, 1, 100, 0)").transform(),
            list({TransformOp{TransformOp::Matrix{1, 0, 0, 1, Pt::new_pt(75), Pt{}}}}));
  // Operations keep their written order, which matters because transforms do not commute. The
  // percentage stays relative, as the fraction 0.5.
  EXPECT_EQ(*delta_of("transform: translate(10px, 50%) scale(2, 3)").transform(),
            list({translate(pt(7.5), LengthSpec::Percent(0.5f)), scale(2, 3)}));
  // An axis pointing along negative z turns the other way, so 90deg becomes minus half pi.
  EXPECT_NEAR(rotation(delta_of("transform: rotate3d(0, 0, -1, 90deg)").transform()), -1.5707963f, 1e-6);
  EXPECT_NEAR(rotation(delta_of("transform: rotate(0.25turn)").transform()), 1.5707963f, 1e-6);
  // 100grad, like a quarter turn, is 90 degrees.
  EXPECT_NEAR(rotation(delta_of("transform: rotate(100grad)").transform()), 1.5707963f, 1e-6);
  // The matrix is listed by columns, so the linear part comes from entries 1, 2, 5 and 6, and the
  // translation from 13 and 14: 10px and 20px become 7.5pt and 15pt.
  EXPECT_EQ(*delta_of("transform: matrix3d(2,0,0,0, 0,3,0,0, 0,0,1,0, 10,20,0,1)").transform(),
            list({TransformOp{TransformOp::Matrix{2, 0, 0, 3, Pt::from_millis(7500), Pt::new_pt(15)}}}));

  // No exact 2D form: the text reader rejects it too, so the earlier value stays.
  for (const char* bad : {"translate3d(0, 0, 5px)", "rotateX(30deg)", "perspective(100px)", "scale3d(1, 2, 3)"}) {
    // The leading scale(2) makes a rejection visible: if the second value were accepted or cleared
    // the field, the comparison below would fail.
    const StyleDelta d = delta_of(std::string("transform: scale(2); transform: ") + bad);
    ASSERT_TRUE(d.transform()) << bad;
    EXPECT_EQ(*d.transform(), list({scale(2, 2)})) << bad;
  }
}

TEST(TransformDeclarations, IndividualProperties) {
  // A single number applies to both axes.
  EXPECT_EQ(*delta_of("scale: 2").scale(), list({scale(2, 2)}));
  EXPECT_EQ(*delta_of("scale: 2 3 1").scale(), list({scale(2, 3)}));
  // A third factor other than 1 would scale depth, so the whole value is refused; 1 is accepted
  // and dropped.
  EXPECT_FALSE(delta_of("scale: 1 2 3").scale());
  EXPECT_EQ(*delta_of("translate: 10px 20px 0").translate(), list({translate(pt(7.5), pt(15))}));
  // The same rule holds for depth here, except that the neutral value is 0.
  EXPECT_FALSE(delta_of("translate: 10px 20px 5px").translate());
  EXPECT_EQ(*delta_of("translate: none").translate(), list({}));
  EXPECT_NEAR(rotation(delta_of("rotate: z -90deg").rotate()), -1.5707963f, 1e-6);
  EXPECT_NEAR(rotation(delta_of("rotate: 0 0 -1 90deg").rotate()), -1.5707963f, 1e-6);
  // Turning about x leaves the plane, so no value is stored.
  EXPECT_FALSE(delta_of("rotate: x 90deg").rotate());
  EXPECT_EQ(*delta_of("rotate: none").rotate(), list({}));
}

TEST(TransformDeclarations, SubstitutedValuesAndKeywords) {
  // var() anywhere in a transform value waits for substitution, in block order: a later value follows it.
  StyleDelta d = delta_of("transform: scale(2); transform: var(--T)");
  EXPECT_FALSE(d.transform_var());
  ASSERT_TRUE(d.deferred());
  // Only the declaration with var() is deferred; the earlier scale(2) is not an entry of its own.
  EXPECT_EQ(d.deferred()->size(), 1u);
  d = delta_of("transform: var(--t); transform: none");
  ASSERT_TRUE(d.deferred());
  // none comes later in the block, so it is kept with the deferred entry and can still win after
  // substitution.
  EXPECT_EQ(*d.deferred()->front().after.transform(), list({}));
  d = delta_of("rotate: var(--r); rotate: inherit");
  ASSERT_TRUE(d.deferred());
  EXPECT_EQ(*d.deferred()->front().after.rotate(), TransformSpec::Inherit());
  EXPECT_EQ(*delta_of("translate: revert-layer").translate(), TransformSpec::Initial());

  // Once substituted each reads as written out, whatever part of the value the references stand for.
  const StringMap<std::string> custom{{"--tx", "-100%"}, {"--ty", "0px"}, {"--s", "2"},
                                      {"--t", "translateX(var(--tx))"}, {"--none", ""}};
  // The rows cover references for one argument, for a whole function and inside calc(). --t itself
  // contains var(--tx), so substitution has to repeat, and the unknown --missing has an empty
  // fallback that leaves nothing behind.
  const struct {
    const char* with_var;
    const char* written_out;
  } cases[] = {
      {"translate: var(--tx) var(--ty)", "translate: -100% 0px"},
      {"translate: var(--tx) 0", "translate: -100% 0"},
      {"transform: translateX(var(--tx))", "transform: translateX(-100%)"},
      {"transform: var(--t) rotate(90deg)", "transform: translateX(-100%) rotate(90deg)"},
      {"transform: var(--none) var(--missing,) scale(var(--s))", "transform: scale(2)"},
      {"scale: calc(var(--s) * 2)", "scale: 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::dump_substituted(c.with_var, custom), testing::dump_css(c.written_out)) << c.with_var;
    // Guards against an empty match: the substitution helper returns an empty string when nothing
    // was deferred, which would equal the dump of a value that was not read.
    EXPECT_NE(testing::dump_css(c.written_out), "") << c.written_out;
  }
}

TEST(TransformDeclarations, Origin) {
  using Origin = DeclaredKeyword<LengthPair>;
  const LengthSpec full = LengthSpec::Percent(1), half = LengthSpec::Percent(0.5f), none = LengthSpec::Percent(0);
  // An edge keyword takes no offset: the length is the other axis, typed and from text alike.
  EXPECT_EQ(*delta_of("transform-origin: right 10px").transform_origin(), Origin::of({full, pt(7.5)}));
  // The var() value is deferred, so the field still shows the earlier origin.
  EXPECT_EQ(*delta_of("transform-origin: right 10px; transform-origin: var(--x) right 10px").transform_origin(),
            Origin::of({full, pt(7.5)}));
  // The percentage is the vertical position, not an inset from the right edge: x is 100% and y is
  // 25%.
  EXPECT_EQ(*delta_of("transform-origin: right 25%").transform_origin(), Origin::of({full, LengthSpec::Percent(0.25f)}));
  // With one vertical keyword, the horizontal axis is centred at 50%.
  EXPECT_EQ(*delta_of("transform-origin: top").transform_origin(), Origin::of({half, none}));
  // Keywords name their own axis, so they may come in either order; x is 0% and y is 100%. The
  // third length is depth and is not kept.
  EXPECT_EQ(*delta_of("transform-origin: bottom left 3px").transform_origin(), Origin::of({none, full}));
  EXPECT_EQ(*delta_of("transform-origin: inherit").transform_origin(), Origin::Inherit());
  StyleDelta d;
  apply_properties(css::parse_declaration_list("transform-origin: right 10px").value().normal, d);
  EXPECT_EQ(d.transform_origin()->value, (LengthPair{full, pt(7.5)}));
}

TEST(ContainerDeclarations, TypesNamesShorthand) {
  EXPECT_EQ(*delta_of("container-type: inline-size").container_type(),
            ContainerQueryTypeSpec::of(ContainerTypeMode::InlineSize));
  // The var() value is substituted after the block's earlier value.
  const StyleDelta t = delta_of("container-type: size; container-type: var(--t)");
  // The typed size remains while the later value waits, so both are present at once.
  EXPECT_TRUE(t.container_type());
  EXPECT_TRUE(t.deferred());
  EXPECT_EQ(*delta_of("container-name: none").container_name(), ContainerNamesSpec::None());
  // Names keep their case and order.
  EXPECT_EQ(*delta_of("container-name: Sidebar main").container_name(), ContainerNamesSpec::Names({"Sidebar", "main"}));

  StyleDelta d = delta_of("container: card / size");
  EXPECT_EQ(*d.container_name(), ContainerNamesSpec::Names({"card"}));
  EXPECT_EQ(*d.container_type(), ContainerQueryTypeSpec::of(ContainerTypeMode::Size));

  // A missing or unknown type after the name falls back to Normal and does not spoil the name. The
  // wide keywords set both fields, but unset turns into None for the name and Initial for the
  // type.
  const struct {
    const char* text;
    ContainerNamesSpec names;
    ContainerQueryTypeSpec type;
  } cases[] = {
      {"card / size", ContainerNamesSpec::Names({"card"}), ContainerQueryTypeSpec::of(ContainerTypeMode::Size)},
      {"card", ContainerNamesSpec::Names({"card"}), ContainerQueryTypeSpec::of(ContainerTypeMode::Normal)},
      {"card / bogus", ContainerNamesSpec::Names({"card"}), ContainerQueryTypeSpec::of(ContainerTypeMode::Normal)},
      {"INHERIT", ContainerNamesSpec::Inherit(), ContainerQueryTypeSpec::Inherit()},
      {"none", ContainerNamesSpec::None(), ContainerQueryTypeSpec::of(ContainerTypeMode::Normal)},
      {"unset", ContainerNamesSpec::None(), ContainerQueryTypeSpec::Initial()},
  };
  for (const auto& c : cases) {
    StyleDelta raw;
    apply_container_shorthand_from_raw(c.text, raw);
    // Stops the test at the first row that leaves either field unset, before the lines below
    // dereference them.
    ASSERT_TRUE(raw.container_name() && raw.container_type()) << c.text;
    EXPECT_EQ(*raw.container_name(), c.names) << c.text;
    EXPECT_EQ(*raw.container_type(), c.type) << c.text;
  }
}

}  // namespace
}  // namespace vellumdex::style

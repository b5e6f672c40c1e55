// The list-marker declarations on their typed and token-list roads.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "decl_harness.h"
#include "style/declarations/decl_lists.h"

namespace vellumdex::style {
namespace {

using M = ListStyleTypeMode;
using ImageDecl = DeclaredKeyword<ListStyleImageSpec>;
using PositionDecl = DeclaredKeyword<ListStylePositionMode>;

StyleDelta apply(const std::string& block_text) { return testing::apply_css(block_text); }

// All three longhands start with a pending revert-layer request, so the final is_empty() check
// proves that the typed shorthand removed them. On a fresh delta that check would pass without any
// clearing.
TEST(ListDeclarations, TypedShorthandSetsAllThreeAndClearsRequests) {
  StyleDelta d;
  d.request_revert_layer(RevertFlag::list_style_type);
  d.request_revert_layer(RevertFlag::list_style_image);
  d.request_revert_layer(RevertFlag::list_style_position);
  auto block = css::parse_declaration_list("list-style: square");
  ASSERT_TRUE(block.ok());
  // std::get throws if the parser did not store this value as a TypedDeclaration, so the line also
  // pins down that a plain keyword shorthand arrives typed.
  apply_list_style_typed(*std::get<css::TypedDeclaration>(block->normal[0].value).value.get<css::ListStyleValue>(), d);
  // Only square is written, yet image and position come out as the explicit values none and
  // outside, not as null. The shorthand therefore overwrites longhands it does not mention.
  EXPECT_EQ(*d.list_style_type(), (ListStyleTypeSpec{M::Square, std::nullopt, std::nullopt}));
  EXPECT_EQ(*d.list_style_image(), ImageDecl::of(ListStyleImageSpec::None()));
  EXPECT_EQ(*d.list_style_position(), PositionDecl::of(ListStylePositionMode::Outside));
  EXPECT_TRUE(d.revert_layer().is_empty());
}

TEST(ListDeclarations, KeywordsOnTheTokenRoad) {
  struct Case {
    const char* block;
    std::optional<ImageDecl> image;
    std::optional<PositionDecl> position;
  };
  // The two properties treat revert differently: image gives the initial marker, position gives
  // the inherit marker. The var() row expects neither field, since such a value stores nothing
  // here.
  const Case cases[] = {
      {"list-style-image: none", ImageDecl::of(ListStyleImageSpec::None()), std::nullopt},  // typed none
      {"list-style-image: initial", ImageDecl::Initial(), std::nullopt},
      {"list-style-image: revert", ImageDecl::Initial(), std::nullopt},
      {"list-style-image: unset", ImageDecl::Inherit(), std::nullopt},
      {"list-style-position: revert", std::nullopt, PositionDecl::Inherit()},
      {"list-style-position: initial", std::nullopt, PositionDecl::Initial()},
      {"list-style-position: var(--p)", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const StyleDelta d = apply(c.block);
    // The getters return pointers that are null when nothing is declared. Turning them into
    // optionals compares the declared value itself and lets a row expect absence.
    EXPECT_EQ(d.list_style_image() ? std::optional(*d.list_style_image()) : std::nullopt, c.image) << c.block;
    EXPECT_EQ(d.list_style_position() ? std::optional(*d.list_style_position()) : std::nullopt, c.position) << c.block;
  }
  // none on the token road (the rejected-value road of the custom arm) is the initial marker.
  StyleDelta d;
  apply_list_style_image_from_tokens({css::TokenItem{css::IdentItem{"none"}}}, d);
  EXPECT_EQ(*d.list_style_image(), ImageDecl::Initial());
  d = StyleDelta{};
  apply_list_style_image_from_tokens({css::TokenItem{css::UrlItem{"a.png"}}}, d);
  EXPECT_EQ(*d.list_style_image(), ImageDecl::of(ListStyleImageSpec::Url("a.png")));
}

TEST(ListDeclarations, TypeTokensAndRevertLayer) {
  // A later var() value does not erase the earlier disc; with nothing declared before it, as in
  // the next check, the getter stays null.
  EXPECT_EQ(apply("list-style-type: disc; list-style-type: var(--t)").list_style_type()->mode, M::Disc);
  EXPECT_EQ(apply("list-style: var(--x)").list_style_type(), nullptr);
  // A string keeps its quotes on the way to the parser's grammar.
  StyleDelta d;
  apply_list_style_type_from_tokens({css::TokenItem{css::StringItem{"- "}}}, d);
  EXPECT_EQ(*d.list_style_type(), (ListStyleTypeSpec{M::CustomString, "- ", std::nullopt}));

  for (const char* name : {"list-style-type", "list-style-image", "list-style-position"}) {
    // The inherit declaration comes first so that revert-layer has a value to remove; the mixed
    // case shows that the keyword is matched without regard to case.
    const StyleDelta r = apply(std::string(name) + ": inherit; " + name + ": Revert-Layer");
    EXPECT_EQ(r.list_style_type(), nullptr) << name;
    EXPECT_EQ(r.list_style_image(), nullptr) << name;
    EXPECT_EQ(r.list_style_position(), nullptr) << name;
    // A count of one shows that a longhand raises a single request and does not spread to its two
    // siblings.
    EXPECT_EQ(r.revert_layer().count(), 1u) << name;
  }
}

}  // namespace
}  // namespace vellumdex::style

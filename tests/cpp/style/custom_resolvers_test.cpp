// Resolving var() expressions of lengths, numbers, transforms, colours, fonts and keywords against a style's
// custom properties.
#include <gtest/gtest.h>

#include <string>

#include "../common/cpu_time.h"
#include "style/computed_style.h"
#include "style/computed/custom_colors.h"
#include "style/computed/custom_fonts.h"
#include "style/computed/custom_keywords.h"
#include "style/computed/custom_lengths.h"
#include "style/values/value_transforms.h"

namespace vellumdex::style {
namespace {

using flowable::CalcLength;
using flowable::LengthSpec;

// Checks how var() expressions are resolved against the custom properties of one style, for
// lengths, numbers, transforms, colours, fonts and keywords. Each test stores texts with
// set_custom_property_raw_value, which sorts them into typed or unresolved entries, and then hands
// an expression to a resolver. An empty result means the expression gives no value, as happens
// with a missing name without fallback or a cycle. Many resolvers also take a starting depth,
// which lets a test begin close to the limit where following references stops.
ComputedStyle with(std::initializer_list<std::pair<const char*, const char*>> vars) {
  ComputedStyle s;
  for (const auto& [name, value] : vars) s.set_custom_property_raw_value(name, value);
  return s;
}

// The resolver is given just the typed lengths and the unresolved texts, not the raw values, so a
// reference has to be served from one of those two maps.
std::optional<LengthSpec> length(const ComputedStyle& s, std::string_view text) {
  return resolve_custom_length_from_maps(s.custom_lengths(), s.custom_unresolved_values(), text);
}

LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }

// --l1 holds var(--l2), ... and the last one a plain length: `links` references in all from var(--l1).
ComputedStyle chain(int links, const char* last) {
  ComputedStyle s;
  // The loop stops before the last link, which holds the plain value. chain(3, "5pt") gives --l1
  // as var(--l2), --l2 as var(--l3) and --l3 as 5pt.
  for (int i = 1; i < links; ++i) {
    s.set_custom_property_raw_value("--l" + std::to_string(i), "var(--l" + std::to_string(i + 1) + ")");
  }
  s.set_custom_property_raw_value("--l" + std::to_string(links), last);
  return s;
}

TEST(CustomLengths, ExpressionTable) {
  // --self refers to itself but has a fallback, while --a and --b refer to each other without one.
  // The first therefore ends in 4pt and the pair in nothing.
  const ComputedStyle s = with({{"--w", "10pt"},
                                {"--g", "2em"},
                                {"--x", "3pt"},
                                {"--s", "0.5"},
                                {"--p", "25%"},
                                {"--self", "var(--self, 4pt)"},
                                {"--a", "var(--b)"},
                                {"--b", "var(--a)"}});
  struct Case {
    const char* text;
    std::optional<LengthSpec> expected;
  };
  // 10px is 7.5pt, so adding it to 2em gives a calc of 7500 thousandths and 2 em. --s is stored as
  // a length of 0.375pt, yet as a factor it counts as 0.5 again, which makes 50% into 25%. Names
  // and the word var match in any case, but a name without its dashes does not. A divisor of zero,
  // or one as small as 0.0000001, gives nothing. A leading minus is accepted, whereas a minus
  // directly after a subtraction sign is not.
  const Case cases[] = {
      {"calc(var(--w) * 2)", pt(20)},
      {"calc(var(--g) + 10px)", LengthSpec::Calc(CalcLength{Pt::from_millis(7500), 0, 2, 0})},
      {"calc(-var(--x))", pt(-3)},
      {"calc(var(--w) - var(--x))", pt(7)},
      {"var(--W)", pt(10)},
      {"VAR(--w)", pt(10)},
      {"--w", pt(10)},
      {"var(w)", std::nullopt},
      {"var(--missing, 12pt)", pt(12)},
      {"var(--missing)", std::nullopt},
      {"var(--missing, var(--w))", pt(10)},
      {"var(--self)", pt(4)},
      {"var(--a)", std::nullopt},
      {"50% * var(--s)", LengthSpec::Percent(0.25f)},
      {"var(--w) / -2", pt(-5)},
      {"var(--w) / 0", std::nullopt},
      {"var(--w) / 0.0000001", std::nullopt},
      {"auto + 1pt", std::nullopt},
      {"1pt + 2pt", pt(3)},
      {"-1pt", pt(-1)},
      {"1pt - -2pt", std::nullopt},
      {"var(--p) * 2", LengthSpec::Percent(0.5f)},
  };
  for (const auto& c : cases) EXPECT_EQ(length(s, c.text), c.expected) << c.text;
}

TEST(CustomLengths, ChainsFollowEightReferences) {
  // The expression itself is the first reference and --l1 to --l7 hold seven more, which makes
  // eight. One further link exceeds the limit, and the whole expression is then empty, not partly
  // resolved.
  EXPECT_EQ(length(chain(8, "5pt"), "var(--l1)"), pt(5));
  EXPECT_EQ(length(chain(9, "5pt"), "var(--l1)"), std::nullopt);
  // A typed entry ends a chain without a further level: the bare name is still served at depth 16.
  const ComputedStyle s = with({{"--w", "10pt"}});
  VarResolution r;
  EXPECT_EQ(resolve_custom_length_from_maps_inner(s.custom_lengths(), s.custom_unresolved_values(), "--w", 16, r),
            pt(10));
  // A fresh VarResolution keeps whatever the first lookup recorded out of the second.
  VarResolution r2;
  // Wrapped in var(), the same name needs one more level, so at depth 16 it gives nothing although
  // --w holds a length.
  EXPECT_EQ(
      resolve_custom_length_from_maps_inner(s.custom_lengths(), s.custom_unresolved_values(), "var(--w)", 16, r2),
      std::nullopt);
}

TEST(CustomLengths, BranchingSubstitutionStaysBounded) {
  // Each property sums 40 references to the next: without a work cap the resolution would take 40^4 steps per
  // level of nesting it can reach.
  ComputedStyle s;
  // Six levels of forty references each lead to --v6. Expanded in full, that would be 40^6, about
  // 4.1 billion copies of 1pt.
  for (int level = 0; level < 6; ++level) {
    std::string sum;
    for (int i = 0; i < 40; ++i) sum += (i ? " + var(--v" : "var(--v") + std::to_string(level + 1) + ")";
    s.set_custom_property_raw_value("--v" + std::to_string(level), sum);
  }
  s.set_custom_property_raw_value("--v6", "1pt");
  // CPU time of this thread is measured instead of elapsed time, so other load on the machine does
  // not count towards the limit.
  const double cpu_start = testing_support::thread_cpu_seconds();
  EXPECT_EQ(length(s, "var(--v0)"), std::nullopt);
  EXPECT_LT(testing_support::thread_cpu_seconds() - cpu_start, 5.0);
}

TEST(CustomNumbers, PercentagesAndTypedLengths) {
  const ComputedStyle s = with({{"--len", "12pt"}, {"--two", "2"}});
  struct Case {
    const char* text;
    std::optional<float> number;
    std::optional<float> scalar;
  };
  // The two resolvers differ on percentages: the number is held between 0 and 1, so 150% becomes 1
  // and -5% becomes 0, while the scalar keeps 1.5 and -0.05. Plain numbers are not clamped in
  // either. A typed length counts in CSS pixels, so 12pt reads as 16, and --two, stored as 1.5pt,
  // comes back as 2.
  const Case cases[] = {
      {"50%", 0.5f, 0.5f}, {"150%", 1.0f, 1.5f}, {"-5%", 0.0f, -0.05f}, {"2", 2.0f, 2.0f},
      {"var(--len)", 16.0f, 16.0f}, {"var(--two)", 2.0f, 2.0f}, {"bogus", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_custom_number_inner(s, c.text, 0), c.number) << c.text;
    VarResolution r;
    EXPECT_EQ(resolve_custom_scalar_from_maps_inner(s.custom_lengths(), s.custom_unresolved_values(), c.text, 0, r),
              c.scalar)
        << c.text;
  }
  // A doubled percent sign still reads as 50% here, unlike in a color-mix stop, where it leaves
  // the share unset.
  EXPECT_EQ(resolve_custom_number_inner(s, "50%%", 0), 0.5f);
}

TEST(CustomTransforms, ReferencesAndNone) {
  const ComputedStyle s = with({{"--r", "none"}, {"--bad", "rotate(twelve)"}, {"--a", "var(--b)"}, {"--b", "var(--a)"}});
  // The resolver deals with the references and takes the parser for the final text as an argument;
  // here that is the one for rotate.
  auto rotate = [&](std::string_view t) {
    return resolve_custom_transform_ops_from_maps(s.custom_unresolved_values(), s.custom_raw_values(), t,
                                                  transform_ops_from_rotate_string);
  };
  // none resolves to a list without operations, which differs from an empty optional: the first is
  // a valid value, the second means nothing could be read.
  ASSERT_TRUE(rotate("var(--r)"));
  EXPECT_TRUE(rotate("var(--r)")->empty());
  EXPECT_FALSE(rotate("var(--bad)"));
  EXPECT_FALSE(rotate("var(--a)"));
  ASSERT_TRUE(rotate("var(--missing, 45deg)"));
  EXPECT_EQ(rotate("var(--missing, 45deg)")->size(), 1u);
}

void expect_color(const std::optional<ColorWithAlpha>& got, Color c, float alpha, const char* what) {
  // ASSERT_TRUE leaves only this helper on failure. It protects the dereferences below, and the
  // calling test goes on with its next case.
  ASSERT_TRUE(got) << what;
  EXPECT_NEAR(got->color.r, c.r, 1e-4) << what;
  EXPECT_NEAR(got->color.g, c.g, 1e-4) << what;
  EXPECT_NEAR(got->color.b, c.b, 1e-4) << what;
  EXPECT_NEAR(got->alpha, alpha, 1e-4) << what;
}

TEST(CustomColors, ExpressionTable) {
  ComputedStyle s = with({{"--r", "255"},
                          {"--g", "50%"},
                          {"--b", "0.2"},
                          {"--h", "120"},
                          {"--l", "0.5"},
                          {"--tint", "rgba(0, 0, 255, 0.8)"},
                          {"--shade", "rgba(0, 0, 0, 0.5)"},
                          {"--rgb", "10 20 30"},
                          {"--a", "var(--b2)"},
                          {"--b2", "var(--a)"}});
  // currentColor takes its value from this field, so green in the expected results marks the cases
  // that read it.
  s.color = Color{0, 1, 0};
  struct Case {
    const char* text;
    Color color;
    float alpha;
  };
  // Channels may come from properties of different kinds: 50% is half of 255, while 0.2 is a
  // channel value and is divided by 255. For hsl(120 50% 0.5) the chroma is 0.5 and the offset
  // 0.25, giving 0.25, 0.75, 0.25. An alpha given beside a colour multiplies its own, 0.8 by 50%
  // being 0.4, and an unreadable alpha counts as opaque. In color-mix a missing share is the
  // remainder, so red 30% leaves blue 70%. Shares of 20% and 20% are scaled to halves, and their
  // sum of 40% becomes the alpha.
  const Case cases[] = {
      {"currentColor", {0, 1, 0}, 1},
      {"CURRENTCOLOR", {0, 1, 0}, 1},
      {"var(--missing, #ff0000)", {1, 0, 0}, 1},
      {"rgb(var(--r) var(--g) 0)", {1, 0.5f, 0}, 1},
      {"rgb(var(--r) var(--g) var(--b))", {1, 0.5f, 0.2f / 255}, 1},
      {"hsl(var(--h) var(--g) var(--l))", {0.25f, 0.75f, 0.25f}, 1},
      {"rgba(var(--tint), 50%)", {0, 0, 1}, 0.4f},
      {"rgb(10, 20, 30, bogus)", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f}, 1},
      {"rgb(var(--rgb))", {10 / 255.0f, 20 / 255.0f, 30 / 255.0f}, 1},
      {"color-mix(in srgb, red 30%, blue)", {0.3f, 0, 0.7f}, 1},
      {"color-mix(in srgb, red 20%, blue 20%)", {0.5f, 0, 0.5f}, 0.4f},
      {"color-mix(in srgb-linear, red, blue)", {0.5f, 0, 0.5f}, 1},
      {"color-mix(in srgb, currentcolor, blue)", {0, 0.5f, 0.5f}, 1},
      // A translucent colour through a custom property keeps its alpha once: 50% black, not a grey.
      {"var(--shade)", {0, 0, 0}, 0.5f},
      {"300, 0, 0", {300 / 255.0f, 0, 0}, 1},
  };
  for (const auto& c : cases) expect_color(resolve_custom_color_expr_with_alpha_inner(s, c.text, 0), c.color, c.alpha, c.text);

  // Three ways to end without a colour: a missing name with no fallback, a cycle, and a mix whose
  // shares add up to zero and so cannot be scaled.
  for (const char* none : {"var(--missing)", "var(--a)", "color-mix(in srgb, red 0%, blue 0%)"}) {
    EXPECT_FALSE(resolve_custom_color_expr_with_alpha_inner(s, none, 0)) << none;
  }
  // At depth 12 the function forms are not tried; deeper nothing resolves.
  EXPECT_FALSE(resolve_custom_color_expr_with_alpha_inner(s, "rgb(var(--r) 0 0)", 12));
  // A literal colour has nothing to substitute, so it can still be read at this depth.
  expect_color(resolve_custom_color_expr_with_alpha_inner(s, "rgb(255 0 0)", 12), {1, 0, 0}, 1, "depth 12");
  EXPECT_FALSE(resolve_custom_color_expr_with_alpha_inner(s, "red", 13));
}

TEST(CustomColors, BareNameLinksAndSubstitutionCap) {
  // A bare-name value reads as a family name when stored, so the chain is laid into the maps directly.
  ComputedStyle s;
  auto& maps = s.custom_properties.edit();
  // --n0 to --n9 each name the next and --n10 alone is a colour, so it lies ten steps from --n0
  // and nine from --n1.
  for (int i = 0; i <= 9; ++i) maps.unresolved_values["--n" + std::to_string(i)] = "--n" + std::to_string(i + 1);
  maps.colors["--n10"] = Color{1, 0, 0};
  // From --n0 the ninth text met is still a bare name; from --n1 it names the colour.
  EXPECT_FALSE(resolve_custom_color_with_alpha(s, "--n0", 0));
  expect_color(resolve_custom_color_with_alpha(s, "--n1", 0), {1, 0, 0}, 1, "nine lookups");

  // Every level doubles the substituted text; the text cap ends it with nothing, quickly.
  ComputedStyle big;
  std::string filler(2000, ' ');
  // Each property holds three references to the next with 2000 spaces between them. Substituted in
  // full, --c0 would contain 3^12, or 531441, copies of --c12.
  for (int level = 0; level < 12; ++level) {
    const std::string next = "var(--c" + std::to_string(level + 1) + ")";
    big.set_custom_property_raw_value("--c" + std::to_string(level), next + filler + next + filler + next);
  }
  big.set_custom_property_raw_value("--c12", "1");
  const double cpu_start = testing_support::thread_cpu_seconds();
  EXPECT_FALSE(resolve_custom_color_expr_with_alpha_inner(big, "rgb(var(--c0) 0 0)", 0));
  EXPECT_LT(testing_support::thread_cpu_seconds() - cpu_start, 5.0);
}

TEST(CustomColors, ColorMixStops) {
  // The share is split off at the end of the trimmed text, so the spaces and numbers inside rgb()
  // stay with the colour.
  const auto stop = split_color_mix_stop(" rgb(1 2 3) 30% ");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->color, "rgb(1 2 3)");
  EXPECT_FLOAT_EQ(*stop->fraction, 0.3f);
  // A stop without a share is still a stop; the unset fraction tells the mix to work the share
  // out. Blank text, by contrast, is no stop at all.
  EXPECT_FALSE(split_color_mix_stop("red")->fraction);
  EXPECT_FALSE(split_color_mix_stop("red 30%%")->fraction);
  EXPECT_FALSE(split_color_mix_stop("  "));
}

TEST(CustomFonts, ShorthandMarkerFeedsEveryLonghand) {
  ComputedStyle s = with({{"--f", "italic bold 14pt/1.5 Times"}});
  // The prefix says that the text after it is a whole font shorthand. Each longhand resolver
  // expands the reference, reads the shorthand and takes its own part: italic, 700 for bold, 14pt,
  // 1.5 or Times.
  const std::string marker = std::string(kFontShorthandMarker) + "var(--f)";
  EXPECT_EQ(resolve_font_style_expr_inner(s, marker, 0), FontStyleSpec::italic());
  EXPECT_EQ(resolve_font_weight_expr_inner(s, marker, 0), 700);
  EXPECT_EQ(resolve_font_size_expr_inner(s, marker, Pt{}, Pt{}, 0), Pt::new_pt(14));
  EXPECT_EQ(resolve_line_height_expr_inner(s, marker, 0), LineHeightSpec::Number(1.5f));
  const auto family = resolve_font_name_expr(s, marker);
  ASSERT_TRUE(family && !family->names.empty());
  EXPECT_EQ(*family->names.front(), "Times");
  // Not a marker in another case: the text is an ordinary (unreadable) value.
  EXPECT_FALSE(resolve_font_weight_expr_inner(s, "__VELLUMDEX_FONT_SHORTHAND__:var(--f)", 0));
}

TEST(CustomFonts, SizesWeightsAndFamilies) {
  ComputedStyle s = with({{"--big", "larger"}, {"--small", "smaller"}, {"--in", "inherit"}, {"--init", "initial"},
                          {"--neg", "calc(-5pt)"}, {"--fam", "var(--missing, Courier)"}, {"--typed", "Courier"},
                          {"--a", "var(--b)"}, {"--b", "var(--a)"}});
  s.font_size = Pt::new_pt(10);
  s.root_font_size = Pt::new_pt(16);
  // larger multiplies the style's own 10pt by 1.2. inherit returns that 10pt unchanged, and
  // initial gives 16pt, equal to the root size set above.
  EXPECT_NEAR(resolve_font_size_expr_inner(s, "var(--big)", Pt{}, Pt{}, 0)->to_f32(), 12.0f, 1e-4);
  EXPECT_EQ(resolve_font_size_expr_inner(s, "var(--in)", Pt{}, Pt{}, 0), Pt::new_pt(10));
  EXPECT_EQ(resolve_font_size_expr_inner(s, "var(--init)", Pt{}, Pt{}, 0), Pt::new_pt(16));
  EXPECT_FALSE(resolve_font_size_expr_inner(s, "var(--neg)", Pt{}, Pt{}, 0));
  EXPECT_FALSE(resolve_font_size_expr_inner(s, "var(--a)", Pt{}, Pt{}, 0));

  // A size that fails to resolve, here a negative one, leaves font_size as it was and keeps the
  // pending text.
  s.font_size_var = "var(--neg)";
  resolve_pending_font_size_var(s, Pt{}, Pt{});
  EXPECT_EQ(s.font_size, Pt::new_pt(10));
  EXPECT_TRUE(s.font_size_var);
  // On success the size is replaced and the pending text cleared: smaller is 0.8 of 10pt, so 8pt.
  s.font_size_var = "var(--small)";
  resolve_pending_font_size_var(s, Pt{}, Pt{});
  EXPECT_NEAR(s.font_size.to_f32(), 8.0f, 1e-4);
  EXPECT_FALSE(s.font_size_var);

  struct WeightCase {
    uint16_t current;
    const char* text;
    uint16_t expected;
  };
  // Relative weights depend on the current weight and move in uneven steps: bolder turns 300 into
  // 400 but 400 into 700, and lighter takes 500 straight down to 100.
  for (const auto& c : {WeightCase{300, "bolder", 400}, WeightCase{400, "bolder", 700}, WeightCase{600, "bolder", 900},
                        WeightCase{500, "lighter", 100}, WeightCase{600, "lighter", 400},
                        WeightCase{800, "lighter", 700}}) {
    s.font_weight = c.current;
    EXPECT_EQ(resolve_font_weight_expr_inner(s, c.text, 0), c.expected) << c.current << " " << c.text;
  }

  // --fam contains var(), so it is held as lower-cased unresolved text and its fallback family
  // loses the capital. --typed was stored as a font stack and keeps it.
  const auto lower = resolve_font_name_expr(s, "var(--fam)");
  ASSERT_TRUE(lower && !lower->names.empty());
  EXPECT_EQ(*lower->names.front(), "courier");  // read from the lower-cased text
  const auto typed = resolve_font_name_expr(s, "var(--typed)");
  ASSERT_TRUE(typed && !typed->names.empty());
  EXPECT_EQ(*typed->names.front(), "Courier");
  EXPECT_FALSE(resolve_font_name_expr(s, "var(--a)"));
}

TEST(CustomKeywords, ResolversAndShorthandMarkers) {
  ComputedStyle s = with({{"--h", "AUTO"}, {"--ws", "pre"}, {"--ws2", "preserve nowrap"}, {"--ws3", "preserve"},
                          {"--tw", "nowrap balance"}, {"--tw2", "balance"}, {"--tw3", "wrap nowrap"},
                          {"--rl", "revert-layer"}, {"--u", "2px"}, {"--uauto", "auto"}, {"--va", "inherit"}});
  // These two fields give the results for inherit and revert-layer below, so they are set to
  // values that no text in the table names.
  s.white_space = WhiteSpaceMode::PreLine;
  s.vertical_align = VerticalAlignMode::Top;
  EXPECT_EQ(resolve_hyphens_expr_inner(s, "var(--h)", 0), HyphensMode::Auto);
  EXPECT_EQ(resolve_hyphens_expr_inner(s, "var(--missing, manual)", 0), HyphensMode::Manual);
  EXPECT_EQ(resolve_hyphens_expr_inner(s, "--h", 0), HyphensMode::Auto);
  EXPECT_FALSE(resolve_hyphens_expr_inner(s, "var(--missing)", 0));
  EXPECT_EQ(resolve_vertical_align_expr_inner(s, "var(--va)", 0), VerticalAlignMode::Top);
  EXPECT_EQ(resolve_white_space_expr_inner(s, "var(--rl)", 0), WhiteSpaceMode::PreLine);

  const std::string ws(kWhiteSpaceShorthandMarker);
  const std::string tw(kTextWrapShorthandMarker);
  // One marked text serves two resolvers. pre means Pre without wrapping, preserve nowrap gives
  // the same Pre, and preserve alone is PreWrap with wrapping on.
  EXPECT_EQ(resolve_white_space_expr_inner(s, ws + "var(--ws)", 0), WhiteSpaceMode::Pre);
  EXPECT_EQ(resolve_text_wrap_mode_expr_inner(s, ws + "var(--ws)", 0), TextWrapMode::NoWrap);
  EXPECT_EQ(resolve_white_space_expr_inner(s, ws + "var(--ws2)", 0), WhiteSpaceMode::Pre);
  EXPECT_EQ(resolve_white_space_expr_inner(s, ws + "var(--ws3)", 0), WhiteSpaceMode::PreWrap);
  EXPECT_EQ(resolve_text_wrap_mode_expr_inner(s, ws + "var(--ws3)", 0), TextWrapMode::Wrap);
  EXPECT_EQ(resolve_text_wrap_mode_expr_inner(s, tw + "var(--tw)", 0), TextWrapMode::NoWrap);
  EXPECT_EQ(resolve_text_wrap_style_expr_inner(s, tw + "var(--tw)", 0), TextWrapStyleMode::Balance);
  // A style keyword alone leaves the mode at Wrap. Two mode keywords contradict each other and
  // void the whole shorthand, so the style resolver returns nothing either.
  EXPECT_EQ(resolve_text_wrap_mode_expr_inner(s, tw + "var(--tw2)", 0), TextWrapMode::Wrap);
  EXPECT_FALSE(resolve_text_wrap_mode_expr_inner(s, tw + "var(--tw3)", 0));
  EXPECT_FALSE(resolve_text_wrap_style_expr_inner(s, tw + "var(--tw3)", 0));

  EXPECT_EQ(resolve_text_underline_offset_expr_inner(s, "var(--u)", 0),
            TextUnderlineOffsetSpec::of(LengthSpec::Points(Pt::from_millis(1500))));
  // auto is a resolved offset that holds no length, which is not the same as an expression that
  // could not be resolved.
  EXPECT_EQ(resolve_text_underline_offset_expr_inner(s, "var(--uauto)", 0),
            TextUnderlineOffsetSpec::of(std::nullopt));
  EXPECT_EQ(resolve_text_decoration_thickness_expr_inner(s, "var(--t, from-font)", 0),
            TextDecorationThicknessSpec::FromFont());
}

TEST(CustomKeywords, ChainsFollowSixReferences) {
  auto keyword_chain = [](int links) {
    ComputedStyle s;
    for (int i = 1; i < links; ++i) {
      s.set_custom_property_raw_value("--k" + std::to_string(i), "var(--k" + std::to_string(i + 1) + ")");
    }
    s.set_custom_property_raw_value("--k" + std::to_string(links), "auto");
    return s;
  };
  // Keywords allow six references, fewer than lengths do: the expression plus the five held by
  // --k1 to --k5. With seven links the last reference is not followed.
  EXPECT_EQ(resolve_hyphens_expr_inner(keyword_chain(6), "var(--k1)", 0), HyphensMode::Auto);
  EXPECT_FALSE(resolve_hyphens_expr_inner(keyword_chain(7), "var(--k1)", 0));
  const ComputedStyle cycle = with({{"--a", "var(--b)"}, {"--b", "var(--a)"}});
  EXPECT_FALSE(resolve_hyphens_expr_inner(cycle, "var(--a)", 0));
}

}  // namespace
}  // namespace vellumdex::style

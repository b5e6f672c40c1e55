// Standard font names, bold/italic face choice, the font stack and the font-resolution notes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/font.h"
#include "core/standard_font_widths.h"
#include "layout/text/standard_fonts.h"
#include "layout/text/text_font_resolution.h"
#include "paragraph_test_support.h"
#include "registry_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;
using flowable::FontStyleSpec;

TEST(StandardFonts, Base14Names) {
  EXPECT_TRUE(is_base14_name("  'Helvetica'  "));
  EXPECT_TRUE(is_base14_name("\"COURIER-BOLD\""));
  EXPECT_TRUE(is_base14_name("ZapfDingbats"));
  EXPECT_TRUE(is_base14_name("Times-BoldItalic"));
  EXPECT_FALSE(is_base14_name("Arial"));
  EXPECT_FALSE(is_base14_name("Times"));
  EXPECT_FALSE(is_base14_name(""));
  EXPECT_FALSE(is_base14_name("' Courier '"));
  // Double quotes go before single quotes: single quotes outside double ones leave the double ones in.
  EXPECT_FALSE(is_base14_name("'\"Courier\"'"));
  EXPECT_TRUE(is_base14_name("\"'Courier'\""));
}

TEST(FontVariants, StandardFamiliesWithAndWithoutRegistry) {
  const auto helvetica = make_shared_string("Helvetica");
  const auto registry = registry_with({});
  for (const font::FontRegistry* reg : {static_cast<const font::FontRegistry*>(nullptr), registry.get()}) {
    EXPECT_EQ(*resolve_font_variant_name(reg, helvetica, 700, FontStyleSpec::italic()), "Helvetica-BoldOblique");
    EXPECT_EQ(*resolve_font_variant_name(reg, helvetica, 600, FontStyleSpec::normal()), "Helvetica-Bold");
    EXPECT_EQ(*resolve_font_variant_name(reg, helvetica, 400, FontStyleSpec::oblique(-1000)), "Helvetica-Oblique");
    EXPECT_EQ(resolve_font_variant_name(reg, helvetica, 599, FontStyleSpec::normal()), helvetica);  // same string
    EXPECT_EQ(*resolve_font_variant_name(reg, make_shared_string(" 'times-roman' "), 400, FontStyleSpec::italic()),
              "Times-Italic");
    EXPECT_EQ(*resolve_font_variant_name(reg, make_shared_string("Courier"), 900, FontStyleSpec::italic()),
              "Courier-BoldOblique");
    EXPECT_EQ(*resolve_font_variant_name(reg, make_shared_string("Symbol"), 700, FontStyleSpec::normal()), "Symbol");
    EXPECT_EQ(*resolve_font_variant_name(reg, make_shared_string("Times-Bold"), 700, FontStyleSpec::normal()),
              "Times-Bold");
  }
}

TEST(FontVariants, RegisteredFaceNames) {
  // The label's file stem becomes a name: "Fam SemiBold" without "Fam Bold", "Beta Bold" by its full name.
  const auto registry = registry_with({{"alpha.ttf", "Fam SemiBold.ttf"}, {"beta_bold.ttf", "beta_bold.ttf"},
                                       {"beta_regular.ttf", "Beta Oblique.ttf"}});
  const auto fam = make_shared_string("Fam");
  EXPECT_EQ(*resolve_font_variant_name(registry.get(), fam, 600, FontStyleSpec::normal()), "Fam SemiBold");
  // A style no face has is made up on the nearest face: the semibold face leans.
  EXPECT_EQ(*resolve_font_variant_name(registry.get(), fam, 700, FontStyleSpec::italic()),
            "Alpha-Regular (synthetic oblique)");
  EXPECT_EQ(resolve_font_variant_name(registry.get(), fam, 400, FontStyleSpec::italic()), fam);
  EXPECT_EQ(resolve_font_variant_name(nullptr, fam, 600, FontStyleSpec::normal()), fam);
  // The candidate text is the family as the style holds it (not normalized), not the font's own name.
  EXPECT_EQ(*resolve_font_variant_name(registry.get(), make_shared_string("beta"), 700, FontStyleSpec::normal()),
            "beta Bold");
  EXPECT_EQ(*resolve_font_variant_name(registry.get(), make_shared_string("Beta"), 400, FontStyleSpec::italic()),
            "Beta Oblique");
  // Bold italic tries the bold-italic, then the bold, then the italic suffixes; the slant the bold face lacks is
  // made up.
  EXPECT_EQ(*resolve_font_variant_name(registry.get(), make_shared_string("Beta"), 700, FontStyleSpec::italic()),
            "Beta-Bold (synthetic oblique)");
}

TEST(FontStack, FilteredByTheRegistry) {
  const auto registry = registry_with({{"alpha.ttf", "alpha.ttf"}});
  TextStyle s;
  s.font_name = make_shared_string("Nowhere Sans");
  FontStack none = resolve_font_stack(registry.get(), s);
  EXPECT_EQ(*none.primary, "Helvetica");
  EXPECT_TRUE(none.fallbacks.empty());
  FontStack unfiltered = resolve_font_stack(nullptr, s);
  EXPECT_EQ(*unfiltered.primary, "Nowhere Sans");

  s.font_fallbacks = {make_shared_string("Alpha"), make_shared_string("Courier"), make_shared_string("Nope"),
                      make_shared_string("alpha")};
  FontStack stack = resolve_font_stack(registry.get(), s);
  EXPECT_EQ(*stack.primary, "Alpha");
  std::vector<std::string> fallbacks;
  for (const auto& f : stack.fallbacks) fallbacks.push_back(*f);
  EXPECT_THAT(fallbacks, ElementsAre("Courier", "alpha"));  // duplicates stay
}

// One memo asked by many threads at once, for one style and then for others: every thread sees the stack of
// the style it asks with, and every entry handed out stays readable until the memo goes, also past the entries
// it keeps (those are owned by what get() returns); copies and moves answer with the same entries.
TEST(FontStackMemo, SharedBetweenThreadsAndStylesThatChange) {
  const auto registry = registry_with({{"alpha.ttf", "alpha.ttf"}});
  auto style_named = [](const char* name) {
    TextStyle s;
    s.font_name = make_shared_string(name);
    return s;
  };
  const TextStyle alpha = style_named("Alpha");
  const TextStyle courier = style_named("Courier");
  FontStackMemo memo;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (*memo.get(registry, alpha)->stack.primary != "Alpha") ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  const FontStackMemo::Entry* first = &*memo.get(registry, alpha);

  // Styles that keep changing: each answer is right, and the earlier entries still read as they did.
  std::vector<FontStackMemo::Ref> held;
  for (int i = 0; i < 20; ++i) {
    held.push_back(memo.get(registry, i % 2 ? alpha : courier));
    EXPECT_EQ(*held.back()->stack.primary, i % 2 ? "Alpha" : "Courier");
  }
  EXPECT_EQ(*first->stack.primary, "Alpha");
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(*held[i]->stack.primary, i % 2 ? "Alpha" : "Courier");

  // A copy answers from the same entry and keeps it when the memo it came from is gone.
  auto original = std::make_unique<FontStackMemo>();
  const FontStackMemo::Entry* seeded = &*original->get(registry, courier);
  const FontStackMemo copy = *original;
  original.reset();
  EXPECT_EQ(&*copy.get(registry, courier), seeded);
  EXPECT_EQ(*copy.get(registry, courier)->stack.primary, "Courier");

  // A move takes every entry along, the later ones too.
  FontStackMemo two;
  const FontStackMemo::Entry* earlier = &*two.get(registry, alpha);
  const FontStackMemo::Entry* later = &*two.get(registry, courier);
  const FontStackMemo moved = std::move(two);
  EXPECT_EQ(&*moved.get(registry, courier), later);
  EXPECT_EQ(*earlier->stack.primary, "Alpha");
  EXPECT_EQ(*moved.get(registry, alpha)->stack.primary, "Alpha");
}

std::vector<std::string> notes(const font::FontRegistry& reg, const char* requested, const char* used,
                               const char* primary) {
  auto c = new_canvas();
  emit_font_resolution_meta(c, reg, make_shared_string(requested), used, primary);
  return command_texts(c);
}

TEST(FontStack, NamesPastTheCapMatchNothing) {
  // Blanks around a name are trimmed before lookup, so padding makes a name of any length that would match.
  const auto registry = registry_with({{"alpha.ttf", "alpha.ttf"}});
  const auto padded = [](std::string_view name, size_t bytes) {
    return std::string(bytes - name.size(), ' ') + std::string(name);
  };
  for (std::string_view name : {"Alpha", "Courier", "Arial"}) {
    for (size_t bytes : {font::kMaxFontNameBytes, font::kMaxFontNameBytes + 1, size_t{60000}}) {
      SCOPED_TRACE(std::string(name) + " in " + std::to_string(bytes) + " bytes");
      const bool within = bytes <= font::kMaxFontNameBytes;
      const std::string text = padded(name, bytes);
      EXPECT_EQ(registry->resolve_index(text).has_value(), within && name == "Alpha");
      EXPECT_EQ(font::standard_font_alias(text).has_value(), within && name == "Arial");
      EXPECT_EQ(is_base14_name(text), within && name == "Courier");
      TextStyle s;
      s.font_name = make_shared_string(text);
      s.font_fallbacks = {make_shared_string(padded("Courier", bytes))};
      const FontStack stack = resolve_font_stack(registry.get(), s);
      if (within) {
        EXPECT_EQ(stack.fallbacks.size(), 1u);  // the padded Courier
      } else {
        // Neither the name nor the fallback past the cap survives: the default font alone.
        EXPECT_EQ(*stack.primary, "Helvetica");
        EXPECT_TRUE(stack.fallbacks.empty());
      }
    }
  }
}

TEST(FontResolutionNotes, Reasons) {
  const auto reg = registry_with({{"alpha.ttf", "alpha.ttf"}});
  EXPECT_THAT(notes(*reg, "Helvetica", "Helvetica-Bold", "Helvetica-Bold"),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"Helvetica\" }",
                          "Meta { key: \"font.fallback_reason\", value: \"variant_resolution\" }"));
  EXPECT_THAT(notes(*reg, "Nowhere", "Helvetica", "Helvetica"),
              ElementsAre(::testing::_, "Meta { key: \"font.fallback_reason\", value: \"unregistered_primary_fallback\" }"));
  EXPECT_THAT(notes(*reg, "Alpha", "DejaVu Sans", "Alpha"),
              ElementsAre(::testing::_, "Meta { key: \"font.fallback_reason\", value: \"glyph_fallback\" }"));
  EXPECT_THAT(notes(*reg, "Nowhere", "DejaVu Sans", "Alpha"),
              ElementsAre(::testing::_,
                          "Meta { key: \"font.fallback_reason\", value: \"unregistered_primary_glyph_fallback\" }"));
  EXPECT_TRUE(notes(*reg, "Alpha", "Alpha", "Alpha").empty());
  // A name past the lookup cap is noted by its first bytes, cut before a character that would not fit whole.
  const std::string at_cap(font::kMaxFontNameBytes, 'a');
  EXPECT_THAT(notes(*reg, (at_cap + "b").c_str(), "Helvetica", "Helvetica"),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"" + at_cap + "\" }",
                          "Meta { key: \"font.fallback_reason\", value: \"unregistered_primary_fallback\" }"));
  const std::string cut = std::string(font::kMaxFontNameBytes - 1, 'a') + "\u00e9";
  EXPECT_THAT(notes(*reg, cut.c_str(), "Helvetica", "Helvetica"),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"" + cut.substr(0, cut.size() - 2) + "\" }",
                          ::testing::_));
  EXPECT_THAT(notes(*reg, at_cap.c_str(), "Helvetica", "Helvetica"),
              ElementsAre("Meta { key: \"font.requested_name\", value: \"" + at_cap + "\" }", ::testing::_));
}

}  // namespace
}  // namespace vellumdex::flowable

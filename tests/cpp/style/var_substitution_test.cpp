// var() substitution as token text: references, fallbacks and the size bound on what substitution builds.
#include <gtest/gtest.h>

#include <string>

#include "css/token_list.h"
#include "css/tokenizer.h"
#include "style/vars/var_reference.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {
namespace {

std::optional<std::string> substitute(std::string_view value, const StringMap<std::string>& raw) {
  const css::TokenStream ts = css::tokenize(value);
  return substitute_var_text(css::build_token_list(ts, ts.trim(ts.all())), raw);
}

std::string references(const char* ref, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(i ? " " : "") + ref;
  return out;
}

TEST(VarSubstitution, ReferencesAndFallbacks) {
  const StringMap<std::string> raw{{"--a", "1px"}, {"--b", "var(--a) solid"}};
  EXPECT_EQ(substitute("var(--b) red", raw), "1px solid red");
  EXPECT_EQ(substitute("var(--none, 2px)", raw), "2px");
  EXPECT_EQ(substitute("var(--none)", raw), std::nullopt);
}

TEST(VarSubstitution, TextPastTheBoundIsInvalid) {
  // A long text repeated by many references is refused before it is built: 4,000 copies of 60 KB would be
  // 240 MB for every element that uses it.
  const std::string long_text = '"' + std::string(60000, 'x') + '"';
  const StringMap<std::string> raw{{"--long", long_text},
                                   {"--many", references("var(--long)", 4000)},
                                   {"--half", std::string(kMaxSubstitutedTextBytes / 2 - 100, 'y')}};
  EXPECT_EQ(substitute("var(--long)", raw), long_text);
  EXPECT_EQ(substitute("var(--long) var(--long)", raw), std::nullopt);
  EXPECT_EQ(substitute("var(--many)", raw), std::nullopt);
  EXPECT_EQ(substitute("var(--half) var(--half)", raw).value_or("").size(), kMaxSubstitutedTextBytes - 199);
}

}  // namespace
}  // namespace vellumdex::style

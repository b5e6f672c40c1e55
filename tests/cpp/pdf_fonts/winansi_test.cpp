#include "pdf/winansi.h"

#include <gtest/gtest.h>

namespace vellumdex::pdf {
namespace {

TEST(WinAnsi, BytesOfTheHighRangeAndTheirCharacters) {
  EXPECT_EQ(winansi_byte(U'\u20AC'), 0x80);
  EXPECT_EQ(winansi_byte(U'\u2122'), 0x99);
  EXPECT_EQ(winansi_byte(U'\u2013'), 0x96);
  EXPECT_EQ(winansi_byte(U'\u0178'), 0x9F);
  EXPECT_EQ(winansi_byte(U'\u00E9'), 0xE9);
  EXPECT_EQ(winansi_byte(U'A'), 0x41);
  EXPECT_EQ(winansi_byte(U'\u0080'), std::nullopt);  // C1 controls have no byte of their own
  EXPECT_EQ(winansi_byte(U'\u009F'), std::nullopt);
  EXPECT_EQ(winansi_byte(U'\u03A9'), std::nullopt);
  // Every assigned byte of 0x80..0x9F comes back from its character; the five unassigned ones have none.
  int assigned = 0;
  for (int b = 0x80; b < 0xA0; ++b) {
    std::optional<char32_t> c = winansi_char(static_cast<uint8_t>(b));
    if (!c) {
      EXPECT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) << b;
      continue;
    }
    ++assigned;
    EXPECT_EQ(winansi_byte(*c), b);
  }
  EXPECT_EQ(assigned, 27);
  EXPECT_EQ(winansi_char(0x41), U'A');
  EXPECT_EQ(winansi_char(0xFF), U'\u00FF');
}

TEST(WinAnsi, EncodesReplacesAndFallsBack) {
  // Euro, less-than-or-equal, one half, en dash, omega.
  WinAnsiText t = encode_winansi_pdf_string("\u20AC\u2264\u00BD\u2013\u03A9");
  EXPECT_EQ(t.body, "\\200<=\\275\\226?");
  EXPECT_EQ(t.replaced, 1u);
  EXPECT_EQ(t.fallbacks, 1u);

  t = encode_winansi_pdf_string("a(b)c\\d\ne\rf\tg\x7F\u00E9\u2265");
  EXPECT_EQ(t.body, "a\\(b\\)c\\\\d\\ne\\rf\\011g\\177\\351>=");
  EXPECT_EQ(t.replaced, 0u);
  EXPECT_EQ(t.fallbacks, 1u);

  // Characters beyond the table and invalid bytes each become one "?"; the invisible ones (a C1 control, a
  // zero-width space, a word joiner, a variation selector) are drawn as nothing.
  t = encode_winansi_pdf_string("\u0085\U0001F600\uFE0Fx\u200B\u2060\xC3");
  EXPECT_EQ(t.body, "?x?");
  EXPECT_EQ(t.replaced, 2u);

  t = encode_winansi_pdf_string("");
  EXPECT_EQ(t.body, "");
}

}  // namespace
}  // namespace vellumdex::pdf

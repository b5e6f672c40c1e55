#include "core/data_uri.h"

#include <gtest/gtest.h>

#include "core/command.h"
#include "core/shared_text.h"

using namespace vellumdex;

namespace {

struct Parsed {
  std::string media_type;
  std::string bytes;
  bool operator==(const Parsed&) const = default;
};

std::optional<Parsed> parse(std::string_view s) {
  auto r = data_uri::parse_data_uri(s);
  if (!r) return std::nullopt;
  return Parsed{r->media_type, r->bytes};
}

TEST(DataUri, SplitsHeaderAndPayload) {
  EXPECT_EQ(parse("data:image/png;base64,aGVsbG8="), (Parsed{"image/png", "hello"}));
  EXPECT_EQ(parse("data:,hello"), (Parsed{"", "hello"}));
  EXPECT_EQ(parse("data:text/plain;charset=UTF-8,a,b"), (Parsed{"text/plain", "a,b"}));  // first comma splits
  EXPECT_EQ(parse("data:data:Image/SVG+xml,x"), (Parsed{"Image/SVG+xml", "x"}));          // as written
  EXPECT_EQ(parse("data:;base64,"), (Parsed{"", ""}));
}

TEST(DataUri, PercentDecodesPlainPayloadsOnly) {
  EXPECT_EQ(parse("data:image/svg+xml,%3Csvg%20%2F%3e"), (Parsed{"image/svg+xml", "<svg />"}));
  EXPECT_EQ(parse("data:,100%25%"), (Parsed{"", "100%%"}));
  EXPECT_EQ(parse("data:,%zz%4"), (Parsed{"", "%zz%4"}));  // not an escape: kept as written
  EXPECT_EQ(parse("data:,%00"), (Parsed{"", std::string(1, '\0')}));
  // Base64 payloads are never percent-decoded: a "%" is not in the alphabet.
  EXPECT_EQ(parse("data:;base64,aGVsbG8%3D"), std::nullopt);
}

TEST(DataUri, RejectsWhatIsNotADataUriOrNotStrictBase64) {
  EXPECT_EQ(parse("DATA:,x"), std::nullopt);
  EXPECT_EQ(parse(" data:,x"), std::nullopt);
  EXPECT_EQ(parse("data:image/png"), std::nullopt);
  EXPECT_EQ(parse("image.png"), std::nullopt);
  EXPECT_EQ(parse("data:;base64,aGVsbG8"), std::nullopt);     // padding missing
  EXPECT_EQ(parse("data:;base64,aGVs bG8="), std::nullopt);   // white space
  EXPECT_EQ(parse("data:;base64,aGVsbG9="), std::nullopt);    // non-zero trailing bits
  EXPECT_EQ(parse("data:;base64,aGVsbG8_"), std::nullopt);    // URL-safe alphabet
}

TEST(SharedText, CopiesShareOneBufferAndCompareByText) {
  SharedText a(std::string(1000, 'x'));
  SharedText b = a;
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_EQ(a, SharedText(std::string(1000, 'x')));
  EXPECT_EQ(SharedText(), "");
  EXPECT_TRUE(SharedText("").empty());
  EXPECT_EQ(SharedText("abc"), std::string("abc"));
  EXPECT_EQ(SharedText("abc"), std::string_view("abc"));
  EXPECT_FALSE(SharedText("abc") == "abd");
  const std::string& s = b;  // reads as a string
  EXPECT_EQ(s.size(), 1000u);

  // Image commands holding the same text compare equal whether or not they share the buffer.
  Command one = canvas::cmd::DrawImage{Pt{}, Pt{}, Pt{}, Pt{}, a};
  Command two = canvas::cmd::DrawImage{Pt{}, Pt{}, Pt{}, Pt{}, std::string(1000, 'x')};
  EXPECT_EQ(one, two);
  Command copy = one;
  EXPECT_EQ(&copy.get<canvas::cmd::DrawImage>().resource_id.str(), &a.str());
}

}  // namespace

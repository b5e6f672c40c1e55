#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finalize/pdf_content_lexer.h"

namespace vellumdex::finalize {
namespace {

// "op(operand unparse, ...)" per operation, joined by spaces: a compact picture of what was read.
std::string shape(std::string_view bytes) {
  auto r = decode_content(bytes);
  if (!r) return "error: " + r.error().payload();
  std::string out;
  for (const auto& op : *r) {
    if (!out.empty()) out += ' ';
    out += op.op + '(';
    for (size_t i = 0; i < op.operands.size(); ++i) {
      if (i) out += ',';
      QPDFObjectHandle o = op.operands[i];
      out += o.unparse();
    }
    out += ')';
  }
  return out;
}

TEST(ContentLexer, OperatorsAndTypedOperands) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"1 0 0 RG 10 20 m 30 40 l S", "RG(1,0,0) m(10,20) l(30,40) S()"},
      {"0.5 -.25 +3 4. cm", "cm(0.5,-0.25,3,4.0)"},
      {"/F1 12 Tf", "Tf(/F1,12)"},
      {"/A#20B gs", "gs(/A#20B)"},
      {"[(a) -500 (b)] TJ", "TJ([ (a) -500 (b) ])"},
      {"[3 -2 /N] 1 d", "d([ 3 -2 /N ],1)"},
      {"/Tag <</K 1 /A [true null]>> BDC EMC", "BDC(/Tag,<< /A [ true null ] /K 1 >>) EMC()"},
      {"q % a comment ( [ <<\nQ", "q() Q()"},
      {"1 2 3", ""},  // operands without an operator are dropped
      {"99999999999999999999 w", "w(99999999999999999999)"},  // too large for 64 bits: a real
      {"T* ' \" d0", "T*() '() \"() d0()"},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.in), c.want) << c.in;
}

TEST(ContentLexer, StringsKeepTheirRawBytes) {
  auto r = decode_content("(a\\(b\\)\\101\\0\\\r\nc(d)\r\ne\\q) Tj <48 65 6c6C 7> Tj <> Tj");
  ASSERT_TRUE(r) << r.error().payload();
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].operands[0].getStringValue(), std::string("a(b)A\0c(d)\neq", 13));
  EXPECT_EQ((*r)[1].operands[0].getStringValue(), "Hellp");
  EXPECT_EQ((*r)[2].operands[0].getStringValue(), "");
  auto big = decode_content("99999999999999999999 w");
  ASSERT_TRUE(big);
  EXPECT_TRUE((*big)[0].operands[0].isReal());
  auto name = decode_content("/A#20B#4 gs");
  ASSERT_TRUE(name);
  EXPECT_EQ((*name)[0].operands[0].getName(), "/A B#4");
  // High bytes pass through unchanged.
  auto high = decode_content("(\xff\xfe\x80) Tj");
  ASSERT_TRUE(high);
  EXPECT_EQ((*high)[0].operands[0].getStringValue(), "\xff\xfe\x80");
}

TEST(ContentLexer, InlineImagesAreSkippedWhole) {
  // The data holds bytes that would otherwise be read as strings, brackets and operators.
  static const char kStream[] = "q BI /W 2 /H 1 /BPC 8 /CS /G ID \x28\x5d EIX)\x00 EI Q 1 g";
  const std::string data(kStream, sizeof kStream - 1);
  EXPECT_EQ(shape(data), "q() Q() g(1)");
  // EI glued to the data (not preceded by white space) is data.
  EXPECT_EQ(shape("BI /W 1 ID aEI b EI S"), "S()");
  // No ID or no EI: BI stays an operator and the rest is read on.
  EXPECT_EQ(shape("BI /W 1 f"), "BI() f(/W,1)");
  EXPECT_EQ(shape("BI /W 1 ID xx S"), "BI() ID(/W,1) xx() S()");
}

TEST(ContentLexer, MalformedSyntaxFailsWithAClearError) {
  const char* bad[] = {"(never closed Tj", "<41 42 Tj", "<4G> Tj", "] S", "[1 2 >> S", "<</K>> BDC",
                       "<<1 2>> BDC",      "[1 m] S",   "} S",      "[1 2"};
  for (const char* b : bad) {
    auto r = decode_content(b);
    ASSERT_FALSE(r) << b;
    EXPECT_NE(r.error().payload().find("pdf raster error: content stream:"), std::string::npos) << b;
  }
}

TEST(ContentLexer, HostileInputStaysBounded) {
  // Deep nesting ends at the cap instead of exhausting the stack or memory.
  EXPECT_FALSE(decode_content(std::string(kMaxOperandNesting + 1, '[')));
  EXPECT_TRUE(decode_content(std::string(kMaxOperandNesting, '[') + std::string(kMaxOperandNesting, ']') + " n"));
  // Many unterminated inline images read in linear time.
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "BI ";
  auto r = decode_content(many);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), 200000u);
  // Too many operands for one operator.
  std::string wide;
  for (size_t i = 0; i <= kMaxOperandsPerOperation; ++i) wide += "0 ";
  EXPECT_FALSE(decode_content(wide + "m"));
  // Objects are counted per operation: many operations may hold more in all than one may hold.
  std::string one_array = "[";
  for (size_t i = 0; i < kMaxOperationObjects; ++i) one_array += "0 ";
  EXPECT_FALSE(decode_content(one_array + "] TJ"));
  std::string arrays;
  for (size_t i = 0; i < 3; ++i) arrays += one_array.substr(0, one_array.size() / 2) + "] TJ\n";
  EXPECT_TRUE(decode_content(arrays));
}

// Operations are handed over as they are read, each with only its own operands; an error stops the reading after
// the operations before it.
TEST(ContentLexer, OperationsAreHandedOverOneByOne) {
  std::vector<std::string> seen;
  auto r = for_each_content_operation("1 2 m [3 4] TJ 5 w ] S", [&](const ContentOperation& operation) {
    seen.push_back(operation.op + "/" + std::to_string(operation.operands.size()));
    return Result<void>();
  });
  EXPECT_FALSE(r);
  EXPECT_EQ(seen, (std::vector<std::string>{"m/2", "TJ/1", "w/1"}));
  seen.clear();
  r = for_each_content_operation("q Q q", [&](const ContentOperation& operation) -> Result<void> {
    seen.push_back(operation.op);
    if (seen.size() == 2) return VellumDexError::invalid_configuration("stop");
    return {};
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().payload(), "stop");
  EXPECT_EQ(seen, (std::vector<std::string>{"q", "Q"}));
}

}  // namespace
}  // namespace vellumdex::finalize

/*
 * Checks the readers that turn QPDF objects into numbers, names, arrays and matrices, along with
 * the matrix product, reference resolution and the keyword test. `Scratch` owns a document and
 * parses objects from text, and `ops` builds an operand list from such text. Readers answer
 * nullopt for a wrong type or a missing operand.
 */
#include <gtest/gtest.h>

#include <array>

#include "finalize/pdf_operands.h"
#include "pdf_read_test_support.h"

namespace vellumdex::finalize {
namespace {

using test::Handle;
using test::Scratch;

// The brackets make the text one array, so a single parse yields all operands in order.
Operands ops(Scratch& s, const std::string& text) {
  Operands out;
  for (const auto& item : s.parse("[" + text + "]").aitems()) out.push_back(item);
  return out;
}

TEST(OperandReaders, NumbersNamesAndCounts) {
  Scratch s;
  // Fixed-size readers take operands from the front and ignore extras, even a name, as the
  // four-number case shows.
  EXPECT_EQ(op_f32_2(ops(s, "1 2 3")), (std::array<float, 2>{1, 2}));
  EXPECT_EQ(op_f32_2(ops(s, "1")), std::nullopt);
  EXPECT_EQ(op_f32_2(ops(s, "1 /N")), std::nullopt);
  EXPECT_EQ(op_f32_4(ops(s, "0 0.5 1 -2 /extra")), (std::array<float, 4>{0, 0.5f, 1, -2}));
  EXPECT_EQ(op_f32(ops(s, "1 2"), 2), std::nullopt);
  EXPECT_EQ(op_f32(ops(s, "1 2.5"), 1), 2.5f);
  // A real is refused even when its value is whole.
  EXPECT_EQ(op_i64(ops(s, "2.0")), std::nullopt);
  EXPECT_EQ(op_i64(ops(s, "-7")), -7);
  EXPECT_EQ(op_name(ops(s, "/F1 12")), "F1");
  EXPECT_EQ(op_name(ops(s, "(F1)")), std::nullopt);
  // Unlike the fixed-size readers, this one skips what is not a number and keeps the rest.
  EXPECT_EQ(op_numeric_operands(ops(s, "0.2 /N 1")), (std::vector<float>{0.2f, 1}));
  EXPECT_TRUE(op_numeric_operands(ops(s, "/N (x)")).empty());
}

TEST(OperandReaders, ArraysAndMatrices) {
  Scratch s;
  Handle five = s.indirect("5");
  const std::string num = std::to_string(five.getObjectID()) + " 0 R";
  EXPECT_EQ(parse_matrix_object(s.parse("[1 2 3 4 5]")), std::nullopt);
  EXPECT_EQ(parse_matrix_object(s.parse("[1 2 3 4 5 6 7]")), (Matrix{1, 2, 3, 4, 5, 6}));
  // An indirect element spoils the matrix even though it points to a number, since this reader
  // does not follow references. The same holds for `parse_f32_array`.
  EXPECT_EQ(parse_matrix_object(s.parse("[1 2 3 4 5 " + num + "]")), std::nullopt);
  EXPECT_EQ(parse_matrix_object(s.parse("<< >>")), std::nullopt);
  // An empty array is a valid value, distinct from the nullopt of a failed read.
  EXPECT_EQ(parse_f32_array(s.parse("[]")), std::vector<float>{});
  EXPECT_EQ(parse_f32_array(s.parse("[1 " + num + "]")), std::nullopt);
  EXPECT_EQ(parse_f32_array(s.parse("[1 -2.5]")), (std::vector<float>{1, -2.5f}));
  EXPECT_EQ(obj_to_f32(s.parse("true")), std::nullopt);
  EXPECT_EQ(resolved_obj_to_f32(s.pdf(), five), 5.0f);
}

TEST(OperandReaders, MatrixProductAppliesFirstThenSecond) {
  const Matrix translate{1, 0, 0, 1, 10, 20}, scale{2, 0, 0, 2, 0, 0};
  // Scaling second also doubles the offset, (10, 20) to (20, 40); scaling first leaves it alone.
  EXPECT_EQ(multiply(translate, scale), (Matrix{2, 0, 0, 2, 20, 40}));
  EXPECT_EQ(multiply(scale, translate), (Matrix{2, 0, 0, 2, 10, 20}));
}

TEST(ResolveObject, FollowsReferencesAndStopsOnLoops) {
  Scratch s;
  Handle target = s.indirect("(x)");
  auto r = resolve_object(s.pdf(), target);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isString());
  // Objects whose values are references that lead back to themselves must end, not spin.
  QPDF looped;
  looped.setSuppressWarnings(true);
  // Objects 3 and 4 name each other and 5 names itself. There is no cross-reference table, so QPDF
  // rebuilds one by scanning, hence the silenced warnings. QPDF reads from this buffer without
  // copying it, so `file` must stay alive while objects are loaded.
  const std::string file =
      "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] /Count 0 >> "
      "endobj\n3 0 obj 4 0 R endobj\n4 0 obj 3 0 R endobj\n5 0 obj 5 0 R endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
  looped.processMemoryFile("looped.pdf", file.data(), file.size());
  for (int id : {3, 5}) {
    auto l = resolve_object(&looped, looped.getObjectByID(id, 0));
    // Either an error or a non-dictionary will do; what matters is that the call returns.
    EXPECT_TRUE(!l || !l->isDictionary()) << id;
  }
  // A reference to an object the file lacks reads as null, as viewers do.
  auto missing = resolve_object(s.pdf(), s.pdf()->getObjectByID(99, 0));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isNull());
}

TEST(TokenAt, StandsAloneBetweenDelimiters) {
  struct Case {
    std::string data;
    size_t p;
    bool found;
  };
  // Both ends of the data count as delimiters, as do white space, brackets and slashes. A position
  // where the token would run past the end gives false.
  const Case cases[] = {
      {"q BI /W 1", 2, true}, {"BI /W", 0, true},  {"x BI", 2, true},   {"BI/W 1", 0, true},
      {"xBI /W", 1, false},   {"BIx", 0, false},   {"B", 0, false},     {"BI", 1, false},
      {"(a)BI[", 3, true},    {"BI", 0, true},     {"q\nBI\n", 2, true}, {"AB", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(token_at(c.data, c.p, "BI"), c.found) << c.data << " @" << c.p;
}

}  // namespace
}  // namespace vellumdex::finalize

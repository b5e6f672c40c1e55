/*
 * Reads typed values from operator operands and from PDF objects, giving nullopt on a wrong type
 * or count so that the caller decides what a bad operand means. The number readers all rest on
 * obj_to_f32. resolve_object turns a failed lookup into an error, which the two resolved_ helpers
 * reduce to nullopt or a null object. A matrix product and a test for two-byte tokens in raw
 * content complete the set.
 */
#include "finalize/pdf_operands.h"

#include <array>
#include <exception>

#include "finalize/pdf_glyph_names.h"

namespace vellumdex::finalize {

// The result applies `m` first and `n` second, so the order matters. With `m` scaling by 2 and `n`
// moving x by 10, x = 1 goes to 12; swapped, it goes to 22.
Matrix multiply(const Matrix& m, const Matrix& n) {
  return Matrix{m.a * n.a + m.b * n.c,       m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
                m.c * n.b + m.d * n.d,       m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
}

std::optional<float> obj_to_f32(QPDFObjectHandle object) {
  if (object.isInteger()) return static_cast<float>(object.getIntValue());
  if (object.isReal()) return static_cast<float>(object.getNumericValue());
  return std::nullopt;
}

std::optional<float> op_f32(const Operands& ops, size_t i) {
  if (i >= ops.size()) return std::nullopt;
  return obj_to_f32(ops[i]);
}

// Only a true integer is accepted: a real such as 1.0 gives nullopt, and the value is not
// range-checked.
std::optional<int64_t> op_i64(const Operands& ops) {
  if (ops.empty()) return std::nullopt;
  QPDFObjectHandle o = ops[0];
  if (!o.isInteger()) return std::nullopt;
  return o.getIntValue();
}

std::optional<std::string> op_name(const Operands& ops) {
  if (ops.empty()) return std::nullopt;
  QPDFObjectHandle o = ops[0];
  if (!o.isName()) return std::nullopt;
  std::string n = o.getName();
  return name_bytes_to_string(std::string_view(n).substr(n.empty() || n[0] != '/' ? 0 : 1));
}

namespace {
// Takes the first N operands and ignores extras. One operand among them that is not a number
// rejects the whole set, so callers never see a partly filled array.
template <size_t N>
std::optional<std::array<float, N>> first_numbers(const Operands& ops) {
  if (ops.size() < N) return std::nullopt;
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    auto v = obj_to_f32(ops[i]);
    if (!v) return std::nullopt;
    out[i] = *v;
  }
  return out;
}
}  // namespace

std::optional<std::array<float, 2>> op_f32_2(const Operands& ops) { return first_numbers<2>(ops); }
std::optional<std::array<float, 3>> op_f32_3(const Operands& ops) { return first_numbers<3>(ops); }
std::optional<std::array<float, 4>> op_f32_4(const Operands& ops) { return first_numbers<4>(ops); }
std::optional<std::array<float, 6>> op_f32_6(const Operands& ops) { return first_numbers<6>(ops); }

// Other operands are skipped, not rejected, so an index in the result need not match the operand's
// position.
std::vector<float> op_numeric_operands(const Operands& ops) {
  std::vector<float> out;
  for (const auto& o : ops)
    if (auto v = obj_to_f32(o)) out.push_back(*v);
  return out;
}

// The document pointer is unused because a handle already knows the document it belongs to.
Result<QPDFObjectHandle> resolve_object(QPDF*, QPDFObjectHandle object) {
  try {
    // The library follows reference chains itself and ends a chain that loops (as null); asking for the type
    // forces the lookup, so a fetch that fails shows here.
    (void)object.getTypeCode();
    return object;
  } catch (const std::exception& e) {
    return VellumDexError::invalid_configuration("pdf raster error: " + std::string(e.what()));
  }
}

std::optional<float> resolved_obj_to_f32(QPDF* pdf, QPDFObjectHandle object) {
  auto r = resolve_object(pdf, object);
  if (!r) return std::nullopt;
  return obj_to_f32(*r);
}

QPDFObjectHandle resolved_or_null(QPDF* pdf, QPDFObjectHandle object) {
  auto r = resolve_object(pdf, object);
  return r ? *r : QPDFObjectHandle::newNull();
}

// One bad element rejects the whole array, while an empty array gives an empty vector, which is
// distinct from nullopt. The array itself may be reached through a reference.
std::optional<std::vector<float>> parse_f32_array(QPDFObjectHandle object) {
  try {
    if (!object.isArray()) return std::nullopt;
    std::vector<float> out;
    for (const auto& item : object.aitems()) {
      // Elements are read as stored: a reference is not a number here.
      if (item.isIndirect()) return std::nullopt;
      auto v = obj_to_f32(item);
      if (!v) return std::nullopt;
      out.push_back(*v);
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Matrix> parse_matrix_object(QPDFObjectHandle object) {
  try {
    // Entries past the sixth are never looked at, so a longer array is accepted whatever they
    // hold.
    if (!object.isArray() || object.getArrayNItems() < 6) return std::nullopt;
    std::array<float, 6> v{};
    for (int i = 0; i < 6; ++i) {
      auto item = object.getArrayItem(i);
      if (item.isIndirect()) return std::nullopt;
      auto n = obj_to_f32(item);
      if (!n) return std::nullopt;
      v[size_t(i)] = *n;
    }
    return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {
bool is_delimiter(unsigned char c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\f': case '\r': case ' ':
    case '%': case '(': case ')': case '/': case '<': case '>': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}
}  // namespace

bool token_at(std::string_view bytes, size_t p, std::string_view token) {
  // `p` is compared with the size before the subtraction, which would otherwise wrap around for a
  // position past the end.
  if (token.size() != 2 || p > bytes.size() || bytes.size() - p < 2) return false;
  if (bytes.substr(p, 2) != token) return false;
  // Either end of the buffer counts as a delimiter. "EI" is found at 1 in " EI Q" but not in "xEI
  // Q", where the byte before it belongs to a longer word.
  bool before = p == 0 || is_delimiter(static_cast<unsigned char>(bytes[p - 1]));
  bool after = p + 2 == bytes.size() || is_delimiter(static_cast<unsigned char>(bytes[p + 2]));
  return before && after;
}

}  // namespace vellumdex::finalize

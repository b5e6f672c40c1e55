#pragma once
// Small total readers from PDF objects (content-stream operands and dictionary entries) to the plain numbers,
// names and matrices the page renderer works with. A value of the wrong kind gives nothing and the caller skips
// what it was about to do; only resolving a reference can fail.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/result.h"

namespace vellumdex::finalize {

// A PDF matrix [a b c d e f]: (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const Matrix&) const = default;
};

// `first` applied first, then `second` (PDF's  first x second).
Matrix multiply(const Matrix& first, const Matrix& second);

using Operands = std::vector<QPDFObjectHandle>;

std::optional<float> op_f32(const Operands& ops, size_t i);
std::optional<int64_t> op_i64(const Operands& ops);
std::optional<std::string> op_name(const Operands& ops);
std::optional<std::array<float, 2>> op_f32_2(const Operands& ops);
std::optional<std::array<float, 3>> op_f32_3(const Operands& ops);
std::optional<std::array<float, 4>> op_f32_4(const Operands& ops);
std::optional<std::array<float, 6>> op_f32_6(const Operands& ops);
// Every Integer or Real operand, in order; other operands are skipped.
std::vector<float> op_numeric_operands(const Operands& ops);

// Integer or Real (a reference is not followed).
std::optional<float> obj_to_f32(QPDFObjectHandle object);

// The object itself, or the object a reference leads to (followed while that is a reference; a chain that
// loops ends as null). A fetch the library cannot complete is "pdf raster error: {text}" (invalid
// configuration).
Result<QPDFObjectHandle> resolve_object(QPDF* pdf, QPDFObjectHandle object);
// The resolved object as a number; nothing for other kinds and for fetch errors.
std::optional<float> resolved_obj_to_f32(QPDF* pdf, QPDFObjectHandle object);
// The resolved object, or a null object when it cannot be fetched.
QPDFObjectHandle resolved_or_null(QPDF* pdf, QPDFObjectHandle object);

// An array whose elements are all numbers (elements are not resolved); an empty array gives an empty vector.
std::optional<std::vector<float>> parse_f32_array(QPDFObjectHandle object);
// The first six numbers of an array of at least six elements (nothing resolved).
std::optional<Matrix> parse_matrix_object(QPDFObjectHandle object);

// The two bytes at p equal `token` and stand alone: the bytes before and after are delimiters, white space or
// the data's ends.
bool token_at(std::string_view bytes, size_t p, std::string_view token);

}  // namespace vellumdex::finalize

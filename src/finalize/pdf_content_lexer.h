#pragma once
// Our own reader of PDF content streams: bytes in, operations out (the operator text and its operands as
// objects; strings keep their raw bytes). It stands alone, so the page renderer and the text extractor share it.
// Inline images (BI ... ID <data> EI) are skipped whole: their data is binary and is never drawn from here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "finalize/pdf_operands.h"

namespace vellumdex::finalize {

// Bounds on what one content stream may make the reader build.
inline constexpr size_t kMaxContentOperations = size_t(1) << 22;
inline constexpr size_t kMaxOperandsPerOperation = size_t(1) << 16;
inline constexpr size_t kMaxOperandNesting = 64;  // arrays and dictionaries inside one another
inline constexpr size_t kMaxContentObjects = size_t(1) << 23;  // operands and their elements, in all

struct ContentOperation {
  std::string op;
  Operands operands;
};

// The operations of a content stream in order. Operands left without an operator at the end are dropped.
// Malformed syntax (an unterminated string, an unbalanced ']' or '>>', a dictionary key that is not a name, an
// operator inside an array) and the bounds above fail with "pdf raster error: content stream: ...".
Result<std::vector<ContentOperation>> decode_content(std::string_view bytes);

// The interpreter's entry point: the same as decode_content (inline images are skipped while lexing, so there is
// no second pass to fall back to).
Result<std::vector<ContentOperation>> decode_content_with_fallback(std::string_view bytes);

}  // namespace vellumdex::finalize

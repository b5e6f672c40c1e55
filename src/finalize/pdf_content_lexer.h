#pragma once
// Our own reader of PDF content streams: bytes in, operations out (the operator text and its operands as
// objects; strings keep their raw bytes), one at a time, so that a page holds no more than one operation's
// operands at once however much it draws. It stands alone, so the page renderer and the text extractor share it.
// Inline images (BI ... ID <data> EI) are skipped whole: their data is binary and is never drawn from here.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "finalize/pdf_operands.h"

namespace vellumdex::finalize {

// Bounds on what one content stream may make the reader do.
inline constexpr size_t kMaxContentOperations = size_t(1) << 22;
inline constexpr size_t kMaxOperandsPerOperation = size_t(1) << 16;
inline constexpr size_t kMaxOperandNesting = 64;  // arrays and dictionaries inside one another
// Operands and their elements of one operation, held as library objects of a hundred bytes or more each: a
// line's TJ array holds a few thousand; the cap keeps one operation within a few tens of megabytes.
inline constexpr size_t kMaxOperationObjects = size_t(1) << 17;

struct ContentOperation {
  std::string op;
  Operands operands;
};

// Called with each operation in order; an error stops the reading and is returned.
using ContentOperationVisitor = std::function<Result<void>(const ContentOperation&)>;

// Reads the stream and hands over its operations one by one. Operands left without an operator at the end are
// dropped. Malformed syntax (an unterminated string, an unbalanced ']' or '>>', a dictionary key that is not a
// name, an operator inside an array) and the bounds above fail with "pdf raster error: content stream: ...",
// after the operations before it were handed over.
Result<void> for_each_content_operation(std::string_view bytes, const ContentOperationVisitor& visit);

// All operations of a stream at once (for small streams and tests): nothing when the stream fails to read.
Result<std::vector<ContentOperation>> decode_content(std::string_view bytes);

}  // namespace vellumdex::finalize

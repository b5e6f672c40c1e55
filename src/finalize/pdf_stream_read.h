#pragma once
// Stream data decoded under a byte budget: the decoder is stopped as soon as its output would pass the budget, so
// a few kilobytes of compressed input can never expand into gigabytes in memory.
#include <cstddef>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

namespace vellumdex::finalize {

enum class StreamReadOutcome {
  Read,         // the whole decoded data was appended
  Undecodable,  // not a stream, a filter the library does not undo, or damaged filter data
  OverBudget,   // the decoded data passed the budget (what came before it is discarded)
};

// Appends the decoded data of `stream` to `out` and counts it down from `budget`. Only on Read does `out` grow.
StreamReadOutcome read_stream_within_budget(QPDFObjectHandle stream, std::string& out, size_t& budget);

}  // namespace vellumdex::finalize

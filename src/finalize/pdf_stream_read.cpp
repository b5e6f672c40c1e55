/*
 * Decodes one stream into memory while drawing down a byte budget that the caller can carry from
 * stream to stream. The library pushes decoded chunks into a sink, which throws to stop the
 * decoder once a chunk does not fit, and the outcome is then worked out from flags.
 */
#include "finalize/pdf_stream_read.h"

#include <stdexcept>

#include <qpdf/Pipeline.hh>

namespace vellumdex::finalize {
namespace {

struct BudgetExceeded : std::runtime_error {
  BudgetExceeded() : std::runtime_error("decoded stream over budget") {}
};

// Collects decoded bytes while the budget lasts; past it the decoder is stopped by a throw.
class BudgetedSink : public Pipeline {
 public:
  BudgetedSink(std::string& out, size_t& budget) : Pipeline("budgeted stream", nullptr), out_(out), budget_(budget) {}
  void write(unsigned char const* data, size_t len) override {
    // Checked before appending, so memory stays within the budget: with 10 bytes left, a chunk of
    // 4 leaves 6, and a following 7 throws with 6 still left.
    if (len > budget_) {
      exceeded_ = true;
      throw BudgetExceeded();
    }
    budget_ -= len;
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}
  bool exceeded() const { return exceeded_; }

 private:
  std::string& out_;
  size_t& budget_;
  bool exceeded_ = false;
};

}  // namespace

StreamReadOutcome read_stream_within_budget(QPDFObjectHandle stream, std::string& out, size_t& budget,
                                            qpdf_stream_decode_level_e level) {
  try {
    if (!stream.isStream()) return StreamReadOutcome::Undecodable;
  } catch (const std::exception&) {
    return StreamReadOutcome::Undecodable;
  }
  // A separate buffer leaves `out` untouched on failure, though the budget spent is not given
  // back.
  std::string data;
  BudgetedSink sink(data, budget);
  bool ok = false, filtered = false, has_filters = false;
  try {
    ok = stream.pipeStreamData(&sink, &filtered, 0, level, true, true);
    // A filter the library cannot undo leaves the raw bytes, which are not the data.
    QPDFObjectHandle filters = stream.getDict().getKey("/Filter");
    has_filters = filters.isName() || (filters.isArray() && filters.getArrayNItems() > 0);
  } catch (const std::exception&) {
    ok = false;
  }
  // Tested first, because the sink's throw also leaves `ok` false and would otherwise read as
  // undecodable.
  if (sink.exceeded()) return StreamReadOutcome::OverBudget;
  if (!ok || (has_filters && !filtered)) return StreamReadOutcome::Undecodable;
  if (out.empty()) {
    out.swap(data);
  } else {
    out += data;
  }
  return StreamReadOutcome::Read;
}

}  // namespace vellumdex::finalize

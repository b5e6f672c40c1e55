#pragma once
// The record of the picture files one call reads (core/source_reads.h): installed on the calling thread for the
// call's life, so that every stage of the call reads a file once. At its end, with a perf log, the files it opened
// and the paths its documents named go there as the counts "assets.sources".
#include "core/perf.h"
#include "core/source_reads.h"

namespace vellumdex::engine {

class CallSourceReads {
 public:
  explicit CallSourceReads(const perf::PerfLogger* perf) : perf_(perf) {}
  ~CallSourceReads();
  CallSourceReads(const CallSourceReads&) = delete;
  CallSourceReads& operator=(const CallSourceReads&) = delete;

 private:
  assets::SourceReadsScope scope_;
  const perf::PerfLogger* perf_;
};

}  // namespace vellumdex::engine

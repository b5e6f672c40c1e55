#include "engine/call_source_reads.h"

namespace vellumdex::engine {

CallSourceReads::~CallSourceReads() {
  // An inner call (a batch's document) counts nothing of its own: the outermost one says it all once.
  if (perf_ == nullptr || !scope_.made()) return;
  const assets::SourceReads& reads = *scope_.reads();
  perf_->log_counts("assets.sources", std::nullopt, {{"opened", reads.files_opened()}, {"named", reads.paths_named()}});
}

}  // namespace vellumdex::engine

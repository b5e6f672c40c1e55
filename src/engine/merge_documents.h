#pragma once
// Joining the documents of a batch into one: the pages of each, in list order, under the first one's page size.
#include <vector>

#include "core/command.h"
#include "core/result.h"

namespace vellumdex::engine {

// Fails with EmptyDocumentSet for no documents and InconsistentPageSizes when a page size differs from the
// first document's at all (no tolerance).
Result<canvas::Document> merge_documents(std::vector<canvas::Document> documents);

}  // namespace vellumdex::engine

#pragma once
// The collected parallel batch's core, apart from HTML: the documents rendered as tasks of the pool and given,
// strictly in index order, to the calling thread, with a bound on how far rendering runs ahead of taking.
#include <cstddef>
#include <functional>

#include "core/command.h"
#include "core/result.h"
#include "engine/batch_stream_order.h"

namespace vellumdex::engine {

// Takes one document on the calling thread; it owns what it keeps of it.
using TakeDocument = std::function<void(size_t index, canvas::Document& document)>;

// Renders the documents as tasks of the pool and gives each one to `take` strictly in index order on the
// calling thread, but reads every result before it returns, as a collected batch reports: the error is that of
// the lowest failing index, and `take` sees no document from a failed index on. No more than `capacity`
// documents are rendered and not yet taken (a slow document holds back the start of those after it), so memory
// stays that of a few documents however long the batch; after a failure the bound is lifted. `threads` sizes
// the pool as for stream_documents_in_order.
Result<void> take_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                     const TakeDocument& take);

}  // namespace vellumdex::engine

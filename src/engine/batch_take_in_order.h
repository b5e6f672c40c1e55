#pragma once
// The collected parallel batch's core, apart from HTML: the documents rendered as tasks of the pool and given,
// strictly in index order, with a bound on how far rendering runs ahead of taking.
#include <cstddef>
#include <functional>
#include <optional>

#include "core/command.h"
#include "core/result.h"
#include "engine/batch_stream_order.h"
#include "pdf/prepared_document.h"

namespace vellumdex::engine {

// Takes one document; it owns what it keeps of it.
using TakeDocument = std::function<void(size_t index, canvas::Document& document)>;

// A rendered document with its pages made ready for the writer on the thread that rendered it, when they could be.
struct RenderedDocument {
  canvas::Document document;
  std::optional<pdf::PreparedDocument> prepared;
};
using RenderedDocumentRenderer = std::function<Result<RenderedDocument>(size_t index)>;
using TakeRendered = std::function<void(size_t index, RenderedDocument& rendered)>;

// Renders the documents as tasks of the pool (the calling thread among the renderers) and gives each one to
// `take` strictly in index order, one call at a time: on whichever thread of the batch finished the document that
// let taking go on (each call happens after the one before it). Every result is read before it returns, as a
// collected batch reports: the error is that of the lowest failing index, and `take` sees no document from a
// failed index on. No more than `capacity` documents are rendered and not yet taken (a slow document holds back
// the start of those after it), so memory stays that of a few documents however long the batch; after a failure
// the bound is lifted. `threads` sizes the pool as for stream_documents_in_order; with one thread, or one
// document, everything runs on the calling thread.
Result<void> take_documents_in_order(size_t count, size_t threads, size_t capacity, const DocumentRenderer& render,
                                     const TakeDocument& take);
// The same with what each rendering thread made ready; what `take` leaves in a document is dropped on the thread
// that rendered it.
Result<void> take_rendered_in_order(size_t count, size_t threads, size_t capacity,
                                    const RenderedDocumentRenderer& render, const TakeRendered& take);

}  // namespace vellumdex::engine

/*
 * Appends the pages of the later documents to the first one, which supplies the rest of the
 * result.
 */
#include "engine/merge_documents.h"

#include <iterator>
#include <utility>

namespace vellumdex::engine {

Result<canvas::Document> merge_documents(std::vector<canvas::Document> documents) {
  if (documents.empty()) return VellumDexError::empty_document_set();
  canvas::Document merged = std::move(documents.front());
  for (size_t i = 1; i < documents.size(); ++i) {
    canvas::Document& d = documents[i];
    // Compared as the loop goes: a mismatch in the third document discards the pages already
    // joined from the second.
    if (d.page_size.width != merged.page_size.width || d.page_size.height != merged.page_size.height) {
      return VellumDexError::inconsistent_page_sizes();
    }
    merged.pages.insert(merged.pages.end(), std::make_move_iterator(d.pages.begin()),
                        std::make_move_iterator(d.pages.end()));
  }
  return merged;
}

}  // namespace vellumdex::engine

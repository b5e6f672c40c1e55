/*
 * Keeps a per-thread, non-owning pointer to the current PageContinuations; a scope installs its
 * own, null included, and its end restores the previous one, so scopes must nest.
 */
#include "layout/pagination/page_continuations.h"

namespace vellumdex::flowable {

namespace {
thread_local PageContinuations* tls_pages = nullptr;
}  // namespace

ScopedPageContinuations::ScopedPageContinuations(PageContinuations* pages) : previous_(tls_pages) {
  tls_pages = pages;
}

ScopedPageContinuations::~ScopedPageContinuations() { tls_pages = previous_; }

PageContinuations* current_page_continuations() { return tls_pages; }

}  // namespace vellumdex::flowable

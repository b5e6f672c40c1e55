#pragma once
// The pages of a loaded PDF in order, read from the page tree the way every reader of finished files here reads
// it: a page object that the tree names twice is listed twice (viewers and the library's own page list show it
// twice, and later page numbers must not shift), a loop back to an ancestor is cut, and a hostile depth or size
// stops early.
#include <cstddef>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace vellumdex::finalize {

// Nodes one page-tree walk may visit. A tree that names one subtree twice at every level lists 2^depth pages from
// a few hundred bytes; the largest real documents hold some hundred thousand pages.
inline constexpr size_t kMaxPageTreeVisits = size_t(1) << 20;

// The page objects under the catalog's /Pages: /Kids walked depth first, a node that is no dictionary left out, a
// node that is its own ancestor skipped, nothing below kMaxPageTreeDepth. A node without a /Kids array is a page.
// Throws std::runtime_error past kMaxPageTreeVisits, and what the library throws for a damaged file.
std::vector<QPDFObjectHandle> list_pdf_pages(QPDF& pdf);

}  // namespace vellumdex::finalize

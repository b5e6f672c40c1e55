#pragma once
// The pages of a loaded PDF in order, read from the page tree the way every reader of finished files here reads
// it: a tree with a loop or a shared subtree still lists each page once, and a hostile depth stops early.
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace vellumdex::finalize {

// The page objects under the catalog's /Pages: /Kids walked depth first, a node that is no dictionary left out,
// a node met again skipped, nothing below kMaxPageTreeDepth. A node without a /Kids array is a page. May throw
// what the library throws for a damaged file.
std::vector<QPDFObjectHandle> list_pdf_pages(QPDF& pdf);

}  // namespace vellumdex::finalize

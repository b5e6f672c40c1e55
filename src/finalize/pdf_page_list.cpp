#include "finalize/pdf_page_list.h"

#include <set>

#include "finalize/pdf_objects.h"

namespace vellumdex::finalize {
namespace {

void collect_pages(QPDFObjectHandle node, int depth, std::set<QPDFObjGen>& seen, std::vector<QPDFObjectHandle>& out) {
  if (depth > kMaxPageTreeDepth || !node.isDictionary()) return;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return;
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray()) {
    out.push_back(node);
    return;
  }
  for (auto& kid : kids.getArrayAsVector()) collect_pages(kid, depth + 1, seen, out);
}

}  // namespace

std::vector<QPDFObjectHandle> list_pdf_pages(QPDF& pdf) {
  std::vector<QPDFObjectHandle> pages;
  std::set<QPDFObjGen> seen;
  collect_pages(pdf.getRoot().getKey("/Pages"), 0, seen, pages);
  return pages;
}

}  // namespace vellumdex::finalize

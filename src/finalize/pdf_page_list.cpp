/*
 * Flattens a page tree into a list of its leaves by recursive descent, one shared walk state
 * carrying the loop guard, the node count and the result.
 */
#include "finalize/pdf_page_list.h"

#include <set>
#include <stdexcept>
#include <string>

#include "finalize/pdf_objects.h"

namespace vellumdex::finalize {
namespace {

struct PageWalk {
  std::set<QPDFObjGen> ancestors;  // the nodes on the path from the root: meeting one again is a loop
  size_t visits = 0;
  std::vector<QPDFObjectHandle> pages;
};

void collect_pages(QPDFObjectHandle node, int depth, PageWalk& walk) {
  if (depth > kMaxPageTreeDepth || !node.isDictionary()) return;
  // Repeat visits count again, which is what bounds trees that name one subtree many times.
  if (++walk.visits > kMaxPageTreeVisits)
    throw std::runtime_error("page tree has more than " + std::to_string(kMaxPageTreeVisits) + " nodes");
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray()) {
    walk.pages.push_back(node);
    return;
  }
  const bool indirect = node.isIndirect();
  if (indirect && !walk.ancestors.insert(node.getObjGen()).second) return;
  for (auto& kid : kids.getArrayAsVector()) collect_pages(kid, depth + 1, walk);
  // Leaving the node takes it off the path, so a sibling entry naming the same subtree lists its
  // pages again instead of passing for a loop.
  if (indirect) walk.ancestors.erase(node.getObjGen());
}

}  // namespace

std::vector<QPDFObjectHandle> list_pdf_pages(QPDF& pdf) {
  PageWalk walk;
  collect_pages(pdf.getRoot().getKey("/Pages"), 0, walk);
  return std::move(walk.pages);
}

}  // namespace vellumdex::finalize

// libFuzzer target for the HTML document tree: arbitrary bytes must parse, and the tree must keep its own
// promises (document order, contiguous subtrees, the depth cap). Not part of the CMake build or CI; run it
// locally where clang is installed, from the repository root:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/html_dom_fuzz.cpp src/html/dom.cpp \
//     src/core/*.cpp $(pkg-config --cflags --libs gumbo freetype2 harfbuzz icu-uc libpng libjpeg zlib libcrypto \
//     fmt tbb) -o build/html_dom_fuzz
//   build/html_dom_fuzz -max_len=65536 -timeout=5
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "html/dom.h"

using namespace vellumdex::html;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DomTree t = DomTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (t.size() == 0 || t.subtree_end(t.document()) != t.size()) std::abort();
  for (NodeId id = 1; id < t.size(); ++id) {
    const NodeId parent = t.parent(id);
    if (parent >= id || t.subtree_end(id) > t.subtree_end(parent)) std::abort();
    size_t depth = 0;
    for (NodeId p = id; p != kNoNode && t.is_element(p); p = t.parent(p)) ++depth;
    if (depth > kMaxDomDepth) std::abort();
    (void)t.text_content(id);
  }
  return 0;
}

#pragma once
// What a page template's on-page callback learns about the page it is called for.
#include <cstdint>
#include <string>

namespace vellumdex::doc_context {

struct DocContext {
  uint64_t page_number = 1;   // counted from 1
  std::string template_name;  // a copy of the page template's name
};

}  // namespace vellumdex::doc_context

namespace vellumdex {
using doc_context::DocContext;
}

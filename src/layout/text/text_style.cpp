#include "layout/text/text_style.h"

#include <utility>

namespace vellumdex::flowable {

SharedString make_shared_string(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

const SharedString& default_font_name() {
  // One per thread: every style holds a copy of it, and a copy or drop writes its use count. Shared by all
  // threads, that count would be written by every thread that builds styles (a parallel batch) on one cache line.
  static thread_local const SharedString name = make_shared_string("Helvetica");
  return name;
}

}  // namespace vellumdex::flowable

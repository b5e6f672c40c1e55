#include "layout/text/text_style.h"

#include <utility>

namespace vellumdex::flowable {

SharedString make_shared_string(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

const SharedString& default_font_name() {
  static const SharedString name = make_shared_string("Helvetica");
  return name;
}

}  // namespace vellumdex::flowable

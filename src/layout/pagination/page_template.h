#pragma once
// A page template: the page size, the frames that the flow fills in order, and the name recorded on every page
// that uses it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/rect.h"
#include "core/types.h"
#include "layout/pagination/doc_context.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::page_template {

// Called first thing on every page that uses the template, with the page's canvas.
using OnPageCallback = std::function<void(canvas::Canvas&, const DocContext&)>;

struct PageTemplate {
  std::string name;               // the engine names its templates "Page1", "Page2", ...
  std::vector<types::Rect> frames;  // filled in list order
  Size page_size;
  std::shared_ptr<const OnPageCallback> on_page;  // none in the engine's own templates
};

}  // namespace vellumdex::page_template

namespace vellumdex {
using page_template::PageTemplate;
}

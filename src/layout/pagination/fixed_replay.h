#pragma once
// Fixed boxes repeat on every page. Each page records them itself while the commands they have recorded over the
// document stay within a budget; past it, each list (the boxes below the flow, those above it) is drawn once into
// a form that every later page draws, so a document holding many fixed boxes over many pages keeps their
// commands once rather than once per page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rect.h"
#include "layout/flowable.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// The commands fixed boxes may record on the pages themselves over one document, about 20 MB of commands: a
// header and a footer of a few dozen commands each reach it after thousands of pages, while a thousand fixed
// boxes over a thousand pages (a billion commands, gigabytes) would pass it on the first pages.
inline constexpr size_t kFixedInlineCommandBudget = 200'000;

enum class FixedSide : uint8_t { Below, Above };

class FixedReplay {
 public:
  // Draws the boxes of one side, in order, on the canvas's current page. `slots`, one per box, are their structure
  // slots (Canvas::note_tag_slot), given for the first page that draws them: there their elements read where the
  // source puts them. Without them the boxes are drawn again on a later page: tagged output marks those repeats as
  // artifacts, outside the structure.
  void draw(canvas::Canvas& canvas, const std::vector<FlowableBox>& boxes, FixedSide side,
            const std::vector<uint32_t>* slots = nullptr);

 private:
  size_t inline_commands_ = 0;
  struct FormForArea {
    Rect area;
    std::optional<std::string> id;  // once defined
  };
  std::array<std::vector<FormForArea>, 2> form_ids_;  // by side
};

}  // namespace vellumdex::flowable

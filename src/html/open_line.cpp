#include "html/open_line.h"

#include <algorithm>

#include "html/child_in_line.h"
#include "layout/boxes/spacer_flowable.h"

namespace vellumdex::html {

bool OpenLine::br_ends_line(LayoutItems& out, WalkState& state, const WalkContext& context) {
  bool ends = at_ == At::Content;
  if (at_ == At::Element) {
    const ChildInLine look = child_in_line(element_, parent_style_, state, context);
    ends = !look.breaks && is_inline_level(look.display) && look.display != style::DisplayMode::Contents;
  }
  at_ = At::Start;
  if (ends && !out.empty() && out.back().kind == ItemKind::Inline) {
    // Inline items side by side share one line of boxes: the break keeps the next line's pieces out of it.
    LayoutItem line_end;
    line_end.flowable = std::make_unique<flowable::Spacer>(Pt{});
    out.push_back(std::move(line_end));
  }
  return ends;
}

void OpenLine::note(NodeId child, const LayoutItems& items, const WalkContext& context) {
  // What adds nothing to the flow (white space, a comment, a box placed by its offsets) leaves the line as it was.
  const bool flows = std::any_of(items.begin(), items.end(), [](const LayoutItem& item) {
    return item.flowable && !item.flowable->out_of_flow();
  });
  if (!flows) return;
  if (!context.tree->is_element(child)) {
    at_ = At::Content;
    return;
  }
  at_ = At::Element;
  element_ = child;
}

}  // namespace vellumdex::html

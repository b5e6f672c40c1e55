#include "layout/pagination/fixed_replay.h"

#include <algorithm>
#include <utility>

#include "core/canvas.h"
#include "layout/form_id.h"

namespace vellumdex::flowable {

namespace {

namespace cmd = canvas::cmd;

// An axis without offsets keeps the static position: the page area's corner, where the flow starts.
void draw_boxes(canvas::Canvas& canvas, const std::vector<FlowableBox>& boxes,
                const std::vector<uint32_t>* slots = nullptr) {
  const Size page = canvas.page_size();
  const Rect area = canvas.page_area();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const canvas::TagSlotScope slot(canvas, slots && i < slots->size() ? std::optional<uint32_t>((*slots)[i])
                                                                         : std::nullopt);
    boxes[i]->draw(canvas, area.x, area.y, page.width, page.height);
  }
}

}  // namespace

void FixedReplay::draw(canvas::Canvas& canvas, const std::vector<FlowableBox>& boxes, FixedSide side,
                       const std::vector<uint32_t>* slots) {
  if (boxes.empty()) return;
  if (inline_commands_ <= kFixedInlineCommandBudget) {
    // The first page's drawing is the boxes' content, read where the source puts them; on later pages the same
    // boxes again are page furniture, as a running header is (tagged output alone marks them so).
    const bool repeat = slots == nullptr;
    const size_t artifact = repeat ? canvas.begin_decoration() : 0;
    const size_t before = canvas.current_commands().size();  // the budget counts the boxes' own commands
    draw_boxes(canvas, boxes, slots);
    inline_commands_ += canvas.current_commands().size() - before;
    if (repeat) canvas.end_decoration(artifact);
    return;
  }
  const Size page = canvas.page_size();
  // The boxes stand in the page area, which pages of other margins place elsewhere: one form per area.
  std::vector<FormForArea>& forms = form_ids_[side == FixedSide::Below ? 0 : 1];
  const Rect area = canvas.page_area();
  auto found = std::find_if(forms.begin(), forms.end(), [&](const FormForArea& f) { return f.area == area; });
  if (found == forms.end()) found = forms.insert(forms.end(), FormForArea{area, std::nullopt});
  std::optional<std::string>& id = found->id;
  // Drawn again and again, the boxes are page furniture: tagged output marks the form as an artifact, and a form
  // made inside one holds no structure.
  canvas.push_command(cmd::BeginArtifact{std::nullopt, true});
  if (!id) {
    canvas::Canvas scratch(page);
    scratch.copy_containing_blocks_from(canvas);
    draw_boxes(scratch, boxes);
    canvas::Document drawn = scratch.finish();
    std::vector<canvas::Command> content = std::move(drawn.pages.front().commands);
    id = content_form_id("fixed", page, content);
    canvas.push_command(cmd::DefineForm{*id, page.width, page.height, std::move(content)});
  }
  canvas.push_command(cmd::DrawForm{Pt{}, Pt{}, page.width, page.height, *id});
  canvas.push_command(cmd::EndMarkedContent{});
}

}  // namespace vellumdex::flowable

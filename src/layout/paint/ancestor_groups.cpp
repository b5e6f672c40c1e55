/*
 * Paints a callback's content through nested forms, one for each opacity or filter that has an
 * effect. The groups are first flattened into a list of levels; a recursion then opens a
 * page-sized canvas per level and runs the callback on the innermost. As it unwinds, each canvas's
 * commands become a form drawn on the canvas around it.
 */
#include "layout/paint/ancestor_groups.h"

#include <algorithm>

#include "core/canvas.h"
#include "layout/form_id.h"

namespace vellumdex::flowable {

namespace cmd = canvas::cmd;

namespace {

// An opacity at or above this is drawn as opaque, as for the box's own group.
constexpr float kOpaqueThreshold = 0.999999f;

// One form level: a group opacity, or a filter.
struct Level {
  const AncestorGroup* group;
  bool filter;
};

void draw_levels(canvas::Canvas& canvas, const std::vector<Level>& levels, size_t i,
                 const std::function<void(canvas::Canvas&)>& draw) {
  if (i == levels.size()) {
    draw(canvas);
    return;
  }
  const Level& level = levels[i];
  const Size page = canvas.page_size();
  canvas::Canvas inner(page);
  inner.copy_containing_blocks_from(canvas);
  inner.open_place_of(canvas);
  draw_levels(inner, levels, i + 1, draw);
  canvas.note_text_registry_of(inner);
  canvas::Document drawn = inner.finish();
  std::vector<canvas::Command> content;
  if (!drawn.pages.empty()) content = std::move(drawn.pages.front().commands);
  // The id is derived from the content, so it must be computed before the content is moved into
  // the form.
  std::string id = content_form_id(level.filter ? "filter" : "composite", page, content);
  if (level.filter) {
    canvas.push_command(cmd::DefineForm{id, page.width, page.height, std::move(content)});
    canvas.push_command(cmd::DrawFilteredForm{Pt{}, Pt{}, page.width, page.height, std::move(id),
                                              *level.group->filter});
    return;
  }
  const float o = std::clamp(level.group->opacity, 0.0f, 1.0f);
  canvas.define_isolated_form(id, page.width, page.height, std::move(content));
  // Saving and restoring keeps this opacity off whatever is drawn on the canvas afterwards.
  canvas.save_state();
  canvas.set_opacity(o, o);
  canvas.push_command(cmd::DrawForm{Pt{}, Pt{}, page.width, page.height, std::move(id)});
  canvas.restore_state();
}

}  // namespace

void draw_in_ancestor_groups(canvas::Canvas& canvas, const std::vector<AncestorGroup>& groups,
                             const std::function<void(canvas::Canvas&)>& draw) {
  std::vector<Level> levels;
  for (const AncestorGroup& g : groups) {
    // Opacity goes in before the filter, so the filter's form lies inside the translucent one:
    // opacity 0.5 with a filter gives two levels, opacity 1.5 without one gives none.
    if (std::clamp(g.opacity, 0.0f, 1.0f) < kOpaqueThreshold) levels.push_back(Level{&g, false});
    if (g.filter) levels.push_back(Level{&g, true});
  }
  draw_levels(canvas, levels, 0, draw);
}

}  // namespace vellumdex::flowable
